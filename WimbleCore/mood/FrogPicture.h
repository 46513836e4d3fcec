#pragma once

#include <QString>
#include <array>
#include <optional>

// The eight mascot pictures. The raw value is the picture file's name without its extension.
enum class FrogPicture { sleepy, thinking, success, careful, stop, heyYou, flyCatcher, happyDance };

inline constexpr std::array<FrogPicture, 8> allFrogPictures{
    FrogPicture::sleepy, FrogPicture::thinking, FrogPicture::success,    FrogPicture::careful,
    FrogPicture::stop,   FrogPicture::heyYou,   FrogPicture::flyCatcher, FrogPicture::happyDance};

// "sleepy", "thinking", "success", "careful", "stop", "hey-you", "fly-catcher", "happy-dance".
inline QString rawValue(FrogPicture picture) {
    switch (picture) {
    case FrogPicture::sleepy:
        return QStringLiteral("sleepy");
    case FrogPicture::thinking:
        return QStringLiteral("thinking");
    case FrogPicture::success:
        return QStringLiteral("success");
    case FrogPicture::careful:
        return QStringLiteral("careful");
    case FrogPicture::stop:
        return QStringLiteral("stop");
    case FrogPicture::heyYou:
        return QStringLiteral("hey-you");
    case FrogPicture::flyCatcher:
        return QStringLiteral("fly-catcher");
    case FrogPicture::happyDance:
        return QStringLiteral("happy-dance");
    }
    return {};
}

// Only the eight exact raw values give a picture ("hey-you" does, "heyYou" does not).
inline std::optional<FrogPicture> frogPictureFromRaw(const QString &raw) {
    for (FrogPicture picture : allFrogPictures) {
        if (rawValue(picture) == raw)
            return picture;
    }
    return std::nullopt;
}
