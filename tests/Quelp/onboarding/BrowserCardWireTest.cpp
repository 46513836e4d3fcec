// The tour's browser card over the real local server and connector: a Chrome add-on played by
// the `ws` package says hello, and the card turns from waiting to connected and lists the tabs.
#include "Quelp/alerts/AlertSignals.h"
#include "Quelp/browsers/BrowserConnector.h"
#include "Quelp/browsers/SafariSupport.h"
#include "Quelp/onboarding/BrowserCardSources.h"
#include "Quelp/onboarding/BrowserConnectCard.h"
#include "Quelp/onboarding/TabProtectionList.h"
#include "Quelp/platform/safari/NoSafari.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "Quelp/server/LocalServer.h"
#include "tests/Quelp/look/LookRig.h"
#include "tests/support/TestNetwork.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Takes what the server passes on about alerts and drops it, so the hello's effect on the card is
// all that is left to see.
struct NoAlerts : AlertSignals {
    void handleClaudeCode(const ClaudeCodeSignal &) override {}
    void handleBrowser(const BrowserEvent &) override {}
    void handleDesktop(const DesktopObservation &) override {}
};

// A title from the page: markup in it is text, and it is too long for one line.
const QString longTitle =
    QStringLiteral("<b>Quarterly</b> numbers for the board, with every region's figures and the "
                   "notes from the last three meetings - ChatGPT");

// Connects, says hello with two AI tabs, stays until stdin ends.
const char *addon = R"JS(
const WebSocket = require(process.env.WS_MODULE);
const ws = new WebSocket('ws://127.0.0.1:' + process.env.WS_PORT,
                         { headers: { Origin: 'chrome-extension://' + 'a'.repeat(32) } });
ws.on('open', () => ws.send(JSON.stringify({ type: 'hello', browser: 'chrome', siteAccess: true,
    aiTabs: 2, aiTabsWorking: 0, tabs: [
      { site: 'claude', title: 'Trip plan - Claude', protected: true, alerts: true },
      { site: 'chatgpt', title: process.env.LONG_TITLE, protected: false } ] })));
ws.on('error', (e) => { console.error(String(e)); process.exit(1); });
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
)JS";

} // namespace

