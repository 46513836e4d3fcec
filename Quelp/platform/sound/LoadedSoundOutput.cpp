#include "Quelp/platform/sound/LoadedSoundOutput.h"

LoadedSoundOutput::LoadedSoundOutput(QString modulePath)
    : m_module(std::move(modulePath), SoundModule::entryName,
               QStringLiteral("Quelp: sounds are off: ")) {}

// The library stays loaded: the output's code lives in it until the process ends.
LoadedSoundOutput::~LoadedSoundOutput() = default;

QString LoadedSoundOutput::besideProgram(const QString &programPath) {
    return ProgramModule::path(programPath, QLatin1String(SoundModule::fileName));
}

SoundOutput *LoadedSoundOutput::output() const {
    return m_module.get();
}

QString LoadedSoundOutput::loadError() const {
    return m_module.error();
}

bool LoadedSoundOutput::play(const QUrl &file) {
    SoundOutput *sound = output();
    return sound && sound->play(file);
}

bool LoadedSoundOutput::playEvent(const QString &eventId) {
    SoundOutput *sound = output();
    return sound && sound->playEvent(eventId);
}

// Nothing can be playing before the module is loaded: stopping does not load it.
void LoadedSoundOutput::stop() {
    if (SoundOutput *sound = m_module.madeSoFar())
        sound->stop();
}

bool LoadedSoundOutput::hasOutput() const {
    const SoundOutput *sound = output();
    return sound && sound->hasOutput();
}

OutputLevels LoadedSoundOutput::levels() const {
    const SoundOutput *sound = output();
    return sound ? sound->levels() : OutputLevels{};
}
