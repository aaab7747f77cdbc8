#include "app/SortHelpers.h"

namespace {

// Compares the digit runs starting at `i` and `j`; advances both past them.
int CompareNumbers(const QString& a, qsizetype& i, const QString& b, qsizetype& j) {
  auto run = [](const QString& s, qsizetype& at) {
    while (at < s.size() && s[at] == QLatin1Char('0') && at + 1 < s.size() && s[at + 1].isDigit())
      ++at;  // leading zeros say nothing of the value
    const qsizetype start = at;
    while (at < s.size() && s[at].isDigit()) ++at;
    return QStringView(s).mid(start, at - start);
  };
  const QStringView x = run(a, i), y = run(b, j);
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return x.compare(y);
}

}  // namespace

bool NaturalLess(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      if (const int order = CompareNumbers(a, i, b, j); order != 0) return order < 0;
      continue;
    }
    const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
    if (x != y) return x < y;
    ++i;
    ++j;
  }
  if ((i < a.size()) != (j < b.size())) return j < b.size();
  return a < b;
}
