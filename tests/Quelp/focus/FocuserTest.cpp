// Every form of the focus dictionary acted on over stand-in windows and applications, the
// activation re-check, the click record, and the walk from a hook's process to its terminal.
#include "WimbleCore/alerts/AlertFocus.h"
#include "tests/Quelp/focus/FocusFixture.h"

#include <QDir>

namespace {

const QString chrome = QStringLiteral("com.google.Chrome");
const QString terminal = QStringLiteral("com.apple.Terminal");
const QString vscode = QStringLiteral("com.microsoft.VSCode");

QVariantMap browserFocus(std::optional<QString> browser, qint64 tab, qint64 window = 2) {
    QVariantMap focus{{QStringLiteral("type"), QStringLiteral("browser")},
                      {QStringLiteral("tabId"), tab},
                      {QStringLiteral("windowId"), window}};
    if (browser)
        focus.insert(QStringLiteral("browser"), *browser);
    return focus;
}

QVariantMap claudeFocus(const QVariantMap &extra) {
    QVariantMap focus{{QStringLiteral("type"), QStringLiteral("claudeCode")},
                      {QStringLiteral("cwd"), QString()}};
    focus.insert(extra);
    return focus;
}

} // namespace

TEST_F(FocusTest, BrowserAlertsSendTheTabMessageToTheRightAddOnAndActivateTheBrowser) {
    windows.add(10, 100, QStringLiteral("chrome"), QStringLiteral("Claude - Google Chrome"));
    windows.add(20, 200, QStringLiteral("xterm"));
    windows.active = 20;

    focuser->focus(browserFocus(QStringLiteral("chrome"), -1));
    EXPECT_TRUE(browserTabs.isEmpty());
    EXPECT_TRUE(safariTabs.isEmpty());
    EXPECT_EQ(windows.activations, QList<quint64>{10});

    focuser->focus(browserFocus(QStringLiteral("safari"), 5, 3));
    ASSERT_EQ(safariTabs.size(), 1);
    EXPECT_EQ(safariTabs[0], (std::pair<qint64, qint64>{5, 3}));
    // There is no Safari window here, and none installed: nothing more happens.
    EXPECT_EQ(windows.activations.size(), 1);
    EXPECT_TRUE(launcher.launched.isEmpty());

    // Any browser value but "safari" goes to the local server's sockets of that value, and
    // Chrome comes forward.
    focuser->focus(browserFocus(QStringLiteral("edge"), 7));
    ASSERT_EQ(browserTabs.size(), 1);
    EXPECT_EQ(browserTabs[0].tab, 7);
    EXPECT_EQ(browserTabs[0].browser, QStringLiteral("edge"));
    focuser->focus(browserFocus(std::nullopt, 0));
    ASSERT_EQ(browserTabs.size(), 2);
    EXPECT_EQ(browserTabs[1].browser, QStringLiteral("chrome"));
    EXPECT_EQ(windows.activations, (QList<quint64>{10, 10, 10}));
}

TEST_F(FocusTest, ActivateChecksAgainOnceAndStartsAnApplicationWithoutWindows) {
    windows.add(10, 100, QStringLiteral("chrome"));
    windows.add(20, 200, QStringLiteral("xterm"));
    windows.active = 20;

    // It comes to the front at once: the re-check leaves it alone.
    focuser->activate(chrome);
    runPending(Focuser::recheckMs);
    EXPECT_EQ(windows.activations, QList<quint64>{10});

    // A window manager that did not follow gets asked once more, and only once.
    windows.active = 20;
    windows.activationsIgnored = true;
    focuser->activate(chrome);
    runPending(Focuser::recheckMs);
    EXPECT_EQ(windows.activations, (QList<quint64>{10, 10, 10}));
    EXPECT_TRUE(pending.isEmpty());

    // Not running: started; not installed either: nothing.
    launcher.installed.insert(vscode, {QStringLiteral("/usr/share/applications/code.desktop"), {}});
    focuser->activate(vscode);
    ASSERT_EQ(launcher.launched.size(), 1);
    EXPECT_EQ(launcher.launched[0].appID, vscode);
    EXPECT_TRUE(launcher.launched[0].open.isEmpty());
    focuser->activate(QStringLiteral("com.openai.chat"));
    EXPECT_EQ(launcher.launched.size(), 1);
}

