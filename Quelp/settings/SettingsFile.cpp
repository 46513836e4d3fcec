#include "Quelp/settings/SettingsFile.h"

#include "WimbleCore/base/AtomicFile.h"
#include "WimbleCore/base/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <sys/stat.h>

namespace {

constexpr mode_t kFileMode = 0600;
constexpr mode_t kFolderMode = 0700;

// A private folder (0700) for the working copy: in the runtime folder (memory, the user's own),
// else the temporary folder, else beside the settings file.
std::unique_ptr<QTemporaryDir> makeWorkFolder(const QString &settingsFolder) {
    QStringList places;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        places << runtime;
    places << QDir::tempPath() << settingsFolder;
    for (const QString &place : std::as_const(places)) {
        auto folder =
            std::make_unique<QTemporaryDir>(place + QStringLiteral("/.quelp-settings-XXXXXX"));
        if (folder->isValid())
            return folder;
    }
    return std::make_unique<QTemporaryDir>(settingsFolder +
                                           QStringLiteral("/.quelp-settings-XXXXXX"));
}

bool isValidUtf8(const QByteArray &bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes); // decoding happens on conversion
    return !decoder.hasError();
}

// Writes the working copy and moves its time away from the one QSettings last saw, so that
// QSettings re-reads it on its next sync even when size and time would match.
void replaceWorkingCopy(const QString &path, const QByteArray &bytes) {
    const QDateTime before = QFileInfo(path).lastModified();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(bytes);
    file.close();
    if (before.isValid() && file.open(QIODevice::ReadWrite)) {
        file.setFileTime(before.addSecs(-1), QFileDevice::FileModificationTime);
        file.close();
    }
}

} // namespace

std::unique_ptr<QSettings> SettingsFile::open(const QString &path) {
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    AtomicFile::tightenMode(folder, kFolderMode);
    if (QFileInfo(path).isFile())
        AtomicFile::tightenMode(path, kFileMode);

    auto *file = new SettingsFile(path, nullptr);
    file->loadReal(true);
    auto store = std::make_unique<QSettings>(file->workingCopy(), QSettings::IniFormat);
    file->setParent(store.get());
    return store;
}

SettingsFile *SettingsFile::of(const QSettings &store) {
    return store.findChild<SettingsFile *>(QString(), Qt::FindDirectChildrenOnly);
}

bool SettingsFile::sync(QSettings &store) {
    SettingsFile *file = of(store);
    if (!file) {
        store.sync();
        return store.status() == QSettings::NoError;
    }
    return file->publish(store);
}

SettingsFile::Stamp SettingsFile::stampOf(const QString &path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            static_cast<quint64>(st.st_ino)};
}

SettingsFile::SettingsFile(const QString &path, QObject *parent)
    : QObject(parent), m_path(path), m_work(makeWorkFolder(QFileInfo(path).absolutePath())) {}

QString SettingsFile::workingCopy() const {
    return m_work->filePath(QStringLiteral("Quelp.ini"));
}

// Brings the real file into the working copy. False while the file exists but cannot be read.
bool SettingsFile::loadReal(bool atStart) {
    const AtomicFile::ReadResult real = AtomicFile::read(m_path);
    m_seen = stampOf(m_path);
    if (real.unreadable()) {
        m_blocked = true;
        const QString why = AtomicFile::describeError(real.error);
        setProblem(QStringLiteral("Quelp can't read your settings file: %1. It is using the "
                                  "defaults and won't change the file until it can read it.")
                       .arg(why),
                   QStringLiteral("Quelp: can't read the settings file %1 (%2); using the "
                                  "defaults and leaving the file as it is")
                       .arg(m_path, why));
        return false;
    }
    if (m_blocked) {
        m_blocked = false;
        setProblem({}, {});
        Log::line(QStringLiteral("Quelp: the settings file %1 can be read again").arg(m_path));
    }
    if (!real.ok())
        return true; // missing: the working copy keeps what this run has set
    if (atStart && !isValidUtf8(real.bytes)) {
        // The file is rewritten from what could be read of it; the original stays beside it.
        const QString aside = m_path + QStringLiteral(".damaged");
        AtomicFile::copy(m_path, aside, kFileMode);
        Log::line(QStringLiteral("Quelp: the settings file %1 is damaged (not UTF-8); a copy "
                                 "was kept as %2")
                      .arg(m_path, aside));
    }
    replaceWorkingCopy(workingCopy(), real.bytes);
    return true;
}

bool SettingsFile::publish(QSettings &store) {
    // A change made on disk by someone else comes in first; QSettings merges this run's
    // pending changes over it, as it would over its own file.
    if (m_blocked || stampOf(m_path) != m_seen) {
        if (!loadReal(false)) {
            // Changes made meanwhile go no further than the working copy: once the file can be
            // read, what it holds wins over them.
            store.sync();
            return false;
        }
    }
    store.sync();
    if (store.status() != QSettings::NoError) {
        setProblem(QStringLiteral("Quelp couldn't save your settings: its working copy could "
                                  "not be written."),
                   QStringLiteral("Quelp: couldn't save the settings file %1: the working copy "
                                  "%2 could not be written")
                       .arg(m_path, workingCopy()));
        return false;
    }
    const AtomicFile::ReadResult copy = AtomicFile::read(workingCopy());
    if (!copy.ok())
        return false;
    const AtomicFile::WriteResult written = AtomicFile::write(m_path, copy.bytes, {kFileMode});
    if (!written) {
        const QString why = AtomicFile::describeError(written.error);
        setProblem(QStringLiteral("Quelp couldn't save your settings: %1.").arg(why),
                   QStringLiteral("Quelp: couldn't save the settings file %1: %2")
                       .arg(written.written, why));
        return false;
    }
    m_seen = stampOf(m_path);
    setProblem({}, {});
    return true;
}

void SettingsFile::setProblem(const QString &problem, const QString &logLine) {
    if (!logLine.isEmpty() && logLine != m_logged)
        Log::line(logLine);
    m_logged = logLine;
    if (problem == m_problem)
        return;
    m_problem = problem;
    emit problemChanged();
}
