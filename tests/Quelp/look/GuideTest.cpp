// The desktop settings guide: the label rule, the texts for each desktop, and the settings
// program's pages.
#include "Quelp/platform/desktopsettings/XdgDesktopSettings.h"
#include "WimbleCore/look/DesktopKind.h"
#include "WimbleCore/look/DesktopSettingsGuide.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Problem = DesktopSettingsGuide::SoundProblem;

// Builds DesktopSettingsGuide values from a desktop kind and an optional detected label, then
// compares what their getters return with literal text. The label cases come first, because the
// label feeds the control name, the path and the reassurance; a table then takes the desktop kinds
// through the path and step getters. The last cases cover where those inputs come from: the kind
// parsed from a desktop list, and the label read from a desktop entry. That entry is written under
// the temporary home and its directory is handed to XdgDesktopSettings.
TEST(GuideLabel, TrimmedAndBoundedInPerceivedCharacters) {
    EXPECT_EQ(DesktopSettingsGuide(DesktopKind::gnome, QStringLiteral("  Accessibility\n"))
                  .detectedControlName,
              QStringLiteral("Accessibility"));
    // Trimming leaves nothing here, and an empty result counts as no label: the optional is empty
    // instead of holding an empty string.
    EXPECT_FALSE(
        DesktopSettingsGuide(DesktopKind::gnome, QStringLiteral(" \n\t ")).detectedControlName);
    // Sixty characters is the longest label accepted. At 61 the whole label is dropped, not cut
    // down to 60.
    EXPECT_EQ(DesktopSettingsGuide(DesktopKind::gnome, QString(60, QLatin1Char('a')))
                  .detectedControlName->size(),
              60);
    EXPECT_FALSE(DesktopSettingsGuide(DesktopKind::gnome, QString(61, QLatin1Char('a')))
                     .detectedControlName);
    // "e" with a combining accent, 60 times: 120 code units, 60 characters.
    QString accented;
    // Each pass adds two code units that make one visible character. A limit taken from
    // QString::size() would see 120 and reject the label, so this case fails if the count stops
    // going by perceived characters.
    for (int i = 0; i < 60; ++i)
        accented += QStringLiteral("e\u0301");
    EXPECT_TRUE(DesktopSettingsGuide(DesktopKind::gnome, accented).detectedControlName);
}

// Without a label the guide falls back to "Accessibility", which also counts as the old name. A
// different label replaces the name in the path and puts a sentence about the broad permission in
// front of the reassurance.
TEST(GuideLabel, TheLabelDecidesTheNameAndTheReassurance) {
    const DesktopSettingsGuide none(DesktopKind::gnome, std::nullopt);
    EXPECT_EQ(none.controlName(), QStringLiteral("Accessibility"));
    EXPECT_TRUE(none.usesOldControlName());
    EXPECT_TRUE(none.reassurance().startsWith(QStringLiteral("Quelp only looks for")));

    // The label is used whatever the desktop kind: the kind supplies the part before the arrow and
    // the label supplies the part after it.
    const DesktopSettingsGuide other(DesktopKind::kde, QStringLiteral("Assistive Technologies"));
    EXPECT_EQ(other.controlName(), QStringLiteral("Assistive Technologies"));
    EXPECT_EQ(other.controlPath(),
              QStringLiteral("KDE System Settings \u2192 Assistive Technologies"));
    EXPECT_TRUE(other.reassurance().startsWith(
        QStringLiteral("Your computer describes this permission broadly (email, contacts, screen "
                       "and more). Quelp only looks for buttons like **Stop** and **Allow**")));

    // The comparison is exact.
    EXPECT_FALSE(DesktopSettingsGuide(DesktopKind::gnome, QStringLiteral("accessibility"))
                     .usesOldControlName());
}

// One desktop's expected texts. The strings hold arrows as UTF-8 bytes, so they must go through
// QString::fromUtf8 before they are compared.
struct DesktopTexts {
    DesktopKind kind;
    const char *controlPath;
    const char *notificationsPath;
    // The steps for Problem::off lead to the app's own notification entry, while the three below
    // concern the computer's sound as a whole.
    const char *offSteps;
    const char *mutedSteps;
    const char *volumeSteps;
    const char *alertSteps;
};

