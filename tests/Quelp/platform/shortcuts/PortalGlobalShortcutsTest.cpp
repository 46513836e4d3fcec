// The quick-paste shortcut through the desktop portal's global shortcuts, as KDE Plasma offers
// them under Wayland: a stand-in portal process on the case's own session bus records the calls
// and plays the user's answers and presses.
#include "Quelp/platform/shortcuts/PortalGlobalShortcuts.h"
#include "Quelp/platform/keyboard/StoredKeyCodes.h"
#include "Quelp/settings/Prefs.h"
#include "tests/Quelp/platform/shortcuts/PortalHotKey.h"
#include "tests/support/StandInPortal.h"
#include "tests/support/TestEnv.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

TEST(PortalShortcuts, BoundAtStartPressedFromAnyWindowAndTheXGrabBackWhenDeclined) {
    TestEnv::resetHome();
    StandInPortal portal;
    ASSERT_TRUE(portal.waitFor(QStringLiteral("ready")));

    QSettings settings(TestEnv::home() + QStringLiteral("/portal.ini"), QSettings::IniFormat);
    Prefs prefs(settings);
    PortalHotKey quelp(prefs);
    auto &[grabber, shortcuts, hotKey, presses] = quelp;

    EXPECT_TRUE(shortcuts.offered());
    hotKey.registerHotKey();
    ASSERT_TRUE(portal.waitFor(QStringLiteral("call BindShortcuts")));
    EXPECT_TRUE(portal.lines.contains(
        QStringLiteral(
            "call BindShortcuts %1 quick-paste SHIFT+ALT+space | Open Quelp's search and paste")
            .arg(portal.lines.at(1).section(u' ', 2))))
        << portal.lines.join(u'\n').toStdString();
    EXPECT_TRUE(TestEnv::waitFor([&] { return shortcuts.bound().has_value(); }, 5000));
    EXPECT_FALSE(grabber.held.has_value()); // one press, one toggle
    EXPECT_EQ(hotKey.reach(), HotKey::Reach::everyWindow);
    EXPECT_FALSE(hotKey.desktopOffer()); // the desktop asked the user itself
    EXPECT_TRUE(hotKey.problem().isEmpty());

    portal.steer("Press", QStringLiteral("quick-paste"));
    EXPECT_TRUE(TestEnv::waitFor([&] { return presses == 1; }, 5000));
    portal.steer("Press", QStringLiteral("something-else"));
    TestEnv::waitFor([] { return false; }, 300);
    EXPECT_EQ(presses, 1);

    // A new shortcut is bound anew (in a new session); the user declines this time: the X grab
    // takes over again, and the page says what it reaches.
    portal.steer("Decline", true);
    prefs.setHotKeyModifiers(StoredKeyCodes::control | StoredKeyCodes::option);
    hotKey.registerHotKey();
    EXPECT_TRUE(portal.waitFor(QStringLiteral("call Close")));
    EXPECT_TRUE(TestEnv::waitFor([&] { return grabber.held.has_value(); }, 5000));
    EXPECT_FALSE(shortcuts.bound().has_value());
    EXPECT_EQ(hotKey.reach(), HotKey::Reach::x11Windows);
    EXPECT_EQ(portal.lines.filter(QStringLiteral("call BindShortcuts")).size(), 2);
}

// Declined at the first question (or answered without the shortcut):
// Quelp must not go on counting on the binding it asked for.
TEST(PortalShortcuts, DeclinedAtStartTheXGrabHolds) {
    TestEnv::resetHome();
    StandInPortal portal;
    ASSERT_TRUE(portal.waitFor(QStringLiteral("ready")));
    portal.steer("Decline", true);

    QSettings settings(TestEnv::home() + QStringLiteral("/portal.ini"), QSettings::IniFormat);
    Prefs prefs(settings);
    PortalHotKey quelp(prefs);
    auto &[grabber, shortcuts, hotKey, presses] = quelp;
    hotKey.registerHotKey();
    ASSERT_TRUE(portal.waitFor(QStringLiteral("call BindShortcuts")));
    EXPECT_TRUE(TestEnv::waitFor([&] { return grabber.held.has_value(); }, 5000));
    EXPECT_FALSE(shortcuts.bound().has_value());
    EXPECT_EQ(hotKey.reach(), HotKey::Reach::x11Windows);
    // Asked once: no second question in this run.
    hotKey.registerHotKey();
    TestEnv::waitFor([] { return false; }, 300);
    EXPECT_EQ(portal.lines.filter(QStringLiteral("call BindShortcuts")).size(), 1);
}

// A portal that takes the shortcut with the session (KDE Plasma 5.27's) lists it at once: then
// Quelp must not ask again (there that step opens System Settings), at this start or the next.
// Held without a key (another program has it), the X grab stays.
TEST(PortalShortcuts, HeldWithTheSessionIsNeverAskedFor) {
    struct Case {
        const char *take;
        bool bound;
    };
    for (const Case &test : {Case{"keys", true}, Case{"taken", false}}) {
        SCOPED_TRACE(test.take);
        TestEnv::resetHome();
        StandInPortal portal;
        ASSERT_TRUE(portal.waitFor(QStringLiteral("ready")));
        portal.steer("TakeWithSession", QString::fromLatin1(test.take));

        QSettings settings(TestEnv::home() + QStringLiteral("/portal.ini"), QSettings::IniFormat);
        Prefs prefs(settings);
        for (int start = 0; start < 2; ++start) {
            PortalHotKey quelp(prefs);
            auto &[grabber, shortcuts, hotKey, presses] = quelp;
            const qsizetype listed =
                portal.lines.filter(QStringLiteral("call ListShortcuts")).size();
            hotKey.registerHotKey();
            ASSERT_TRUE(TestEnv::waitFor(
                [&] {
                    return portal.lines.filter(QStringLiteral("call ListShortcuts")).size() >
                           listed;
                },
                5000))
                << portal.lines.join(u'\n').toStdString();
            if (test.bound) {
                EXPECT_TRUE(TestEnv::waitFor([&] { return shortcuts.bound().has_value(); }, 5000));
                EXPECT_FALSE(grabber.held.has_value());
                EXPECT_EQ(hotKey.reach(), HotKey::Reach::everyWindow);
                portal.steer("Press", QStringLiteral("quick-paste"));
                EXPECT_TRUE(TestEnv::waitFor([&] { return presses == 1; }, 5000));
            } else {
                EXPECT_TRUE(TestEnv::waitFor([&] { return grabber.held.has_value(); }, 5000));
                EXPECT_FALSE(shortcuts.bound().has_value());
                EXPECT_EQ(hotKey.reach(), HotKey::Reach::x11Windows);
            }
        }
        EXPECT_TRUE(portal.lines.filter(QStringLiteral("call BindShortcuts")).isEmpty())
            << portal.lines.join(u'\n').toStdString();
    }
}

} // namespace
