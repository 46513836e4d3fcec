#pragma once

#include <QString>

// The texts of the start-at-login choice (welcome tour and General settings page).
namespace StartAtLogin {

inline QString label() {
    return QStringLiteral("Start Quelp when I turn on my computer");
}

inline QString tourDetail(bool playful) {
    return playful ? QStringLiteral("Recommended. I can only tap you on the shoulder while I'm "
                                    "running. You can change this any time in Settings → General.")
                   : QStringLiteral("Recommended. Quelp can only alert you while it's running. You "
                                    "can change this any time in Settings → General.");
}

} // namespace StartAtLogin
