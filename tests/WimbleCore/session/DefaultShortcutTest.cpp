// The default quick-paste shortcut against the desktops' shipped bindings.
#include "WimbleCore/session/DefaultShortcut.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using DefaultShortcut::Chord;

// Bindings are reduced to their desktop names, so several bindings from one desktop count once and
// their order does not matter. A missing desktop fails the comparison, and so does an additional
// one.
TEST(DefaultShortcut, AltSpaceIsTakenOnEveryCommonDesktop) {
    QSet<QString> desktops;
    for (const auto &binding : DefaultShortcut::holdersOf(Chord{49, 2048}))
        desktops.insert(binding.desktop);
    EXPECT_EQ(desktops, (QSet<QString>{QStringLiteral("GNOME"), QStringLiteral("KDE Plasma"),
                                       QStringLiteral("Xfce"), QStringLiteral("openbox")}));
}

TEST(DefaultShortcut, TheChosenOneIsAltShiftSpaceAndFreeEverywhere) {
    const Chord chosen = DefaultShortcut::chosen();
    // Modifiers combine by bitwise or: 2048 is Alt and 512 is Shift, on the same key 49 as above.
    EXPECT_EQ(chosen, (Chord{49, 2048 | 512}));
    EXPECT_TRUE(DefaultShortcut::holdersOf(chosen).isEmpty());
    // The input-source switch is on Super, not on Alt+Shift.
    EXPECT_FALSE(DefaultShortcut::holdersOf(Chord{49, 256}).isEmpty());
}

} // namespace

#include "WimbleCore/session/GnomeAccelerator.h"

namespace {

// Modifier bits come out in a fixed order, Control, Shift, Alt, whatever the shortcut's usual
// spoken order. Letters become lower case and some keys are renamed, so 4096 | 2048 with "K" gives
// "<Control><Alt>k" and "Esc" gives "Escape". A key without a known name yields nullopt rather
// than a partial accelerator.
TEST(GnomeAccelerator, StoredShortcutsInGnomesOwnForm) {
    struct Case {
        qint64 modifiers;
        const char *key;
        std::optional<QString> accelerator;
    } const cases[] = {
        {2048 | 512, "Space", "<Shift><Alt>space"},
        {4096 | 2048, "K", "<Control><Alt>k"},
        {256, "F5", "<Super>F5"},
        {4096, "Esc", "<Control>Escape"},
        {2048, "Backspace", "<Alt>BackSpace"},
        {4096 | 512, "7", "<Control><Shift>7"},
        {2048, "Key 110", std::nullopt},
        {2048, ",", std::nullopt},
        {2048, "F13", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GnomeAccelerator::from(c.modifiers, QString::fromUtf8(c.key)), c.accelerator)
            << c.key;
}

// What a desktop says it holds, against what we asked for: told apart only where the text is
// plain, never guessed for a translated one.
TEST(GnomeAccelerator, TheDesktopsTriggerTextAgainstOurs) {
    struct Case {
        const char *accelerator;
        const char *description;
        // Three outcomes: true and false are definite answers, nullopt means the text could not be
        // read. Modifier order is ignored, so "Shift+Alt+Space" equals "Alt+Shift+Space", while
        // "Strg", a two-step sequence and an empty text all give nullopt.
        std::optional<bool> same;
    } const cases[] = {
        {"<Shift><Alt>space", "Alt+Shift+Space", true},
        {"<Shift><Alt>space", "Shift+Alt+Space", true},
        {"<Control><Alt>k", "Ctrl+Alt+K", true},
        {"<Super>F5", "Meta+F5", true},
        {"<Control><Alt>space", "Alt+Shift+Space", false},
        {"<Control><Alt>k", "Ctrl+Alt+L", false},
        {"<Alt>space", "Alt+Shift+Space", false},
        {"<Control><Alt>k", "Strg+Alt+K", std::nullopt},
        {"<Control><Alt>k", "Ctrl+K, Ctrl+L", std::nullopt},
        {"<Control><Alt>k", "", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GnomeAccelerator::describesSame(QString::fromUtf8(c.accelerator),
                                                  QString::fromUtf8(c.description)),
                  c.same)
            << c.accelerator << " / " << c.description;
}

} // namespace
