/*
 * Checks the toolbar of pages on its own, with plain labels as pages and no window manager. A
 * SettingsSelection holds the chosen page and outlives the toolbars built over it. An assignment
 * to it reaches a toolbar on the next turn of the event loop, so the tests process events between
 * assigning and checking; a click travels the other way and must be assigned once, without an
 * echo.
 */
#include "Quelp/settingswindow/SettingsSelection.h"
#include "Quelp/settingswindow/SettingsTabs.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Makes a page maker whose pages are labels owned by the parent they are given. The counter is
// optional and is held by pointer, so it must outlive the toolbar using the maker.
SettingsTabs::PageMaker pending(int *made = nullptr) {
    return [made](SettingsTab tab, QWidget *parent) -> QWidget * {
        if (made)
            ++*made;
        return new QLabel(SettingsSelection::title(tab), parent);
    };
}

} // namespace

TEST(SettingsFrame, toolbarHoldsTheFivePagesInOrderMadeOnce) {
    SettingsSelection selection;
    int made = 0;
    SettingsTabs tabs(selection, pending(&made));
    EXPECT_EQ(made, 5);
    const QStringList titles{"Alerts", "How much I've used", "Saved instructions", "Paste Guard",
                             "General"};
    // The titles are matched to the pages by position, so this list and allSettingsTabs must keep
    // the same order.
    for (std::size_t i = 0; i < allSettingsTabs.size(); ++i) {
        const SettingsTab tab = allSettingsTabs[i];
        EXPECT_EQ(tabs.button(tab)->text(), titles[static_cast<int>(i)]);
        EXPECT_EQ(tabs.button(tab)->objectName(), rawValue(tab));
        EXPECT_FALSE(tabs.button(tab)->icon().isNull()) << rawValue(tab).toStdString();
    }
    EXPECT_EQ(tabs.shown(), SettingsTab::alerts);
    EXPECT_TRUE(tabs.button(SettingsTab::alerts)->isChecked());
    // Switching pages makes none anew.
    QTest::mouseClick(tabs.button(SettingsTab::general), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(made, 5);
}

TEST(SettingsFrame, anAssignmentShowsItsPageOnTheNextTurn) {
    SettingsSelection selection;
    SettingsTabs tabs(selection, pending());
    // Attached after the toolbar is built, so it counts only what follows: 1 for the assignment,
    // and it would be 2 if showing the page assigned it again.
    QSignalSpy assigned(&selection, &SettingsSelection::tabChanged);
    selection.setTab(SettingsTab::pasteGuard);
    EXPECT_EQ(tabs.shown(), SettingsTab::alerts); // not yet
    QApplication::processEvents();
    EXPECT_EQ(tabs.shown(), SettingsTab::pasteGuard);
    EXPECT_TRUE(tabs.button(SettingsTab::pasteGuard)->isChecked());
    EXPECT_EQ(assigned.count(), 1); // showing it assigned nothing back

    // Asking again for the page already shown is announced and changes nothing.
    selection.setTab(SettingsTab::pasteGuard);
    QApplication::processEvents();
    EXPECT_EQ(assigned.count(), 2);
    EXPECT_EQ(tabs.shown(), SettingsTab::pasteGuard);
}

TEST(SettingsFrame, aClickAssignsOnceAndTheSelectedPageAssignsNothing) {
    SettingsSelection selection;
    SettingsTabs tabs(selection, pending());
    tabs.show();
    QSignalSpy assigned(&selection, &SettingsSelection::tabChanged);
    QTest::mouseClick(tabs.button(SettingsTab::usage), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(selection.tab(), SettingsTab::usage);
    EXPECT_EQ(tabs.shown(), SettingsTab::usage);
    EXPECT_EQ(assigned.count(), 1);
    EXPECT_EQ(tabs.window()->windowTitle(), QStringLiteral("How much I've used"));

    // Clicking the page already shown announces nothing, unlike assigning it again through setTab.
    QTest::mouseClick(tabs.button(SettingsTab::usage), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(assigned.count(), 1);
}

TEST(SettingsFrame, aNewWindowOpensOnTheLastPageAndAGoneOneIgnoresAssignments) {
    SettingsSelection selection;
    selection.setTab(SettingsTab::general);
    {
        // This toolbar is built after the assignment, so it has to read the selection as it
        // starts; it heard no signal.
        SettingsTabs first(selection, pending());
        EXPECT_EQ(first.shown(), SettingsTab::general);
    }
    selection.setTab(SettingsTab::instructions); // no one to deliver to: nothing happens
    QApplication::processEvents();
    SettingsTabs second(selection, pending());
    EXPECT_EQ(second.shown(), SettingsTab::instructions);
}

// The match is exact, capitals included: "pasteGuard" is a page, while "pasteguard" and the empty
// string give no value rather than a default page.
TEST(SettingsFrame, rawValuesParseExactly) {
    const std::vector<std::pair<QString, std::optional<SettingsTab>>> cases{
        {"alerts", SettingsTab::alerts},
        {"pasteGuard", SettingsTab::pasteGuard},
        {"Alerts", std::nullopt},
        {"pasteguard", std::nullopt},
        {"", std::nullopt}};
    for (const auto &[raw, tab] : cases)
        EXPECT_EQ(settingsTabFromRaw(raw), tab) << raw.toStdString();
}