TEST_F(FocusTest, ActivatePrefersTheApplicationsActiveWindowElseItsTopmost) {
    windows.add(10, 100, QStringLiteral("chrome"));
    windows.add(11, 100, QStringLiteral("chrome"));
    windows.add(20, 200, QStringLiteral("xterm"));
    windows.active = 20;
    focuser->activate(chrome);
    EXPECT_EQ(windows.activations, QList<quint64>{11});
    windows.active = 10;
    focuser->activate(chrome);
    EXPECT_EQ(windows.activations.last(), 10u);
}

TEST_F(FocusTest, AppAlertsActivateAndRaiseTheWindowWhoseTitleHoldsTheChatName) {
    windows.add(30, 300, QStringLiteral("claude-desktop"), QStringLiteral("Claude - Trip plans"));
    windows.add(31, 300, QStringLiteral("claude-desktop"), QStringLiteral("Claude - Budget 2025"));
    windows.add(20, 200, QStringLiteral("xterm"));
    windows.active = 20;
    const QVariantMap focus{
        {QStringLiteral("type"), QStringLiteral("app")},
        {QStringLiteral("bundleID"), QStringLiteral("com.anthropic.claudefordesktop")},
        {QStringLiteral("windowTitle"), QStringLiteral("Trip")}};
    focuser->focus(focus);
    // Activated (its topmost window), then the window holding "Trip" raised.
    EXPECT_EQ(windows.activations, (QList<quint64>{31, 30}));

    windows.activations.clear();
    focuser->raiseWindow(QStringLiteral("com.anthropic.claudefordesktop"), QStringLiteral("trip"));
    focuser->raiseWindow(QStringLiteral("com.anthropic.claudefordesktop"), QString());
    EXPECT_TRUE(windows.activations.isEmpty()); // no match (case counts), and no title

    // Without a bundle identifier nothing is focused; the click is still recorded.
    focuser->focus({{QStringLiteral("type"), QStringLiteral("app")}});
    EXPECT_TRUE(windows.activations.isEmpty());
    runPending(Focuser::clickResultMs);
    EXPECT_EQ(clicks.size(), 2);
}

TEST_F(FocusTest, QuelpNoticesOpenTheirSettingsPage) {
    focuser->focus({{QStringLiteral("type"), QStringLiteral("quelp")},
                    {QStringLiteral("tab"), QStringLiteral("usage")}});
    focuser->focus({{QStringLiteral("type"), QStringLiteral("quelp")},
                    {QStringLiteral("tab"), QStringLiteral("nonsense")}});
    focuser->focus(
        {{QStringLiteral("type"), QStringLiteral("quelp")}, {QStringLiteral("tab"), qint64(3)}});
    EXPECT_EQ(settings.opened,
              (QList<std::optional<SettingsTab>>{SettingsTab::usage, std::nullopt, std::nullopt}));
}

