// The side-by-side arithmetic and which windows it moves, over stand-in windows.
#include "Quelp/focus/WindowArranger.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

TEST(WindowArranger, SplitsTheUsableAreaWithTheOddPointOnTheRight) {
    // Half of 1441 rounds down to 720 for the left; the right starts at x 720 and takes the
    // remaining 721. The top offset of 25 and the height carry over to both.
    const auto [left, right] = WindowArranger::sideBySideFrames(QRect(0, 25, 1441, 875));
    EXPECT_EQ(left, QRect(0, 25, 720, 875));
    EXPECT_EQ(right, QRect(720, 25, 721, 875));
    // With the area starting at x 64, the right half begins at 64 + 608 = 672.
    const auto [l2, r2] = WindowArranger::sideBySideFrames(QRect(64, 0, 1216, 800));
    EXPECT_EQ(l2, QRect(64, 0, 608, 800));
    EXPECT_EQ(r2, QRect(672, 0, 608, 800));
}

TEST(WindowArranger, MovesTheFocusedWindowElseTheTopmostOne) {
    FakeWindows windows;
    windows.area = QRect(0, 0, 1280, 800);
    windows.add(1, 10, QStringLiteral("chrome"));
    windows.add(2, 10, QStringLiteral("chrome"));
    windows.add(3, 20, QStringLiteral("nautilus"));
    // Window 2 lies above window 1, as the second half of this test shows, so choosing 1 here
    // proves that focus outranks stacking order.
    windows.active = 1;
    WindowArranger::sideBySide(windows, QStringLiteral("com.google.Chrome"),
                               QStringLiteral("com.apple.finder"));
    // The first identifier gets the left half and the second the right; Chrome's other window is
    // not moved.
    ASSERT_EQ(windows.placements.size(), 2);
    EXPECT_EQ(windows.placements[0], (std::pair<quint64, QRect>{1, QRect(0, 0, 640, 800)}));
    EXPECT_EQ(windows.placements[1], (std::pair<quint64, QRect>{3, QRect(640, 0, 640, 800)}));

    // Not the active one: Chrome's topmost window moves.
    windows.placements.clear();
    windows.active = 3;
    WindowArranger::sideBySide(windows, QStringLiteral("com.google.Chrome"),
                               QStringLiteral("com.openai.chat"));
    // The second application has no window here, yet Chrome is still placed. The focused window 3
    // belongs to neither and stays put.
    ASSERT_EQ(windows.placements.size(), 1);
    EXPECT_EQ(windows.placements[0].first, 2u);
}

TEST(WindowArranger, DoesNothingWithoutAWindowManagerOrAUsableArea) {
    FakeWindows windows;
    windows.add(1, 10, QStringLiteral("chrome"));
    windows.add(3, 20, QStringLiteral("nautilus"));
    // No area has been set at this point, so this call covers the missing usable area.
    WindowArranger::sideBySide(windows, QStringLiteral("com.google.Chrome"),
                               QStringLiteral("com.apple.finder"));
    windows.area = QRect(0, 0, 1280, 800);
    // The area is valid from here on, leaving the unavailable window manager as the only reason to
    // do nothing.
    windows.isAvailable = false;
    WindowArranger::sideBySide(windows, QStringLiteral("com.google.Chrome"),
                               QStringLiteral("com.apple.finder"));
    // Placements add up across calls, so this one check covers both.
    EXPECT_TRUE(windows.placements.isEmpty());
}
