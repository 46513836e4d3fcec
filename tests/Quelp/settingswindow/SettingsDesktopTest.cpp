// The settings window of the program's own graph over this desktop's real parts, under Xvfb with
// openbox and dunst: opened from a click on one of Quelp's notices, switched by the toolbar and
// by requests, and its pages acting on the real autostart entry, the real Claude Code settings
// file, the real local server and the real X key grab.
#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/claude/ClaudeCodeConnector.h"
#include "Quelp/hotkey/HotKey.h"
#include "Quelp/look/StatusDot.h"
#include "Quelp/platform/keyboard/StoredKeyCodes.h"
#include "Quelp/platform/network/backend/QtNetworkBackend.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settingswindow/GeneralSettings.h"
#include "Quelp/settingswindow/PasteGuardSettings.h"
#include "Quelp/settingswindow/SettingsSelection.h"
#include "Quelp/settingswindow/SettingsTabs.h"
#include "Quelp/settingswindow/ShortcutRecorder.h"
#include "Quelp/shell/CompositionRoot.h"
#include "Quelp/shell/PlatformServices.h"
#include "Quelp/windows/WindowManager.h"
#include "tests/support/TestEnv.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "tests/support/Xdotool.h"

namespace {

// Asks dunst for its count of notices on screen. Output that is empty or not a number becomes 0,
// so a failed call looks the same as an empty screen; a test that expects a notice has to wait for
// the count to reach 1.
int displayedNotifications() {
    return TestEnv::run(QStringLiteral("dunstctl"),
                        {QStringLiteral("count"), QStringLiteral("displayed")})
        .out.trimmed()
        .toInt();
}

// Gives an empty object when the file can't be opened, isn't valid JSON or holds something other
// than an object at the top. A check that a key is absent therefore passes on an unreadable file
// too, and needs a check beside it that some other key is still there.
QJsonObject readJson(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Builds the graph anew for each test over the desktop's services, with its settings in an ini
// file under the test home. Tests reach the window through open(), which returns once the page is
// in front, because real key presses go to whichever window has the focus.
class SettingsOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        CompositionRoot::Setup setup;
        setup.store = std::make_unique<QSettings>(TestEnv::home() + "/.config/Quelp/Quelp.ini",
                                                  QSettings::IniFormat);
        // Both ports are picked free at run time, so a server already listening on this machine
        // can't collide with the one under test.
        setup.httpPort = TestEnv::freePort();
        setup.wsPort = TestEnv::freePort();
        // Kept before the set-up is moved into buildServices: the test that connects an add-on
        // needs the port afterwards.
        wsPort = setup.wsPort;
        root.buildServices(std::move(setup));
        root.alerts()->setUp();
    }
    void TearDown() override {
        root.windows()->close(WindowManager::settingsId);
        // Notices outlive the test that posted them, since dunst is a separate process. The notice
        // test waits for a count of exactly 1, and a leftover would make it 2.
        TestEnv::run(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
    }

    // Opens the window on a page and waits until the desktop shows it in front.
    QWidget *open(SettingsTab tab) {
        root.windows()->openSettings(tab);
        QWidget *window = nullptr;
        // The window is looked up again on every try, as it may not exist at the first. The tests
        // run left to right, so nothing is asked of a null window or of one without its toolbar.
        // After a timeout the caller gets whatever the last look found, which is null only if
        // there was no window.
        TestEnv::waitFor([&] {
            window = root.windows()->window(WindowManager::settingsId);
            return window && window->isVisible() && tabs(window) && tabs(window)->shown() == tab &&
                   platform->windows().activeWindow() == quint64(window->winId());
        });
        return window;
    }
    // Searches the window's whole tree, so it works wherever the toolbar is nested. It gives null
    // if there is none, and the window itself must not be null.
    static SettingsTabs *tabs(QWidget *window) { return window->findChild<SettingsTabs *>(); }

    // Declared before root, which is built from a reference to it: members are made in this order
    // and destroyed in reverse, so the platform outlives the graph that uses it.
    std::unique_ptr<PlatformServices> platform = PlatformServices::linuxDesktop(
        PlatformServices::makeDisplayProbe(), std::make_unique<QtNetworkBackend>());
    CompositionRoot root{*platform};
    quint16 wsPort = 0;
};

} // namespace