TEST_F(FocusTest, ClickRecordSaysWhatWasWantedAndWhatIsInFront) {
    windows.add(20, 200, QStringLiteral("xterm"));
    windows.active = 20;
    settings.visible = true;
    focuser->focus(browserFocus(std::nullopt, -1));
    focuser->focus({{QStringLiteral("type"), QStringLiteral("quelp")},
                    {QStringLiteral("tab"), QStringLiteral("alerts")}});
    focuser->focus({});
    focuser->focus(claudeFocus({{QStringLiteral("bundleID"), vscode}}));
    EXPECT_TRUE(clicks.isEmpty()); // a second later, not at once
    runPending(Focuser::clickResultMs);
    ASSERT_EQ(clicks.size(), 4);
    EXPECT_EQ(clicks[0],
              (QVariantMap{{QStringLiteral("type"), QStringLiteral("browser")},
                           {QStringLiteral("wanted"), chrome},
                           {QStringLiteral("frontmost"), terminal},
                           {QStringLiteral("settingsOpen"), true},
                           {QStringLiteral("at"), QStringLiteral("2025-01-31T17:04:09Z")},
                           {QStringLiteral("raised"), QStringLiteral("not installed")}}));
    EXPECT_EQ(clicks[1].value(QStringLiteral("wanted")), QString());
    EXPECT_EQ(clicks[2].value(QStringLiteral("type")), QString());
    EXPECT_EQ(clicks[2].value(QStringLiteral("wanted")), QString());
    EXPECT_EQ(clicks[3].value(QStringLiteral("wanted")), vscode);

    windows.active.reset();
    focuser->focus({});
    runPending(Focuser::clickResultMs);
    EXPECT_EQ(clicks.last().value(QStringLiteral("frontmost")), QString());
    EXPECT_FALSE(clicks.last().contains(QStringLiteral("raised"))) << "nothing to raise";
}

TEST_F(FocusTest, ClickRecordSaysHowTheAppCameForward) {
    const QString claude = QStringLiteral("com.anthropic.claudefordesktop");
    const auto appFocus = [&] {
        return QVariantMap{{QStringLiteral("type"), QStringLiteral("app")},
                           {QStringLiteral("bundleID"), claude}};
    };
    struct Case {
        const char *what;
        std::function<void()> set;
        QString raised;
    };
    const Case cases[] = {
        {"not installed", [] {}, QStringLiteral("not installed")},
        {"installed, no window: started",
         [&] {
             launcher.installed.insert(claude, {QStringLiteral("/x/claude.desktop"), {}});
         },
         QStringLiteral("started")},
        {"a native app reached through its D-Bus activation",
         [&] { launcher.activatable << claude; }, QStringLiteral("activated")},
        {"its X window", [&] { windows.add(31, 310, QStringLiteral("claude-desktop")); },
         QStringLiteral("window")},
    };
    for (const Case &c : cases) {
        c.set();
        focuser->focus(appFocus());
        runPending(Focuser::clickResultMs);
        ASSERT_FALSE(clicks.isEmpty());
        EXPECT_EQ(clicks.last().value(QStringLiteral("raised")).toString(), c.raised) << c.what;
    }
    EXPECT_EQ(launcher.activated, QStringList{claude});
}

TEST_F(FocusTest, ClickRecordSaysUnknownWhenANativeWindowMayBeInFront) {
    FakeFrontApp native;
    native.info = FrontAppInfo{};
    native.info->unknown = true;
    Focuser::Services services;
    services.windows = &windows;
    services.frontApp = &native;
    std::optional<QVariantMap> record;
    services.clickResult = [&](const QVariantMap &done) { record = done; };
    services.later = [this](int delayMs, std::function<void()> job) {
        pending.append({delayMs, std::move(job)});
    };
    Focuser withNative(std::move(services));
    withNative.focus({});
    runPending(Focuser::clickResultMs);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->value(QStringLiteral("frontmost")), QStringLiteral("unknown"));
}

