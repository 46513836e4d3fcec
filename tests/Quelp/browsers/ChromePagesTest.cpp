// The ways to Chrome: its extensions page through its command line, the store page, and the
// load-the-folder flow, over a recording launcher.
#include "Quelp/browsers/ChromePages.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString chrome = QStringLiteral("com.google.Chrome");
const QString store =
    QStringLiteral("https://chromewebstore.google.com/detail/quelp/abcdefghijklmnop");

// Every service is replaced by a recorder. What goes through the callbacks lands in steps in the
// order it happened, while the launcher keeps its own lists, so the order between the two is not
// visible to a test.
class Chrome : public ::testing::Test {
protected:
    void SetUp() override {
        ChromePages::Services services;
        services.launcher = &launcher;
        services.activate = [this](const QString &id) {
            steps << QStringLiteral("activate ") + id;
        };
        services.sideBySide = [this](const QString &left, const QString &right) {
            steps << QStringLiteral("side by side ") + left + u' ' + right;
        };
        // The link and the team are read when ChromePages asks, not when it is built, so a test
        // may change the members after SetUp.
        services.storeURL = [this] { return storeURL; };
        services.teamID = [this] { return team; };
        services.installCopy = [this] { steps << QStringLiteral("copy"); };
        services.copyPath = [] {
            return QStringLiteral("/home/me/.local/share/Quelp/Chrome Add-on");
        };
        // Nothing waits here: the delay is noted as a step and the job is kept until runPending,
        // so a test can look at the state before and after it.
        services.later = [this](int delayMs, std::function<void()> job) {
            steps << QStringLiteral("later %1").arg(delayMs);
            pending.append(std::move(job));
        };
        pages = std::make_unique<ChromePages>(std::move(services));
    }
    void runPending() {
        // The list is emptied before the jobs run. A job that schedules another then appends to
        // the fresh list, not to the one being walked, and the new job waits for the next call.
        const auto jobs = std::exchange(pending, {});
        for (const auto &job : jobs)
            job();
    }

    FakeLauncher launcher;
    QStringList steps;
    QList<std::function<void()>> pending;
    std::optional<QString> storeURL;
    std::optional<QString> team;
    // Declared last so that it is destroyed first, while the launcher and the lists its services
    // point to still exist.
    std::unique_ptr<ChromePages> pages;
};

} // namespace

TEST_F(Chrome, ExtensionsPageGoesThroughWhicheverChromeCommandIsInstalled) {
    launcher.programsOnPath = {QStringLiteral("chromium")};
    pages->openChromeExtensionsPage();
    EXPECT_EQ(launcher.ran, (QList<QStringList>{{QStringLiteral("chromium"),
                                                 QStringLiteral("chrome://extensions")}}));
    // Chrome is not activated as well when the command has started.
    EXPECT_TRUE(steps.isEmpty());

    // Now both commands are on the path, with google-chrome added last, and it still wins over
    // chromium: the choice does not follow the order of this list.
    launcher.programsOnPath << QStringLiteral("google-chrome");
    pages->openChromeExtensionsPage();
    EXPECT_EQ(launcher.ran.last().first(), QStringLiteral("google-chrome"));

    // No Chrome command, or one that does not start: Chrome is activated (or started) instead.
    launcher.programsOnPath.clear();
    pages->openChromeExtensionsPage();
    launcher.programsOnPath = {QStringLiteral("chromium")};
    // The command is found this time but does not start, which has to end the same way as finding
    // none.
    launcher.startFails = true;
    pages->openChromeExtensionsPage();
    // One activation from each of the two calls above.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("activate ") + chrome,
                                  QStringLiteral("activate ") + chrome}));
}

TEST_F(Chrome, StorePageOpensInChromeEvenWhenAnotherBrowserIsTheDefault) {
    storeURL = store;
    launcher.installed.insert(
        chrome, {QStringLiteral("/usr/share/applications/google-chrome.desktop"), {}});
    launcher.defaultForHttps = QStringLiteral("org.mozilla.firefox");
    pages->openChromeWebStore();
    EXPECT_EQ(launcher.launched, (QList<FakeLauncher::Launch>{{chrome, {store}}}));
    // The link must not also go to the default browser, which would open the page twice.
    EXPECT_TRUE(launcher.openedURLs.isEmpty());

    // Without Chrome: the default browser.
    launcher.installed.clear();
    pages->openChromeWebStore();
    EXPECT_EQ(launcher.openedURLs, QStringList{store});
    EXPECT_TRUE(steps.isEmpty());
}

TEST_F(Chrome, WithoutAStoreLinkATestBuildRunsTheFolderFlowAndATeamBuildNothing) {
    launcher.programsOnPath = {QStringLiteral("google-chrome")};
    // No link, text that is not a link and a path without a scheme all have to count as having no
    // store page.
    for (const std::optional<QString> &link :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("not a link")),
          std::optional<QString>(QStringLiteral("/relative/path"))}) {
        storeURL = link;
        // With a team set, a missing link leads to no action at all: no copy, no command, no later
        // job.
        team = QStringLiteral("ABCDE12345");
        pages->openChromeWebStore();
        EXPECT_TRUE(steps.isEmpty());
        EXPECT_TRUE(launcher.ran.isEmpty());

        team.reset();
        steps.clear();
        pages->openChromeWebStore();
        // The copy is made before the later job is queued. The job has not run yet, so these two
        // steps are all there is.
        EXPECT_EQ(steps, (QStringList{QStringLiteral("copy"), QStringLiteral("later 1500")}));
        EXPECT_EQ(launcher.ran.size(), 1);
        // The folder shown is the copy from copyPath, the one installCopy is responsible for.
        EXPECT_EQ(launcher.shown,
                  QStringList{QStringLiteral("/home/me/.local/share/Quelp/Chrome Add-on")});
        runPending();
        // The first two steps are the copy and the delay checked above. The delayed job puts the
        // windows side by side before it activates Chrome.
        EXPECT_EQ(steps.mid(2), (QStringList{QStringLiteral("side by side ") + chrome +
                                                 QStringLiteral(" com.apple.finder"),
                                             QStringLiteral("activate ") + chrome}));
        // The next link begins by expecting no steps and no commands, so the records of this round
        // have to go; runPending has already emptied the jobs.
        steps.clear();
        launcher.ran.clear();
        launcher.shown.clear();
    }
}
