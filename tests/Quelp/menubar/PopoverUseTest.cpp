// The popover as a person uses it: the pointer moving down the list, the first opening at a
// large text size, the search field's text size, high contrast, and the delete question.
#include "Quelp/look/Palette.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/menubar/DeleteQuestion.h"
#include "Quelp/menubar/LibraryRow.h"
#include "Quelp/menubar/LibraryView.h"
#include "Quelp/menubar/MenuBarItem.h"
#include "Quelp/menubar/MenuPresenter.h"
#include "Quelp/menubar/PopoverPanel.h"
#include "tests/Quelp/menubar/PopoverRig.h"

#include <QCursor>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Uses the popover as a whole, partly as a bare root widget and partly inside the tray item's
// panel, and checks geometry, colours and hover while it is open. PopoverRig supplies the store
// and preferences; TrayPopover puts the same menu behind a MenuBarItem. Preferences and the
// desktop look are set before the popover is built. The names here and the scales below share the
// text size, 0 to 2, as their index.
const char *sizeNames[] = {"standard", "large", "extra-large"};
const double scales[] = {1.0, 1.2, 1.45};

// The question shown now (an answered one lingers until it is deleted).
DeleteQuestion *openQuestion(QWidget *popover) {
    for (DeleteQuestion *question : popover->findChildren<DeleteQuestion *>())
        if (question->isVisible())
            return question;
    return nullptr;
}

// childAt gives the innermost widget, perhaps a label or button inside a row, so the search climbs
// through the parents. A point between rows or outside the widget gives null.
LibraryRow *rowAt(QWidget *root, const QPoint &at) {
    for (QWidget *w = root->childAt(at); w; w = w->parentWidget())
        if (auto *row = qobject_cast<LibraryRow *>(w))
            return row;
    return nullptr;
}

// The tray item over the real popover menu, offscreen.
struct TrayPopover {
    // The lambdas keep a reference to the rig, so the rig must outlive this object; the tests
    // declare it first for that reason.
    explicit TrayPopover(PopoverRig &rig) {
        item = std::make_unique<MenuBarItem>(
            MenuBarItem::Services{&rig.prefs, &rig.moods, &rig.usage, &rig.kit, &front},
            [&rig]() -> QWidget * {
                return new WBRoot(rig.kit, [&rig]() -> QWidget * {
                    // The view pointer is set again whenever the menu is built, so the tests reach
                    // the current one through the rig.
                    rig.view =
                        new MenuView({&rig.store, &rig.usage, &rig.prefs, &rig.moods, &rig.cards},
                                     rig.actions, [](const Instruction &) {});
                    return rig.view;
                });
            },
            [&rig] {
                // The pointer is null until the menu has been built and again once the view is
                // destroyed.
                if (rig.view)
                    rig.view->opened();
            });
    }
    // Declared before the item, which gets its address, so it is destroyed after the item.
    FakeFrontApp front;
    std::unique_ptr<MenuBarItem> item;
};

TEST(PopoverUse, ThePointerMovingDownTheListLightsExactlyTheRowUnderIt) {
    TestEnv::resetHome();
    PopoverRig rig;
    auto root = rig.popover();
    LibraryView *library = rig.view->library();
    auto *scroll = library->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // Guarded pointers show whether the rows taken at the start survive the whole movement.
    QList<QPointer<LibraryRow>> rows;
    for (LibraryRow *row : scroll->widget()->findChildren<LibraryRow *>())
        rows << row;
    ASSERT_GE(rows.size(), 4);
    // The start of the list's visible part in the root's coordinates, 40 pixels in, so that the
    // line the pointer follows crosses the rows.
    const QPoint top = scroll->viewport()->mapTo(root.get(), QPoint(40, 0));
    int lit = 0;
    // Steps of 12 pixels visit rows and the gaps between them.
    for (int y = 0; y < scroll->viewport()->height(); y += 12) {
        const QPoint at = top + QPoint(0, y);
        QTest::mouseMove(root.get(), at);
        QApplication::processEvents();
        LibraryRow *under = rowAt(root.get(), at);
        for (const QPointer<LibraryRow> &row : rows) {
            ASSERT_TRUE(row) << "a row was destroyed by a hover change at y=" << y;
            // When the pointer is in a gap, under is null and no row may be lit. On a row, that
            // one alone must be lit and show its buttons.
            EXPECT_EQ(row->hovered(), row == under) << "y=" << y;
            EXPECT_EQ(row->buttonsShown(), row == under) << "y=" << y;
        }
        lit += under ? 1 : 0;
    }
    // Without this the test could pass with the pointer never touching a row.
    EXPECT_GE(lit, 6);
    // The pointer leaves the list: no row stays lit.
    QTest::mouseMove(root.get(), QPoint(root->width() / 2, 4));
    QApplication::processEvents();
    for (const QPointer<LibraryRow> &row : rows)
        EXPECT_FALSE(row->hovered());
    EXPECT_FALSE(library->hovered());
}

