// The channel name box: what it shows and copies, the 2-second reset of "Copied" on a clock of
// the test, and the switch to an easier name.
#include "Quelp/phone/views/ChannelNameBox.h"
#include "WimbleCore/phone/PhoneLink.h"
#include "tests/Quelp/phone/views/PhoneViewRig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>

namespace {

// The window owns the box, so `box` dangles once `window` is reset. A test that needs a topic of
// its own sets it before show(); the others use the one the rig starts with.
class ChannelNameBoxTest : public PhoneViewTest {
protected:
    ChannelNameBox *box = nullptr;
    std::unique_ptr<WBRoot> window;

    void show() {
        window = root([this] {
            box = new ChannelNameBox(prefs(), services().tools);
            return box;
        });
    }
};

TEST_F(ChannelNameBoxTest, ShowsAndCopiesTheTopicWithoutSpaceAroundIt) {
    prefs().setNtfyTopic(QStringLiteral("  maple-otter-cozy-bread-0427\n"));
    show();
    EXPECT_EQ(box->topicLabel()->text(), QStringLiteral("maple-otter-cozy-bread-0427"));
    // Hyphens are spoken as the word "dash", so the name can be typed from hearing it.
    EXPECT_EQ(box->topicLabel()->accessibleName(),
              QStringLiteral("Channel name: maple dash otter dash cozy dash bread dash 0427"));
    EXPECT_EQ(box->warningRow()->isVisibleTo(box), false);
    click(box->copyButton());
    EXPECT_EQ(copies, QStringList{QStringLiteral("maple-otter-cozy-bread-0427")});
    // The stored value keeps its blanks.
    EXPECT_EQ(prefs().ntfyTopic(), QStringLiteral("  maple-otter-cozy-bread-0427\n"));
}

// On the test's clock the presses come at 0 and 1500 ms, and each schedules a reset 2000 ms later.
// At 1999 the button still says Copied, and at 2000 the first reset turns it back, although the
// second press is just 500 ms old. The second reset fires at 3500 and finds the text already back
// at Copy.
TEST_F(ChannelNameBoxTest, CopiedTurnsBackTwoSecondsAfterTheFirstPress) {
    show();
    QPushButton *copy = box->copyButton();
    EXPECT_EQ(copy->text(), QStringLiteral("Copy"));
    EXPECT_EQ(copy->accessibleName(), QStringLiteral("Copy channel name"));

    click(copy);
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));
    EXPECT_EQ(copy->accessibleName(), QStringLiteral("Copied"));
    timers.advance(1500);
    click(copy); // a second press schedules a reset of its own and moves none
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));
    timers.advance(499);
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));
    timers.advance(1);
    EXPECT_EQ(copy->text(), QStringLiteral("Copy"));
    EXPECT_EQ(copy->accessibleName(), QStringLiteral("Copy channel name"));
    timers.advance(1500);
    EXPECT_EQ(copy->text(), QStringLiteral("Copy"));
    EXPECT_EQ(copies.size(), 2);
}

TEST_F(ChannelNameBoxTest, AResetAfterTheBoxWentAwayChangesNothing) {
    show();
    click(box->copyButton());
    window.reset();
    // Deleting the box does not cancel its reset: the call stays queued and has to notice that the
    // box is gone.
    EXPECT_EQ(timers.pending(), 1);
    timers.advance(ChannelNameBox::copiedMs); // must not touch the deleted box
    EXPECT_EQ(timers.pending(), 0);
}

// The real clipboard and timer: the clipboard holds only the topic as plain text.
TEST_F(ChannelNameBoxTest, SystemToolsPutOnlyTheTopicOnTheClipboard) {
    // Other text goes in first, so the topic found below can only come from the press.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    window = root([this] {
        box = new ChannelNameBox(prefs(), ChannelNameBox::systemTools());
        return box;
    });
    click(box->copyButton());
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("maple-otter-cozy-bread-0427"));
    EXPECT_EQ(data->formats(), QStringList{QStringLiteral("text/plain")});
    EXPECT_EQ(box->copyButton()->text(), QStringLiteral("Copied"));
    // The reset runs on a real timer here; 4 seconds leave room over the 2 it takes.
    EXPECT_TRUE(TestEnv::waitFor([&] { return box->copyButton()->text() == "Copy"; }, 4000));
}

TEST_F(ChannelNameBoxTest, AnEmptyTopicShowsNoNameCopiesNothingButEmptyAndOffersANewOne) {
    // Three blanks trim to an empty name, which brings up the warning. The copy still happens, so
    // `copies` holds one empty string and is not an empty list.
    prefs().setNtfyTopic(QStringLiteral("   "));
    show();
    EXPECT_EQ(box->topicLabel()->text(), QString());
    EXPECT_TRUE(box->warningRow()->isVisibleTo(box));
    click(box->copyButton());
    EXPECT_EQ(copies, QStringList{QString()});
}

TEST_F(ChannelNameBoxTest, SwitchingReplacesAnOldTopicStoresItAndHidesTheWarning) {
    prefs().setNtfyTopic(QStringLiteral("aiwimble-x7Hq2LpQ9z"));
    show();
    ASSERT_TRUE(box->warningRow()->isVisibleTo(box));
    EXPECT_TRUE(showsText(box, QStringLiteral("This name is from an earlier version and is hard "
                                              "to type.")));
    // switchButton() gives a button while the warning is up and null after the switch, so fetch it
    // again after the click instead of keeping this pointer.
    QPushButton *switchButton = box->switchButton();
    ASSERT_NE(switchButton, nullptr);
    EXPECT_EQ(switchButton->accessibleDescription(),
              QStringLiteral("Makes a new channel name. If your phone already gets alerts, "
                             "you'll need to add the new name in ntfy."));
    click(switchButton);

    // The new name is not known beforehand, so it is tested for being different and easy to type,
    // then compared with what the box shows.
    const QString fresh = prefs().ntfyTopic();
    EXPECT_NE(fresh, QStringLiteral("aiwimble-x7Hq2LpQ9z"));
    EXPECT_TRUE(PhoneLink::isEasyToType(fresh));
    EXPECT_EQ(box->topicLabel()->text(), fresh);
    EXPECT_FALSE(box->warningRow()->isVisibleTo(box));
    EXPECT_EQ(box->switchButton(), nullptr);
    // Written to the settings file at once.
    QSettings file(TestEnv::home() + QStringLiteral("/prefs.ini"), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("ntfyTopic")).toString(), fresh);
}

} // namespace
