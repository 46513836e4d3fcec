// A window of kit pieces for the accessibility test: two status dots, the text-size picker, the
// accessibility explainer and the links. Prints "ready" once shown; ends on "quit" or when its
// standard input closes.
#include "Quelp/look/AccessibilityExplainer.h"
#include "Quelp/look/HeadingLabel.h"
#include "Quelp/look/LegalLinks.h"
#include "Quelp/look/LookKit.h"
#include "Quelp/look/StatusDot.h"
#include "Quelp/look/TextSizePicker.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/platform/appearance/FakeAppearance.h"
#include "Quelp/platform/desktopsettings/FakeDesktopSettings.h"
#include "Quelp/settings/Prefs.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <cstdio>
#include <unistd.h>

// Shows one window of widgets built over fake desktop state, then runs the Qt event loop until it
// is told to stop. The objects the widgets refer to are declared before the root, so they are
// destroyed after it. Standard output and input carry the handshake with the parent process:
// "ready" goes out once the loop runs, and "quit", end of input or a read error ends it.
int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QSettings settings(QDir::tempPath() + QStringLiteral("/quelp-kit-a11y.ini"),
                       QSettings::IniFormat);
    Prefs prefs(settings);
    FakeAppearance desktop;
    LookKit kit(prefs, desktop);
    FakeDesktopSettings desktopSettings(DesktopKind::gnome);
    const DesktopSettingsGuide guide(DesktopKind::gnome, QStringLiteral("Accessibility"));

    WBRoot root(kit, [&] {
        auto *box = new QWidget;
        auto *column = new QVBoxLayout(box);
        auto *heading = new HeadingLabel(QStringLiteral("How much I've used"));
        column->addWidget(heading);
        column->addWidget(new StatusDot(true, QStringLiteral("Permission given")));
        column->addWidget(new StatusDot(false, QStringLiteral("Not switched on yet")));
        column->addWidget(new TextSizePicker(prefs));
        // The trust callback reports false each time, so the explainer is shown for a permission
        // not yet given.
        column->addWidget(new AccessibilityExplainer(
            guide, [] { return false; }, desktopSettings));
        // The host of this address ends up in the link's hint, which the accessibility test
        // compares. The second callback does nothing, so following a link starts no browser.
        column->addWidget(new LegalLinks(
            [](const QString &) -> std::optional<QString> {
                return QStringLiteral("https://quelp.example/page");
            },
            [](const QUrl &) {}));
        return box;
    });
    root.setWindowTitle(QStringLiteral("Quelp kit"));
    root.resize(480, 600);
    root.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // read() gives 0 when the parent closes the pipe and -1 on failure; quitting on both keeps
        // this window from outliving a parent that has gone.
        if (got <= 0 || QByteArray(buffer, int(got)).contains("quit"))
            QCoreApplication::quit();
    });
    QMetaObject::invokeMethod(
        &root,
        [] {
            std::fputs("ready\n", stdout);
            // Output to a pipe is held back in a buffer, so without the flush the waiting parent
            // would not see the line.
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
    return app.exec();
}
