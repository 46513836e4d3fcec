// The explainer and the two notes: they appear and go as their inputs change, and refresh on
// timers that run only while they are shown.
#include "LookRig.h"
#include "Quelp/alerts/notes/SettingsNote.h"
#include "Quelp/look/AccessibilityExplainer.h"
#include "Quelp/look/StatusDot.h"
#include "Quelp/platform/desktopsettings/FakeDesktopSettings.h"

#include <QPushButton>
#include <QTest>

namespace {

const DesktopSettingsGuide gnome(DesktopKind::gnome, QStringLiteral("Accessibility"));

// Only a visible button counts, so a hidden one gives nullptr just like a missing one, and the
// tests read that as "not offered". isVisible() also needs every ancestor shown, so the root must
// be on screen before this is called.
QPushButton *buttonTitled(QWidget *in, const QString &title) {
    for (auto *button : in->findChildren<QPushButton *>()) {
        if (button->text() == title && button->isVisible())
            return button;
    }
    return nullptr;
}

// The lambda reads trusted by reference and nothing signals a change to it, so the dot can turn
// only because the explainer asks again by itself.
TEST(Explainer, TurnsOnWithinASecondOfTheSwitch) {
    LookRig rig;
    FakeDesktopSettings settings;
    bool trusted = false;
    AccessibilityExplainer *explainer = nullptr;
    auto root = rig.root(
        [&] {
            // The assignment also serves as the return value: the root gets the widget to hold,
            // and the test keeps a plain pointer that is good only while that content lives.
            return explainer = new AccessibilityExplainer(
                       gnome, [&] { return trusted; }, settings);
        },
        480);
    auto *dot = explainer->findChild<StatusDot *>();
    ASSERT_TRUE(dot);
    EXPECT_FALSE(dot->isOn());
    EXPECT_TRUE(explainer->checking());
    QPushButton *open = buttonTitled(explainer, QStringLiteral("Open Settings"));
    ASSERT_TRUE(open);
    EXPECT_EQ(open->accessibleDescription(),
              QStringLiteral("Opens Accessibility in GNOME Settings"));
    open->click();
    EXPECT_EQ(settings.opened, QList<SettingsPlace>{SettingsPlace::accessibility});

    trusted = true;
    EXPECT_TRUE(TestEnv::waitFor([&] { return dot->isOn(); }, 2500));
    EXPECT_EQ(dot->label(), QStringLiteral("Permission given"));
    EXPECT_FALSE(buttonTitled(explainer, QStringLiteral("Open Settings")));

    // Taking the permission back must be noticed too, so the checking may not stop once the answer
    // has been yes.
    trusted = false;
    EXPECT_TRUE(TestEnv::waitFor([&] { return !dot->isOn(); }, 2500));
    EXPECT_TRUE(buttonTitled(explainer, QStringLiteral("Open Settings")));

    root->hide();
    EXPECT_FALSE(explainer->checking());
}

// The first argument of permissions.set is whether alerts are allowed, the second whether their
// text is hidden.
TEST(PreviewsNote, ShowsOnlyForAllowedAlertsWithHiddenText) {
    LookRig rig;
    FakeDesktopSettings settings;
    FakePermissions permissions;
    PreviewsHiddenNote *note = nullptr;
    auto root =
        rig.root([&] { return note = new PreviewsHiddenNote(gnome, permissions, settings); }, 480);
    EXPECT_FALSE(note->showing()); // undecided
    // At least one refresh comes with being shown; the exact number is left open here.
    EXPECT_GE(permissions.refreshes, 1);
    EXPECT_TRUE(note->refreshing());
    permissions.set(true, true);
    EXPECT_TRUE(note->showing());
    QPushButton *open = buttonTitled(note, QStringLiteral("Open Notifications settings"));
    ASSERT_TRUE(open);
    open->click();
    EXPECT_EQ(settings.opened, QList<SettingsPlace>{SettingsPlace::notifications});
    // Each of the next two states drops one of the two conditions, and either one alone is enough
    // to hide the note.
    permissions.set(false, true);
    EXPECT_FALSE(note->showing());
    permissions.set(true, false);
    EXPECT_FALSE(note->showing());
    root->hide();
    EXPECT_FALSE(note->refreshing());
    // The count is taken while hidden. No event loop runs between show() and the check, so no
    // timer tick can add to it and the one extra refresh comes from showing.
    const int before = permissions.refreshes;
    root->show();
    EXPECT_EQ(permissions.refreshes, before + 1);
    EXPECT_TRUE(note->refreshing());
}

TEST(SoundsNote, FollowsTheProblemAndTheAlertSound) {
    LookRig rig;
    FakeDesktopSettings settings;
    FakePermissions permissions;
    SoundsOffNote *note = nullptr;
    auto root = rig.root(
        [&] { return note = new SoundsOffNote(gnome, permissions, rig.prefs, settings); }, 480);
    permissions.set(true, false, SoundProblems::Problem::muted);
    ASSERT_TRUE(note->showing());
    EXPECT_EQ(note->note()->button, QStringLiteral("Open Sound settings"));
    buttonTitled(note, QStringLiteral("Open Sound settings"))->click();
    EXPECT_EQ(settings.opened.last(), SettingsPlace::sound);

    // The note stays up while its problem changes, so both the button's title and the place it
    // opens have to be replaced.
    permissions.set(true, false, SoundProblems::Problem::notificationsSoundOff);
    buttonTitled(note, QStringLiteral("Open Notifications settings"))->click();
    EXPECT_EQ(settings.opened.last(), SettingsPlace::appNotifications);

    // The problem still stands here. Choosing no alert sound hides the note, and choosing one
    // again brings it back without a new permissions.set, so the note must follow the preferences
    // as well.
    rig.prefs.setAlertSound(QStringLiteral("none"));
    EXPECT_FALSE(note->showing());
    rig.prefs.setAlertSound(QStringLiteral("frog"));
    EXPECT_TRUE(note->showing());
    permissions.set(true, false, std::nullopt);
    EXPECT_FALSE(note->showing());
}

TEST(NoteTimers, TicksAskThePipelineAgainWhileShown) {
    LookRig rig;
    FakeDesktopSettings settings;
    FakePermissions permissions;
    PreviewsHiddenNote *note = nullptr;
    auto root =
        rig.root([&] { return note = new PreviewsHiddenNote(gnome, permissions, settings); });
    // Taken after the root is up, so the refresh made on showing is already counted and only a
    // later tick can raise the number.
    const int before = permissions.refreshes;
    EXPECT_TRUE(TestEnv::waitFor([&] { return permissions.refreshes > before; },
                                 SettingsNote::refreshMs + 1500));
    root->hide();
    const int hidden = permissions.refreshes;
    // Longer than one whole interval, so a timer left running would have ticked and changed the
    // count.
    QTest::qWait(SettingsNote::refreshMs + 300);
    EXPECT_EQ(permissions.refreshes, hidden);
}

} // namespace
