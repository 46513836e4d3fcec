// The bold converter, the links' rows, what the notes show for their inputs, and the portal's
// values.
#include "Quelp/alerts/notes/SoundNoteTexts.h"
#include "Quelp/look/BoldText.h"
#include "Quelp/look/LegalLinks.h"
#include "Quelp/look/NoteTexts.h"
#include "Quelp/platform/appearance/PortalAppearance.h"
#include "tests/support/TestEnv.h"

#include <QDBusVariant>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// Marks count only in pairs. In "**a** then **" the first two make a bold "a" and the third stays
// as two plain asterisks. The text is escaped inside the marks as well, so the only tags in the
// result are the converter's own.
TEST(BoldTextConverter, MarksBecomeBoldAndEverythingElseIsEscaped) {
    const std::pair<const char *, const char *> rows[] = {
        {"plain", "plain"},
        {"turn on **Quelp**.", "turn on <b>Quelp</b>."},
        {"**a** and **b**", "<b>a</b> and <b>b</b>"},
        {"<i>x</i> & **<script>**", "&lt;i&gt;x&lt;/i&gt; &amp; <b>&lt;script&gt;</b>"},
        {"an **unpaired mark", "an **unpaired mark"},
        {"**a** then **", "<b>a</b> then **"},
        {"choose **Applications → Quelp**", "choose <b>Applications → Quelp</b>"},
    };
    for (const auto &[marked, rich] : rows) {
        SCOPED_TRACE(marked);
        EXPECT_EQ(BoldText::toRichText(QString::fromUtf8(marked)), QString::fromUtf8(rich));
    }
    // plain() drops the marks without escaping or adding tags, for places that show no rich text.
    EXPECT_EQ(BoldText::plain(QStringLiteral("turn on **Quelp**.")),
              QStringLiteral("turn on Quelp."));
}

// The map is captured by value because the returned function outlives this call. A key that isn't
// there gives nullopt, while one set to an empty string gives that string, so the tests can tell
// the two cases apart.
LegalLinks::Lookup lookup(QMap<QString, QString> values) {
    return [values](const QString &key) -> std::optional<QString> {
        if (!values.contains(key))
            return std::nullopt;
        return values.value(key);
    };
}

// Both rows come back in a fixed order, Help first, whatever is configured; a row without a usable
// address just has an empty link. Plain http is accepted as well as https.
TEST(LegalLinksRows, OnlyUsableWebAddressesGiveALink) {
    const QString help = QStringLiteral("SupportPageURL");
    const QString privacy = QStringLiteral("PrivacyPolicyURL");
    auto rows =
        LegalLinks::rows(lookup({{help, QStringLiteral("https://quelp.example/help")},
                                 {privacy, QStringLiteral("http://quelp.example/privacy")}}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].title, QStringLiteral("Help"));
    EXPECT_EQ(rows[1].title, QStringLiteral("Privacy Policy"));
    EXPECT_TRUE(rows[0].link && rows[1].link);

    // Each value fails in its own way: a scheme that isn't for the web, text that is no address,
    // https without a host, or nothing at all.
    const char *unusable[] = {"javascript:alert(1)",
                              "file:///etc/passwd",
                              "not a url at all",
                              "https://",
                              "x-apple.systempreferences:foo",
                              ""};
    for (const char *value : unusable) {
        SCOPED_TRACE(value);
        rows = LegalLinks::rows(lookup({{help, QString::fromUtf8(value)}}));
        EXPECT_FALSE(rows[0].link);
        // The lookup has no privacy key here, so this row covers a missing value beside the
        // unusable one.
        EXPECT_FALSE(rows[1].link);
    }
    EXPECT_EQ(LegalLinks::hint(QUrl(QStringLiteral("https://quelp.example/help"))),
              QStringLiteral("Opens quelp.example in your web browser"));
}

const DesktopSettingsGuide gnome(DesktopKind::gnome, std::nullopt);

// The allowed state decides everything but the wording: while it is off there are steps and, for a
// known desktop, a button; once it is on, both go and the status label changes.
TEST(ExplainerTexts, ButtonAndStepsOnlyWhileNotAllowed) {
    const auto off = NoteTexts::explainer(gnome, false);
    EXPECT_EQ(off.statusLabel, QStringLiteral("Not switched on yet"));
    EXPECT_TRUE(off.showButton);
    ASSERT_TRUE(off.steps);
    // The steps still carry their ** marks, so they must pass through BoldText before they are
    // shown. Only the beginning is compared, which leaves the rest of the wording free.
    EXPECT_TRUE(off.steps->startsWith(
        QStringLiteral("In the window that opens (**GNOME Settings \u2192 Accessibility**)")));
    EXPECT_EQ(off.explanation,
              QStringLiteral("So Quelp can notice when the Claude and ChatGPT apps finish, and "
                             "paste your saved instructions for you, your computer needs you to "
                             "switch it on under **Accessibility**."));
    EXPECT_EQ(off.buttonHint, QStringLiteral("Opens Accessibility in GNOME Settings"));

    // Where no settings program is known, the steps say where to go and no button shows.
    const auto plain =
        NoteTexts::explainer(DesktopSettingsGuide(DesktopKind::other, std::nullopt), false);
    EXPECT_FALSE(plain.showButton);
    EXPECT_TRUE(plain.steps->startsWith(
        QStringLiteral("In **your desktop's settings \u2192 Accessibility**, turn on")));
    // The note itself still appears for a guide with no known settings program; it only loses its
    // button.
    EXPECT_FALSE(NoteTexts::previewsNote(DesktopSettingsGuide(), true, true)->showButton);

    const auto on = NoteTexts::explainer(gnome, true);
    EXPECT_EQ(on.statusLabel, QStringLiteral("Permission given"));
    EXPECT_FALSE(on.showButton);
    EXPECT_FALSE(on.steps);
}

