#include "Quelp/look/WBButton.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/paste/PasteNotice.h"
#include "Quelp/paste/Paster.h"
#include "Quelp/pasteguard/WarningModel.h"
#include "Quelp/pasteguard/WarningPanel.h"
#include "Quelp/pasteguard/WarningView.h"
#include "Quelp/platform/keyboard/KeyInjector.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "WimbleCore/scanner/SensitiveScanner.h"
#include "tests/Quelp/look/LookRig.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString twoCardsAndSsn =
    QStringLiteral("cards 4111 1111 1111 1111 and 5500 0000 0000 0004, ssn 123-45-6789");

QString emails(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("person%1@example.org ").arg(i);
    return text;
}

struct WarningRig {
    WarningRig()
        : paster(Paster::Services{&board, &keys, &windows, nullptr, &notice, false}),
          warning(WarningPanel::Services{
              &look.kit, &paster, &windows, &mood, {}, [this] { return clock; }}) {
        windows.add(chat, 700, QStringLiteral("claude-desktop"), QStringLiteral("Claude"));
        windows.add(editor, 701, QStringLiteral("gedit"), QStringLiteral("notes"));
        windows.active = chat;
        board.held = {{Paster::textType, QByteArrayLiteral("original secret")}};
    }
    ~WarningRig() { QCoreApplication::processEvents(); }

    WarningView *view() const {
        return warning.panel() ? warning.panel()->findChild<WarningView *>() : nullptr;
    }
    void show(const QString &text = twoCardsAndSsn) {
        warning.show(SensitiveScanner::scan(text), QStringLiteral("Claude"), chat);
        QApplication::processEvents();
    }
    void wait(std::chrono::milliseconds span) {
        clock += span;
        QTest::qWait(static_cast<int>(span.count()));
    }
    // The clock moved on by `span`; waits until `done` holds, however late the timers fire.
    bool waitUntil(std::chrono::milliseconds span, const std::function<bool()> &done) {
        clock += span;
        return QTest::qWaitFor(done, static_cast<int>(span.count()) + 5000);
    }
    qsizetype pasteKeys() const { return keys.typed.filter(QStringLiteral("ctrl+")).size(); }
    QString clipboardText() const {
        for (const auto &[type, data] : board.held)
            if (type == Paster::textType)
                return QString::fromUtf8(data);
        return {};
    }

    static constexpr quint64 chat = 0x600001;
    static constexpr quint64 editor = 0x600002;
    std::chrono::milliseconds clock{100000};
    LookRig look;
    FakePasteboard board;
    FakeKeyInjector keys;
    FakeWindows windows;
    FakePasteNotice notice;
    MoodCenter mood;
    Paster paster;
    WarningPanel warning;
};

} // namespace

