// The connector behind the real local server: a Chrome add-on played by the `ws` package says
// hello over WebSocket, and the hello finishes the pending connection.
#include "Quelp/alerts/AlertSignals.h"
#include "Quelp/browsers/BrowserConnector.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "Quelp/server/HelloListener.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Prefs.h"
#include "tests/support/ProgramPrefs.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestNetwork.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct RecordingAlerts : AlertSignals {
    void handleClaudeCode(const ClaudeCodeSignal &) override { ++claudeCode; }
    void handleBrowser(const BrowserEvent &) override { ++events; }
    void handleDesktop(const DesktopObservation &) override { ++desktop; }
    int claudeCode = 0;
    int events = 0;
    int desktop = 0;
};

// Notes each hello on its way to the browser connector.
struct HandedOn : HelloListener {
    explicit HandedOn(HelloListener &connector) : next(connector) {}
    void helloArrived(const QString &browser, const BrowserHello &hello) override {
        hellos << browser;
        next.helloArrived(browser, hello);
    }
    HelloListener &next;
    QStringList hellos;
};

// A Chrome add-on: connects, says hello, prints each message it gets, stays until stdin ends.
const char *addon = R"JS(
const WebSocket = require(process.env.WS_MODULE);
const ws = new WebSocket('ws://127.0.0.1:' + process.env.WS_PORT,
                         { headers: { Origin: 'chrome-extension://' + 'a'.repeat(32) } });
ws.on('open', () => ws.send(JSON.stringify({ type: 'hello', browser: 'chrome', siteAccess: true,
                                             aiTabs: 0, aiTabsWorking: 0, tabs: [] })));
ws.on('message', (data) => console.log(String(data)));
ws.on('error', (e) => { console.error(String(e)); process.exit(1); });
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
)JS";

} // namespace

TEST(BrowserWire, AHelloOverTheRealServerFinishesAPendingChromeConnection) {
    const quint16 wsPort = TestEnv::freePort();
    // The connector reads the server and the server hands hellos to the connector.
    std::unique_ptr<LocalServer> owned;

    FakeLauncher launcher;
    launcher.installed.insert(
        QStringLiteral("com.google.Chrome"),
        {QStringLiteral("/usr/share/applications/google-chrome.desktop"), {}});
    QList<std::pair<QString, QString>> notices;
    int storeOpened = 0;
    BrowserConnector::Services services;
    services.launcher = &launcher;
    services.openChromeWebStore = [&] { ++storeOpened; };
    services.hellos = [&] { return owned->browserHellos(); };
    services.connected = [&] { return owned->connectedBrowsers(); };
    services.pasteGuardEnabled = [] { return true; };
    services.postInfo = [&](const QString &t, const QString &b) { notices.append({t, b}); };
    BrowserConnector connector(std::move(services));
    RecordingAlerts alerts;
    HandedOn handedOn(connector);
    LocalServer::Services serverServices;
    serverServices.alerts = &alerts;
    serverServices.hellos = &handedOn;
    serverServices.prefs = &programPrefs();
    serverServices.origins = {std::nullopt, true};
    serverServices.network = &testNetwork();
    owned = std::make_unique<LocalServer>(TestEnv::freePort(), wsPort, serverServices);
    LocalServer &server = *owned;
    server.start();
    ASSERT_TRUE(TestEnv::waitFor([&] { return server.wsListening(); }));

    connector.connect(BrowserKind::chrome); // a test build: the folder flow
    EXPECT_EQ(storeOpened, 1);
    ASSERT_TRUE(connector.pending().contains(QStringLiteral("chrome")));

    QProcess node;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WS_PORT"), QString::number(wsPort));
    env.insert(QStringLiteral("WS_MODULE"),
               TestEnv::sourceDir() + QStringLiteral("/tests/node/node_modules/ws"));
    node.setProcessEnvironment(env);
    node.start(QStringLiteral("node"), {QStringLiteral("-e"), QString::fromUtf8(addon)});
    ASSERT_TRUE(node.waitForStarted());
    ASSERT_TRUE(TestEnv::waitFor([&] { return connector.pending().isEmpty(); }, 10000))
        << node.readAllStandardError().toStdString();
    EXPECT_EQ(handedOn.hellos, QStringList{QStringLiteral("chrome")});
    // A hello is for the connector alone; the alert pipeline hears nothing of it.
    EXPECT_EQ(alerts.claudeCode + alerts.events + alerts.desktop, 0);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].first, QStringLiteral("Chrome is connected"));
    // No AI tab was open: Claude's site opens in Chrome.
    ASSERT_EQ(launcher.launched.size(), 1);
    EXPECT_EQ(launcher.launched[0].open, QStringList{QStringLiteral("https://claude.ai/")});

    // Connecting again while that add-on is connected finishes at once.
    connector.connect(BrowserKind::chrome);
    EXPECT_TRUE(connector.pending().isEmpty());
    EXPECT_EQ(notices.size(), 2);

    node.closeWriteChannel();
    EXPECT_TRUE(node.waitForFinished(5000));
}
