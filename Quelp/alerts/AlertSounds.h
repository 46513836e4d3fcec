#pragma once

#include "WimbleCore/alerts/AlertKind.h"

#include <QString>
#include <QUrl>
#include <array>
#include <optional>

class Prefs;
class SoundOutput;

// The sound every notification carries, from one setting: the frog's own sounds (a ribbit when
// an answer is finished, a croak when the AI is waiting), the desktop's standard notification
// sound, or none. The program plays the frog sounds itself.
namespace AlertSounds {

enum class Choice { frog, standard, none };
inline constexpr std::array<Choice, 3> allChoices{Choice::frog, Choice::standard, Choice::none};

// "frog", "standard", "none".
QString rawValue(Choice choice);
std::optional<Choice> choiceFromRaw(const QString &raw);

// The effective choice: "standard" and "none" as stored; anything else is the frog while the
// playful look is on, else the standard sound (the stored value stays as it is).
Choice choice(const Prefs &prefs);

// The sound of one notification; absent means silent.
struct Sound {
    enum class Kind { standard, file };
    Kind kind = Kind::standard;
    QString fileName; // "ribbit.wav" or "croak.wav" for a file sound
    QUrl url;         // where that file is
    bool operator==(const Sound &) const = default;
};
std::optional<Sound> sound(std::optional<AlertKind> kind, const Prefs &prefs);

// "ribbit.wav" for a finished alert, "croak.wav" for a waiting one.
QString fileName(AlertKind kind);

// Plays the kind's frog sound in the app, whatever the choice; stops the preview playing
// before. A missing file plays nothing and leaves a playing preview alone.
void preview(AlertKind kind, SoundOutput &output);

// The sound theme's event name for the standard sound: named to servers that play sounds,
// else played from the theme by the program.
QString standardSoundName();

// Where a sound file of the program's resources is; absent when there is no such file.
std::optional<QUrl> resource(const QString &fileName);
// Tests point the lookup at a folder of their own; an empty path restores the built-in one.
void setResourceFolder(const QString &folder);

} // namespace AlertSounds