TEST(BrowserCardWire, AChromeHelloOverTheRealServerTurnsTheCardToConnectedWithItsTabs) {
    LookRig rig;
    FakeLauncher launcher;
    // Chrome is listed as installed here, so the launcher's answer doesn't depend on what this
    // computer has.
    launcher.installed.insert(
        QStringLiteral("com.google.Chrome"),
        {QStringLiteral("/usr/share/applications/google-chrome.desktop"), {}});
    NoSafari noSafari;
    SafariSupport safari(SafariSupport::Services{&noSafari, &launcher, {}});

    // The server and the connector need each other: the server is given the connector's address,
    // and the connector's callbacks read the server. The pointer is therefore declared empty
    // first, and the callbacks hold a reference to it.
    std::unique_ptr<LocalServer> server;
    BrowserConnector::Services services;
    services.launcher = &launcher;
    services.openChromeWebStore = [] {};
    // Follows the pointer on each call, so it must not run before the server is made below.
    services.hellos = [&] { return server->browserHellos(); };
    services.connected = [&] { return server->connectedBrowsers(); };
    services.pasteGuardEnabled = [] { return true; };
    services.postInfo = [](const QString &, const QString &) {};
    BrowserConnector connector(std::move(services));
    NoAlerts alerts;
    LocalServer::Services serverServices;
    serverServices.alerts = &alerts;
    serverServices.hellos = &connector;
    serverServices.prefs = &rig.prefs;
    serverServices.origins = {std::nullopt, true};
    serverServices.network = &testNetwork();
    // Kept in a variable because the add-on script has to be told the same port.
    const quint16 wsPort = TestEnv::freePort();
    server = std::make_unique<LocalServer>(TestEnv::freePort(), wsPort, serverServices);
    server->start();
    // The script connects once and exits on an error, without a second try, so the socket must be
    // listening before it starts.
    ASSERT_TRUE(TestEnv::waitFor([&] { return server->wsListening(); }));

    BrowserConnectCard *card = nullptr;
    auto root = rig.root(
        [&] {
            auto *holder = new QWidget;
            auto *column = new QVBoxLayout(holder);
            // Uses the app's own wiring of server, connector and Safari support, where the widget
            // tests fill in the card's sources by hand.
            card = BrowserCards::make(BrowserKind::chrome, false, *server, connector, safari,
                                      launcher, holder);
            column->addWidget(card);
            return holder;
        },
        600);
    EXPECT_EQ(card->model().status, CardStatus::notConnected);
    QPushButton *connect = nullptr;
    // Finds the button by the words the user reads. The check below keeps a changed label from
    // becoming a click on null.
    for (QPushButton *button : card->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Connect Chrome"))
            connect = button;
    ASSERT_TRUE(connect);
    QTest::mouseClick(connect, Qt::LeftButton);
    // The add-on hasn't been started yet, so the waiting state can't pass before it is checked.
    EXPECT_EQ(card->model().statusText, QStringLiteral("Waiting for Chrome\u2026"));

    QProcess node;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The script gets its values through the environment. They need no escaping that way, which
    // matters for the title: it holds an apostrophe and markup.
    env.insert(QStringLiteral("WS_PORT"), QString::number(wsPort));
    env.insert(QStringLiteral("WS_MODULE"),
               TestEnv::sourceDir() + QStringLiteral("/tests/node/node_modules/ws"));
    env.insert(QStringLiteral("LONG_TITLE"), longTitle);
    node.setProcessEnvironment(env);
    node.start(QStringLiteral("node"), {QStringLiteral("-e"), QString::fromUtf8(addon)});
    // Fails here when node can't be started, apart from a failure of the hello itself.
    ASSERT_TRUE(node.waitForStarted());
    // Ten seconds leave room for node to start and for several of the card's 2-second ticks. On
    // failure the script's error output is printed, since that is where it reports a refused
    // connection.
    ASSERT_TRUE(
        TestEnv::waitFor([&] { return card->model().status == CardStatus::connected; }, 10000))
        << node.readAllStandardError().toStdString();
    EXPECT_EQ(card->model().statusText, QStringLiteral("Connected"));

    screenshot(root.get(), QStringLiteral("tour-browser-card-connected-over-the-server"));
    const TabProtectionList *list = card->findChild<TabProtectionList *>();
    ASSERT_TRUE(list);
    // The rows keep the order of the hello, Claude first and ChatGPT second, and the checks below
    // read them by index.
    ASSERT_EQ(list->model().rows.size(), 2);
    EXPECT_EQ(list->model().rows[0].status, QStringLiteral("Protected"));
    EXPECT_EQ(list->model().rows[1].status, QStringLiteral("Not protected"));
    // The page's title is shown as it came, on one line: never as markup, cut when too long.
    const QLabel *title = nullptr;
    // The label starts with the site's name and then gives the title. The start is matched because
    // the title itself ends in "ChatGPT".
    for (const QLabel *label : list->findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("ChatGPT, ")))
            title = label;
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_TRUE(title->text().contains(QStringLiteral("<b>Quarterly</b>")));
    // One line, narrower than the whole title: it is drawn cut with an ellipsis.
    EXPECT_LT(title->width(), QFontMetrics(title->font()).horizontalAdvance(title->text()));
    // Less than two line heights means a single line: at a font height of 17 the label must stay
    // under 34.
    EXPECT_LT(title->height(), 2 * QFontMetrics(title->font()).height());
    // The spoken text keeps the whole title: these words come from its middle, where the drawn
    // line may already be cut.
    EXPECT_TRUE(list->model().rows[1].spoken.contains(QStringLiteral("every region's figures")));

    // Closing the script's input fires its end event, on which it exits with 0. Waiting for that
    // keeps the QProcess destructor from having to kill a running process.
    node.closeWriteChannel();
    EXPECT_TRUE(node.waitForFinished(5000));
}
