#include "app/TextSearch.h"

#include <vector>

#include "app/Helpers.h"

namespace {

class TAutomaton {
 public:
  explicit TAutomaton(const QList<QByteArray>& names) {
    Nodes_.emplace_back();
    for (const QByteArray& name : names) Add(name);
    Link();
  }

  // Every name ending at some byte of `line`, the first time it is seen, gets `lineIndex`.
  void Scan(QByteArrayView line, int lineIndex, QHash<QByteArray, int>& first) {
    int state = 0;
    for (const char c : line) {
      state = Step(state, static_cast<quint8>(c));
      // The names ending here lie on the chain of output links. A node walked once had its
      // whole chain walked then: nothing past it is new.
      for (int v = Nodes_[state].Name >= 0 ? state : Nodes_[state].Output;
           v >= 0 && !Nodes_[v].Walked; v = Nodes_[v].Output) {
        Nodes_[v].Walked = true;
        first.insert(Names_[Nodes_[v].Name], lineIndex);
      }
    }
  }

 private:
  struct TNode {
    int Fail = 0;
    int Output = -1;  // the nearest node on the fail chain where a name ends
    int Name = -1;    // the name ending here
    bool Walked = false;
  };

  static quint64 Key(int node, quint8 c) { return (static_cast<quint64>(node) << 8) | c; }

  int Child(int node, quint8 c) const { return Edges_.value(Key(node, c), -1); }

  void Add(const QByteArray& name) {
    if (name.isEmpty()) return;
    int node = 0;
    for (const char ch : name) {
      const quint8 c = static_cast<quint8>(ch);
      int next = Child(node, c);
      if (next < 0) {
        next = static_cast<int>(Nodes_.size());
        Nodes_.emplace_back();
        Edges_.insert(Key(node, c), next);
        Children_.resize(Nodes_.size());
        Children_[node].push_back({c, next});
      }
      node = next;
    }
    if (Nodes_[node].Name < 0) {
      Nodes_[node].Name = static_cast<int>(Names_.size());
      Names_.push_back(name);
    }
  }

  // Breadth first: a node's fail link is found from its parent's, which is done by then.
  void Link() {
    Children_.resize(Nodes_.size());
    std::vector<int> queue;
    for (const auto& [c, child] : Children_[0]) queue.push_back(child);
    for (size_t at = 0; at < queue.size(); ++at) {
      const int node = queue[at];
      for (const auto& [c, child] : Children_[node]) {
        int fail = Nodes_[node].Fail;
        while (fail > 0 && Child(fail, c) < 0) fail = Nodes_[fail].Fail;
        const int target = Child(fail, c);
        Nodes_[child].Fail = target >= 0 && target != child ? target : 0;
        const TNode& f = Nodes_[Nodes_[child].Fail];
        Nodes_[child].Output = f.Name >= 0 ? Nodes_[child].Fail : f.Output;
        queue.push_back(child);
      }
    }
  }

  int Step(int state, quint8 c) const {
    while (true) {
      if (const int next = Child(state, c); next >= 0) return next;
      if (state == 0) return 0;
      state = Nodes_[state].Fail;
    }
  }

  std::vector<TNode> Nodes_;
  QHash<quint64, int> Edges_;
  std::vector<std::vector<std::pair<quint8, int>>> Children_;
  std::vector<QByteArray> Names_;
};

}  // namespace

QHash<QByteArray, int> FirstLinesContaining(const QList<QByteArray>& lines,
                                            const QList<QByteArray>& names) {
  QList<QByteArray> lowered;
  lowered.reserve(names.size());
  for (const QByteArray& name : names) lowered << LowerAscii(name);
  TAutomaton automaton(lowered);
  QHash<QByteArray, int> first;
  for (int i = 0; i < lines.size(); ++i) automaton.Scan(LowerAscii(lines[i]), i, first);
  return first;
}
