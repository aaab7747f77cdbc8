#pragma once
// Listening to documents in tests: what a document announced, and readable messages.
#include <QObject>
#include <ostream>
#include <utility>
#include <vector>

#include "app/Document.h"

namespace mvtest {

// What a document announced while it was listened to.
struct Heard {
  explicit Heard(TDocument& doc)
      : Connection(QObject::connect(&doc, &TDocument::Changed,
                                    [this](const TDocChange& c) { Changes.push_back(c); })) {}
  ~Heard() { QObject::disconnect(Connection); }
  Heard(const Heard&) = delete;
  Heard& operator=(const Heard&) = delete;
  // The announcements since the last look.
  std::vector<TDocChange> Take() { return std::exchange(Changes, {}); }

  std::vector<TDocChange> Changes;
  QMetaObject::Connection Connection;
};

}  // namespace mvtest

// Readable failure messages for announcements.
inline void PrintTo(const TDocChange& change, std::ostream* os) {
  static const char* const kKinds[] = {"Reset", "List", "Current", "Item", "FileName"};
  *os << kKinds[static_cast<int>(change.Kind)] << '(' << change.Index << ')';
}
