// The root: fonts and palette from the look, every open root following a text-size change, and
// a high-contrast flip building the content anew without losing a draft.
#include "LookRig.h"
#include "Quelp/look/Accent.h"
#include "Quelp/look/DraftStore.h"
#include "Quelp/look/LegalLinks.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/StatusDot.h"
#include "Quelp/look/TextSizePicker.h"
#include "Quelp/look/WBAnimation.h"
#include "Quelp/look/WBFont.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Without a weight, nullopt goes through to WBFont::apply and the style's own weight holds.
QLabel *styledLabel(TextStyle style, std::optional<FontWeight> weight = std::nullopt) {
    auto *label = new QLabel(QStringLiteral("Quelp"));
    WBFont::apply(label, style, weight);
    return label;
}

// Text size 1 scales by 1.2: the base goes from 13 to 15.6 points and callout from 12.5 to 15. The
// styled label must scale from its own base size, not take over the root's.
TEST(Root, BaseFontAndStyledFontsFollowTheTextSize) {
    LookRig rig;
    QLabel *callout = nullptr;
    auto root = rig.root([&] { return callout = styledLabel(TextStyle::callout); });
    EXPECT_DOUBLE_EQ(root->font().pointSizeF(), 13);
    EXPECT_DOUBLE_EQ(callout->font().pointSizeF(), 12.5);
    rig.prefs.setTextSize(1);
    EXPECT_DOUBLE_EQ(root->font().pointSizeF(), 15.6);
    EXPECT_DOUBLE_EQ(callout->font().pointSizeF(), 15);
    EXPECT_EQ(callout->font().weight(), QFont::Normal);
    EXPECT_TRUE(root->property("wbLargeControls").toBool());
    // 3 lies past the last choice, 2, and is treated as the standard size, so the font returns to
    // 13 points and the large controls go off again.
    rig.prefs.setTextSize(3);
    EXPECT_DOUBLE_EQ(root->font().pointSizeF(), 13);
    EXPECT_FALSE(root->property("wbLargeControls").toBool());
}

// Both styles are 13 points here, so only the weight tells them apart. The test goes both ways: a
// plain style made bold, and a headline made regular.
TEST(Root, AGivenWeightWinsOverTheStylesOwn) {
    LookRig rig;
    QLabel *body = nullptr, *headline = nullptr;
    auto root = rig.root([&] {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        column->addWidget(body = styledLabel(TextStyle::body, FontWeight::bold));
        column->addWidget(headline = styledLabel(TextStyle::headline, FontWeight::regular));
        return box;
    });
    EXPECT_EQ(body->font().weight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(body->font().pointSizeF(), 13);
    EXPECT_EQ(headline->font().weight(), QFont::Normal);
    EXPECT_DOUBLE_EQ(headline->font().pointSizeF(), 13);
}

TEST(Root, EveryOpenRootFollowsATextSizeChange) {
    LookRig rig;
    QLabel *first = nullptr, *second = nullptr;
    auto a = rig.root([&] { return first = styledLabel(TextStyle::body); });
    auto b = rig.root([&] { return second = styledLabel(TextStyle::title); });
    // Text size 2 scales by 1.45: body 13 becomes 18.85 and title 22 becomes 31.9. These products
    // aren't exact in binary, hence the small tolerance.
    rig.prefs.setTextSize(2);
    EXPECT_NEAR(first->font().pointSizeF(), 18.85, 1e-9);
    EXPECT_NEAR(second->font().pointSizeF(), 31.9, 1e-9);
    // The picker of one window drives them all.
    auto pickerRoot = rig.root([&] { return new TextSizePicker(rig.prefs); });
    auto *picker = pickerRoot->findChild<TextSizePicker *>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->box()->currentIndex(), 2);
    // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex. The test
    // therefore sends the signal itself to stand for a pick; the index alone would not show that
    // the picker answers a user's choice.
    picker->box()->setCurrentIndex(1);
    emit picker->box()->activated(1);
    EXPECT_EQ(rig.prefs.textSize(), 1);
    EXPECT_DOUBLE_EQ(first->font().pointSizeF(), 15.6);
}

// Showing a fallback must not write it back: the box reads Standard while the preference still
// holds 7. Merely opening a picker therefore never changes what is stored.
TEST(Root, APickerShowsAnOutOfRangeValueAsStandardWithoutStoringIt) {
    LookRig rig;
    rig.prefs.setTextSize(7);
    TextSizePicker picker(rig.prefs);
    EXPECT_EQ(picker.box()->currentText(), QStringLiteral("Standard"));
    EXPECT_EQ(rig.prefs.textSize(), 7);
    EXPECT_EQ(picker.box()->accessibleDescription(),
              QStringLiteral("Makes the words in Quelp bigger or smaller"));
    EXPECT_EQ(picker.box()->count(), 3);
    EXPECT_EQ(picker.box()->itemText(2), QStringLiteral("Extra large"));
}

