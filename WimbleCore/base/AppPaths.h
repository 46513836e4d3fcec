#pragma once

#include <QString>

// Where the program keeps its own files.
namespace AppPaths {

// The application-support folder "Quelp" in the user's data folder ($XDG_DATA_HOME, by default
// ~/.local/share), created (mode 0700) with any missing parents on every call. A failure to
// create it is ignored: the location is returned all the same. Read afresh on every use.
QString support();

// The user's runtime folder ($XDG_RUNTIME_DIR when it is a private folder of this user, else
// "quelp-" and the user id in the temporary folder, created with mode 0700). The desktop
// empties it at logout; what the program keeps there it also removes itself.
QString runtime();

// A folder owned by this user and closed to everyone else (not a link).
bool isPrivateFolder(const QString &path);

} // namespace AppPaths
