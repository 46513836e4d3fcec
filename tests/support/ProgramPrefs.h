#pragma once

#include "Quelp/settings/Prefs.h"

#include <QSettings>

// The settings over the program's own settings file in the test home, made on first use and
// kept for the test process, as the program keeps its one: for tests whose services read the
// same file as a running program would.
inline Prefs &programPrefs() {
    static Prefs *prefs = new Prefs(*Prefs::openProgramStore().release());
    return *prefs;
}
