#pragma once

#include <QString>
#include <array>
#include <optional>

// The frog's mood in the menu bar. The raw values name the menu-bar art files.
enum class FrogMood { sleepy, working, finished, needsYou, careful, stop };

inline constexpr std::array<FrogMood, 6> allFrogMoods{FrogMood::sleepy,   FrogMood::working,
                                                      FrogMood::finished, FrogMood::needsYou,
                                                      FrogMood::careful,  FrogMood::stop};

// "sleepy", "working", "finished", "needs-you", "careful", "stop".
QString rawValue(FrogMood mood);
// Only the six exact raw values give a mood.
std::optional<FrogMood> frogMoodFromRaw(const QString &raw);
