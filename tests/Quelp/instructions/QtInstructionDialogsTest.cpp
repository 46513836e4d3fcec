// The file dialogs and the alert as the user meets them: where the dialogs open, a title that
// fits, and an alert wide enough for its words and title.
#include "Quelp/instructions/QtInstructionDialogs.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `look` on the dialog once it is up, then closes it.
void whenShown(const std::function<void(QWidget *)> &look) {
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, look] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        look(dialog);
        const QString dir = TestEnv::binaryDir() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        dialog->grab().save(dir + QLatin1Char('/') + dialog->objectName() + QStringLiteral(".png"));
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            box->accept();
        else if (auto *files = qobject_cast<QFileDialog *>(dialog))
            files->reject();
    });
    timer->start(20);
}

TEST(InstructionDialogs, SaveACopyOpensAtHomeWithAShortTitleAndTheMessageInside) {
    TestEnv::resetHome();
    // Started somewhere else, with no documents folder in the home.
    const QString elsewhere = TestEnv::home() + QStringLiteral("/started-here");
    QDir().mkpath(elsewhere);
    QDir::setCurrent(elsewhere);
    QDir(QDir::homePath() + QStringLiteral("/Documents")).removeRecursively();
    QtInstructionDialogs dialogs;
    const QString message = QStringLiteral("Save a copy of your saved instructions. You can bring "
                                           "it into Quelp on another computer.");
    QString folder, title, shownMessage;
    QStringList selected;
    whenShown([&](QWidget *dialog) {
        dialog->setObjectName(QStringLiteral("save-a-copy-dialog"));
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_TRUE(files);
        folder = files->directory().absolutePath();
        selected = files->selectedFiles();
        title = files->windowTitle();
        if (auto *note = files->findChild<QLabel *>(QStringLiteral("saveMessage")))
            shownMessage = note->text();
    });
    EXPECT_FALSE(dialogs.chooseSaveLocation(QStringLiteral("Quelp instructions.json"), message));
    EXPECT_EQ(folder, QDir::homePath());
    EXPECT_EQ(selected, QStringList{QDir::homePath() + QStringLiteral("/Quelp instructions.json")});
    EXPECT_EQ(title, QStringLiteral("Save a copy"));
    EXPECT_EQ(shownMessage, message);

    // With a documents folder, there.
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Documents"));
    whenShown([&](QWidget *dialog) {
        folder = qobject_cast<QFileDialog *>(dialog)->directory().absolutePath();
    });
    EXPECT_FALSE(dialogs.chooseFileToOpen());
    EXPECT_EQ(folder, QDir::homePath() + QStringLiteral("/Documents"));
}

TEST(InstructionDialogs, TheImportSummaryHasRoomForItsWordsAndTitle) {
    TestEnv::resetHome();
    QtInstructionDialogs dialogs;
    QString title;
    int width = 0;
    whenShown([&](QWidget *dialog) {
        dialog->setObjectName(QStringLiteral("import-summary"));
        title = dialog->windowTitle();
        width = dialog->width();
    });
    dialogs.showAlert(QStringLiteral("All done"), QStringLiteral("Added 2 saved instructions."));
    EXPECT_EQ(title, QStringLiteral("Quelp"));
    EXPECT_GE(width, 380);
}

} // namespace
