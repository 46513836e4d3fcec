// `cmake --install` into a temporary prefix, and that copy run on a private desktop: the program,
// its desktop entry, the frog in the icon theme's layout and the modules it loads on first use
// (sound, keyring, Wayland idle time) land under the prefix, and a
// notification the installed program posts shows the frog on the notification server (dunst).
#include "Quelp/platform/install/InstallLayout.h"
#include "Quelp/platform/secrets/LoadedSecrets.h"
#include "Quelp/platform/sound/LoadedSoundOutput.h"
#include "tests/support/TestEnv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

struct Installed {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/quelp-prefix-XXXXXX")};
    TestEnv::ProcessResult result;
    QString prefix() const { return dir.path() + QStringLiteral("/with space"); }
    QString program() const { return prefix() + QStringLiteral("/bin/quelp"); }
};

// Installed once for the whole program; a prefix with a blank in it, as a user's may have.
const Installed &installed() {
    static Installed once = [] {
        Installed i;
        i.result = TestEnv::run(QStringLiteral(QUELP_CMAKE_COMMAND),
                                {QStringLiteral("--install"), TestEnv::binaryDir(),
                                 QStringLiteral("--prefix"), i.prefix()},
                                {}, 120000);
        return i;
    }();
    return once;
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The keys of the [Desktop Entry] group.
QMap<QString, QString> desktopEntry(const QByteArray &text) {
    QMap<QString, QString> keys;
    bool inEntry = false;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith('['))
            inEntry = line == "[Desktop Entry]";
        const qsizetype equals = line.indexOf('=');
        if (inEntry && equals > 0)
            keys.insert(QString::fromUtf8(line.left(equals)),
                        QString::fromUtf8(line.mid(equals + 1)));
    }
    return keys;
}

QByteArray dunstctl(const QStringList &args) {
    return TestEnv::run(QStringLiteral("dunstctl"), args).out.trimmed();
}

// One string field of each notification in dunst's history, newest first.
QStringList historyField(const QString &field) {
    const QJsonObject doc = QJsonDocument::fromJson(dunstctl({QStringLiteral("history")})).object();
    QStringList values;
    for (const QJsonValue &entry : doc.value(QStringLiteral("data")).toArray().at(0).toArray())
        values << entry.toObject().value(field).toObject().value(QStringLiteral("data")).toString();
    return values;
}

