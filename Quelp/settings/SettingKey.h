#pragma once

#include "Quelp/settings/SettingsFile.h"

#include <QLatin1String>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <optional>

namespace Settings {

// How Prefs keeps a key: loaded once when it is built (the user's settings: from then on the
// loaded value is the truth, and a value another process writes counts from the next start), or
// read from the settings file at every read (keys that others write or that are read rarely).
enum class Kept { loadedAtStart, readEachTime };

// What a change also sets off, after the new value is written.
enum class Effect { none, hotKey, pasteGuardConfig, usageDisplay };

// One key of the settings file: its name, its type (T), the value while it is absent, and how a
// stored value loads. The file keeps no types (an INI file gives texts, and lists of texts for
// comma-separated values, often written by hand), so the loading rule decides what a stored
// value means as a T, and whether it is a value the key can have at all.
template <typename T> struct Key {
    using Type = T;
    // A stored value as a T, or nothing when it is not valid for the key (the default then).
    using Load = std::optional<T> (*)(const QVariant &stored);
    // Given the loaded value: a fresh one to keep and write at once when the loaded one counts
    // as unset, else nothing.
    using Fill = std::optional<T> (*)(const T &loaded);

    QLatin1String name;
    T fallback;
    Load load;
    Kept kept = Kept::readEachTime;
    Effect effect = Effect::none;
    Fill fill = nullptr;
};

// The key's value in a settings file: the loading rule over a stored value, the default while
// the key is absent or when the stored value is not valid for it (then `notValid` is set, if
// given). The stored value is left as it is. No fill runs here (Prefs fills when it loads).
template <typename T> T read(const QSettings &file, const Key<T> &key, bool *notValid = nullptr) {
    const QString name(key.name);
    if (notValid)
        *notValid = false;
    if (!file.contains(name))
        return key.fallback;
    if (std::optional<T> value = key.load(file.value(name)))
        return *value;
    if (notValid)
        *notValid = true;
    return key.fallback;
}

// Writes the value under the key's name: at once, or, with `now` false, when the file is next
// synced (the caller syncs it soon; several writes then reach the disk together). The one place
// every write goes through.
template <typename T>
void write(QSettings &file, const Key<T> &key, const T &value, bool now = true) {
    file.setValue(QString(key.name), QVariant::fromValue(value));
    if (now)
        SettingsFile::sync(file);
}

template <typename T> bool contains(const QSettings &file, const Key<T> &key) {
    return file.contains(QString(key.name));
}

// Removes the key from the file, at once; false when it was not there (nothing is written then).
template <typename T> bool remove(QSettings &file, const Key<T> &key) {
    if (!file.contains(QString(key.name)))
        return false;
    file.remove(QString(key.name));
    SettingsFile::sync(file);
    return true;
}

} // namespace Settings