TEST_F(FocusTest, ClaudeCodeRaisesTheWindowOfTheTerminalThatShowsItsDevice) {
    const QString pts = QStringLiteral("/dev/pts/4");
    // xterm (no terminal of its own here) -> bash on pts/4 -> claude; gedit started from that
    // shell has windows of its own but is on the device itself, so it is not the terminal.
    processes.add(500, 1, {QStringLiteral("xterm")});
    processes.add(501, 500, {QStringLiteral("bash")}, pts);
    processes.add(502, 501, {QStringLiteral("claude")}, pts);
    processes.add(503, 501, {QStringLiteral("gedit")}, pts);
    windows.add(50, 500, QStringLiteral("xterm"), QStringLiteral("bash"));
    windows.add(53, 503, QStringLiteral("gedit"), QStringLiteral("notes"));
    windows.add(60, 600, QStringLiteral("xterm"), QStringLiteral("other"));
    windows.active = 60;

    // Host from TERM_PROGRAM when the walk found none; every terminal host is reached alike.
    focuser->focus(claudeFocus({{QStringLiteral("termProgram"), QStringLiteral("iTerm.app")},
                                {QStringLiteral("tty"), pts}}));
    EXPECT_EQ(windows.activations, QList<quint64>{50});
    runPending(Focuser::recheckMs);
    EXPECT_EQ(windows.activations, QList<quint64>{50}); // it is in front

    // Unknown TERM_PROGRAM, no terminal window for the device: the system terminal instead.
    windows.activations.clear();
    windows.active = 60;
    focuser->focus(claudeFocus({{QStringLiteral("termProgram"), QStringLiteral("Nonesuch")},
                                {QStringLiteral("tty"), QStringLiteral("/dev/pts/9")}}));
    EXPECT_EQ(windows.activations, QList<quint64>{60}); // the topmost xterm
    // An empty device: only the terminal application comes forward.
    windows.activations.clear();
    focuser->focus(claudeFocus({{QStringLiteral("termProgram"), QStringLiteral("Nonesuch")}}));
    EXPECT_EQ(windows.activations, QList<quint64>{60});

    // The terminal's process from the hook is used when no process of the device is left.
    EXPECT_EQ(focuser->terminalWindow(QStringLiteral("/dev/pts/9"), 500),
              std::optional<quint64>(50));
}

TEST_F(FocusTest, EditorsOpenOnlyARealProjectFolder) {
    launcher.installed.insert(vscode, {QStringLiteral("/usr/share/applications/code.desktop"), {}});
    const QString project = TestEnv::home() + QStringLiteral("/projects/demo app");
    ASSERT_TRUE(QDir().mkpath(project));

    focuser->focus(claudeFocus({{QStringLiteral("bundleID"), vscode},
                                {QStringLiteral("cwd"), project + QStringLiteral("/")}}));
    ASSERT_EQ(launcher.launched.size(), 1);
    EXPECT_EQ(launcher.launched[0].appID, vscode);
    EXPECT_EQ(launcher.launched[0].open, QStringList{project});

    // From TERM_PROGRAM alone, too.
    focuser->focus(claudeFocus({{QStringLiteral("termProgram"), QStringLiteral("vscode")},
                                {QStringLiteral("cwd"), project}}));
    EXPECT_EQ(launcher.launched.size(), 2);

    // An empty, missing, relative or non-folder path is never handed over: the editor is only
    // activated (here: started, as it has no window).
    const QString file = TestEnv::home() + QStringLiteral("/notes.txt");
    QFile(file).open(QIODevice::WriteOnly);
    for (const QString &cwd : {QString(), project + QStringLiteral("/missing"),
                               QStringLiteral("--new-window"), QStringLiteral("projects"), file}) {
        launcher.launched.clear();
        focuser->focus(
            claudeFocus({{QStringLiteral("bundleID"), vscode}, {QStringLiteral("cwd"), cwd}}));
        ASSERT_EQ(launcher.launched.size(), 1) << cwd.toStdString();
        EXPECT_TRUE(launcher.launched[0].open.isEmpty()) << cwd.toStdString();
    }

    // Not installed: nothing opens.
    launcher.installed.clear();
    launcher.launched.clear();
    focuser->focus(
        claudeFocus({{QStringLiteral("bundleID"), vscode}, {QStringLiteral("cwd"), project}}));
    EXPECT_TRUE(launcher.launched.isEmpty());
}

