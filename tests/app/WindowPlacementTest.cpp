/*
 * Checks how PlaceOnScreens turns a saved window rectangle into one that fits the screens at hand.
 * The expected results show the steps: the size is raised to the least size if one is given, the
 * screen covered most is chosen, or the first in the list when none is covered, and the rectangle
 * is shrunk and moved until it lies inside. An empty screen list returns the rectangle as it was.
 */
#include <gtest/gtest.h>

#include "app/WindowPlacement.h"

namespace {

TEST(WindowPlacement, ASavedPlaceIsBroughtOntoTheScreensThereAre) {
  const QRect primary(0, 0, 1920, 1040);
  const QRect right(1920, 0, 1280, 1000);
  const struct {
    const char* what;
    QRect wanted;
    QList<QRect> screens;
    QRect placed;
  } cases[] = {
      {"inside the screen: kept", {40, 30, 900, 600}, {primary}, {40, 30, 900, 600}},
      {"far off to the left: onto the primary screen",
       {-5000, 30, 900, 600},
       {primary, right},
       {0, 30, 900, 600}},
      {"below every screen", {100, 9000, 900, 600}, {primary}, {100, 440, 900, 600}},
      {"half over the right edge: pulled in",
       {1500, 100, 900, 600},
       {primary},
       {1020, 100, 900, 600}},
      {"larger than the screen: shrunk to it", {-20, -20, 3000, 2000}, {primary}, primary},
      {"mostly on the second screen: stays there",
       {2000, 100, 900, 600},
       {primary, right},
       {2000, 100, 900, 600}},
      {"over both: the one it covers most",
       {1800, 100, 900, 600},
       {primary, right},
       {1920, 100, 900, 600}},
      {"the second screen unplugged", {2000, 100, 900, 600}, {primary}, {1020, 100, 900, 600}},
      {"no screen at all: as saved", {-5000, 30, 900, 600}, {}, {-5000, 30, 900, 600}},
  };
  // For the pulled-in row, x becomes 1920 - 900 = 1020. In the row over both screens, 120 columns
  // lie on the first and 780 on the second, so x moves to 1920.
  for (const auto& c : cases) EXPECT_EQ(PlaceOnScreens(c.wanted, c.screens), c.placed) << c.what;
}

// A saved size below the window's least size is placed as the size the window will grow to,
// so the grown window is wholly on the screen.
TEST(WindowPlacement, ASizeBelowTheWindowsLeastIsPlacedAsTheWindowWillBe) {
  const QRect screen(0, 0, 1280, 800);
  // The height rises from 600 to 719 before the position is worked out: x = 1280 - 900 = 380 and y
  // = 800 - 719 = 81.
  EXPECT_EQ(PlaceOnScreens({5000, 3000, 900, 600}, {screen}, {600, 719}), QRect(380, 81, 900, 719));
  EXPECT_EQ(PlaceOnScreens({10, 10, 300, 200}, {screen}, {600, 719}), QRect(10, 10, 600, 719));
  EXPECT_EQ(PlaceOnScreens({10, 10, 900, 600}, {QRect(0, 0, 800, 600)}, {600, 719}),
            QRect(0, 0, 800, 600))
      << "a screen smaller than the least size: the screen, the window's own limit aside";
}

}  // namespace
