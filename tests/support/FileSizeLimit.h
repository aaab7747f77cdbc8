#pragma once
// Makes writes fail as on a full disk, without any rights: a limit on the size of the files
// this process (or a child) writes. A write that would pass the limit goes short, the next
// one fails with EFBIG, "File too large". The signal the system sends with it (SIGXFSZ, which
// would end the process) is ignored while the limit holds.
#include <signal.h>
#include <sys/resource.h>

#include <QProcess>
#include <algorithm>

namespace mvtest {

// The reason a write passing the limit gives.
inline constexpr const char* kFileTooLarge = "File too large";

// Holds the limit while it lives, then puts back the limit and the signal's handling as they
// were. Only the soft limit is lowered, so it can be raised back without rights.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(qint64 bytes) {
    getrlimit(RLIMIT_FSIZE, &Old_);
    OldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = Old_;
    limit.rlim_cur = std::min(static_cast<rlim_t>(bytes), Old_.rlim_max);
    Held_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &Old_);
    signal(SIGXFSZ, OldHandler_);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  bool Held() const { return Held_; }

 private:
  rlimit Old_{};
  sighandler_t OldHandler_ = SIG_DFL;
  bool Held_ = false;
};

// The same limit for the program `process` starts, set in the child alone between its start
// and the program's: this test process keeps writing freely. Ignoring the signal survives the
// program's start.
inline void LimitChildFileSize(QProcess& process, qint64 bytes) {
  process.setChildProcessModifier([bytes] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::min(static_cast<rlim_t>(bytes), limit.rlim_max);
    setrlimit(RLIMIT_FSIZE, &limit);
  });
}

}  // namespace mvtest
