// The quick panel as a person meets it: a very long title, the plain voice from the first
// showing, the mascot of the empty states, the fill-in form's focus and text size, and the
// corners on a desktop without a compositor.
#include "Quelp/look/ElidedLabel.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/menubar/FrogView.h"
#include "Quelp/panels/FillBlanksView.h"
#include "Quelp/panels/FloatingPanel.h"
#include "Quelp/panels/InstructionRow.h"
#include "Quelp/panels/QuickPasteView.h"
#include "tests/Quelp/panels/PanelRig.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Indexed by the text size setting, so size 2 expects fonts scaled by 1.45.
const double scales[] = {1.0, 1.2, 1.45};

// Searches the panel's children anew at each call. The result is null if the panel holds no such
// view, and the tests here use it unchecked.
QuickPasteView *viewOf(PanelRig &rig) {
    return rig.panel.panel()->findChild<QuickPasteView *>();
}

// Lays the panel out before drawing it, so the tests also call this to settle the geometry they
// measure afterwards. The image is returned for checks on single pixels.
QImage shoot(PanelRig &rig, const QString &name) {
    LookRig::layOut(rig.panel.panel());
    return screenshot(rig.panel.panel(), name);
}

QString suffix(qint64 size, bool playful) {
    return QStringLiteral("-%1-%2").arg(QLatin1String(sizeName(size)),
                                        playful ? QStringLiteral("playful")
                                                : QStringLiteral("plain"));
}

TEST(QuickPasteUse, ALongTitleEndsInAnEllipsisWithinThePanel) {
    for (qint64 size : {0, 1, 2}) {
        PanelRig rig;
        rig.look.prefs.setTextSize(size);
        // Replacing the character at index 7 gives seven letters, a space and 292 more letters.
        // The length stays 300, and the second word is far too long to wrap its way into the
        // panel.
        rig.add(instruction(QString(300, QLatin1Char('W')).replace(7, 1, QLatin1Char(' ')),
                            QStringLiteral("A long one."), QStringLiteral("Work")));
        rig.add(instruction(QStringLiteral("Polish my email"),
                            QStringLiteral("Make this email friendlier and shorter."),
                            QStringLiteral("Home")));
        rig.panel.show();
        shoot(rig, QStringLiteral("quick-paste-long-title") + suffix(size, true));
        QuickPasteView *view = viewOf(rig);
        auto *scroll = view->findChild<QScrollArea *>();
        ASSERT_TRUE(scroll);
        // A title that asked for its full width would stretch the list's content beyond the
        // viewport and push the folder tags out on the right.
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width())
            << "the list is wider than the panel";
        ASSERT_EQ(view->rows().size(), 2);
        for (InstructionRow *row : view->rows()) {
            // Rows and tags sit in nested widgets, so their corners are mapped into the viewport
            // before they are compared with its width.
            const QRect inList = QRect(row->mapTo(scroll->viewport(), QPoint()), row->size());
            EXPECT_LE(inList.right(), scroll->viewport()->width());
            ASSERT_TRUE(row->folderTag());
            const QRect tag(row->folderTag()->mapTo(scroll->viewport(), QPoint()),
                            row->folderTag()->size());
            EXPECT_LE(tag.right(), scroll->viewport()->width()) << "the folder tag is cut";
        }
        for (InstructionRow *row : view->rows()) {
            auto *title = qobject_cast<ElidedLabel *>(row->titleLabel());
            ASSERT_TRUE(title);
            // The length tells the two rows apart whatever order the list puts them in. The short
            // title must come through whole, so cutting every title would fail too.
            if (row->item().title.size() == 300)
                EXPECT_TRUE(title->shownText().endsWith(QChar(0x2026)));
            else
                EXPECT_EQ(title->shownText(), QStringLiteral("Polish my email"));
        }
    }
}

// One combination of voice and store content with what the view must then show. The picture is
// expected in the plain voice as well, although the frog is hidden there.
struct EmptyCase {
    bool playful;
    bool withInstructions;
    FrogPicture picture;
    const char *message;
};

TEST(QuickPasteUse, TheEmptyStatesHaveTheirMascotAndVoiceFromTheFirstShowing) {
    const EmptyCase cases[] = {
        {true, false, FrogPicture::sleepy,
         "Nothing saved yet. Add your first one from my tray icon."},
        {false, false, FrogPicture::sleepy,
         "No saved instructions yet. Add some from the tray icon."},
        {true, true, FrogPicture::thinking, "Hmm, I can't find that one."},
        {false, true, FrogPicture::thinking, "No matches"},
    };
    for (qint64 size : {0, 1, 2}) {
        for (const EmptyCase &c : cases) {
            const QString name = QStringLiteral("quick-paste-%1")
                                     .arg(c.withInstructions ? QStringLiteral("no-match")
                                                             : QStringLiteral("empty-store")) +
                                 suffix(size, c.playful);
            SCOPED_TRACE(name.toStdString());
            PanelRig rig;
            rig.look.prefs.setTextSize(size);
            rig.look.prefs.setPlayful(c.playful); // before the first showing
            if (c.withInstructions)
                rig.add(instruction(QStringLiteral("Polish my email"), QStringLiteral("Make.")));
            rig.panel.show();
            if (c.withInstructions) {
                // QLineEdit::setText does not emit textEdited, so the query is also given to the
                // model directly. The one stored instruction has no "zzz" in its title or text,
                // which leaves the list empty.
                viewOf(rig)->searchField()->setText(QStringLiteral("zzz"));
                rig.panel.model().setQuery(QStringLiteral("zzz"));
            }
            shoot(rig, name);
            QuickPasteView *view = viewOf(rig);
            EXPECT_EQ(view->emptyLabel()->text(), QString::fromUtf8(c.message));
            FrogView *frog = view->emptyFrog();
            ASSERT_TRUE(frog);
            // isVisibleTo asks whether the frog would show if the view did, so the answer does not
            // depend on the window being on screen.
            EXPECT_EQ(frog->isVisibleTo(view), c.playful);
            EXPECT_EQ(frog->picture(), c.picture);
        }
    }
    // The voice changed while the panel was hidden: the next showing speaks in the new one.
    PanelRig rig;
    rig.panel.show();
    // The first showing has already filled the label in the default voice, so the texts must be
    // refreshed at a later showing and not only when the view is made.
    rig.panel.hide();
    rig.look.prefs.setPlayful(false);
    rig.panel.show();
    EXPECT_EQ(viewOf(rig)->emptyLabel()->text(),
              QStringLiteral("No saved instructions yet. Add some from the tray icon."));
    EXPECT_FALSE(viewOf(rig)->emptyFrog()->isVisibleTo(viewOf(rig)));
}

