#pragma once
// The sort orders of the organiser. Sprites, sounds and actions are compared by their numbers
// written as 8-digit zero-padded decimal texts, compared character by character. That is
// numeric for 0 ... 99999999 only. A longer number keeps its digits and compares by its
// leading ones (123456789 before 99999999). A negative number pads to something like
// "000000-5"; as "-" comes before "0", every negative number sorts before all the others,
// and among themselves -10 comes before -1, which comes before -5.
//
// Each order is available as a permutation (the original positions in their new order), for
// documents that must carry links between records along, and as an in-place sort. The
// templates take any indexable container (std::vector, QList) and key accessors called with
// a const element, so records can be held by value or by pointer.
#include <QString>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "app/Helpers.h"

// The text an organiser number is compared by.
inline QString OrganizerKey(long long value) {
  return PadZeros(QString::number(value), 8);
}

// Positions of the items ordered by group, then number; equal items keep their order.
template <class Container, class GroupFn, class NumberFn>
std::vector<int> GroupAndNumberOrder(const Container& items, GroupFn group, NumberFn number) {
  const int count = static_cast<int>(items.size());
  std::vector<std::pair<QString, QString>> keys;
  keys.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    keys.emplace_back(OrganizerKey(group(items[i])), OrganizerKey(number(items[i])));
  }
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
    return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
  });
  return order;
}

// Positions of the items ordered by number alone; equal items keep their order.
template <class Container, class NumberFn>
std::vector<int> NumberOrder(const Container& items, NumberFn number) {
  return GroupAndNumberOrder(
      items, [](const auto&) { return 0; }, number);
}

// Sprites: by group and image, then the portraits and other group-9000 sprites moved to the
// front, in the order the sort gave them.
template <class Container, class GroupFn, class NumberFn>
std::vector<int> SpriteOrganizerOrder(const Container& items, GroupFn group, NumberFn number) {
  std::vector<int> order = GroupAndNumberOrder(items, group, number);
  std::stable_partition(order.begin(), order.end(), [&](int i) { return group(items[i]) == 9000; });
  return order;
}

template <class Container, class GroupFn, class NumberFn>
std::vector<int> SoundOrganizerOrder(const Container& items, GroupFn group, NumberFn number) {
  return GroupAndNumberOrder(items, group, number);
}

template <class Container, class NumberFn>
std::vector<int> ActionOrganizerOrder(const Container& items, NumberFn number) {
  return NumberOrder(items, number);
}

// Rearranges the items so that position k receives the item that was at order[k]. The order
// must be a permutation of the positions, as the functions above give.
template <class Container>
void ApplyOrder(Container& items, const std::vector<int>& order) {
  Container sorted;
  sorted.reserve(items.size());
  for (int from : order) sorted.push_back(std::move(items[from]));
  items = std::move(sorted);
}

template <class Container, class GroupFn, class NumberFn>
void SortByGroupAndNumber(Container& items, GroupFn group, NumberFn number) {
  ApplyOrder(items, GroupAndNumberOrder(items, group, number));
}

template <class Container, class GroupFn, class NumberFn>
void SortSpritesForOrganizer(Container& items, GroupFn group, NumberFn number) {
  ApplyOrder(items, SpriteOrganizerOrder(items, group, number));
}

template <class Container, class GroupFn, class NumberFn>
void SortSoundsForOrganizer(Container& items, GroupFn group, NumberFn number) {
  ApplyOrder(items, SoundOrganizerOrder(items, group, number));
}

template <class Container, class NumberFn>
void SortActionsForOrganizer(Container& items, NumberFn number) {
  ApplyOrder(items, ActionOrganizerOrder(items, number));
}

// File names as a person counts them: runs of digits compare by their value ("frame2"
// before "frame10"), the rest ignoring letter case; names that differ only there keep a
// fixed order by their exact text.
bool NaturalLess(const QString& a, const QString& b);