TEST_F(SettingsOnTheDesktop, aNoticeClickOpensThePageThenTheToolbarAndRequestsSwitchIt) {
    root.alerts()->postNotice(QStringLiteral("Quelp isn't starting with your computer"),
                              QStringLiteral("Click to change it."), SettingsTab::general);
    // The notice has to be on screen before it can be acted on; dunst shows it in its own time,
    // hence the wait of up to 10 seconds.
    ASSERT_TRUE(TestEnv::waitFor([] { return displayedNotifications() == 1; }, 10000));
    // Posting alone opens nothing, so the window found further down can only come from the click.
    EXPECT_EQ(root.windows()->window(WindowManager::settingsId), nullptr);
    // Invokes the action of the notice at position 0, as a click on it would. The answer comes
    // back over the bus, so the window is waited for rather than expected at once.
    TestEnv::run(QStringLiteral("dunstctl"), {QStringLiteral("action"), QStringLiteral("0")});
    QWidget *window = nullptr;
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            window = root.windows()->window(WindowManager::settingsId);
            return window && window->isVisible() && tabs(window)->shown() == SettingsTab::general;
        },
        10000));
    // Being visible is not being in front: the window manager gives the focus separately, so this
    // is a second wait.
    EXPECT_TRUE(TestEnv::waitFor(
        [&] { return platform->windows().activeWindow() == quint64(window->winId()); }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General"));
    // The pages are 680 × 600 below the toolbar; the window is as wide as they are.
    EXPECT_EQ(tabs(window)->page(SettingsTab::general)->size(), QSize(680, 600));
    EXPECT_EQ(window->width(), 680);
    EXPECT_GT(window->height(), 600);

    QTest::mouseClick(tabs(window)->button(SettingsTab::usage), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitFor([&] { return tabs(window)->shown() == SettingsTab::usage; }));
    // The click is written back to the shared selection, not just shown by the toolbar, so
    // whatever else reads the selection sees the same page.
    EXPECT_EQ(root.settingsSelection()->tab(), SettingsTab::usage);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("How much I've used"));

    // A request while the window is open has to reuse it: the pointer compared below stays the
    // same, and the toolbar button follows the page.
    root.windows()->openSettings(SettingsTab::pasteGuard);
    ASSERT_TRUE(TestEnv::waitFor([&] { return tabs(window)->shown() == SettingsTab::pasteGuard; }));
    EXPECT_EQ(root.windows()->window(WindowManager::settingsId), window);
    EXPECT_TRUE(tabs(window)->button(SettingsTab::pasteGuard)->isChecked());
}

TEST_F(SettingsOnTheDesktop, startAtLoginWritesAndRemovesTheAutostartEntry) {
    const QString entry = TestEnv::home() + QStringLiteral("/.config/autostart/quelp.desktop");
    // The toggle must start off. With an entry left in place, the first click would remove it
    // instead of writing it.
    ASSERT_FALSE(QFile::exists(entry));
    QWidget *window = open(SettingsTab::general);
    ASSERT_NE(window, nullptr);
    auto *page = window->findChild<GeneralSettings *>();
    ASSERT_NE(page, nullptr);
    QCheckBox *toggle = page->startAtLogin();
    EXPECT_FALSE(toggle->isChecked());

    QTest::mouseClick(toggle, Qt::LeftButton);
    // Checked without a wait: the entry is written inside the click's own handling.
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(root.prefs()->startAtLoginChoice());
    // A desktop entry has the groups and key=value lines of an ini file, so QSettings can read it.
    // It is only read here, so this object has nothing to write back that could recreate the file
    // after the second click removes it.
    QSettings desktopEntry(entry, QSettings::IniFormat);
    EXPECT_TRUE(desktopEntry.value(QStringLiteral("Desktop Entry/Exec"))
                    .toString()
                    .contains(QCoreApplication::applicationFilePath()));

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(root.prefs()->startAtLoginChoice());
}

