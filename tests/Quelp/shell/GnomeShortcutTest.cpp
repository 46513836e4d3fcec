// The quick-paste shortcut in a real GNOME Shell session on Wayland (support/run-gnome-wayland):
// Quelp runs through Xwayland by itself, GNOME's own custom shortcut (the one Quelp's settings
// add on the user's click) runs `quelp --quick-paste` while another window is in front, the
// running Quelp opens its panel with the keyboard, the user types a search and picks, and what
// reaches the window in front is the picked text, never what the user had copied before.
#include "Quelp/platform/accessibility/AtspiTree.h"
#include "Quelp/platform/shortcuts/GnomeCustomKeybinding.h"
#include "WimbleCore/instructions/StarterInstructions.h"
#include "tests/support/MutterInput.h"
#include "tests/support/RunningQuelp.h"
#include "tests/support/StandInPortal.h"
#include "tests/support/TestEnv.h"
#include "tests/support/Xdotool.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSettings>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// What the user copied before: it must never be pasted.
const QString oldClipboard = QStringLiteral("my old secret");

// Alt and Shift held around Space, as a person presses the shortcut.
void altShiftSpace(MutterInput &input) {
    for (const auto &[keysym, down] :
         {std::pair{0xffe9u, true}, std::pair{0xffe1u, true}, std::pair{0x20u, true},
          std::pair{0x20u, false}, std::pair{0xffe1u, false}, std::pair{0xffe9u, false}})
        input.key(keysym, down);
}

// Lower-case letters typed one by one (their X keysyms are their ASCII codes).
void typeWord(MutterInput &input, const char *word) {
    for (const char *letter = word; *letter; ++letter)
        input.tapKey(quint32(*letter));
}

class Started {
public:
    Started(const QString &program, const QStringList &arguments,
            const QStringList &environment = {}) {
        if (!environment.isEmpty())
            m_process.setEnvironment(QProcess::systemEnvironment() + environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
    }
    ~Started() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool waitForOutput(const QByteArray &text, int timeoutMs) {
        return TestEnv::waitFor([&] { return output().contains(text); }, timeoutMs);
    }
    const QByteArray &output() {
        m_out += m_process.readAllStandardOutput();
        return m_out;
    }

private:
    QProcess m_process;
    QByteArray m_out;
};

bool panelShown() {
    return !xdotoolSays({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), QStringLiteral("^Quick paste$")})
                .isEmpty();
}

