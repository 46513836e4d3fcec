#include "Quelp/shell/AppEntry.h"

#include "Quelp/platform/display/DisplayProbe.h"
#include "Quelp/platform/safari/SafariExtensions.h"
#include "Quelp/settings/SelfTestRun.h"
#include "Quelp/shell/AppDelegate.h"
#include "Quelp/shell/DisplayFallback.h"
#include "Quelp/shell/PlatformServices.h"
#include "Quelp/shell/SafariAddonCheck.h"
#include "Quelp/shell/SingleInstance.h"
#include "Quelp/shell/Switches.h"
#include "Quelp/shell/TerminationSignals.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/RoadTrace.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <optional>

namespace {

void print(std::FILE *stream, const QString &text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// --help, --version and a mistaken command line are answered before anything starts; the
// exit status, or nothing when the program goes on.
std::optional<int> answerCommandLine(const QStringList &arguments) {
    if (Switches::wantsHelp(arguments)) {
        print(stdout, Switches::usage());
        return 0;
    }
    if (Switches::wantsVersion(arguments)) {
        print(stdout, Switches::versionText());
        return 0;
    }
    if (const std::optional<QString> mistake = Switches::mistake(arguments)) {
        print(stderr,
              QStringLiteral("quelp: ") + *mistake + QStringLiteral("\n\n") + Switches::usage());
        return 2;
    }
    return std::nullopt;
}

// --quick-paste and --settings: the running Quelp does the work; this start only hands the
// request over, without a display or any service, and ends at once.
int handOver(InstanceRequest request, int argc, char **argv) {
    QCoreApplication core(argc, argv);
    switch (SingleInstance::ask(request)) {
    case SingleInstance::Delivery::delivered:
        return 0;
    case SingleInstance::Delivery::notRunning:
        print(stderr, QString::fromLatin1(Switches::notRunning));
        return 1;
    case SingleInstance::Delivery::noAnswer:
        break;
    }
    print(stderr, QString::fromLatin1(Switches::noAnswer));
    return 1;
}

} // namespace

namespace AppEntry {

int run(int argc, char **argv) {
    RoadTrace::mark("start-entry");
    const QStringList arguments = SelfTestRun::processArguments();
    if (const std::optional<int> status = answerCommandLine(arguments))
        return *status;
    if (Switches::wantsSafariAddonState(arguments))
        return SafariAddonCheck::answerSwitch(*PlatformServices::makeSafari());
    if (const std::optional<InstanceRequest> request = Switches::request(arguments))
        return handOver(*request, argc, argv);

    std::unique_ptr<DisplayProbe> display = PlatformServices::makeDisplayProbe();
    // Read before the platform is settled, which may set QT_QPA_PLATFORM itself.
    const DesktopSession session = DisplayFallback::sessionFromEnvironment(*display);
    DisplayFallback::applyIfNeeded(*display);
    // Quelp's windows are small, and most of their repaints smaller still (a frame of the moving
    // frog is a square of about a hundred pixels). Handing such pictures to the X server through
    // shared memory costs a round trip and a completion event, three wake-ups of the program for
    // every frame; through the socket it costs one. A choice of the user's own stays.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    RoadTrace::mark("start-application");
    Q_ASSERT(QThread::currentThread() == app.thread());
    // The application name is also our windows' class (StartupWMClass in quelp.desktop).
    QApplication::setApplicationName(QStringLiteral("Quelp"));
    QApplication::setDesktopFileName(QStringLiteral("quelp"));
    QApplication::setQuitOnLastWindowClosed(false);

    AppDelegate delegate(arguments, PlatformServices::linuxDesktop(std::move(display), session));
    SingleInstance instance;
    if (Switches::claudeCode(arguments) == Switches::ClaudeCode::none) {
        if (instance.claim() == SingleInstance::Role::second) {
            print(stderr, QStringLiteral("Quelp is already running.\n"));
            return 0;
        }
        QObject::connect(&instance, &SingleInstance::reopened, &delegate,
                         &AppDelegate::applicationShouldHandleReopen);
        QObject::connect(&instance, &SingleInstance::requested, &delegate,
                         &AppDelegate::handleRequest);
    }

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app,
                     &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);
    // For the start-up benchmark: one line as soon as the event loop runs, before start-up.
    if (qEnvironmentVariableIsSet("QUELP_STARTUP_PROBE"))
        QTimer::singleShot(0, &app, [] { Log::line(QStringLiteral("Quelp: event loop running")); });
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}

} // namespace AppEntry
