// The welcome tour on a real desktop (Xvfb, openbox) in a fresh home: the built quelp opens it
// at its first start; walked to its end in the program's own graph, it leaves the autostart
// entry it promised (or none when that switch was turned off) and stays away at the next start;
// closed early, it comes back.
#include "Quelp/look/ToggleBlock.h"
#include "Quelp/onboarding/AlertsStep.h"
#include "Quelp/onboarding/OnboardingView.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/shell/CompositionRoot.h"
#include "Quelp/shell/PlatformServices.h"
#include "Quelp/windows/WindowManager.h"
#include "tests/support/RunningQuelp.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString tourTitle = QStringLiteral("Welcome to Quelp");

QString autostartEntry() {
    return TestEnv::home() + QStringLiteral("/.config/autostart/quelp.desktop");
}

bool tourOnScreen(const WindowSystem &windows) {
    for (const ClientWindow &window : windows.clientWindows())
        if (window.title == tourTitle)
            return true;
    return false;
}

// Starts the built program in the current home and tells whether it showed the tour.
bool quelpShowsTheTour(const WindowSystem &windows) {
    RunningQuelp quelp;
    EXPECT_TRUE(quelp.waitForLine(QStringLiteral("Quelp: started"), 20000))
        << quelp.err().toStdString();
    // The tour is opened before that line; give the window manager time to map it.
    const bool shown = TestEnv::waitFor([&] { return tourOnScreen(windows); }, 3000);
    EXPECT_TRUE(quelp.terminate());
    return shown;
}

// The program's own graph over this desktop and the settings file in the current home, as the
// start-up builds it, with ports of its own so that the built program can start beside it.
struct ProgramGraph {
    ProgramGraph()
        : platform(PlatformServices::linuxDesktop(PlatformServices::makeDisplayProbe())),
          root(std::make_unique<CompositionRoot>(*platform)) {
        CompositionRoot::Setup setup;
        setup.httpPort = TestEnv::freePort();
        setup.wsPort = TestEnv::freePort();
        root->buildServices(std::move(setup));
    }
    ~ProgramGraph() { root.reset(); }

    // Opens the tour as the start-up does and gives its frame.
    OnboardingView *openTour() {
        root->windows()->openOnboarding();
        QWidget *window = root->windows()->window(WindowManager::onboardingId);
        EXPECT_TRUE(window);
        if (!window)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->windowTitle(), tourTitle);
        return window->findChild<OnboardingView *>();
    }

    std::unique_ptr<PlatformServices> platform;
    std::unique_ptr<CompositionRoot> root;
};

} // namespace

TEST(WelcomeTour, AFreshStartShowsItAndWalkingItToTheEndSetsUpStartAtLogin) {
    for (const bool startAtLogin : {true, false}) {
        SCOPED_TRACE(startAtLogin ? "start at login left on" : "start at login switched off");
        TestEnv::resetHome();
        const auto desktop = PlatformServices::linuxDesktop(PlatformServices::makeDisplayProbe());
        const WindowSystem &windows = desktop->windows();
        ASSERT_TRUE(windows.available());
        EXPECT_TRUE(quelpShowsTheTour(windows)) << "no tour at the first start";

        ProgramGraph graph;
        OnboardingView *view = graph.openTour();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->window()->size(), QSize(680, 720));
        auto *alerts = qobject_cast<AlertsStep *>(view->step());
        ASSERT_TRUE(alerts);
        if (!startAtLogin)
            QTest::mouseClick(alerts->startAtLogin()->box(), Qt::LeftButton);
        EXPECT_EQ(graph.root->prefs()->startAtLoginChoice(), startAtLogin);
        EXPECT_FALSE(QFile::exists(autostartEntry())) << "only the finish applies the choice";

        QTest::mouseClick(view->nextButton(), Qt::LeftButton);
        EXPECT_EQ(view->page(), 1);
        QTest::mouseClick(view->backButton(), Qt::LeftButton);
        EXPECT_EQ(view->page(), 0);
        // Return presses Next, wherever the keyboard focus is in the window.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == view->window() ? focus : view, Qt::Key_Return);
        EXPECT_EQ(view->page(), 1);
        QTest::mouseClick(view->skipButton(), Qt::LeftButton);
        ASSERT_EQ(view->page(), 2);
        QPushButton *allDone = view->nextButton();
        EXPECT_EQ(allDone->text(), QStringLiteral("All done"));
        QWidget *window = view->window();
        QTest::mouseClick(allDone, Qt::LeftButton);

        EXPECT_TRUE(TestEnv::waitFor([&] { return !window->isVisible(); }));
        EXPECT_TRUE(graph.root->prefs()->onboardingDone());
        EXPECT_EQ(QFile::exists(autostartEntry()), startAtLogin);
        graph.root.reset();

        EXPECT_FALSE(quelpShowsTheTour(windows)) << "the tour came back after it was finished";
    }
}

TEST(WelcomeTour, ClosingItEarlyFinishesNothingAndItComesBackAtTheNextStart) {
    TestEnv::resetHome();
    const auto desktop = PlatformServices::linuxDesktop(PlatformServices::makeDisplayProbe());
    ProgramGraph graph;
    OnboardingView *view = graph.openTour();
    ASSERT_TRUE(view);
    QTest::mouseClick(view->nextButton(), Qt::LeftButton);
    // "Show the welcome tour again" while it is open: the same window, new content at step 1.
    QWidget *window = view->window();
    OnboardingView *again = graph.openTour();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->window(), window);
    EXPECT_EQ(again->page(), 0);
    EXPECT_EQ(window->findChildren<OnboardingView *>().size(), 1);
    QTest::mouseClick(again->nextButton(), Qt::LeftButton);
    window->close(); // as the title bar's close button does
    EXPECT_TRUE(TestEnv::waitFor([&] { return !window->isVisible(); }));
    EXPECT_FALSE(graph.root->prefs()->onboardingDone());
    EXPECT_FALSE(QFile::exists(autostartEntry()));

    // Shown again from the tray or the settings, it starts over at the first step.
    view = graph.openTour();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->page(), 0);
    graph.root.reset();

    EXPECT_TRUE(quelpShowsTheTour(desktop->windows()));
}
