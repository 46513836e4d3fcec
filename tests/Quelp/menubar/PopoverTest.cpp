// The popover menu as a person meets it: its size, the gear menu, the library's search, picks,
// hover actions and delete question, and screenshots in every text size and both voices.
#include "Quelp/menubar/FrogPictures.h"
#include "Quelp/menubar/FrogView.h"
#include "Quelp/menubar/LibraryRow.h"
#include "Quelp/menubar/LibraryView.h"
#include "Quelp/menubar/MenuPresenter.h"
#include "tests/Quelp/menubar/PopoverRig.h"

#include <QAction>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives the popover built by PopoverRig through its widgets and compares what they show and call
// with MenuPresenter's answers. Each test resets the home folder first and then builds a rig,
// whose settings, counts and instructions live there. Actions land in the rig's calls and picks
// lists, which the tests read back after a click or key. Hover is set by calling the library
// directly, and events are processed before looking for the buttons it brings up. Screenshots are
// saved along the way.
QStringList texts(QWidget *widget) {
    QStringList found;
    // Visibility is asked relative to the given widget, so labels hidden inside it are skipped
    // whether or not the widget itself is on screen.
    for (QLabel *label : widget->findChildren<QLabel *>())
        if (label->isVisibleTo(widget) && !label->text().isEmpty())
            found << label->text();
    return found;
}

TEST(Popover, ScreenshotsInEveryTextSizeAndVoice) {
    TestEnv::resetHome();
    // Without a usable font the screenshots and text sizes would mean nothing, so the test stops
    // at once.
    ASSERT_FALSE(QFontInfo(QApplication::font()).family().isEmpty());
    const char *sizes[] = {"standard", "large", "extra-large"};
    // Indexed by the stored text size: 0 is 1.0, 1 is 1.2 and 2 is 1.45. The names above must keep
    // the same order.
    const double scales[] = {1.0, 1.2, 1.45};
    for (qint64 textSize = 0; textSize < 3; ++textSize) {
        for (bool playful : {true, false}) {
            for (bool withUsage : {false, true}) {
                for (bool full : {true, false}) {
                    // A new rig for each of the 24 combinations, so no setting, count or deleted
                    // instruction carries over from the one before.
                    PopoverRig rig;
                    // The preferences, counts and library are all set before the popover is built,
                    // so the first layout already has them.
                    rig.prefs.setTextSize(textSize);
                    rig.prefs.setPlayful(playful);
                    if (withUsage)
                        for (int i = 0; i < 7; ++i)
                            rig.usage.recordMessage(UsageServiceID::claude,
                                                    QDateTime::currentDateTime());
                    if (!full)
                        rig.emptyLibrary();
                    auto root = rig.popover();
                    // The view pointer is filled while the popover is being built; the checks
                    // below need it.
                    ASSERT_TRUE(rig.view);
                    EXPECT_EQ(rig.view->size(), MenuPresenter::size(scales[textSize], playful));
                    const QString name =
                        QStringLiteral("popover-%1-%2-%3-%4")
                            .arg(QLatin1String(sizes[textSize]),
                                 playful ? QStringLiteral("playful") : QStringLiteral("plain"),
                                 withUsage ? QStringLiteral("usage") : QStringLiteral("no-usage"),
                                 full ? QStringLiteral("full") : QStringLiteral("empty"));
                    shoot(root.get(), name);
                    const QStringList shown = texts(root.get());
                    // The note needs both conditions: no recorded messages and the plain voice.
                    // This is the rule of MenuPresenter::usageSection seen in the real widgets.
                    EXPECT_EQ(shown.contains(MenuPresenter::usageNote), !withUsage && !playful)
                        << name.toStdString();
                    EXPECT_EQ(shown.contains(QStringLiteral("Claude")), withUsage)
                        << name.toStdString();
                }
            }
        }
    }
}

