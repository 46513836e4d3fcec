#pragma once

#include <QString>

// The three texts that explain the permission warning Safari shows for the add-on.
namespace SafariWarning {

inline const QString heading = QStringLiteral("About Safari's warning");

// Safari's own words about the add-on.
inline const QString quote =
    QStringLiteral("can read and alter sensitive information on webpages, including passwords, "
                   "phone numbers, and credit cards");

inline const QString explanation = QStringLiteral(
    "Safari shows this for any add-on that works inside web pages. Quelp needs that to notice "
    "when a reply finishes or the AI is waiting for you, and to check what you paste before it "
    "reaches the chat. It works only on claude.ai, chatgpt.com and gemini.google.com. It "
    "doesn't read or save your conversations: it uses only the chat's name, in your alert, and "
    "tells only the Quelp app on this computer. The only change it makes is hiding private details "
    "in a paste, when you choose that. If you turn on phone alerts, the alert (with the chat "
    "name) travels to your phone scrambled, so no one else can read it, not even us.");

} // namespace SafariWarning