QString activeWindowName() {
    return xdotoolSays({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}

// The X window that gets the keys Xwayland is given: the window manager names the active
// window first and moves the input focus to it a moment later.
QString focusedWindowName() {
    return xdotoolSays({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")});
}

// No X window has the keyboard: the window in front is a native Wayland one.
bool noXWindowInFront() {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    if (!xprop.waitForFinished(5000))
        return false;
    const QByteArray out = xprop.readAllStandardOutput();
    return out.trimmed().endsWith("0x0") || out.contains("not found");
}

// The clipboard's text as an X11 app reads it (no keyboard needed for that, unlike a native
// Wayland reader on GNOME).
QString clipboardText() {
    QProcess read;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
    read.setProcessEnvironment(environment);
    read.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, gi\n"
                               "gi.require_version('Gdk', '3.0')\n"
                               "gi.require_version('Gtk', '3.0')\n"
                               "from gi.repository import Gdk, Gtk\n"
                               "text = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_text()\n"
                               "sys.stdout.write(text or '')\n")});
    if (!read.waitForFinished(10000))
        return {};
    return QString::fromUtf8(read.readAllStandardOutput());
}

// The first element of the program's windows whose name or value `wanted` accepts.
std::optional<AxElement> findShown(AtspiTree &tree, qint64 pid,
                                   const std::function<bool(const QString &)> &wanted) {
    const std::optional<AxElement> application = tree.application(pid);
    if (!application)
        return std::nullopt;
    QList<AxElement> open = tree.windows(*application).value_or(QList<AxElement>{});
    for (int seen = 0; !open.isEmpty() && seen < 2000; ++seen) {
        const AxElement element = open.takeFirst();
        for (const AxText attribute : {AxText::title, AxText::value})
            if (wanted(tree.text(element, attribute).value_or(QString())))
                return element;
        open << tree.children(element).value_or(QList<AxElement>{});
    }
    return std::nullopt;
}

bool showsText(AtspiTree &tree, qint64 pid, const QString &text) {
    return findShown(tree, pid, [&](const QString &shown) { return shown.contains(text); })
        .has_value();
}

// What the panel's search field holds, through the accessibility bus's text interface (its
// name is the field's label).
QString searchFieldText(AtspiTree &tree, qint64 pid) {
    const auto field = findShown(tree, pid, [](const QString &name) {
        return name == QLatin1String("Search your saved instructions");
    });
    if (!field)
        return {};
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    const QDBusConnection bus = QDBusConnection::connectToBus(
        address.arguments().value(0).toString(), QStringLiteral("quelp-test-accessibility"));
    QDBusMessage get = QDBusMessage::createMethodCall(field->owner, field->path,
                                                      QStringLiteral("org.a11y.atspi.Text"),
                                                      QStringLiteral("GetText"));
    get << 0 << -1;
    return bus.call(get, QDBus::Block, 2000).arguments().value(0).toString();
}

// The starter instruction the cases pick: no blanks, so a pick pastes at once.
QString proofreadText() {
    for (const StarterInstructions::Starter &starter : StarterInstructions::all())
        if (starter.title == QLatin1String("Proofread this"))
            return starter.text;
    return {};
}

// The notes window's text after each change, as it printed them.
QStringList notesTexts(Started &notes) {
    QStringList texts;
    for (const QByteArray &line : notes.output().split('\n'))
        if (line.startsWith("text "))
            texts << QJsonDocument::fromJson("[" + line.mid(5) + "]").array().at(0).toString();
    return texts;
}

// A notes window in front that copied the user's old text, Quelp running (through Xwayland, by
// its own choice) with its GNOME shortcut in place, and GNOME's settings daemon running it.
class GnomeShortcut : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(TestEnv::quelpBinary())) << "build the quelp target first";
        TestEnv::resetHome();
        TestEnv::skipWelcomeTour();
        // GNOME's settings in a file of the case's own, read by the settings daemon below.
        qputenv("GSETTINGS_BACKEND", "keyfile");
        ASSERT_TRUE(keyboard.ready());
        // GNOME Shell starts in its overview, where windows take no focus: Escape leaves it.
        ASSERT_TRUE(keyboard.tapKey(0xff1b));
    }

    // `backend`: "wayland" for a native window, "x11" for one through Xwayland. A slow notes
    // window reads the clipboard well after the paste key.
    void start(const QString &backend, bool slowPaste = false) {
        QStringList arguments{oldClipboard};
        if (slowPaste)
            arguments << QStringLiteral("--slow-paste");
        notes = std::make_unique<Started>(
            TestEnv::sourceDir() + QStringLiteral("/tests/support/native-notes"), arguments,
            QStringList{QStringLiteral("GDK_BACKEND=") + backend});
        ASSERT_TRUE(notes->waitForOutput("copied", 30000)) << notes->output().toStdString();
        // No platform chosen: Quelp picks X11 through Xwayland by itself.
        quelp = std::make_unique<RunningQuelp>(
            QStringList{}, QStringList{QStringLiteral("QT_QPA_PLATFORM="),
                                       QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")});
        ASSERT_TRUE(quelp->waitForLine(QStringLiteral("Quelp: started"), 30000))
            << quelp->err().toStdString();
        ASSERT_TRUE(GnomeCustomKeybinding(TestEnv::quelpBinary())
                        .bind(QStringLiteral("<Shift><Alt>space")));
        mediaKeys =
            std::make_unique<Started>(QStringLiteral("/usr/libexec/gsd-media-keys"), QStringList{});
        // On the bus once it has started taking its shortcuts.
        ASSERT_TRUE(TestEnv::waitFor(
            [] {
                return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                    QStringLiteral("org.gnome.SettingsDaemon.MediaKeys"));
            },
            30000));
    }

    // Presses the shortcut until the panel shows; it then has the keyboard. GNOME's settings
    // daemon takes its shortcuts a while after it is on the bus: a press before then reaches the
    // window in front, and with an X11 window there Quelp's own X grab opens the panel. A press
    // is given time to be answered before the next, which would close the panel again.
    void openPanel() {
        const bool shown = TestEnv::waitFor(
            [&] {
                altShiftSpace(keyboard);
                return TestEnv::waitFor(panelShown, 5000);
            },
            30000);
        ASSERT_TRUE(shown) << quelp->err().toStdString();
        ASSERT_TRUE(TestEnv::waitFor([] { return activeWindowName() == "Quick paste"; }, 10000))
            << "the panel did not take the keyboard; active: " << activeWindowName().toStdString();
        ASSERT_TRUE(TestEnv::waitFor([] { return focusedWindowName() == "Quick paste"; }, 10000))
            << "the keys do not go to the panel; focus: " << focusedWindowName().toStdString();
    }

    // Searches for the instruction and picks it with Return, as the panel's tip says.
    void pickProofread() {
        typeWord(keyboard, "proofread");
        // Return once the search field holds the word, so that it picks among its matches.
        AtspiTree tree;
        ASSERT_TRUE(TestEnv::waitFor([&] { return tree.trusted(); }, 10000)) << "accessibility off";
        ASSERT_TRUE(TestEnv::waitFor(
            [&] { return searchFieldText(tree, quelp->pid()) == "proofread"; }, 10000))
            << "the search field holds: " << searchFieldText(tree, quelp->pid()).toStdString();
        keyboard.tapKey(0xff0d);
    }

    void expectNeverTheOldClipboard() {
        for (const QString &text : notesTexts(*notes))
            EXPECT_FALSE(text.contains(oldClipboard)) << text.toStdString();
    }

    MutterInput keyboard;
    std::unique_ptr<Started> notes;
    std::unique_ptr<RunningQuelp> quelp;
    std::unique_ptr<Started> mediaKeys;
};

