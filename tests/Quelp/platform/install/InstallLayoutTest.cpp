// Telling an installed program from a built one, the notification icon beside it, and which
// program starting at login runs.
#include "Quelp/platform/install/InstallLayout.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// <root>/bin/quelp, optionally with the desktop entry and the icon beside it.
QString makeProgram(const QString &root, bool entry, bool icon) {
    const QString program = root + QStringLiteral("/bin/quelp");
    writeFile(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (entry)
        writeFile(root + QStringLiteral("/share/applications/quelp.desktop"));
    if (icon)
        writeFile(root + QStringLiteral("/share/icons/hicolor/128x128/apps/quelp.png"));
    return program;
}

class InstallLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { TestEnv::resetHome(); }
    QString root(const QString &name) const { return TestEnv::home() + QLatin1Char('/') + name; }
};

TEST_F(InstallLayoutTest, AnInstalledProgramHasItsDesktopEntryBesideIt) {
    const QString installed = makeProgram(root("prefix"), true, true);
    const QString built = makeProgram(root("build"), false, true);
    EXPECT_TRUE(InstallLayout::isInstalled(installed));
    EXPECT_FALSE(InstallLayout::isInstalled(built));
    EXPECT_FALSE(InstallLayout::isInstalled(root("nowhere") + QStringLiteral("/bin/quelp")));
    EXPECT_EQ(InstallLayout::dataFolder(installed), root("prefix") + QStringLiteral("/share"));

    // An entry beside a file that cannot run is no installed program.
    const QString notRunnable = makeProgram(root("broken"), true, false);
    QFile::setPermissions(notRunnable, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(InstallLayout::isInstalled(notRunnable));
}

TEST_F(InstallLayoutTest, TheNotificationIconIsTheFrogBesideTheProgramElseTheThemeName) {
    const QString withIcon = makeProgram(root("prefix"), true, true);
    EXPECT_EQ(InstallLayout::notificationIcon(withIcon),
              root("prefix") + QStringLiteral("/share/icons/hicolor/128x128/apps/quelp.png"));
    // The build folder holds the icons too.
    const QString built = makeProgram(root("build"), false, true);
    EXPECT_EQ(InstallLayout::notificationIcon(built),
              root("build") + QStringLiteral("/share/icons/hicolor/128x128/apps/quelp.png"));
    const QString bare = makeProgram(root("bare"), true, false);
    EXPECT_EQ(InstallLayout::notificationIcon(bare), QStringLiteral("quelp"));
}

TEST_F(InstallLayoutTest, StartingAtLoginRunsTheFirstInstalledCandidate) {
    const QString built = makeProgram(root("build"), false, true);
    const QString usr = makeProgram(root("usr"), true, true);
    const QString local = makeProgram(root("local"), true, true);
    const QString missing = root("gone") + QStringLiteral("/bin/quelp");
    struct Case {
        QString running;
        QStringList candidates;
        QString expected;
    };
    const Case cases[] = {
        {built, {built, usr, local}, usr},           // run from the build folder: the installed one
        {local, {local, usr}, local},                // the installed program that runs
        {built, {built, missing, QString()}, built}, // nothing installed: the running program
        {built, {missing, local}, local},
        {built, {}, built},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InstallLayout::programToStart(c.running, c.candidates), c.expected)
            << c.candidates.join(' ').toStdString();
}

} // namespace