TEST(GuideTexts, EachDesktopNamesItsOwnPlaces) {
    // The kinds differ in more than the settings program's name: the switch and slider names
    // change too, and KDE calls its sound page "Audio" where the other two say "Sound". A new
    // desktop kind needs a row with all six texts.
    const DesktopTexts rows[] = {
        {DesktopKind::gnome, "GNOME Settings → Accessibility",
         "GNOME Settings → Notifications → Quelp, then turn on **Notifications**",
         "In GNOME Settings → Notifications → Quelp, turn on **Sound Alerts**.",
         "Press the **mute** key or a **volume** key on your keyboard, or turn off **Mute** in "
         "GNOME Settings → Sound.",
         "Press the **volume up** key on your keyboard, or move **Output volume** to the right in "
         "GNOME Settings → Sound.",
         "In GNOME Settings → Sound, move **System Sounds** to the right."},
        {DesktopKind::kde, "KDE System Settings → Accessibility",
         "KDE System Settings → Notifications → Quelp, then turn on **Show popups**",
         "In KDE System Settings → Notifications → Quelp, turn on **Play a sound**.",
         "Press the **mute** key or a **volume** key on your keyboard, or turn off **Mute** in "
         "KDE System Settings → Audio.",
         "Press the **volume up** key on your keyboard, or move **Output volume** to the right in "
         "KDE System Settings → Audio.",
         "In KDE System Settings → Audio, move **Notification Sounds** to the right."},
        {DesktopKind::other, "your desktop's settings → Accessibility",
         "your desktop's settings → Notifications → Quelp, then turn on **Allow notifications**",
         "In your desktop's settings → Notifications → Quelp, turn on **sounds**.",
         "Press the **mute** key or a **volume** key on your keyboard, or turn off **Mute** in "
         "your desktop's settings → Sound.",
         "Press the **volume up** key on your keyboard, or move **Output volume** to the right in "
         "your desktop's settings → Sound.",
         "In your desktop's settings → Sound, move **Alert volume** to the right."},
    };
    for (const DesktopTexts &row : rows) {
        // The kind's number is added to a failure message, since the assertions below are the same
        // lines for each row.
        SCOPED_TRACE(int(row.kind));
        // No label is given, so the expected control paths end in the fallback name.
        const DesktopSettingsGuide guide(row.kind, std::nullopt);
        EXPECT_EQ(guide.controlPath(), QString::fromUtf8(row.controlPath));
        // The app name is an argument here, while soundSteps takes just the problem and still
        // names Quelp in its text for sounds that are off.
        EXPECT_EQ(guide.notificationsPath(QStringLiteral("Quelp")),
                  QString::fromUtf8(row.notificationsPath));
        EXPECT_EQ(guide.soundSteps(Problem::off), QString::fromUtf8(row.offSteps));
        EXPECT_EQ(guide.soundSteps(Problem::muted), QString::fromUtf8(row.mutedSteps));
        EXPECT_EQ(guide.soundSteps(Problem::volumeZero), QString::fromUtf8(row.volumeSteps));
        EXPECT_EQ(guide.soundSteps(Problem::alertVolumeZero), QString::fromUtf8(row.alertSteps));
    }
}

// The notes are static and take no desktop kind, so their wording is shared by the desktops; what
// to do about the problem is left to soundSteps.
TEST(GuideTexts, SoundNotesSpeakOfTheComputer) {
    EXPECT_EQ(DesktopSettingsGuide::soundNote(Problem::off),
              QStringLiteral(
                  "Your computer has sounds switched off for Quelp, so alerts arrive silently."));
    EXPECT_EQ(DesktopSettingsGuide::soundNote(Problem::muted),
              QStringLiteral("Your computer is muted, so you won't hear alert sounds."));
    EXPECT_EQ(DesktopSettingsGuide::soundNote(Problem::volumeZero),
              QStringLiteral(
                  "Your computer's volume is all the way down, so you won't hear alert sounds."));
    EXPECT_EQ(DesktopSettingsGuide::soundNote(Problem::alertVolumeZero),
              QStringLiteral("Your computer's alert volume is all the way down, so you won't hear "
                             "alert sounds."));
}

TEST(DesktopKinds, FromTheCurrentDesktopList) {
    // The list is separated by colons, and GNOME is recognised here although it is the second
    // entry. An unknown name or a null string gives `other`.
    EXPECT_EQ(Desktop::kindFrom(QStringLiteral("ubuntu:GNOME")), DesktopKind::gnome);
    EXPECT_EQ(Desktop::kindFrom(QStringLiteral("KDE")), DesktopKind::kde);
    EXPECT_EQ(Desktop::kindFrom(QStringLiteral("XFCE")), DesktopKind::other);
    EXPECT_EQ(Desktop::kindFrom(QString()), DesktopKind::other);
}

// A command is one list with the program first and its page argument after it. An empty list means
// there is no program to start for that desktop.
TEST(DesktopSettingsProgram, PagesPerDesktop) {
    EXPECT_EQ(
        XdgDesktopSettings::command(DesktopKind::gnome, SettingsPlace::accessibility),
        (QStringList{QStringLiteral("gnome-control-center"), QStringLiteral("universal-access")}));
    EXPECT_EQ(XdgDesktopSettings::command(DesktopKind::gnome, SettingsPlace::sound),
              (QStringList{QStringLiteral("gnome-control-center"), QStringLiteral("sound")}));
    EXPECT_EQ(XdgDesktopSettings::command(DesktopKind::kde, SettingsPlace::appNotifications),
              (QStringList{QStringLiteral("systemsettings"), QStringLiteral("kcm_notifications")}));
    EXPECT_TRUE(XdgDesktopSettings::command(DesktopKind::other, SettingsPlace::sound).isEmpty());
    XdgDesktopSettings none(DesktopKind::other, {TestEnv::home()});
    // With no command for this desktop, open() reports false, which tells the caller that no
    // settings page was opened.
    EXPECT_FALSE(none.open(SettingsPlace::sound));
}

TEST(DesktopSettingsProgram, TheAccessibilityLabelComesFromThePanelsEntry) {
    const QString dir = TestEnv::home() + QStringLiteral("/applications");
    // QFile::open does not create missing directories, so the folder has to exist before the entry
    // is written.
    QDir().mkpath(dir);
    QFile entry(dir + QStringLiteral("/gnome-universal-access-panel.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // Three lines compete for the name. Taking the first line that starts with "Name" would give
    // "Barrierefreiheit", and letting a later group overwrite an earlier one would give "Other";
    // the expected value is the plain key of the main group.
    entry.write("[Desktop Entry]\nName[de]=Barrierefreiheit\nName=Accessibility\nType=Application\n"
                "[Desktop Action x]\nName=Other\n");
    // QFile buffers its writes, so the file is closed before the entry is read back by path.
    entry.close();
    EXPECT_EQ(XdgDesktopSettings(DesktopKind::gnome, {dir}).accessibilityLabel(),
              QStringLiteral("Accessibility"));
    // The same folder still holds the GNOME panel's entry, so an empty result shows that the KDE
    // kind does not take its label from it.
    EXPECT_FALSE(XdgDesktopSettings(DesktopKind::kde, {dir}).accessibilityLabel());
}

} // namespace
