#include "Quelp/shell/PlatformServices.h"

#include "Quelp/platform/accessibility/AtspiTree.h"
#include "Quelp/platform/appearance/PortalAppearance.h"
#include "Quelp/platform/autostart/XdgAutostart.h"
#include "Quelp/platform/desktopsettings/XdgDesktopSettings.h"
#include "Quelp/platform/display/LinuxDisplayProbe.h"
#include "Quelp/platform/frontapp/EwmhFrontApp.h"
#include "Quelp/platform/idle/IdleSources.h"
#include "Quelp/platform/idle/MutterIdleTime.h"
#include "Quelp/platform/idle/WaylandIdleModule.h"
#include "Quelp/platform/idle/XScreenSaverIdleTime.h"
#include "Quelp/platform/install/InstallLayout.h"
#include "Quelp/platform/keyboard/X11KeyGrabber.h"
#include "Quelp/platform/keyboard/X11PasteKeyTap.h"
#include "Quelp/platform/keyboard/XTestKeyInjector.h"
#include "Quelp/platform/network/LoadedNetwork.h"
#include "Quelp/platform/notifications/FreedesktopNotifier.h"
#include "Quelp/platform/processes/ProcProcessTable.h"
#include "Quelp/platform/remotedesktop/PortalRemoteKeys.h"
#include "Quelp/platform/remotedesktop/WlPasteClipboard.h"
#include "Quelp/platform/safari/NoSafari.h"
#include "Quelp/platform/secrets/LoadedSecrets.h"
#include "Quelp/platform/session/LinuxSessionLink.h"
#include "Quelp/platform/shortcuts/GnomeCustomKeybinding.h"
#include "Quelp/platform/shortcuts/PortalGlobalShortcuts.h"
#include "Quelp/platform/sound/LoadedSoundOutput.h"
#include "Quelp/platform/updates/FeedUpdateController.h"
#include "Quelp/platform/windows/EwmhWindows.h"
#include "Quelp/platform/windows/XdgAppLauncher.h"
#include "Quelp/platform/x11/X11Connection.h"
#include "Quelp/shell/DisplayFallback.h"

#include <QCoreApplication>

#ifndef QUELP_VERSION
#define QUELP_VERSION "0"
#endif

std::unique_ptr<DisplayProbe> PlatformServices::makeDisplayProbe() {
    return std::make_unique<LinuxDisplayProbe>();
}

std::unique_ptr<SafariExtensions> PlatformServices::makeSafari() {
    return std::make_unique<NoSafari>();
}

namespace {

// The X server's own count where it has one (not under Xwayland), else GNOME Shell's idle
// monitor, else the compositor's idle protocol (KWin); unknown when none answers.
std::unique_ptr<IdleTime> makeIdleTime(X11Connection &x11) {
    std::vector<std::unique_ptr<IdleTime>> sources;
    auto screenSaver = std::make_unique<XScreenSaverIdleTime>(x11);
    if (screenSaver->available())
        sources.push_back(std::move(screenSaver));
    sources.push_back(std::make_unique<MutterIdleTime>());
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) {
        if (auto wayland = WaylandIdleModule::make(QCoreApplication::applicationFilePath()))
            sources.push_back(std::move(wayland));
    }
    return std::make_unique<IdleSources>(std::move(sources));
}

} // namespace

std::unique_ptr<PlatformServices>
PlatformServices::linuxDesktop(std::unique_ptr<DisplayProbe> display,
                               std::unique_ptr<Network> network) {
    if (!display)
        display = makeDisplayProbe();
    const DesktopSession session = DisplayFallback::sessionFromEnvironment(*display);
    return linuxDesktop(std::move(display), session, std::move(network));
}

