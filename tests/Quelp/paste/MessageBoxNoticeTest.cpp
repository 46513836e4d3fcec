#include "Quelp/paste/MessageBoxNotice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QMessageBox *shownBox() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

// The note returns while it stays on screen: the quick panel that asked for the paste hides at
// once instead of waiting behind it for the user's "OK".
TEST(MessageBoxNotice, ReturnsAtOnceAndStaysUntilClosed) {
    MessageBoxNotice notice;
    bool shown = false;
    notice.show(QStringLiteral("Copied. Press Ctrl+V to paste it."), QStringLiteral("Details"),
                [&] { shown = true; });
    QPointer<QMessageBox> box = shownBox();
    ASSERT_TRUE(box) << "the note is not on screen";
    EXPECT_EQ(box->text(), QStringLiteral("Copied. Press Ctrl+V to paste it."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000));
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 5000)) << "the note is not freed";
}
