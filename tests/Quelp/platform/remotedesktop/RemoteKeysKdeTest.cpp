// The paste key for native Wayland windows through KDE's own desktop portal in a real KWin
// session (support/run-kde-wayland): the remote-control session starts without a dialog, and
// Ctrl+V sent through it pastes into the native window in front what a native program sees on
// the clipboard.
#include "Quelp/platform/remotedesktop/PortalRemoteKeys.h"
#include "Quelp/platform/remotedesktop/WlPasteClipboard.h"
#include "tests/support/KdePortal.h"
#include "tests/support/NativeTextField.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr unsigned keyV = 47; // Linux input code

// What a native program would paste now, through the reader Quelp uses.
std::optional<QByteArray> nativeSees() {
    QObject context;
    std::optional<std::optional<QByteArray>> answer;
    WlPasteClipboard().read(&context, [&answer](std::optional<QByteArray> text) { answer = text; });
    TestEnv::waitFor([&] { return answer.has_value(); }, 5000);
    return answer.value_or(std::nullopt);
}

TEST(KdeRemoteKeys, TheSessionStartsWithoutADialogAndCtrlVPastesIntoTheNativeWindow) {
    if (!KdePortal::installed())
        GTEST_SKIP() << "xdg-desktop-portal-kde is not installed (scripts/setup)";
    ASSERT_TRUE(KdePortal::provide());
    NativeTextField native;
    ASSERT_TRUE(native.waitFor(QStringLiteral("active"))) << native.lines.join(u'\n').toStdString();
    // Text a native program copied; a native reader sees it.
    ASSERT_EQ(TestEnv::run(QStringLiteral("wl-copy"), {QStringLiteral("native words")}).exitCode,
              0);
    ASSERT_TRUE(TestEnv::waitFor([] { return nativeSees() == QByteArray("native words"); }, 10000));

    PortalRemoteKeys keys;
    ASSERT_TRUE(keys.offered()) << "no RemoteDesktop portal";
    // Nobody answers anything here: KDE grants the session by itself. Its portal, started on
    // demand a moment ago, refuses until it has seen the screens (a desktop starts it at login);
    // a refusal is not kept, so asking again a little later is what the next paste does.
    std::optional<bool> ready;
    const bool answered = TestEnv::waitFor(
        [&] {
            ready.reset();
            keys.start([&ready](bool granted) { ready = granted; });
            TestEnv::waitFor([&] { return ready.has_value(); }, 30000);
            if (ready != true)
                TestEnv::waitFor([] { return false; }, 250);
            return ready == true;
        },
        30000);
    EXPECT_TRUE(answered);
    ASSERT_EQ(ready, true);
    EXPECT_EQ(keys.state(), NativeKeys::State::ready);

    keys.tapWithControl(keyV);
    EXPECT_TRUE(native.waitFor(QStringLiteral("text:native words"), 10000))
        << native.lines.join(u'\n').toStdString();
}

} // namespace
