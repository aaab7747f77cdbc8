/*
 * Checks how records, sprites, sounds, actions and file names are put in order. Each record
 * carries a tag, so after a sort the list of tags shows both the order and whether equal items
 * kept their places. The group and number are reached through functions handed to the sort, which
 * lets one sort serve plain records, owning pointers and Qt lists alike. File names go through a
 * separate comparison that reads runs of digits as numbers.
 */
#include <gtest/gtest.h>

#include <QList>
#include <memory>
#include <string>
#include <vector>

#include "app/SortHelpers.h"

namespace {

struct Rec {
  int group;
  int number;
  std::string tag;
};

int Group(const Rec& r) {
  return r.group;
}
int Number(const Rec& r) {
  return r.number;
}

std::vector<std::string> Tags(const std::vector<Rec>& items) {
  std::vector<std::string> tags;
  for (const Rec& r : items) tags.push_back(r.tag);
  return tags;
}

TEST(SortHelpersTest, GroupThenNumberAsPaddedTextsKeepingEqualItemsInOrder) {
  std::vector<Rec> items = {
      {10, 2, "10,2"},
      {2, 0, "2,0"},
      {10, 1, "10,1"},
      {2, 0, "2,0 second"},
      {0, 100, "0,100"},
      {0, 20, "0,20"},
      {9000, 0, "9000,0"},
      {99999999, 0, "99999999"},
      {123456789, 0, "123456789"},
  };
  // Padding makes text order agree with number order up to eight digits: 10 and 9000 become
  // "00000010" and "00009000". Past that width it no longer does: "123456789" sorts before
  // "99999999" because "1" is less than "9".
  SortByGroupAndNumber(items, Group, Number);
  // A 9-digit group keeps its length and compares by its leading digits.
  EXPECT_EQ(Tags(items), (std::vector<std::string>{"0,20", "0,100", "2,0", "2,0 second", "10,1",
                                                   "10,2", "9000,0", "123456789", "99999999"}));
}

// Negative numbers pad to texts such as "000000-5": "-" sorts before "0", so they all come
// first, the longer ones first, and each length in ascending magnitude.
TEST(SortHelpersTest, NegativeNumbersFollowTheTextOrder) {
  std::vector<Rec> items = {{5, 0, "5"},     {-1, 0, "-1"}, {0, 0, "0"},
                            {-10, 0, "-10"}, {-5, 0, "-5"}, {10, 0, "10"}};
  // Here -10 becomes "00000-10" and -1 becomes "000000-1". They first differ at the sixth
  // character, "-" against "0", so -10 comes first.
  SortByGroupAndNumber(items, Group, Number);
  EXPECT_EQ(Tags(items), (std::vector<std::string>{"-10", "-1", "-5", "0", "5", "10"}));
}

TEST(SortHelpersTest, SpritesPutGroup9000First) {
  std::vector<Rec> items = {{9000, 1, "9000,1"},   {0, 0, "0,0"},   {9000, 0, "9000,0"},
                            {10000, 0, "10000,0"}, {-1, 5, "-1,5"}, {200, 3, "200,3"}};
  const std::vector<Rec> original = items;
  // The order has to be taken before the sort, since its entries are indices into the unsorted
  // list.
  const std::vector<int> order = SpriteOrganizerOrder(items, Group, Number);
  SortSpritesForOrganizer(items, Group, Number);

  EXPECT_EQ(Tags(items),
            (std::vector<std::string>{"9000,0", "9000,1", "-1,5", "0,0", "200,3", "10000,0"}));
  // The permutation tells where each sprite came from, so links can follow their sprites.
  ASSERT_EQ(order.size(), items.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    EXPECT_EQ(original[static_cast<std::size_t>(order[k])].tag, items[k].tag);
  }
}

TEST(SortHelpersTest, SoundsAndActionsHaveNoPortraitRule) {
  std::vector<Rec> sounds = {{9000, 0, "9000,0"}, {5, 1, "5,1"}, {5, 0, "5,0"}, {0, 7, "0,7"}};
  SortSoundsForOrganizer(sounds, Group, Number);
  EXPECT_EQ(Tags(sounds), (std::vector<std::string>{"0,7", "5,0", "5,1", "9000,0"}));

  // Actions are ordered by number alone; the group field is ignored.
  std::vector<Rec> actions = {
      {1, 200, "200"}, {0, 5, "5"}, {9000, 0, "0"}, {0, 20, "20"}, {2, 5, "5 second"}};
  SortActionsForOrganizer(actions, Number);
  EXPECT_EQ(Tags(actions), (std::vector<std::string>{"0", "5", "5 second", "20", "200"}));
}

TEST(SortHelpersTest, WorksOnOwningPointersAndQtLists) {
  std::vector<std::unique_ptr<Rec>> owned;
  owned.push_back(std::make_unique<Rec>(Rec{3, 0, "3"}));
  owned.push_back(std::make_unique<Rec>(Rec{9000, 0, "9000"}));
  owned.push_back(std::make_unique<Rec>(Rec{1, 0, "1"}));
  // Sorting moves the owning pointers but not the records they own, so this address still
  // identifies the record afterwards.
  const Rec* portrait = owned[1].get();
  // The accessors take the element by reference because a unique_ptr cannot be copied.
  SortSpritesForOrganizer(
      owned, [](const auto& p) { return p->group; }, [](const auto& p) { return p->number; });
  EXPECT_EQ(owned[0].get(), portrait);
  EXPECT_EQ(owned[1]->tag, "1");
  EXPECT_EQ(owned[2]->tag, "3");

  QList<Rec> list = {{0, 2, "0,2"}, {0, 1, "0,1"}};
  SortSoundsForOrganizer(list, Group, Number);
  EXPECT_EQ(list[0].tag, "0,1");
  EXPECT_EQ(list[1].tag, "0,2");
}

}  // namespace

TEST(SortHelpersTest, FileNamesSortAsAPersonCountsThem) {
  const struct {
    const char* a;
    const char* b;
  } ordered[] = {
      {"frame2.pcx", "frame10.pcx"},
      {"Frame2.pcx", "frame10.pcx"},
      {"a9b", "a10a"},
      {"x007.pcx", "x8.pcx"},
      {"abc", "abcd"},
      {"1.pcx", "a.pcx"},
      {"frame.pcx", "frame1.pcx"},
      {"B.PCX", "c.pcx"},
      {"x07", "x7"},
      {"walk99999999999999999", "walk100000000000000000"},
  };
  for (const auto& o : ordered) {
    const QString a = QString::fromLatin1(o.a), b = QString::fromLatin1(o.b);
    EXPECT_TRUE(NaturalLess(a, b)) << o.a << " < " << o.b;
    // Testing the reverse as well rules out a tie, so "x07" and "x7" have a fixed order although
    // both hold the number 7.
    EXPECT_FALSE(NaturalLess(b, a)) << o.b << " !< " << o.a;
  }
  // std::sort needs a strict order, in which no name is less than itself.
  EXPECT_FALSE(NaturalLess("same", "same"));
  QStringList names{"f10", "f2", "F1", "f02b", "f2a"};
  std::sort(names.begin(), names.end(), NaturalLess);
  // Leading zeros count only when the rest is equal: "f2a" and "f02b" both hold 2, so "a" against
  // "b" decides.
  EXPECT_EQ(names, (QStringList{"F1", "f2", "f2a", "f02b", "f10"}));
}
