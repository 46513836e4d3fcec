/*
 * Maps each service to its fixed texts, its usage page and its kind of limit. The raw value is the
 * stable key: rawValue writes it and usageServiceFromRaw finds the service again by comparing
 * against it. Display names and button texts are separate, so they can change without touching
 * stored data.
 */
#include "WimbleCore/usage/UsageServiceID.h"

QString rawValue(UsageServiceID service) {
    switch (service) {
    case UsageServiceID::claude:
        return QStringLiteral("claude");
    case UsageServiceID::chatgpt:
        return QStringLiteral("chatgpt");
    case UsageServiceID::gemini:
        return QStringLiteral("gemini");
    }
    return {};
}

std::optional<UsageServiceID> usageServiceFromRaw(const QString &raw) {
    // Searches by way of rawValue, so a new service is recognised only once it is in
    // allUsageServices and has its own case there.
    for (const UsageServiceID service : allUsageServices) {
        if (rawValue(service) == raw)
            return service;
    }
    return std::nullopt;
}

QString displayName(UsageServiceID service) {
    switch (service) {
    case UsageServiceID::claude:
        return QStringLiteral("Claude");
    case UsageServiceID::chatgpt:
        return QStringLiteral("ChatGPT");
    case UsageServiceID::gemini:
        return QStringLiteral("Gemini");
    }
    return {};
}

bool hasWindowLimit(UsageServiceID service) {
    // Stated as an exception, so a service added to the enum has a window limit unless it is
    // excluded here.
    return service != UsageServiceID::chatgpt;
}

QString usagePageButton(UsageServiceID service) {
    switch (service) {
    case UsageServiceID::claude:
        return QStringLiteral("Open Claude's usage page");
    case UsageServiceID::chatgpt:
        return QStringLiteral("Open ChatGPT settings");
    case UsageServiceID::gemini:
        return QStringLiteral("Open Gemini's usage page");
    }
    return {};
}

QUrl usagePageURL(UsageServiceID service) {
    switch (service) {
    case UsageServiceID::claude:
        return QUrl(QStringLiteral("https://claude.ai/settings/usage"));
    case UsageServiceID::chatgpt:
        return QUrl(QStringLiteral("https://chatgpt.com/#settings"));
    case UsageServiceID::gemini:
        return QUrl(QStringLiteral("https://gemini.google.com/usage"));
    }
    return {};
}