TEST_F(SettingsOnTheDesktop, claudeCodeConnectsAndDisconnectsInItsOwnSettingsFile) {
    const QString file = TestEnv::home() + QStringLiteral("/.claude/settings.json");
    QDir().mkpath(TestEnv::home() + QStringLiteral("/.claude"));
    {
        // The block ends the file's life, which flushes and closes it before the page reads or
        // changes it. The two keys written are ones Quelp doesn't own and must come through both
        // clicks intact.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(R"json({"theme": "dark", "permissions": {"allow": ["Bash(ls)"]}})json");
    }
    QWidget *window = open(SettingsTab::general);
    ASSERT_NE(window, nullptr);
    auto *page = window->findChild<GeneralSettings *>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->claudeButton()->text(), QStringLiteral("Connect Claude Code"));

    QTest::mouseClick(page->claudeButton(), Qt::LeftButton);
    QJsonObject settings = readJson(file);
    const QJsonObject hooks = settings.value(QStringLiteral("hooks")).toObject();
    EXPECT_TRUE(hooks.contains(QStringLiteral("Stop")));
    EXPECT_TRUE(hooks.contains(QStringLiteral("Notification")));
    EXPECT_EQ(settings.value(QStringLiteral("theme")), QStringLiteral("dark"));
    EXPECT_TRUE(root.claudeCode().connected());
    // The button's short text relies on what stands beside it; the accessible name spells out what
    // would be disconnected for someone who hears the button alone.
    EXPECT_EQ(page->claudeButton()->text(), QStringLiteral("Disconnect"));
    EXPECT_EQ(page->claudeButton()->accessibleName(), QStringLiteral("Disconnect Claude Code"));
    EXPECT_TRUE(page->claudeMessage()->isVisible());
    // Only the start of the message is compared, leaving what follows free to vary; the whole text
    // is printed on failure.
    EXPECT_TRUE(page->claudeMessage()->text().startsWith(
        QStringLiteral("Connected. A backup of Claude Code's settings was saved first")))
        << page->claudeMessage()->text().toStdString();

    QTest::mouseClick(page->claudeButton(), Qt::LeftButton);
    settings = readJson(file);
    // Passes whether the "hooks" key is gone or merely left without "Stop", since a missing key
    // reads as an empty object. The theme check after it shows that the file was really read.
    EXPECT_FALSE(
        settings.value(QStringLiteral("hooks")).toObject().contains(QStringLiteral("Stop")));
    EXPECT_EQ(settings.value(QStringLiteral("theme")), QStringLiteral("dark"));
    EXPECT_EQ(settings.value(QStringLiteral("permissions")).toObject(),
              (QJsonObject{{"allow", QJsonArray{"Bash(ls)"}}}));
    EXPECT_FALSE(root.claudeCode().connected());
    EXPECT_EQ(page->claudeButton()->text(), QStringLiteral("Connect Claude Code"));
    EXPECT_TRUE(page->claudeMessage()->text().startsWith(
        QStringLiteral("Disconnected. Everything else in Claude Code was left as it was.")));
}

TEST_F(SettingsOnTheDesktop, aWatchWordAddedOnThePageReachesAConnectedAddOn) {
    // The server has to be listening before the peer is told to connect.
    root.server()->start();
    QProcess ws;
    QByteArray out;
    // Output arrives in chunks that may end in the middle of a line, so the bytes are only
    // gathered here and taken apart later, from the beginning each time.
    QObject::connect(&ws, &QProcess::readyReadStandardOutput,
                     [&] { out += ws.readAllStandardOutput(); });
    ws.start(QStringLiteral("node"),
             {TestEnv::sourceDir() + QStringLiteral("/tests/Quelp/server/ws-peer.js")});
    ASSERT_TRUE(ws.waitForStarted());
    // The peer is told to connect as an add-on, with an origin whose id is 32 letters long, the
    // shape of a Chrome extension id.
    ws.write(QStringLiteral("open addon %1 chrome-extension://%2\n")
                 .arg(wsPort)
                 .arg(QString(32, QLatin1Char('a')))
                 .toUtf8());
    // The configuration an add-on gets as it connects, before any word.
    const auto configs = [&out] {
        QList<QJsonObject> found;
        for (const QByteArray &line : out.split('\n')) {
            // Two layers of JSON: each line is an event from the peer, and its "data" string holds
            // the server's message as JSON of its own. An empty or half-arrived line parses to an
            // empty object and is passed over; a later call sees it complete.
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (event.value(QStringLiteral("event")) != QStringLiteral("message"))
                continue;
            const QJsonObject message =
                QJsonDocument::fromJson(event.value(QStringLiteral("data")).toString().toUtf8())
                    .object();
            if (message.value(QStringLiteral("type")) == QStringLiteral("config"))
                found << message;
        }
        return found;
    };
    // The first configuration must be in before the word is added, or it might already contain the
    // word and the empty list below would fail.
    ASSERT_TRUE(TestEnv::waitFor([&] { return !configs().isEmpty(); }, 10000)) << out.toStdString();
    EXPECT_EQ(configs().first().value(QStringLiteral("customWords")).toArray(), QJsonArray());

    QWidget *window = open(SettingsTab::pasteGuard);
    ASSERT_NE(window, nullptr);
    auto *page = window->findChild<PasteGuardSettings *>();
    ASSERT_NE(page, nullptr);
    // Typed with two spaces before and one after: the word has to reach the add-on as "Acme
    // Holdings", without them.
    QTest::keyClicks(page->entry(), QStringLiteral("  Acme Holdings "));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            const QList<QJsonObject> seen = configs();
            // At least two, not exactly two, so an extra configuration does no harm; what counts
            // is that the latest one holds this single word.
            return seen.size() >= 2 && seen.last().value(QStringLiteral("customWords")) ==
                                           QJsonArray{QStringLiteral("Acme Holdings")};
        },
        10000))
        << out.toStdString();
    EXPECT_EQ(configs().last().value(QStringLiteral("pasteGuardEnabled")), true);
    EXPECT_TRUE(page->entry()->text().isEmpty());
    ws.closeWriteChannel();
    // Gives the peer up to 5 seconds to end by itself, as destroying a QProcess that is still
    // running kills its process.
    ws.waitForFinished(5000);
}