// The builder runs once for each build and reads its text from the store, which lives outside the
// root. That is what carries the draft over when the old editor is destroyed.
TEST(Root, AHighContrastFlipBuildsTheContentAnewAndKeepsTheDraft) {
    LookRig rig;
    DraftStore drafts;
    int builds = 0;
    auto root = rig.root([&] {
        ++builds;
        auto *edit = new QLineEdit;
        // setText does not emit textEdited, so filling the editor from the store is not taken for
        // an edit by the user.
        edit->setText(drafts.value(QStringLiteral("editor")).toString());
        QObject::connect(edit, &QLineEdit::textEdited, &drafts, [&drafts](const QString &text) {
            drafts.edit(QStringLiteral("editor"), text);
        });
        return edit;
    });
    auto *edit = qobject_cast<QLineEdit *>(root->content());
    ASSERT_TRUE(edit);
    // Real key events are needed, since only typing emits textEdited and so reaches the store.
    QTest::keyClicks(edit, QStringLiteral("Summarise this"));
    // A QPointer turns null when its widget is destroyed, which lets the test prove that the old
    // content is really gone and not merely hidden.
    QPointer<QWidget> old = root->content();

    rig.prefs.setHighContrast(true);
    QApplication::processEvents();
    // processEvents alone does not carry out a deleteLater posted at this level, so the deferred
    // deletes are sent by hand. Without this the old editor could still be alive at the next
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(old.isNull());
    auto *fresh = qobject_cast<QLineEdit *>(root->content());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->text(), QStringLiteral("Summarise this"));
    EXPECT_TRUE(drafts.unsaved(QStringLiteral("editor")));
    EXPECT_TRUE(root->look().highContrast);
    EXPECT_TRUE(Accent::highContrast());
    EXPECT_EQ(root->palette().color(QPalette::Highlight), Accent::lightContrastButton());
    // Accent's flag is reached without any root or look, so it can outlast this test's widgets.
    // Turning the preference off clears it again before other tests read accent colours.
    rig.prefs.setHighContrast(false);
    EXPECT_FALSE(Accent::highContrast());
}

// Contrast has two sources. The app's own preference rebuilds the content and sets Accent's flag;
// the desktop's only changes the look, so builds stays at 1 and the flag stays false.
TEST(Root, TheDesktopsContrastRaisesTheLookWithoutARebuild) {
    LookRig rig;
    int builds = 0;
    auto root = rig.root([&] {
        ++builds;
        return new QLabel(QStringLiteral("x"));
    });
    DesktopLook raised = LookRig::compositing();
    raised.highContrast = true;
    rig.desktop.setLook(raised);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(root->look().highContrast);
    // High contrast makes the look solid even though the desktop look started from the compositing
    // one.
    EXPECT_TRUE(root->look().solid);
    EXPECT_FALSE(Accent::highContrast());
    // The accent colours still take their contrast forms.
    EXPECT_EQ(Accent::textColor(root->look()), Accent::lightContrast());
}

TEST(Root, SecondaryTextIsPrimaryUnderHighContrast) {
    LookRig rig;
    QLabel *label = nullptr;
    auto root = rig.root([&] {
        label = styledLabel(TextStyle::caption);
        WBFont::secondary(label);
        return label;
    });
    const QColor normal = label->palette().color(QPalette::WindowText);
    EXPECT_NE(normal, Palette::primaryText(root->look()));
    rig.prefs.setHighContrast(true);
    QApplication::processEvents();
    // The flip built a new label, so the pointer taken before it must not be used any more. The
    // current one is fetched from the root.
    auto *fresh = qobject_cast<QLabel *>(root->content());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->palette().color(QPalette::WindowText), Palette::primaryText(root->look()));
}

// A widget with no root above it gets a default Look and unscaled sizes, so apply and lookOf work
// on widgets that aren't placed yet.
TEST(Root, OutsideAnyRootTheBaseSizesHold) {
    QLabel label;
    WBFont::apply(&label, TextStyle::caption2);
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 11);
    EXPECT_EQ(Palette::lookOf(&label), Look{});
}

// The third argument asks for digits of equal width. In a proportional font 111 could be narrower
// than 808, and a running counter would then shift with every change.
TEST(Root, DigitsOfOneWidthSoACounterDoesNotJitter) {
    const QFont font = WBFont::font(TextStyle::body, std::nullopt, true, 1.0);
    const QFontMetricsF metrics(font);
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("111")),
                     metrics.horizontalAdvance(QStringLiteral("808")));
}