TEST(InstalledQuelp, TheProgramItsDesktopEntryAndIconsLandUnderThePrefix) {
    const Installed &i = installed();
    ASSERT_TRUE(i.result.finished);
    ASSERT_EQ(i.result.exitCode, 0) << i.result.err.toStdString();
    EXPECT_TRUE(QFileInfo(i.program()).isExecutable());

    const QString theme = i.prefix() + QStringLiteral("/share/icons/hicolor");
    for (const int size : iconSizes) {
        const QString png = theme + QStringLiteral("/%1x%1/apps/quelp.png").arg(size);
        const QImage image(png);
        ASSERT_FALSE(image.isNull()) << png.toStdString();
        EXPECT_EQ(image.size(), QSize(size, size));
        // A frog, not an empty square: the middle of the face is opaque green.
        const QColor middle = image.pixelColor(size / 2, size * 3 / 4);
        EXPECT_EQ(middle.alpha(), 255) << size;
        EXPECT_GT(middle.green(), middle.red()) << size;
    }
    EXPECT_EQ(readFile(theme + QStringLiteral("/scalable/apps/quelp.svg")),
              readFile(TestEnv::sourceDir() + QStringLiteral("/resources/icons/quelp.svg")));

    const QString entryPath = i.prefix() + QStringLiteral("/share/applications/quelp.desktop");
    const QMap<QString, QString> entry = desktopEntry(readFile(entryPath));
    EXPECT_EQ(entry.value("Type"), QStringLiteral("Application"));
    EXPECT_EQ(entry.value("Name"), QStringLiteral("Quelp"));
    // A command line quotes the path with its blank; TryExec is a plain path.
    EXPECT_EQ(entry.value("Exec"), QLatin1Char('"') + i.program() + QLatin1Char('"'));
    EXPECT_EQ(entry.value("TryExec"), i.program());
    EXPECT_EQ(entry.value("Icon"), QStringLiteral("quelp"));
    // The class of the program's windows: the application's name.
    EXPECT_EQ(entry.value("StartupWMClass"), QStringLiteral("Quelp"));
    const TestEnv::ProcessResult validate =
        TestEnv::run(QStringLiteral("desktop-file-validate"), {entryPath});
    EXPECT_EQ(validate.exitCode, 0) << validate.out.toStdString() << validate.err.toStdString();
    EXPECT_EQ(validate.out + validate.err, QByteArray());

    // The sound module lies where the installed program looks for it, and loads.
    const QString module = LoadedSoundOutput::besideProgram(i.program());
    EXPECT_EQ(module, i.prefix() + QStringLiteral("/lib/quelp/quelp-sound.so"));
    LoadedSoundOutput sound(module);
    EXPECT_NE(sound.output(), nullptr) << sound.loadError().toStdString();
    // And so does the keyring module.
    EXPECT_EQ(LoadedSecrets::besideProgram(i.program()),
              i.prefix() + QStringLiteral("/lib/quelp/quelp-secrets.so"));
    LoadedSecrets secrets(LoadedSecrets::besideProgram(i.program()));
    EXPECT_NE(secrets.store(), nullptr) << secrets.loadError().toStdString();
    EXPECT_TRUE(QFile::exists(i.prefix() + QStringLiteral("/lib/quelp/quelp-wayland-idle.so")));

    // The installed copy knows itself as installed; the build folder's does not, and starting at
    // login from there runs the installed one.
    EXPECT_TRUE(InstallLayout::isInstalled(i.program()));
    EXPECT_FALSE(InstallLayout::isInstalled(TestEnv::quelpBinary()));
    EXPECT_EQ(InstallLayout::programToStart(TestEnv::quelpBinary(),
                                            {TestEnv::quelpBinary(), i.program()}),
              i.program());
}

TEST(InstalledQuelp, ItsNotificationsShowTheFrog) {
    const Installed &i = installed();
    ASSERT_EQ(i.result.exitCode, 0);
    TestEnv::resetHome();
    // Last seen running an hour ago, after the welcome tour: the start posts the not-running
    // notice.
    {
        QSettings settings(TestEnv::home() + QStringLiteral("/.config/Quelp/Quelp.ini"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("onboardingDone"), true);
        settings.setValue(QStringLiteral("lastRunningAt"),
                          QDateTime::currentDateTimeUtc().addSecs(-3600));
    }
    dunstctl({QStringLiteral("history-clear")});

    QProcess quelp;
    quelp.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    quelp.start(i.program(), {});
    ASSERT_TRUE(quelp.waitForStarted());
    const bool shown = TestEnv::waitFor(
        [] {
            return dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}).toInt() > 0;
        },
        15000);
    quelp.terminate();
    quelp.waitForFinished(10000);
    const QByteArray log = quelp.readAllStandardError();
    ASSERT_TRUE(shown) << log.toStdString();
    // Asked about the sound output before the notice went out, it found its module.
    EXPECT_FALSE(log.contains("sounds are off")) << log.toStdString();

    dunstctl({QStringLiteral("close-all")});
    ASSERT_TRUE(
        TestEnv::waitFor([] { return !historyField(QStringLiteral("summary")).isEmpty(); }));
    EXPECT_EQ(historyField(QStringLiteral("appname")).value(0), QStringLiteral("Quelp"));
    EXPECT_EQ(historyField(QStringLiteral("icon_path")).value(0),
              i.prefix() + QStringLiteral("/share/icons/hicolor/128x128/apps/quelp.png"));
}

} // namespace
