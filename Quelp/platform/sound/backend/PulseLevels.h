#pragma once

#include "Quelp/platform/sound/SoundOutput.h"

// Reads the default sink's mute switch and volume from the PulseAudio server (PipeWire's
// PulseAudio service answers too). Gives deviceFound false when no server answers within the
// time limit or there is no default sink. Blocking; callable from any thread.
namespace PulseLevels {
OutputLevels read(int timeoutMs = 1000);
} // namespace PulseLevels