TEST_F(FocusTest, UnknownTypesFocusNothing) {
    windows.add(10, 100, QStringLiteral("chrome"));
    for (const QVariantMap &focus :
         {QVariantMap{}, QVariantMap{{QStringLiteral("type"), QStringLiteral("Browser")}},
          QVariantMap{{QStringLiteral("type"), qint64(1)}}})
        focuser->focus(focus);
    EXPECT_TRUE(windows.activations.isEmpty());
    EXPECT_TRUE(launcher.launched.isEmpty());
    runPending(Focuser::clickResultMs);
    EXPECT_EQ(clicks.size(), 3);
}

TEST_F(FocusTest, TerminalTargetWalksUpToTheWindowOwner) {
    processes.add(900, 1, {QStringLiteral("gnome-terminal-server")});
    processes.add(901, 900, {QStringLiteral("bash")}, QStringLiteral("/dev/pts/2"));
    processes.add(902, 901, {QStringLiteral("claude")}, QStringLiteral("/dev/pts/2"));
    processes.add(903, 902, {QStringLiteral("sh")});
    windows.add(90, 900, QStringLiteral("gnome-terminal-server"));

    // The nearest device, although the application is found three parents higher.
    const auto target = focuser->terminalTarget(903, QStringLiteral("vscode"));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->bundleID, terminal);
    EXPECT_EQ(target->pid, 900);
    EXPECT_EQ(target->tty, QStringLiteral("/dev/pts/2"));

    // A window of a program we do not know ends the walk too: it goes by its own name.
    windows.windows[0].executable = QStringLiteral("someterm");
    const auto unknown = focuser->terminalTarget(903, QStringLiteral("WezTerm"));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->bundleID, QStringLiteral("someterm"));
    EXPECT_EQ(unknown->pid, 900);
    EXPECT_EQ(unknown->tty, QStringLiteral("/dev/pts/2"));

    // No window on the walk: the table decides.
    windows.windows.clear();
    const auto fromTable = focuser->terminalTarget(903, QStringLiteral("WezTerm"));
    ASSERT_TRUE(fromTable);
    EXPECT_EQ(fromTable->bundleID, QStringLiteral("com.github.wez.wezterm"));
    EXPECT_EQ(fromTable->pid, 0);
    EXPECT_EQ(fromTable->tty, QStringLiteral("/dev/pts/2"));
    EXPECT_FALSE(focuser->terminalTarget(903, QStringLiteral("wezterm"))); // exact keys
}

