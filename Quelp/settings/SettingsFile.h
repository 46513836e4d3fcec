#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// The program's settings file on disk, kept so that a failed save never leaves less than was
// there. QSettings works on a private copy of the file (in the runtime folder); each sync of
// that copy is written over the real file through AtomicFile, which keeps the old file whole
// when the disk is full. A file that exists but cannot be read is never taken for an empty one:
// the program runs on the defaults, says so, and leaves the file alone until it can read it.
// The file is 0600 and its folder 0700: it holds the topic of the phone alerts and the user's
// private Paste Guard words.
//
// A SettingsFile is a child of the QSettings it serves and is found from it, so the code that
// writes settings goes on taking a QSettings; a plain QSettings (built by a test) syncs as ever.
class SettingsFile : public QObject {
    Q_OBJECT
public:
    // A store over the file at `path`, read now.
    static std::unique_ptr<QSettings> open(const QString &path);
    // The SettingsFile behind a store, or null for a plain QSettings.
    static SettingsFile *of(const QSettings &store);
    // Writes the store's pending changes, through to the real file when it has one. False when
    // the changes could not be saved (the old file is then kept as it was).
    static bool sync(QSettings &store);

    QString path() const { return m_path; }
    // What the settings window says about the file, or empty while all is well:
    // "Quelp couldn't save your settings: the disk is full."
    QString problem() const { return m_problem; }

signals:
    void problemChanged();

private:
    struct Stamp {
        bool exists = false;
        qint64 size = -1;
        qint64 changedNs = -1;
        quint64 inode = 0;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const QString &path);

    SettingsFile(const QString &path, QObject *parent);
    QString workingCopy() const;
    bool loadReal(bool atStart);
    bool publish(QSettings &store);
    void setProblem(const QString &problem, const QString &logLine);

    QString m_path;
    std::unique_ptr<QTemporaryDir> m_work;
    Stamp m_seen;
    bool m_blocked = false; // the real file exists but cannot be read: never written
    QString m_problem;
    QString m_logged;
};