TEST(PopoverUse, TheFirstOpeningIsPlacedWithItsRealSize) {
    for (qint64 textSize = 0; textSize < 3; ++textSize) {
        for (bool playful : {true, false}) {
            SCOPED_TRACE(std::string(sizeNames[textSize]) + (playful ? " playful" : " plain"));
            TestEnv::resetHome();
            PopoverRig rig;
            rig.prefs.setTextSize(textSize);
            rig.prefs.setPlayful(playful);
            TrayPopover tray(rig);
            // The panel is placed from the pointer when there is no icon rectangle, so a fixed
            // position makes the result repeatable.
            QCursor::setPos(640, 10);
            tray.item->togglePopover();
            ASSERT_TRUE(tray.item->popoverShown());
            PopoverPanel *panel = tray.item->popover();
            const QSize size = MenuPresenter::size(scales[textSize], playful);
            const QRect area = panel->screen()->availableGeometry();
            // Checked before events run, to catch a panel first placed with a provisional size.
            // The empty rectangle stands for the missing icon position.
            EXPECT_EQ(panel->geometry(), PopoverPanel::place(QRect(), QCursor::pos(), area, size));
            QApplication::processEvents();
            // Layout work done after showing must not resize the panel.
            EXPECT_EQ(panel->geometry().size(), size) << "it kept its size";
            tray.item->closePopover();
        }
    }
}

TEST(PopoverUse, TheSearchFieldFollowsTheTextSize) {
    for (qint64 textSize = 0; textSize < 3; ++textSize) {
        TestEnv::resetHome();
        PopoverRig rig;
        rig.prefs.setTextSize(textSize);
        auto root = rig.popover();
        QLineEdit *search = rig.view->library()->searchField();
        // The expected size comes from the same font rule as body text, so a field left at the
        // default font fails at the larger scales.
        EXPECT_DOUBLE_EQ(search->font().pointSizeF(),
                         WBFont::pointSize(TextStyle::body, scales[textSize]))
            << sizeNames[textSize];
        search->setText(QStringLiteral("write"));
        shoot(root.get(), QStringLiteral("popover-search-%1").arg(sizeNames[textSize]));
    }
}

TEST(PopoverUse, HighContrastMakesTheListAreaTheWindowColourToo) {
    for (bool dark : {false, true}) {
        TestEnv::resetHome();
        PopoverRig rig;
        DesktopLook desktop;
        desktop.dark = dark;
        // The desktop look and the contrast setting are in place before the popover is built and
        // its look is worked out.
        rig.desktop.setLook(desktop);
        rig.prefs.setHighContrast(true);
        auto root = rig.popover();
        auto *scroll = rig.view->library()->findChild<QScrollArea *>();
        ASSERT_TRUE(scroll);
        const QImage image = shoot(
            root.get(), QStringLiteral("popover-high-contrast-%1").arg(dark ? "dark" : "light"));
        // Taken from the popover's own look, so the same checks hold for light and dark.
        const QColor expected = Palette::windowBackground(root->look());
        // The list's own margin, left of the rows, and the window's margin above the search.
        const QPoint list = scroll->viewport()->mapTo(root.get(), QPoint(2, 20));
        // The scroll area can paint a background of its own, so a pixel inside it is compared as
        // well as one at the window's edge.
        EXPECT_EQ(image.pixelColor(list), expected) << image.pixelColor(list).name().toStdString();
        EXPECT_EQ(image.pixelColor(2, 2), expected);
        // The titles and the search field's words are in the look's text colour.
        LibraryView *library = rig.view->library();
        const QColor text = Palette::primaryText(root->look());
        EXPECT_EQ(library->searchField()->palette().color(QPalette::Text), text);
        LibraryRow *row = library->row(library->listed().first().id);
        ASSERT_TRUE(row);
        // The row's palette is checked instead of pixels, as smoothed letter edges blend text and
        // background.
        EXPECT_EQ(row->palette().color(QPalette::WindowText), text);
    }
}