// Ctrl+Alt+Q is held on the root window by our own grab. While the recorder listens the grab is
// let go, so pressing that very shortcut reaches the window and is recorded; afterwards the grab
// is back, and a newly recorded shortcut is the one held.
TEST_F(SettingsOnTheDesktop, theCurrentShortcutCanBeRecordedAndTheNewOneIsHeld) {
    Prefs &prefs = *root.prefs();
    // The chord is stored before registerHotKey, so that this is the one grabbed. Key code 12 with
    // control and option is what the recorder shows as Ctrl+Alt+Q further down.
    prefs.setHotKeyModifiers(StoredKeyCodes::control | StoredKeyCodes::option);
    prefs.setHotKeyCode(12);
    HotKey &hotKey = *root.hotKey();
    int presses = 0;
    // Counts only what arrives through the grab, which is how the test tells a held chord from one
    // that went to the window.
    hotKey.onPress = [&presses] { ++presses; };
    hotKey.registerHotKey();
    ASSERT_EQ(hotKey.state(), HotKey::State::registered);

    QWidget *window = open(SettingsTab::instructions);
    ASSERT_NE(window, nullptr);
    auto *recorder = window->findChild<ShortcutRecorder *>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Alt+Q"));

    QTest::mouseClick(recorder, Qt::LeftButton);
    ASSERT_TRUE(recorder->recording());
    // Sent through the X server, where a grab can catch it. A QTest key event would go straight to
    // the widget and never meet the grab.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    ASSERT_TRUE(TestEnv::waitFor([&] { return !recorder->recording(); }, 5000));
    EXPECT_EQ(presses, 0); // it went to the window, not to the grab
    EXPECT_EQ(prefs.hotKeyCode(), 12);
    EXPECT_EQ(prefs.hotKeyModifiers(), StoredKeyCodes::control | StoredKeyCodes::option);
    EXPECT_EQ(hotKey.state(), HotKey::State::registered);
    // The state alone could be wrong about the desktop, so the chord is pressed again: the count
    // going from 0 to 1 shows the grab is really back.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    EXPECT_TRUE(TestEnv::waitFor([&] { return presses == 1; }, 5000));

    QTest::mouseClick(recorder, Qt::LeftButton);
    ASSERT_TRUE(recorder->recording());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+k")});
    ASSERT_TRUE(TestEnv::waitFor([&] { return !recorder->recording(); }, 5000));
    EXPECT_EQ(prefs.hotKeyModifiers(), StoredKeyCodes::control | StoredKeyCodes::shift);
    // Key code 40 is K, as the recorder's text confirms.
    EXPECT_EQ(prefs.hotKeyCode(), 40);
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Shift+K"));
    EXPECT_EQ(hotKey.state(), HotKey::State::registered);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+k")});
    EXPECT_TRUE(TestEnv::waitFor([&] { return presses == 2; }, 5000));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+q")});
    // Nothing happening can't be waited for as a condition, so a stray press gets 300 ms to arrive
    // before the count is checked.
    QTest::qWait(300);
    EXPECT_EQ(presses, 2); // the old chord is free again
}