// Allowed has three states. Undecided, given as nullopt, counts like denied, so the note waits for
// a definite yes.
TEST(NoteConditions, PreviewsNoteNeedsAllowedAlertsAndHiddenText) {
    EXPECT_FALSE(NoteTexts::previewsNote(gnome, std::nullopt, true));
    EXPECT_FALSE(NoteTexts::previewsNote(gnome, false, true));
    EXPECT_FALSE(NoteTexts::previewsNote(gnome, true, false));
    const auto note = NoteTexts::previewsNote(gnome, true, true);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->button, QStringLiteral("Open Notifications settings"));
    EXPECT_EQ(note->place, SettingsPlace::notifications);
}

// The first three values after the name are the inputs, the rest the expected note. For rows that
// show nothing, button and place are fillers that are never compared.
struct SoundRow {
    const char *name;
    std::optional<bool> allowed;
    const char *alertSound;
    std::optional<SoundProblems::Problem> problem;
    bool shown;
    const char *button;
    SettingsPlace place;
};

TEST(NoteConditions, SoundsNoteByProblemAndSetting) {
    using P = SoundProblems::Problem;
    // A note needs allowed alerts, a chosen sound and a problem the user can mend in settings, so
    // having no output device at all gives none. The rows that show nothing each break one of
    // these conditions.
    const SoundRow rows[] = {
        {"sound off", true, "frog", P::notificationsSoundOff, true, "Open Notifications settings",
         SettingsPlace::appNotifications},
        {"muted", true, "standard", P::muted, true, "Open Sound settings", SettingsPlace::sound},
        {"volume", true, "frog", P::volumeZero, true, "Open Sound settings", SettingsPlace::sound},
        {"alert volume", true, "frog", P::alertVolumeZero, true, "Open Sound settings",
         SettingsPlace::sound},
        {"no sound wanted", true, "none", P::muted, false, "", SettingsPlace::sound},
        {"alerts denied", false, "frog", P::muted, false, "", SettingsPlace::sound},
        {"undecided", std::nullopt, "frog", P::muted, false, "", SettingsPlace::sound},
        {"no problem", true, "frog", std::nullopt, false, "", SettingsPlace::sound},
        {"no output at all", true, "frog", P::noOutput, false, "", SettingsPlace::sound},
    };
    for (const SoundRow &row : rows) {
        SCOPED_TRACE(row.name);
        const auto note = NoteTexts::soundsNote(gnome, row.allowed,
                                                QString::fromUtf8(row.alertSound), row.problem);
        // An assertion and not an expectation: it ends the test on a mismatch, so the lines below
        // read the note only in rows that expect one.
        ASSERT_EQ(note.has_value(), row.shown);
        if (!note)
            continue;
        EXPECT_EQ(note->button, QString::fromUtf8(row.button));
        EXPECT_EQ(note->place, row.place);
        // Both dereferences hold only for shown rows: each of them has a problem, and guideProblem
        // must have a counterpart for it. A new problem that shows a note needs its mapping there
        // too.
        EXPECT_EQ(note->line,
                  DesktopSettingsGuide::soundNote(*NoteTexts::guideProblem(*row.problem)));
    }
}

// applied() takes a look and returns the changed one, so the calls are chained and each keeps what
// the earlier ones set.
TEST(PortalValues, AppearanceKeysChangeTheDesktopLook) {
    const QString ns = QStringLiteral("org.freedesktop.appearance");
    DesktopLook look;
    // For color-scheme 1 means dark and 2 means light. Starting from dark, the second call proves
    // that the flag is cleared as well as set.
    look = PortalAppearance::applied(look, ns, QStringLiteral("color-scheme"), QVariant(uint(1)));
    EXPECT_TRUE(look.dark);
    look = PortalAppearance::applied(look, ns, QStringLiteral("color-scheme"), QVariant(uint(2)));
    EXPECT_FALSE(look.dark);
    // The older Read wraps the value once more.
    look = PortalAppearance::applied(look, ns, QStringLiteral("contrast"),
                                     QVariant::fromValue(QDBusVariant(QVariant(uint(1)))));
    EXPECT_TRUE(look.highContrast);
    look = PortalAppearance::applied(look, QStringLiteral("org.gnome.desktop.interface"),
                                     QStringLiteral("enable-animations"), QVariant(false));
    // The sense is turned round: the desktop says whether animations are enabled, the look whether
    // motion is reduced, so false becomes true.
    EXPECT_TRUE(look.reduceMotion);
    const DesktopLook before = look;
    // A key that isn't handled must leave every field alone, which comparing the whole look
    // checks.
    look = PortalAppearance::applied(look, ns, QStringLiteral("accent-color"), QVariant(uint(1)));
    EXPECT_EQ(look, before);
}

} // namespace
