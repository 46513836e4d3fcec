#pragma once

class SoundOutput;

// The sound module, quelp-sound.so: the sound output over Qt Multimedia, PulseAudio and
// libcanberra, built apart from the program and loaded when it first plays or is asked about the
// output (those libraries and their codecs cost more to load than the rest of the start-up).
// It exports one function, which makes the output; the number in its name changes with
// SoundOutput, so that a module of another build is refused rather than called. It lies where
// ProgramModule says.
namespace SoundModule {

inline constexpr char fileName[] = "quelp-sound.so";
inline constexpr char entryName[] = "quelpMakeSoundOutput1";
// Made on the thread that asks first; the output is moved to the application's thread.
using Entry = SoundOutput *(*)();

} // namespace SoundModule