TEST(Popover, TheGearMenuCallsTheRealActions) {
    TestEnv::resetHome();
    PopoverRig rig;
    auto root = rig.popover();
    QStringList items;
    // Separators are written as empty strings, the form gearItems uses, and the other entries are
    // triggered in menu order.
    for (QAction *action : rig.view->gearMenu()->actions()) {
        items << (action->isSeparator() ? QString() : action->text());
        if (!action->isSeparator())
            action->trigger();
    }
    // The rig sets no update action, so the menu must match the list without that entry.
    EXPECT_EQ(items, MenuPresenter::gearItems(false));
    EXPECT_EQ(rig.calls, (QStringList{"settings", "tour", "import", "export", "quit"}));

    // The action is set before a second popover is built, and rig.view then points to the new
    // view. Index 2 is where the update entry stands.
    rig.actions.checkForUpdates = [&] { rig.calls << QStringLiteral("updates"); };
    rig.calls.clear();
    auto again = rig.popover();
    rig.view->gearMenu()->actions().at(2)->trigger();
    EXPECT_EQ(rig.calls, QStringList{"updates"});
    // Found by object name, as the name spoken for the button is itself under test.
    auto *add = rig.view->findChild<QPushButton *>(QStringLiteral("newInstruction"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->accessibleName(), QStringLiteral("New saved instruction"));
    add->click();
    EXPECT_EQ(rig.calls.last(), QStringLiteral("new"));
}

TEST(Popover, SearchReturnPicksTheFirstRowAndOpeningClearsTheSearch) {
    TestEnv::resetHome();
    PopoverRig rig;
    auto root = rig.popover();
    LibraryView *library = rig.view->library();
    ASSERT_FALSE(rig.store.items().isEmpty());
    const Instruction target = rig.store.items().first();
    // Searching for an existing title makes sure there is a match. The title may match other items
    // too, so the expected pick is read from the list and not assumed to be the target.
    library->setQuery(target.title);
    ASSERT_FALSE(library->listed().isEmpty());
    const QString first = library->listed().first().title;
    QTest::keyClick(library->searchField(), Qt::Key_Return);
    EXPECT_EQ(rig.picks, QStringList{first});

    library->setQuery(QStringLiteral("zzzz no such words"));
    EXPECT_TRUE(library->listed().isEmpty());
    QTest::keyClick(library->searchField(), Qt::Key_Return);
    // The single pick is the one from the first search.
    EXPECT_EQ(rig.picks.size(), 1) << "Return with no match picks nothing";
    shoot(root.get(), QStringLiteral("popover-no-match-playful"));
    EXPECT_TRUE(texts(root.get()).contains(QStringLiteral("Hmm, I can't find that one.")));

    // Opening starts fresh: the failed search is cleared and the full library is listed again.
    rig.view->opened();
    EXPECT_EQ(library->query(), QString());
    EXPECT_EQ(library->listed().size(), rig.store.items().size());
}

TEST(Popover, HoverShowsTheRowActionsAndDeleteAsksFirst) {
    TestEnv::resetHome();
    PopoverRig rig;
    auto root = rig.popover();
    LibraryView *library = rig.view->library();
    const Instruction item = library->listed().first();
    library->hoverEntered(item.id);
    QApplication::processEvents();
    QToolButton *pencil = nullptr;
    QToolButton *more = nullptr;
    // The accessible name contains the instruction's title, which tells this row's buttons from
    // those of other rows.
    for (QToolButton *button : root->findChildren<QToolButton *>()) {
        if (button->accessibleName() == QStringLiteral("Change ") + item.title)
            pencil = button;
        if (button->accessibleName() == QStringLiteral("More options for ") + item.title)
            more = button;
    }
    ASSERT_TRUE(pencil);
    ASSERT_TRUE(more);
    shoot(root.get(), QStringLiteral("popover-hovered-row"));
    // The editor action gets the instruction itself, so the record says "edit" with its title and
    // not "new".
    pencil->click();
    EXPECT_EQ(rig.calls.last(), QStringLiteral("edit ") + item.title);

    QStringList moreItems;
    for (QAction *action : more->menu()->actions())
        moreItems << (action->isSeparator() ? QString() : action->text());
    EXPECT_EQ(moreItems, LibraryView::moreMenuItems());
    // Index 2 is the copy entry, and the recorded text shows that it hands over the instruction's
    // text, not its title.
    more->menu()->actions().at(2)->trigger();
    EXPECT_EQ(rig.calls.last(), QStringLiteral("copy ") + item.text);

    // A leave of a row that is no longer the hovered one changes nothing.
    const Instruction other = library->listed().last();
    // Enter and leave can arrive out of order when the pointer moves between rows. With the last
    // row hovered, a late leave of the first is ignored; the leave of the last row clears the
    // hover.
    library->hoverEntered(other.id);
    library->hoverLeft(item.id);
    EXPECT_EQ(library->hovered(), other.id);
    library->hoverLeft(other.id);
    EXPECT_FALSE(library->hovered());

    const qsizetype before = rig.store.items().size();
    // The hover was just cleared, so the row needs it again to show its buttons.
    library->hoverEntered(item.id);
    QApplication::processEvents();
    // Searches for the button on each call instead of keeping a pointer to it. Delete is the last
    // entry of the menu.
    auto deleteAction = [&] {
        for (QToolButton *button : root->findChildren<QToolButton *>())
            if (button->accessibleName() == QStringLiteral("More options for ") + item.title)
                return button->menu()->actions().last();
        // The cast gives both returns the same type, which the lambda needs for its result to be
        // deduced.
        return static_cast<QAction *>(nullptr);
    };
    // The rig's confirmDelete returns this flag, so the same menu entry is tried with a refusal
    // and then with consent.
    rig.agreeToDelete = false;
    deleteAction()->trigger();
    EXPECT_EQ(rig.store.items().size(), before) << "Keep it keeps the instruction";
    rig.agreeToDelete = true;
    deleteAction()->trigger();
    EXPECT_EQ(rig.store.items().size(), before - 1);
}

TEST(Popover, AnEmptyLibraryOffersTheFirstOne) {
    TestEnv::resetHome();
    for (bool playful : {true, false}) {
        PopoverRig rig;
        rig.prefs.setPlayful(playful);
        rig.emptyLibrary();
        auto root = rig.popover();
        QPushButton *add = nullptr;
        for (QPushButton *button : root->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Add your first one"))
                add = button;
        ASSERT_TRUE(add);
        add->click();
        EXPECT_EQ(rig.calls.last(), QStringLiteral("new"));
        // Counts frogs visible inside the popover. The playful voice shows one; a second would
        // mean the thinking frog came up for an empty library, which is kept for a search without
        // a match.
        qsizetype frogs = 0;
        for (FrogView *frog : root->findChildren<FrogView *>())
            frogs += frog->isVisibleTo(root.get()) ? 1 : 0;
        EXPECT_EQ(frogs, playful ? 1 : 0) << "only the frog row's picture, no thinking frog";
        EXPECT_TRUE(texts(root.get())
                        .contains(MenuPresenter::tip(QStringLiteral("Alt+Shift+Space"), playful)));
    }
}

TEST(MascotPictures, ScreenshotOfEveryPicture) {
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    sheet.setPalette(QPalette(Qt::white));
    auto *layout = new QGridLayout(&sheet);
    int i = 0;
    for (FrogPicture picture : allFrogPictures) {
        auto *view = new FrogView(picture, 128, true, &sheet);
        layout->addWidget(view, i / 4, i % 4);
        auto *name = new QLabel(rawValue(picture), &sheet);
        name->setAlignment(Qt::AlignCenter);
        // Names go two rows below their pictures: picture 5 is at row 1, column 1 and its name at
        // row 3, column 1. This keeps them apart for up to eight pictures; more would need a
        // larger offset.
        layout->addWidget(name, i / 4 + 2, i % 4);
        ++i;
        QWidget one;
        one.setAutoFillBackground(true);
        one.setPalette(QPalette(Qt::white));
        auto *single = new FrogView(picture, 104, true, &one);
        // There is no layout in this widget, so it takes its size from the picture, and the
        // screenshot must then be exactly 104 by 104.
        one.resize(single->sizeHint());
        one.show();
        const QImage shot = shoot(&one, QStringLiteral("mascot-") + rawValue(picture));
        EXPECT_EQ(shot.size(), QSize(104, 104));
    }
    sheet.show();
    sheet.adjustSize();
    shoot(&sheet, QStringLiteral("mascot-all"));
}

} // namespace

namespace {

// The pointer leaves a row for the row's own menu: the row, and its buttons with the menu,
// stay until the menu closes; then the buttons go, as the pointer is no longer on the row.
TEST(Popover, ARowStaysWhileItsMenuIsOpen) {
    TestEnv::resetHome();
    PopoverRig rig;
    auto root = rig.popover();
    LibraryView *library = rig.view->library();
    const Instruction item = library->listed().first();
    library->hoverEntered(item.id);
    QApplication::processEvents();
    // A QPointer turns null when its widget is destroyed, so a row or button rebuilt under the
    // open menu is noticed instead of being read after its end.
    QPointer<QToolButton> more;
    for (QToolButton *button : root->findChildren<QToolButton *>())
        if (button->accessibleName() == QStringLiteral("More options for ") + item.title)
            more = button;
    ASSERT_TRUE(more);
    const QPointer<LibraryRow> row(library->row(item.id));
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->buttonsShown());
    QMenu *menu = more->menu();
    // popup returns at once, where exec would hold the test until the menu closed.
    menu->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 2000));
    library->hoverLeft(item.id);
    // Leaves time for a delayed update to run, so the checks below would catch a row that goes a
    // little later.
    QTest::qWait(150);
    EXPECT_TRUE(row) << "the row was rebuilt under its open menu";
    EXPECT_TRUE(more && more->isVisible()) << "the menu's button went while it was open";
    menu->close();
    // The leave was held back while the menu was open and takes effect after it closes, so the
    // buttons are waited for and not checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return row && !row->buttonsShown(); }, 2000));
    EXPECT_TRUE(row) << "a hover change keeps the row";
}

} // namespace