TEST_F(GnomeShortcut, GnomesOwnShortcutOpensThePanelWithTheKeyboardWithANativeWindowInFront) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("wayland")));
    EXPECT_TRUE(noXWindowInFront());
    ASSERT_NO_FATAL_FAILURE(openPanel());
    // With a native window in front only GNOME's shortcut reaches Quelp.
    EXPECT_TRUE(quelp->log().contains(
        QStringLiteral("Quelp: quick paste asked for from the command line")));
    EXPECT_TRUE(quelp->running());
}

// `quelp --settings` from outside brings the settings window forward with the keyboard.
TEST_F(GnomeShortcut, SettingsAskedForFromOutsideTakeTheKeyboardFromANativeWindow) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("wayland")));
    EXPECT_EQ(TestEnv::run(TestEnv::quelpBinary(), {QStringLiteral("--settings")}, {}, 15000,
                           {QStringLiteral("QT_QPA_PLATFORM=")})
                  .exitCode,
              0);
    const QString pid = QString::number(quelp->pid());
    const QStringList activePid{QStringLiteral("getactivewindow"), QStringLiteral("getwindowpid")};
    EXPECT_TRUE(TestEnv::waitFor([&] { return xdotoolSays(activePid) == pid; }, 15000))
        << "active: " << activeWindowName().toStdString();
}

// Without the desktop's remote control Quelp sends no key to a native window: the picked text
// waits on the clipboard and the note says to press Ctrl+V, with the panel gone from behind it.
TEST_F(GnomeShortcut, APickForANativeWindowLeavesThePickedTextOnTheClipboardWithTheNote) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("wayland")));
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_NO_FATAL_FAILURE(pickProofread());
    const QString picked = proofreadText();
    AtspiTree tree;
    ASSERT_TRUE(TestEnv::waitFor([&] { return tree.trusted(); }, 10000)) << "accessibility off";
    EXPECT_TRUE(TestEnv::waitFor(
        [&] { return showsText(tree, quelp->pid(), QStringLiteral("Press Ctrl+V to paste it.")); },
        15000))
        << "no note";
    EXPECT_TRUE(TestEnv::waitFor([] { return !panelShown(); }, 10000))
        << "the panel stays up behind the note";
    EXPECT_EQ(clipboardText(), picked);
    EXPECT_TRUE(notesTexts(*notes).isEmpty()) << notes->output().toStdString();
}

// The user agrees and the desktop (the stand-in portal, passing keys on to mutter as GNOME's
// portal does) allows it: Ctrl+V goes out once the clipboard holds the picked text, and the
// native window pastes exactly that, though it is busy and reads the clipboard only well after
// the key: the user's old clipboard comes back only once the window has read the picked text.
TEST_F(GnomeShortcut, WithTheDesktopsConsentANativeWindowGetsThePickedText) {
    StandInPortal portal({QStringLiteral("--forward-keys")});
    ASSERT_TRUE(portal.waitFor(QStringLiteral("ready")));
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("wayland"), true));
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_NO_FATAL_FAILURE(pickProofread());
    // Quelp's own question first; Return gives its default answer, "Ask my desktop".
    AtspiTree tree;
    ASSERT_TRUE(TestEnv::waitFor([&] { return tree.trusted(); }, 10000)) << "accessibility off";
    ASSERT_TRUE(TestEnv::waitFor(
        [&] {
            return showsText(tree, quelp->pid(), QStringLiteral("Let Quelp paste into this app?"));
        },
        15000))
        << "no question";
    ASSERT_TRUE(TestEnv::waitFor([] { return activeWindowName() == "Quelp"; }, 10000))
        << "the question did not take the keyboard; active: " << activeWindowName().toStdString();
    keyboard.tapKey(0xff0d);
    ASSERT_TRUE(portal.waitFor(QStringLiteral("call Start")));
    const QString picked = proofreadText();
    EXPECT_TRUE(TestEnv::waitFor([&] { return notesTexts(*notes).contains(picked); }, 15000))
        << notes->output().toStdString();
    expectNeverTheOldClipboard();
}

// A window through Xwayland in front: the X paste road, into the window that was in front.
TEST_F(GnomeShortcut, APickIntoAnXwaylandWindowPastesThePickedText) {
    ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("x11")));
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_NO_FATAL_FAILURE(pickProofread());
    const QString picked = proofreadText();
    EXPECT_TRUE(TestEnv::waitFor([&] { return notesTexts(*notes).contains(picked); }, 15000))
        << notes->output().toStdString();
    expectNeverTheOldClipboard();
}

} // namespace