TEST(Animation, ReducedMotionJumpsAtOnce) {
    LookRig rig;
    QWidget *target = nullptr;
    auto root = rig.root([&] { return target = new QWidget; });
    // Held in a QPointer so that the test keeps no dangling pointer if the animation deletes
    // itself when it stops.
    QPointer<QPropertyAnimation> running =
        WBAnimation::animate(target, target, "windowOpacity", 0.5);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->duration(), WBAnimation::durationMs);
    running->stop();

    DesktopLook still = LookRig::compositing();
    still.reduceMotion = true;
    rig.desktop.setLook(still);
    // With reduced motion there is no animation object to return. The value is set before the call
    // comes back, so callers must expect nullptr and can read the end value at once.
    EXPECT_EQ(WBAnimation::animate(target, target, "minimumWidth", 120), nullptr);
    EXPECT_EQ(target->minimumWidth(), 120);
}

TEST(StatusDotAccessibility, OneElementWithLabelAndValue) {
    StatusDot dot(false, QStringLiteral("Not switched on yet"));
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&dot);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Not switched on yet"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("Off"));
    // With no child elements a screen reader meets the dot and its label as one thing, not as two
    // stops.
    EXPECT_EQ(face->childCount(), 0);
    // The interface fetched earlier is asked again, so its name and value must be read from the
    // dot at each call and not copied when it was created.
    dot.set(true, QStringLiteral("Permission given"));
    EXPECT_EQ(face->text(QAccessible::Value), QStringLiteral("On"));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Permission given"));
}

// Unsaved depends on the text differing from the starting one, not on an edit having happened:
// editing "a" to "a" leaves it false, "ab" makes it true. Saving clears the mark but keeps "ab" as
// the value.
TEST(Drafts, StartEditSave) {
    DraftStore drafts;
    drafts.start(QStringLiteral("editor"), QStringLiteral("a"));
    EXPECT_FALSE(drafts.unsaved(QStringLiteral("editor")));
    drafts.edit(QStringLiteral("editor"), QStringLiteral("a"));
    EXPECT_FALSE(drafts.unsaved(QStringLiteral("editor")));
    drafts.edit(QStringLiteral("editor"), QStringLiteral("ab"));
    EXPECT_TRUE(drafts.unsaved(QStringLiteral("editor")));
    drafts.markSaved(QStringLiteral("editor"));
    EXPECT_FALSE(drafts.unsaved(QStringLiteral("editor")));
    EXPECT_EQ(drafts.value(QStringLiteral("editor")).toString(), QStringLiteral("ab"));
}

} // namespace

namespace {

// The address opener is passed in, so a click lands in a list and no browser starts. A key may
// have a value and still give no link: the support address with REPLACE in its host isn't shown.
TEST(LegalLinksRow, OnlyConfiguredLinksShowAndOpenTheirAddress) {
    QList<QUrl> opened;
    LegalLinks links(
        [](const QString &key) -> std::optional<QString> {
            if (key == QLatin1String("PrivacyPolicyURL"))
                return QStringLiteral("https://quelp.example/privacy");
            if (key == QLatin1String("SupportPageURL"))
                return QStringLiteral("https://REPLACE.example/help");
            return std::nullopt;
        },
        [&](const QUrl &url) { opened.append(url); });
    links.show();
    QApplication::processEvents();
    QList<QLabel *> shown;
    // Labels may exist without being shown, so only the visible ones are counted.
    for (QLabel *label : links.findChildren<QLabel *>()) {
        if (label->isVisible())
            shown.append(label);
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->text(), QStringLiteral("Privacy Policy"));
    EXPECT_EQ(shown[0]->x(), 0); // no leading gap
    EXPECT_EQ(shown[0]->accessibleDescription(),
              QStringLiteral("Opens quelp.example in your web browser"));
    QTest::mouseClick(shown[0], Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://quelp.example/privacy"))});
}

// With neither link configured the row is not there at all, so a column holding it has no
// empty gap.
TEST(LegalLinksRow, NoLinkLeavesNoGap) {
    QWidget column;
    auto *rows = new QVBoxLayout(&column);
    rows->setSpacing(10);
    auto *above = new QLabel(QStringLiteral("above"), &column);
    rows->addWidget(above);
    auto *links = new LegalLinks([](const QString &) { return std::optional<QString>(); },
                                 [](const QUrl &) {}, &column);
    rows->addWidget(links);
    auto *below = new QLabel(QStringLiteral("below"), &column);
    rows->addWidget(below);
    column.show();
    QApplication::processEvents();
    // isHidden is the widget's own state, whatever its parents do, and a layout leaves out hidden
    // widgets together with their spacing.
    EXPECT_TRUE(links->isHidden());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get past it. If the
    // label above ends at row 25, the one below starts at 26 + 10 = 36; an empty row in between
    // would add a second spacing.
    EXPECT_EQ(below->y(), above->geometry().bottom() + 1 + rows->spacing());
}

} // namespace