TEST(PopoverUse, TheDeleteQuestionOpensOverThePopoverWhichStaysOpen) {
    for (qint64 textSize = 0; textSize < 3; ++textSize) {
        for (bool playful : {true, false}) {
            const QString name =
                QStringLiteral("popover-delete-question-%1-%2")
                    .arg(QLatin1String(sizeNames[textSize]),
                         playful ? QStringLiteral("playful") : QStringLiteral("plain"));
            SCOPED_TRACE(name.toStdString());
            TestEnv::resetHome();
            PopoverRig rig;
            rig.prefs.setTextSize(textSize);
            rig.prefs.setPlayful(playful);
            // With no action set, the popover asks in its own question widget instead of taking
            // the rig's ready answer.
            rig.actions.confirmDelete = nullptr; // the question the user sees
            TrayPopover tray(rig);
            tray.item->togglePopover();
            ASSERT_TRUE(tray.item->popoverShown());
            LibraryView *library = rig.view->library();
            const qsizetype before = rig.store.items().size();
            const Instruction item = library->listed().first();
            // A question in a window of its own would block here: answer it, and remember.
            bool separateWindow = false;
            QTimer guard;
            // A modal message box runs its own event loop, in which this timer still fires.
            // Rejecting the box lets the test go on and fail on the flag instead of hanging.
            QObject::connect(&guard, &QTimer::timeout, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    separateWindow = true;
                    box->reject();
                }
            });
            guard.start(50);
            library->hoverEntered(item.id);
            LibraryRow *row = library->row(item.id);
            ASSERT_TRUE(row);
            row->remove();
            QApplication::processEvents();
            EXPECT_FALSE(separateWindow);
            EXPECT_TRUE(tray.item->popoverShown()) << "the popover stays open behind it";
            auto *question = openQuestion(tray.item->popover());
            ASSERT_TRUE(question);
            EXPECT_TRUE(question->isVisible());
            // The question starts at the window's corner and has the popover's size, so it covers
            // the menu completely.
            EXPECT_EQ(question->mapTo(question->window(), QPoint(0, 0)), QPoint(0, 0));
            EXPECT_EQ(question->size(), tray.item->popover()->size());
            shoot(tray.item->popover(), name);
            QTest::mouseClick(question->keepButton(), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(rig.store.items().size(), before) << "Keep it keeps the instruction";
            EXPECT_TRUE(tray.item->popoverShown());

            // The row is looked up again by id for each round, so no pointer from before the last
            // answer is used.
            library->row(item.id)->remove();
            question = openQuestion(tray.item->popover());
            ASSERT_TRUE(question);
            // The key goes to the question itself, which must treat it like the keep button.
            QTest::keyClick(question, Qt::Key_Escape);
            EXPECT_EQ(rig.store.items().size(), before) << "Escape keeps it too";

            library->row(item.id)->remove();
            question = openQuestion(tray.item->popover());
            ASSERT_TRUE(question);
            QTest::mouseClick(question->deleteButton(), Qt::LeftButton);
            QApplication::processEvents();
            // Of the three answers just the last removes the item, so the count drops by exactly
            // one.
            EXPECT_EQ(rig.store.items().size(), before - 1);
            EXPECT_TRUE(tray.item->popoverShown());
            tray.item->closePopover();
        }
    }
}

} // namespace
