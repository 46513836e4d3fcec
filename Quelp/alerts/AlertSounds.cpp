/*
 * Turns the stored sound setting and an alert's kind into something playable. `sound` first
 * settles the effective choice, then maps the kind to a file name and looks that file up, falling
 * back to the standard sound when the lookup fails. `preview` skips the setting and goes straight
 * to the lookup. The lookup folder is shared by the whole process, so changing it affects every
 * later call.
 */
#include "Quelp/alerts/AlertSounds.h"

#include "Quelp/platform/sound/SoundOutput.h"
#include "Quelp/settings/Prefs.h"

#include <QDir>
#include <QFile>

// Resources of a static library must be registered by hand, outside any namespace.
static void registerSoundResources() {
    Q_INIT_RESOURCE(sounds);
}

namespace {

QString &resourceFolder() {
    static QString folder;
    return folder;
}

void initResources() {
    // A local static runs its initialiser once, so later lookups skip the registration.
    static const bool done = [] {
        registerSoundResources();
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace

namespace AlertSounds {

QString rawValue(Choice choice) {
    switch (choice) {
    case Choice::frog:
        return QStringLiteral("frog");
    case Choice::standard:
        return QStringLiteral("standard");
    case Choice::none:
        return QStringLiteral("none");
    }
    return {};
}

std::optional<Choice> choiceFromRaw(const QString &raw) {
    for (Choice c : allChoices) {
        if (rawValue(c) == raw)
            return c;
    }
    return std::nullopt;
}

Choice choice(const Prefs &prefs) {
    const auto stored = choiceFromRaw(prefs.alertSound());
    // Only these two stored values win outright. A stored "frog" with the playful look off gives
    // the standard sound, as does an unknown value.
    if (stored == Choice::standard || stored == Choice::none)
        return *stored;
    return prefs.playful() ? Choice::frog : Choice::standard;
}

QString fileName(AlertKind kind) {
    return kind == AlertKind::done ? QStringLiteral("ribbit.wav") : QStringLiteral("croak.wav");
}

std::optional<Sound> sound(std::optional<AlertKind> kind, const Prefs &prefs) {
    switch (choice(prefs)) {
    case Choice::none:
        return std::nullopt;
    case Choice::standard:
        return Sound{};
    case Choice::frog:
        break;
    }
    // Without a kind there is no way to pick between the two files.
    if (!kind)
        return Sound{};
    const QString name = fileName(*kind);
    const auto url = resource(name);
    // A missing frog sound never silences an alert: the standard sound stands in.
    if (!url)
        return Sound{};
    return Sound{Sound::Kind::file, name, *url};
}

void preview(AlertKind kind, SoundOutput &output) {
    const auto url = resource(fileName(kind));
    if (!url)
        return;
    output.play(*url);
}

QString standardSoundName() {
    return QStringLiteral("message-new-instant");
}

std::optional<QUrl> resource(const QString &name) {
    initResources();
    const QString &folder = resourceFolder();
    // A set folder replaces the built-in resources entirely: a file missing there is reported
    // absent, not looked for among them.
    if (!folder.isEmpty()) {
        const QString path = QDir(folder).filePath(name);
        if (QFile::exists(path))
            return QUrl::fromLocalFile(path);
        return std::nullopt;
    }
    const QString path = QStringLiteral(":/sounds/") + name;
    // QFile takes ":/sounds/ribbit.wav", while a URL to the same resource has to read
    // "qrc:/sounds/ribbit.wav".
    if (QFile::exists(path))
        return QUrl(QStringLiteral("qrc") + path);
    return std::nullopt;
}

void setResourceFolder(const QString &folder) {
    resourceFolder() = folder;
}

} // namespace AlertSounds
