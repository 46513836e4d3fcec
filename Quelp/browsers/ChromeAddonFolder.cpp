/*
 * Keeps a folder on disk identical to a source folder by comparing full snapshots of both, path by
 * path and byte by byte. A difference leads to a complete rebuild: the old copy goes, the folders
 * are made, then the files are written from the snapshot already in memory. Nothing is patched in
 * place, so files dropped from the source do not linger in the copy.
 */
#include "Quelp/browsers/ChromeAddonFolder.h"

#include "WimbleCore/base/AppPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

// Stays outside the namespace because Q_INIT_RESOURCE declares a function that must be found at
// global scope.
static void initResources() {
    Q_INIT_RESOURCE(chromeaddon);
}

namespace ChromeAddonFolder {

namespace {

std::optional<QByteArray> readAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Written bytes may still sit in the buffer, so a full disk can show up only at the flush.
    return file.write(bytes) == bytes.size() && file.flush();
}

bool removeAnything(const QString &path) {
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; without the second test such a link
    // would count as already gone.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A link (even one to a folder) goes by itself: what it points at is not ours.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace

Snapshot snapshot(const QString &folder) {
    Snapshot files;
    const QString root = QDir(folder).absolutePath();
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The key keeps its leading slash: with root "/a/b", "/a/b/js/x.js" becomes "/js/x.js", so
        // a target folder and a key join without a separator.
        if (const auto bytes = readAll(path))
            files.insert(path.mid(root.size()), *bytes);
    }
    return files;
}

QString bundledSource() {
    initResources();
    return QStringLiteral(":/chrome-extension");
}

QString copyPath() {
    return AppPaths::support() + QStringLiteral("/Chrome Add-on");
}

Outcome refresh(const QString &source, const QString &copy) {
    if (!QFileInfo(source).isDir())
        return Outcome::noSource;
    const Snapshot wanted = snapshot(source);
    const QFileInfo target(copy);
    if (target.isDir() && !target.isSymLink() && snapshot(copy) == wanted)
        return Outcome::unchanged;
    (void)removeAnything(copy);
    if (!QDir().mkpath(copy))
        return Outcome::failed;
    // Folders too, so that an empty one in the source is not lost.
    QDirIterator dirs(source, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    const QString root = QDir(source).absolutePath();
    while (dirs.hasNext())
        QDir().mkpath(copy + dirs.next().mid(root.size()));
    bool ok = true;
    for (auto file = wanted.cbegin(); file != wanted.cend(); ++file) {
        const QString path = copy + file.key();
        // `ok` comes last so that one failed file does not stop the later ones from being written,
        // yet the outcome stays failed.
        ok = QDir().mkpath(QFileInfo(path).absolutePath()) && writeAll(path, file.value()) && ok;
    }
    return ok ? Outcome::replaced : Outcome::failed;
}

void installChromeAddonCopy() {
    (void)refresh(bundledSource(), copyPath());
}

} // namespace ChromeAddonFolder
