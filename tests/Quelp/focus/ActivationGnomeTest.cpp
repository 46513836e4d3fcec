// A native Wayland app brought forward the way GNOME allows it, in a real GNOME Shell session
// (support/run-gnome-wayland): its D-Bus activatable desktop entry is activated with a token
// that Quelp, an X client under Xwayland, announced as a startup notification.
#include "Quelp/platform/frontapp/EwmhFrontApp.h"
#include "Quelp/platform/windows/XdgAppLauncher.h"
#include "tests/support/MutterInput.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// One native app of the test's own (support/native-gtk-app) with its desktop entry.
class NativeApp {
public:
    explicit NativeApp(const QString &id) : m_id(id) {
        const QString folder = TestEnv::home() + QStringLiteral("/.local/share/applications");
        QDir().mkpath(folder);
        QFile entry(folder + u'/' + id + QStringLiteral(".desktop"));
        if (entry.open(QIODevice::WriteOnly))
            entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %1\n"
                                       "DBusActivatable=true\n")
                            .arg(id, program())
                            .toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program(), {id});
    }
    ~NativeApp() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Waits until the app's latest word about its focus is `word`.
    bool waitFor(const QByteArray &word, int timeoutMs = 15000) {
        return TestEnv::waitFor(
            [&] {
                m_said += m_process.readAllStandardOutput();
                const QList<QByteArray> lines = m_said.trimmed().split('\n');
                for (auto it = lines.crbegin(); it != lines.crend(); ++it)
                    if (*it == "active" || *it == "inactive")
                        return *it == word;
                return false;
            },
            timeoutMs);
    }
    QByteArray said() const { return m_said; }

private:
    static QString program() {
        return TestEnv::sourceDir() + QStringLiteral("/tests/support/native-gtk-app");
    }

    QString m_id;
    QProcess m_process;
    QByteArray m_said;
};

TEST(GnomeActivation, ANativeAppComesForwardThroughItsDesktopEntry) {
    TestEnv::resetHome();
    // GNOME Shell starts in its overview, where new windows take no focus: Escape leaves it.
    MutterInput input;
    ASSERT_TRUE(input.ready());
    ASSERT_TRUE(input.tapKey(0xff1b));
    NativeApp first(QStringLiteral("org.quelp.NativeFirst"));
    ASSERT_TRUE(first.waitFor("active")) << first.said().toStdString();
    NativeApp second(QStringLiteral("org.quelp.NativeSecond"));
    ASSERT_TRUE(second.waitFor("active")) << second.said().toStdString();
    ASSERT_TRUE(first.waitFor("inactive"));

    // A native window in front: no X window has focus, so the front app is unknown.
    const std::optional<FrontAppInfo> front = EwmhFrontApp().front();
    ASSERT_TRUE(front.has_value());
    EXPECT_TRUE(front->unknown);

    ASSERT_TRUE(XdgAppLauncher::activateDesktopEntry(QStringLiteral("org.quelp.NativeFirst")));
    EXPECT_TRUE(first.waitFor("active")) << first.said().toStdString();
}

TEST(GnomeActivation, AnEntryThatIsNotDBusActivatableIsNotActivated) {
    TestEnv::resetHome();
    const QString folder = TestEnv::home() + QStringLiteral("/.local/share/applications");
    QDir().mkpath(folder);
    QFile entry(folder + QStringLiteral("/org.quelp.Plain.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Plain\nExec=true\n");
    entry.close();
    EXPECT_FALSE(XdgAppLauncher::activateDesktopEntry(QStringLiteral("org.quelp.Plain")));
    EXPECT_FALSE(XdgAppLauncher::activateDesktopEntry(QStringLiteral("org.quelp.Missing")));
}

} // namespace