std::unique_ptr<PlatformServices>
PlatformServices::linuxDesktop(std::unique_ptr<DisplayProbe> display, const DesktopSession &session,
                               std::unique_ptr<Network> network) {
    Parts parts;
    parts.desktopSession = session;
    // The probe's connection, when it opened one, serves the program's X layers.
    if (auto *probe = dynamic_cast<LinuxDisplayProbe *>(display.get()))
        parts.x11 = probe->takeConnection();
    if (!parts.x11)
        parts.x11 = std::make_unique<X11Connection>();
    parts.notifier = std::make_unique<FreedesktopNotifier>();
    parts.sound = std::make_unique<LoadedSoundOutput>(
        LoadedSoundOutput::besideProgram(QCoreApplication::applicationFilePath()));
    parts.idle = makeIdleTime(*parts.x11);
    parts.frontApp = std::make_unique<EwmhFrontApp>(*parts.x11);
    parts.windows = std::make_unique<EwmhWindows>(*parts.x11);
    parts.launcher = std::make_unique<XdgAppLauncher>();
    parts.processes = std::make_unique<ProcProcessTable>();
    parts.accessibility = std::make_unique<AtspiTree>();
    parts.safari = makeSafari();
    parts.secrets = std::make_unique<LoadedSecrets>(
        LoadedSecrets::besideProgram(QCoreApplication::applicationFilePath()));
    // An installed program outlives the build folder it may have been started from.
    parts.loginItem = std::make_unique<XdgAutostart>(InstallLayout::programToStart());
    parts.display = display ? std::move(display) : makeDisplayProbe();
    parts.session = std::make_unique<LinuxSessionLink>();
    parts.appearance = std::make_unique<PortalAppearance>(parts.x11.get());
    parts.desktopSettings = std::make_unique<XdgDesktopSettings>(
        Desktop::kindFrom(qEnvironmentVariable("XDG_CURRENT_DESKTOP")));
    parts.network = network ? std::move(network)
                            : std::make_unique<LoadedNetwork>(LoadedNetwork::besideProgram(
                                  QCoreApplication::applicationFilePath()));
    parts.updateControllers = [network = parts.network.get()](const QUrl &feed, const QString &key,
                                                              UpdateDelegate *delegate) {
        return std::make_unique<FeedUpdateController>(
            feed, key.toLatin1(), QStringLiteral(QUELP_VERSION), delegate, network->http());
    };
    parts.keyGrabber = std::make_unique<X11KeyGrabber>();
    parts.keyInjector = std::make_unique<XTestKeyInjector>(*parts.x11);
    parts.pasteKeyTap = std::make_unique<X11PasteKeyTap>();
    // GNOME on Wayland gives apps no global shortcut, but runs a command on a shortcut of its own.
    // KDE Plasma offers the GlobalShortcuts portal.
    if (session.gnomeWayland())
        parts.desktopShortcut =
            std::make_unique<GnomeCustomKeybinding>(InstallLayout::programToStart());
    else if (session.wayland())
        parts.desktopShortcut = std::make_unique<PortalGlobalShortcuts>();
    // Native Wayland windows get the paste key through the desktop's remote control. On KDE
    // Plasma they did not see text set on the X side, so what they read is checked first; on
    // GNOME they read the X clipboard (and wl-paste would take the keyboard to read it).
    if (session.wayland())
        parts.nativeKeys = std::make_unique<PortalRemoteKeys>();
    if (session.kdeWayland())
        parts.nativeClipboard = std::make_unique<WlPasteClipboard>();
    X11Connection *x11 = parts.x11.get();
    parts.currentKeymap = [x11] { return Keymap::fromServer(x11->display()); };
    return fromParts(std::move(parts));
}

std::unique_ptr<PlatformServices> PlatformServices::fromParts(Parts parts) {
    return std::unique_ptr<PlatformServices>(new PlatformServices(std::move(parts)));
}

PlatformServices::PlatformServices(Parts parts) : m_parts(std::move(parts)) {
    Q_ASSERT(m_parts.notifier && m_parts.sound && m_parts.idle && m_parts.frontApp &&
             m_parts.windows && m_parts.launcher && m_parts.processes && m_parts.accessibility &&
             m_parts.safari && m_parts.secrets && m_parts.loginItem && m_parts.display &&
             m_parts.appearance && m_parts.desktopSettings && m_parts.network &&
             m_parts.updateControllers && m_parts.keyGrabber && m_parts.keyInjector &&
             m_parts.pasteKeyTap);
}

// The layers over the X connection go before it: members are destroyed in reverse order, and
// `x11` is declared first.
PlatformServices::~PlatformServices() = default;
