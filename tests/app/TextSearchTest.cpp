/*
 * Checks a search that finds, for many names at once, the first line containing each. A fixed
 * example pins overlapping names, letter case, names not found and the empty name. A second part
 * compares the search with a plain loop over random input.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "app/Helpers.h"
#include "app/TextSearch.h"

namespace {

// What the one-pass search must agree with: each name looked for in each line in turn.
QHash<QByteArray, int> OneByOne(const QList<QByteArray>& lines, const QList<QByteArray>& names) {
  QHash<QByteArray, int> first;
  for (const QByteArray& name : names) {
    if (name.isEmpty()) continue;
    for (int i = 0; i < lines.size(); ++i)
      if (LowerAscii(lines[i]).contains(LowerAscii(name))) {
        first.insert(LowerAscii(name), i);
        break;
      }
  }
  return first;
}

TEST(TextSearch, FindsTheFirstLineOfEveryNameAsASearchPerNameWould) {
  const QList<QByteArray> lines = {
      "; KFM-0,1.PCX was drawn first", "pcximage = kfm-0,0.pcx", "[SpriteDef]",
      "pcximage = kfm-0,1.pcx",        "kfm-0,10.pcx",           "ababcab"};
  const QList<QByteArray> names = {"kfm-0,1.pcx", "kfm-0,0.pcx", "0,1", "abc",          "bca",
                                   "ababc",       "none",        "",    "KFM-0,10.PCX", "b"};
  const QHash<QByteArray, int> expected{
      {"kfm-0,1.pcx", 0}, {"kfm-0,0.pcx", 1}, {"0,1", 0},          {"abc", 5},
      {"bca", 5},         {"ababc", 5},       {"kfm-0,10.pcx", 4}, {"b", 5}};
  EXPECT_EQ(FirstLinesContaining(lines, names), expected);

  // Names that are parts of one another and of the lines, over a small alphabet.
  QRandomGenerator random(7);
  auto word = [&random](int length) {
    QByteArray w;
    for (int i = 0; i < length; ++i) w += "abAB"[random.bounded(4)];
    return w;
  };
  QList<QByteArray> randomLines, randomNames;
  for (int i = 0; i < 60; ++i) randomLines << word(random.bounded(30));
  // Names have 1 to 7 letters and are never empty, while lines have 0 to 29.
  for (int i = 0; i < 200; ++i) randomNames << word(1 + random.bounded(7));
  EXPECT_EQ(FirstLinesContaining(randomLines, randomNames), OneByOne(randomLines, randomNames));
}

}  // namespace
