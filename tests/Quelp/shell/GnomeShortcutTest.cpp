// The quick-paste shortcut in a real GNOME Shell session on Wayland (support/run-gnome-wayland):
// Quelp runs through Xwayland by itself, GNOME's own custom shortcut (the one Quelp's settings
// add on the user's click) runs `quelp --quick-paste` while a native Wayland window is in front,
// and the running Quelp opens its panel.
#include "Quelp/platform/shortcuts/GnomeCustomKeybinding.h"
#include "tests/support/MutterInput.h"
#include "tests/support/RunningQuelp.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A native Wayland window (GTK under the harness's GDK_BACKEND=wayland) with a text field that
// has the keyboard; "ready" on standard output once it is shown.
const char *nativeWindow = R"(
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk
window = Gtk.Window(title="Native notes")
entry = Gtk.Entry()
window.add(entry)
window.connect("destroy", Gtk.main_quit)
def shown(*_):
    print("ready", flush=True)
window.connect("map-event", shown)
window.show_all()
window.present()
Gtk.main()
)";

// Alt and Shift held around Space, as a person presses the shortcut.
void altShiftSpace(MutterInput &input) {
    for (const auto &[keysym, down] :
         {std::pair{0xffe9u, true}, std::pair{0xffe1u, true}, std::pair{0x20u, true},
          std::pair{0x20u, false}, std::pair{0xffe1u, false}, std::pair{0xffe9u, false}})
        input.key(keysym, down);
}

class Started {
public:
    Started(const QString &program, const QStringList &arguments) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, arguments);
    }
    ~Started() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool waitForOutput(const QByteArray &text, int timeoutMs) {
        return TestEnv::waitFor(
            [&] {
                m_out += m_process.readAllStandardOutput();
                return m_out.contains(text);
            },
            timeoutMs);
    }

private:
    QProcess m_process;
    QByteArray m_out;
};

bool panelShown() {
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QStringLiteral("^Quick paste$")});
    return search.waitForFinished(5000) && search.exitCode() == 0;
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

// Quelp running (through Xwayland, by its own choice) with its GNOME shortcut in place, and a
// native window in front. (The pick that follows is not played here: the quick panel does not
// take the keyboard under Xwayland yet, so typed keys reach neither it nor the native window.)
class GnomeShortcut : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(TestEnv::quelpBinary())) << "build the quelp target first";
        TestEnv::resetHome();
        QSettings(TestEnv::home() + QStringLiteral("/.config/Quelp/Quelp.ini"),
                  QSettings::IniFormat)
            .setValue(QStringLiteral("onboardingDone"), true);
        // GNOME's settings in a file of the case's own, read by the settings daemon below.
        qputenv("GSETTINGS_BACKEND", "keyfile");
        native = std::make_unique<Started>(
            QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral("-c"), QString::fromUtf8(nativeWindow)});
        ASSERT_TRUE(native->waitForOutput("ready", 30000));
        // No platform chosen: Quelp picks X11 through Xwayland by itself.
        quelp = std::make_unique<RunningQuelp>(QStringList{},
                                               QStringList{QStringLiteral("QT_QPA_PLATFORM=")});
        ASSERT_TRUE(quelp->waitForLine(QStringLiteral("Quelp: started"), 30000))
            << quelp->err().toStdString();
        ASSERT_TRUE(GnomeCustomKeybinding(TestEnv::quelpBinary())
                        .bind(QStringLiteral("<Shift><Alt>space")));
        mediaKeys =
            std::make_unique<Started>(QStringLiteral("/usr/libexec/gsd-media-keys"), QStringList{});
        ASSERT_TRUE(keyboard.ready());
    }

    // Presses the shortcut (again, while GNOME's settings daemon is still taking its
    // shortcuts) until the running Quelp was asked to open its panel.
    void openPanel() {
        const bool asked = TestEnv::waitFor(
            [&] {
                altShiftSpace(keyboard);
                return quelp->waitForLine(
                    QStringLiteral("Quelp: quick paste asked for from the command line"), 1000);
            },
            30000);
        ASSERT_TRUE(asked) << quelp->err().toStdString();
        ASSERT_TRUE(TestEnv::waitFor(panelShown, 10000));
    }

    std::unique_ptr<Started> native;
    std::unique_ptr<RunningQuelp> quelp;
    std::unique_ptr<Started> mediaKeys;
    MutterInput keyboard;
};

TEST_F(GnomeShortcut, GnomesOwnShortcutOpensThePanelWithANativeWindowInFront) {
    EXPECT_TRUE(noXWindowInFront());
    openPanel();
    EXPECT_TRUE(quelp->running());
}

} // namespace
