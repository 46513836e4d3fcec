// The one function the sound module exports (see Quelp/platform/sound/SoundModule.h).
#include "Quelp/platform/sound/SoundModule.h"
#include "Quelp/platform/sound/backend/QtSoundOutput.h"

#include <QCoreApplication>

extern "C" Q_DECL_EXPORT SoundOutput *quelpMakeSoundOutput1() {
    auto *output = new QtSoundOutput;
    // The first question may come from a worker thread (the output's levels); the output, like
    // every object of the program, belongs to the main thread.
    if (QCoreApplication *app = QCoreApplication::instance())
        output->moveToThread(app->thread());
    return output;
}