TEST(FillBlanksUse, ReturnKeepsTheFocusedFieldInSightAndTheFormFollowsTheTextSize) {
    for (qint64 size : {0, 1, 2}) {
        for (bool playful : {true, false}) {
            PanelRig rig;
            rig.look.prefs.setTextSize(size);
            rig.look.prefs.setPlayful(playful);
            QString text;
            // Twelve different names give twelve fields, from "blank number 0" to "blank number
            // 11", enough to make the form scroll at every text size.
            for (int i = 0; i < 12; ++i)
                text += QStringLiteral("{blank number %1} ").arg(i);
            // An instruction with blanks passed to show opens the form at once, without a row
            // being picked first.
            rig.panel.show(instruction(QStringLiteral("Many blanks"), text));
            auto *form = qobject_cast<FillBlanksView *>(viewOf(rig)->form());
            ASSERT_TRUE(form);
            LookRig::layOut(rig.panel.panel());
            // Focus may arrive only once the event loop has run, so the test waits up to a second
            // for it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return form->fields().first()->hasFocus(); }, 1000));

            // The texts follow the text size.
            const double scale = scales[size];
            // Labels are found by their text, so these two strings have to change together with
            // the form's wording. The blank's label begins with a capital although its name in the
            // braces does not.
            for (QLabel *label : form->findChildren<QLabel *>()) {
                if (label->text() == QLatin1String("Fill in the blanks")) {
                    EXPECT_DOUBLE_EQ(label->font().pointSizeF(),
                                     WBFont::pointSize(TextStyle::title3, scale));
                }
                if (label->text() == QLatin1String("Blank number 0")) {
                    EXPECT_DOUBLE_EQ(label->font().pointSizeF(),
                                     WBFont::pointSize(TextStyle::callout, scale));
                }
            }
            EXPECT_DOUBLE_EQ(form->fields().first()->font().pointSizeF(),
                             WBFont::pointSize(TextStyle::body, scale));

            // Return walks down the fields; the focused one is always in sight.
            QScrollArea *scroll = form->scrollArea();
            // Stops one short of the last field, because Return there would finish the form
            // instead of moving on. With twelve fields that makes eleven key presses, and the
            // focus ends on index 11.
            for (int i = 0; i + 1 < form->fields().size(); ++i) {
                QTest::keyClick(form->fields().at(i), Qt::Key_Return);
                QLineEdit *next = form->fields().at(i + 1);
                ASSERT_TRUE(next->hasFocus());
                // Lets pending layout and scrolling finish before the position is measured.
                QApplication::processEvents();
                // Contains is true only when the whole field lies inside the viewport, so a field
                // cut at the top or bottom edge fails as well.
                const QRect shown(next->mapTo(scroll->viewport(), QPoint()), next->size());
                EXPECT_TRUE(scroll->viewport()->rect().contains(shown))
                    << "field " << i + 1 << " at " << shown.y() << "+" << shown.height()
                    << " out of sight in " << scroll->viewport()->height() << " bar "
                    << scroll->verticalScrollBar()->value() << "/"
                    << scroll->verticalScrollBar()->maximum();
                // After the press on field 5 the focus is on field 6, so the picture shows the
                // form halfway down.
                if (i == 5)
                    shoot(rig,
                          QStringLiteral("quick-paste-fill-many-focused") + suffix(size, playful));
            }
            // Proves that the form really had to scroll. If all twelve fields fitted, the checks
            // in the loop would pass without testing anything.
            EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
            // The fields must keep their natural height and overflow into the scroll area, not be
            // squeezed to fit the panel.
            EXPECT_GE(form->fields().first()->height(),
                      form->fields().first()->sizeHint().height());
        }
    }
}

TEST(FloatingPanelUse, WithoutACompositorTheCornersAreTheSurfaceNotBlack) {
    for (bool compositing : {true, false}) {
        PanelRig rig;
        DesktopLook desktop;
        desktop.compositing = compositing;
        // The look is set before the first showing, so the panel already has it when its window
        // appears.
        rig.look.desktop.setLook(desktop);
        rig.panel.show();
        const QImage image = shoot(rig, QStringLiteral("quick-paste-corners-%1")
                                            .arg(compositing ? QStringLiteral("compositor")
                                                             : QStringLiteral("no-compositor")));
        // The pixel at (1, 1) lies outside the rounded corner. With compositing it must be fully
        // transparent, alpha 0; without it the panel has to paint the corner itself, alpha 255.
        const QColor corner = image.pixelColor(1, 1);
        EXPECT_EQ(corner.alpha(), compositing ? 0 : 255);
    }
}

} // namespace
