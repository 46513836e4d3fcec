#pragma once

#include "Quelp/platform/install/ModuleInstance.h"
#include "Quelp/platform/sound/SoundModule.h"
#include "Quelp/platform/sound/SoundOutput.h"

#include <QString>

// The program's sound output: the sound module's (SoundModule.h), loaded the first time any of
// these functions is called, from any thread. Without the module nothing plays, the output
// reads as absent, and the log says once why.
class LoadedSoundOutput : public SoundOutput {
public:
    explicit LoadedSoundOutput(QString modulePath);
    ~LoadedSoundOutput() override;
    LoadedSoundOutput(const LoadedSoundOutput &) = delete;
    LoadedSoundOutput &operator=(const LoadedSoundOutput &) = delete;

    // The module's path for the program at this path.
    static QString besideProgram(const QString &programPath);

    bool play(const QUrl &file) override;
    bool playEvent(const QString &eventId) override;
    void stop() override;
    bool hasOutput() const override;
    OutputLevels levels() const override;

    // The module's output, loaded now if it was not yet; null when the module cannot be loaded.
    SoundOutput *output() const;
    // Why the module could not be loaded; empty while it could (or was not tried).
    QString loadError() const;

private:
    ModuleInstance<SoundModule::Entry> m_module;
};
