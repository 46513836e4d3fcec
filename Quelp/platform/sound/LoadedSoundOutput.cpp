#include "Quelp/platform/sound/LoadedSoundOutput.h"

#include "Quelp/platform/install/ProgramModule.h"
#include "Quelp/platform/sound/SoundModule.h"
#include "WimbleCore/base/Log.h"

LoadedSoundOutput::LoadedSoundOutput(QString modulePath) : m_path(std::move(modulePath)) {}

// The library stays loaded: the output's code lives in it until the process ends.
LoadedSoundOutput::~LoadedSoundOutput() = default;

QString LoadedSoundOutput::besideProgram(const QString &programPath) {
    return ProgramModule::path(programPath, QLatin1String(SoundModule::fileName));
}

void LoadedSoundOutput::load() const {
    if (const auto entry = reinterpret_cast<SoundModule::Entry>(
            ProgramModule::entry(m_path, SoundModule::entryName, &m_error)))
        m_output.reset(entry());
    else
        Log::line(QStringLiteral("Quelp: sounds are off: ") + m_error);
}

SoundOutput *LoadedSoundOutput::output() const {
    std::call_once(m_once, [this] { load(); });
    return m_output.get();
}

QString LoadedSoundOutput::loadError() const {
    return m_error;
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
    if (m_output)
        m_output->stop();
}

bool LoadedSoundOutput::hasOutput() const {
    const SoundOutput *sound = output();
    return sound && sound->hasOutput();
}

OutputLevels LoadedSoundOutput::levels() const {
    const SoundOutput *sound = output();
    return sound ? sound->levels() : OutputLevels{};
}