TEST_F(FocusTest, ATerminalNotInOurTableIsFoundByItsWindowAndNothingIsStarted) {
    // gnome-terminal -> bash -> kitty (started from that shell) -> zsh on pts/7 -> claude. The
    // system terminal is installed and has a window of its own in front.
    launcher.installed.insert(terminal,
                              {QStringLiteral("/usr/share/applications/xterm.desktop"), {}});
    const QString pts = QStringLiteral("/dev/pts/7");
    processes.add(700, 1, {QStringLiteral("gnome-terminal-server")});
    processes.add(701, 700, {QStringLiteral("bash")}, QStringLiteral("/dev/pts/1"));
    processes.add(702, 701, {QStringLiteral("kitty")}, QStringLiteral("/dev/pts/1"));
    processes.add(703, 702, {QStringLiteral("zsh")}, pts);
    processes.add(704, 703, {QStringLiteral("claude")}, pts);
    windows.add(70, 700, QStringLiteral("gnome-terminal-server"), QStringLiteral("bash"));
    windows.add(72, 702, QStringLiteral("kitty"), QStringLiteral("claude"),
                {QStringLiteral("kitty"), QStringLiteral("kitty")});
    windows.add(80, 800, QStringLiteral("notes"), QStringLiteral("notes"));
    windows.active = 80;

    const auto target = focuser->terminalTarget(704, QString());
    ASSERT_TRUE(target);
    EXPECT_EQ(target->bundleID, QStringLiteral("kitty"));
    EXPECT_EQ(target->pid, 702);
    EXPECT_EQ(target->tty, pts);

    const AlertFocus focus = AlertFocus::claudeCode(
        QString(), QString(), AlertFocus::TerminalHost{target->bundleID, target->pid, target->tty});
    focuser->focus(focus.values());
    EXPECT_EQ(windows.activations, QList<quint64>{72});
    runPending(Focuser::recheckMs);
    EXPECT_EQ(windows.activations, QList<quint64>{72}) << "it is in front";
    runPending(Focuser::clickResultMs);
    EXPECT_EQ(clicks.last().value(QStringLiteral("wanted")), QStringLiteral("kitty"));

    // Another kitty window when the session's is gone; nothing at all when kitty is gone too.
    windows.windows.removeIf([](const ClientWindow &w) { return w.id == 72; });
    windows.add(73, 705, QStringLiteral("kitty"), QStringLiteral("other"),
                {QStringLiteral("kitty"), QStringLiteral("kitty")});
    windows.active = 80;
    windows.activations.clear();
    focuser->focus(focus.values());
    EXPECT_EQ(windows.activations, QList<quint64>{73});
    windows.windows.removeIf([](const ClientWindow &w) { return w.id == 73; });
    windows.activations.clear();
    focuser->focus(focus.values());
    EXPECT_TRUE(windows.activations.isEmpty());
    EXPECT_TRUE(launcher.launched.isEmpty()) << "no terminal is started for an unknown one";

    // Names that windows give: the class, else the instance, else the executable; never one
    // of our own identifiers.
    EXPECT_EQ(AppIdentifiers::forWindow(QStringLiteral("alacritty"),
                                        {QStringLiteral("Alacritty"), QStringLiteral("Alacritty")}),
              QStringLiteral("Alacritty"));
    EXPECT_EQ(AppIdentifiers::forWindow(QString(), {QStringLiteral("foot"), QString()}),
              QStringLiteral("foot"));
    EXPECT_EQ(AppIdentifiers::forWindow(QStringLiteral("st"), {}), QStringLiteral("st"));
    EXPECT_EQ(AppIdentifiers::forWindow(QStringLiteral("xterm"), {}), terminal);
    EXPECT_EQ(AppIdentifiers::forWindow(QStringLiteral("fake"), {chrome}), std::nullopt);
    EXPECT_EQ(AppIdentifiers::forWindow(QString(), {}), std::nullopt);
}

TEST_F(FocusTest, TerminalTargetStopsAtFortyProcessesAndNeverReadsForPidsBelowTwo) {
    // A chain of 45 processes; the window's owner is the last one, past the limit.
    for (qint32 pid = 1000; pid < 1045; ++pid)
        processes.add(pid, pid == 1044 ? 1 : pid + 1, {QStringLiteral("p")});
    windows.add(70, 1044, QStringLiteral("xterm"));
    const auto target = focuser->terminalTarget(1000, QStringLiteral("Hyper"));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->bundleID, QStringLiteral("co.zeit.hyper"));
    EXPECT_EQ(target->pid, 0);
    EXPECT_EQ(processes.reads, Focuser::walkLimit);
    // One step closer and the owner is within reach.
    EXPECT_EQ(focuser->terminalTarget(1005, QStringLiteral("Hyper"))->bundleID, terminal);

    processes.reads = 0;
    EXPECT_EQ(focuser->terminalTarget(1, QStringLiteral("ghostty"))->bundleID,
              QStringLiteral("com.mitchellh.ghostty"));
    EXPECT_FALSE(focuser->terminalTarget(0, QStringLiteral("xterm")));
    EXPECT_EQ(processes.reads, 0);
    // A process that is gone ends the walk at once.
    EXPECT_FALSE(focuser->terminalTarget(4242, QString()));
}