TEST(WarningModel, RowsFollowTheSummaryAndCountOnlyWhereItSaysSomething) {
    struct Case {
        QString text;
        QStringList rows;
    };
    const QList<Case> cases{
        {twoCardsAndSsn,
         {QStringLiteral("Social Security number"),
          QStringLiteral("Credit or debit card number (2)")}},
        {emails(12), {QStringLiteral("A long list of email addresses")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WarningModel::rows(SensitiveScanner::scan(c.text)), c.rows)
            << c.text.toStdString();

    ScanResult unfinished;
    unfinished.text = QStringLiteral("x");
    unfinished.incomplete = true;
    EXPECT_FALSE(unfinished.isClean());
    EXPECT_EQ(WarningModel::rows(unfinished), QStringList{WarningModel::unfinishedRow});
    EXPECT_EQ(WarningModel::intro(QStringLiteral("ChatGPT")),
              QStringLiteral("You're about to paste this into ChatGPT. It seems to include:"));
}

TEST(WarningModel, OnlyAnotherWindowAfterTheSettleTimeWalksAway) {
    struct Case {
        std::optional<quint64> active;
        std::chrono::milliseconds elapsed;
        bool left;
    };
    const quint64 target = 1, own = 2, other = 3;
    const QList<Case> cases{
        {other, 400ms, false}, {other, 500ms, false}, {other, 501ms, true},
        {target, 2s, false},   {own, 2s, false},      {std::nullopt, 2s, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WarningModel::leftBy(c.active, target, own, c.elapsed), c.left)
            << c.active.value_or(0) << " " << c.elapsed.count();
}

TEST(WarningPanel, ShowsTheRowsAndStopsTheFrogUntilAnswered) {
    WarningRig rig;
    rig.show();
    ASSERT_NE(rig.view(), nullptr);
    EXPECT_TRUE(rig.warning.panel()->isVisible());
    EXPECT_TRUE(rig.warning.panel()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(rig.view()->rowTexts(),
              (QStringList{QStringLiteral("Social Security number"),
                           QStringLiteral("Credit or debit card number (2)")}));
    EXPECT_EQ(rig.mood.mood(), FrogMood::stop);

    QTest::mouseClick(rig.view()->button(WarningChoice::cancel), Qt::LeftButton);
    EXPECT_FALSE(rig.warning.visible());
    EXPECT_NE(rig.mood.mood(), FrogMood::stop);
}

TEST(WarningPanel, EachAnswerDoesItsPasteOnce) {
    {
        WarningRig rig;
        rig.show();
        QTest::keyClick(rig.view(), Qt::Key_Return);
        ASSERT_TRUE(rig.waitUntil(Paster::beforePasteKey, [&] { return rig.pasteKeys() > 0; }));
        // The redacted text was on the clipboard for the paste.
        EXPECT_EQ(rig.clipboardText(), SensitiveScanner::scan(twoCardsAndSsn).redactedText());
        EXPECT_EQ(rig.pasteKeys(), 1);
        EXPECT_TRUE(rig.waitUntil(Paster::beforeRestore, [&] {
            return rig.clipboardText() == QStringLiteral("original secret");
        }));
    }
    {
        WarningRig rig;
        rig.windows.active = WarningRig::editor;
        rig.show();
        WBButton *anyway = rig.view()->button(WarningChoice::anyway);
        QTest::mouseClick(anyway, Qt::LeftButton);
        ASSERT_TRUE(rig.waitUntil(WarningPanel::anywayDelay, [&] { return rig.pasteKeys() > 0; }));
        EXPECT_EQ(rig.windows.active, WarningRig::chat);
        EXPECT_EQ(rig.pasteKeys(), 1);
        EXPECT_EQ(rig.clipboardText(), QStringLiteral("original secret"));
        // A late resign notice of the same panel is no second answer.
        rig.wait(1s);
        EXPECT_EQ(rig.keys.typed.filter(QStringLiteral("ctrl+")).size(), 1);
    }
    {
        WarningRig rig;
        rig.windows.active = WarningRig::editor;
        rig.show();
        QTest::keyClick(rig.view(), Qt::Key_Escape);
        EXPECT_EQ(rig.windows.active, WarningRig::chat);
        rig.wait(1s);
        EXPECT_TRUE(rig.keys.typed.filter(QStringLiteral("ctrl+")).isEmpty());
        EXPECT_EQ(rig.clipboardText(), QStringLiteral("original secret"));
    }
}

TEST(WarningPanel, PasteAnywayNeverGoesIntoAnotherWindow) {
    WarningRig rig;
    rig.show();
    rig.windows.activationsIgnored = true;
    rig.windows.active = WarningRig::editor;
    rig.clock += 100ms; // before the settle time: the switch is no answer
    QTest::mouseClick(rig.view()->button(WarningChoice::anyway), Qt::LeftButton);
    rig.wait(WarningPanel::targetWait + 300ms);
    EXPECT_TRUE(rig.keys.typed.filter(QStringLiteral("ctrl+")).isEmpty());
}

TEST(WarningPanel, SwitchingAwayAfterTheSettleTimeCancelsWithoutPullingBack) {
    WarningRig rig;
    rig.show();
    std::optional<WarningChoice> answer;
    QObject::connect(&rig.warning, &WarningPanel::answered,
                     [&answer](WarningChoice choice) { answer = choice; });
    rig.windows.active = WarningRig::editor;
    rig.wait(WarningPanel::watchInterval * 2); // still settling
    EXPECT_TRUE(rig.warning.visible());
    rig.windows.active = WarningRig::chat;
    rig.wait(WarningPanel::watchInterval * 2);
    rig.clock += 1s;
    rig.windows.active = WarningRig::editor;
    EXPECT_TRUE(
        rig.waitUntil(WarningPanel::watchInterval * 2, [&] { return !rig.warning.visible(); }));
    EXPECT_EQ(answer, WarningChoice::cancel);
    EXPECT_EQ(rig.windows.active, WarningRig::editor);
    EXPECT_TRUE(rig.windows.activations.isEmpty());
}

TEST(WarningPanel, ASecondWarningReplacesTheFirst) {
    WarningRig rig;
    rig.show();
    FloatingPanel *first = rig.warning.panel();
    WarningView *firstView = rig.view();
    rig.show(emails(12));
    EXPECT_NE(rig.warning.panel(), first);
    EXPECT_FALSE(first->isVisible());
    // The first panel's buttons answer nothing now.
    QTest::mouseClick(firstView->button(WarningChoice::cancel), Qt::LeftButton);
    EXPECT_TRUE(rig.warning.visible());
    EXPECT_EQ(rig.view()->rowTexts(),
              QStringList{QStringLiteral("A long list of email addresses")});
}

TEST(WarningPanel, Screenshots) {
    for (qint64 size : {0, 1, 2}) {
        WarningRig rig;
        rig.look.prefs.setTextSize(size);
        rig.show(twoCardsAndSsn + QStringLiteral(" and ") + emails(12));
        FloatingPanel *panel = rig.warning.panel();
        ASSERT_NE(panel, nullptr);
        const QImage image = screenshot(
            panel, QStringLiteral("warning-panel-%1").arg(QLatin1String(sizeName(size))));
        EXPECT_GE(image.height(), 200);
        // Nothing of the buttons is cut off at the bottom.
        WBButton *cancel = rig.view()->button(WarningChoice::cancel);
        EXPECT_LE(cancel->mapTo(panel, QPoint(0, cancel->height())).y(), panel->height() - 20);
    }
}
