#pragma once

#include <QString>

// Where the program keeps its own files.
namespace AppPaths {

// The application-support folder "Quelp" in the user's data folder ($XDG_DATA_HOME, by default
// ~/.local/share), created (mode 0700) with any missing parents on every call. A failure to
// create it is ignored: the location is returned all the same. Read afresh on every use.
QString support();

} // namespace AppPaths
