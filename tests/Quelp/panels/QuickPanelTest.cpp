/*
 * Checks what the quick panel does when it is shown, picked from, toggled and left, and how it
 * works out its place on the screen. Each QuickPanel test builds a fresh PanelRig, so window list,
 * recorded keys and clock start anew. A pick either pastes, which shows in pastedText() and later
 * in the typed keys, or turns the panel's model into a form whose values go back in with a second
 * pick.
 */
#include "Quelp/panels/FloatingPanel.h"
#include "Quelp/panels/QuickPasteView.h"
#include "tests/Quelp/panels/PanelRig.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Both pauses of a paste added up, as an int of milliseconds for qWaitFor. The paste key is due
// after the first pause alone, so this leaves room to spare.
constexpr int wholeRoad = int((Paster::beforePasteKey + Paster::beforeRestore).count());

} // namespace

TEST(QuickPanel, TheHotKeyOpensAndClosesThePanel) {
    PanelRig rig;
    rig.panel.toggle();
    ASSERT_TRUE(rig.panel.visible());
    // The rig starts with window 42 in front, and showing the panel takes that one as the target.
    EXPECT_EQ(rig.panel.target(), 42u);
    EXPECT_EQ(rig.panel.panel()->size(), QSize(560, 380));
    // Activated in the name of the key press.
    EXPECT_EQ(rig.grabber.activations.size(), 1);
    rig.panel.toggle();
    EXPECT_FALSE(rig.panel.visible());
}

TEST(QuickPanel, OurOwnWindowInFrontIsNoTarget) {
    PanelRig rig;
    rig.windows.add(43, QCoreApplication::applicationPid(), QStringLiteral("quelp"));
    rig.windows.active = 43;
    rig.panel.show();
    EXPECT_FALSE(rig.panel.target().has_value());
    // With no active window at all the target is empty too. The panel is still open from the first
    // show() here.
    rig.windows.active.reset();
    rig.panel.show();
    EXPECT_FALSE(rig.panel.target().has_value());
}

TEST(QuickPanel, APickWithoutBlanksPastesItsTextIntoTheTarget) {
    PanelRig rig;
    const Instruction plain = instruction(QStringLiteral("Hello"), QStringLiteral("Say hello"));
    rig.add(plain);
    rig.panel.show();
    // Forget what was activated up to here, so that the list checked below holds only what the
    // pick itself brings forward.
    rig.windows.activations.clear();
    rig.panel.pick(plain);
    EXPECT_FALSE(rig.panel.visible());
    EXPECT_EQ(rig.pastedText(), QStringLiteral("Say hello"));
    EXPECT_EQ(rig.windows.activations, QList<quint64>{42});
    // The text is on the clipboard at once, but the key follows after a pause, so the event loop
    // has to run before it shows up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.keys.typed.contains(QStringLiteral("ctrl+55")); },
                                wholeRoad));
}

TEST(QuickPanel, APickWithBlanksOpensTheFormWithEveryBlankEmpty) {
    PanelRig rig;
    const Instruction trip =
        instruction(QStringLiteral("Trip"), QStringLiteral("Plan {days} days in {place}"));
    rig.panel.show();
    rig.panel.pick(trip);
    EXPECT_TRUE(rig.panel.visible());
    EXPECT_EQ(rig.panel.model().mode(), QuickPasteModel::Mode::fill);
    // Both blanks have an entry holding an empty string, which is not the same as having no entry:
    // see the form opened directly below.
    EXPECT_EQ(rig.panel.model().values(),
              (QHash<QString, QString>{{QStringLiteral("days"), QString()},
                                       {QStringLiteral("place"), QString()}}));
    rig.panel.model().setValue(QStringLiteral("days"), QStringLiteral("3"));
    rig.panel.pick(trip, rig.panel.model().values());
    // A blank left empty is pasted as nothing.
    EXPECT_EQ(rig.pastedText(), QStringLiteral("Plan 3 days in "));
}

TEST(QuickPanel, AFormOpenedDirectlyKeepsUntouchedBlanks) {
    PanelRig rig;
    const Instruction trip =
        instruction(QStringLiteral("Trip"), QStringLiteral("Plan {days} days in {place}"));
    rig.panel.show(trip);
    EXPECT_EQ(rig.panel.model().mode(), QuickPasteModel::Mode::fill);
    EXPECT_TRUE(rig.panel.model().values().isEmpty());
    rig.panel.model().setValue(QStringLiteral("days"), QString()); // typed and cleared
    rig.panel.pick(trip, rig.panel.model().values());
    // "days" has an entry, though an empty one, so it is replaced by nothing and two spaces meet.
    // "place" has none, so its braces stay in the text.
    EXPECT_EQ(rig.pastedText(), QStringLiteral("Plan  days in {place}"));
}

TEST(QuickPanel, AShowWhileShownSwitchesToTheNewForm) {
    PanelRig rig;
    rig.panel.show();
    rig.panel.model().setQuery(QStringLiteral("x"));
    const Instruction item = instruction(QStringLiteral("One"), QStringLiteral("{a}"));
    rig.panel.show(item);
    EXPECT_TRUE(rig.panel.visible());
    EXPECT_EQ(rig.panel.model().filling()->id, item.id);
    EXPECT_TRUE(rig.panel.model().query().isEmpty());
}

TEST(QuickPanel, LosingTheKeyboardHidesOnlyAfterTheGrace) {
    PanelRig rig;
    rig.panel.show();
    // The clock is moved by hand: at exactly 500 ms after the show a lost keyboard is still
    // forgiven, at 501 ms it hides the panel.
    rig.now = rig.now.addMSecs(500);
    rig.panel.panel()->onResign();
    EXPECT_TRUE(rig.panel.visible());
    rig.now = rig.now.addMSecs(1);
    rig.panel.panel()->onResign();
    EXPECT_FALSE(rig.panel.visible());
}

TEST(FloatingPanel, SitsCentredWithItsMiddleAtTheShareOfTheHeight) {
    // 1000 high from y 100: the middle 620 from the bottom is 480 from the top.
    const QPoint origin =
        FloatingPanel::centeredOrigin(QRect(0, 100, 1280, 1000), QSize(560, 380), 0.62);
    // Across: (1280 - 560) / 2 = 360. Down: the middle lies 1000 - 620 = 380 below the area's top,
    // which is itself at y 100, and half the panel's height, 190, comes off: 290.
    EXPECT_EQ(origin, QPoint(360, 100 + 380 - 190));
}
