#pragma once

#include "WimbleCore/browser/BrowserKind.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// What a browser add-on reports about itself in its hello message: whether it may run on the
// AI sites and its open AI tabs. Built once and never changed; a new hello replaces the old.
struct BrowserHello {
    struct AITab {
        QString site = QStringLiteral("claude"); // "claude", "chatgpt", "gemini" or as sent
        QString title;
        bool isProtected = false; // Paste Guard's paste check is active in the tab
        bool isTest = false;      // the add-on's own test page
        std::optional<QString> problem;
        std::optional<bool> alerts; // the tab can report finished replies

        // From one object of the hello's "tabs"; wrong types fall back to the defaults.
        static AITab fromJson(const QJsonObject &json);

        // "ChatGPT" or "Gemini" for exactly those sites, "Claude" for anything else.
        QString siteName() const;
        // “Trip plan” for 'Trip plan - Claude'; "a new chat" for an empty or generic title.
        QString chatName() const;

        bool operator==(const AITab &) const = default;
    };

    std::optional<bool> siteAccess; // absent when the add-on did not say
    qint64 aiTabs = 0;              // never below 0
    qint64 aiTabsWorking = 0;       // never below 0
    QList<AITab> tabs;

    BrowserHello() = default;
    BrowserHello(std::optional<bool> siteAccess, qint64 aiTabs, qint64 aiTabsWorking,
                 QList<AITab> tabs);

    // Never fails: missing members or members of another type give the defaults.
    static BrowserHello fromJson(const QJsonObject &json);

    // Tabs without Paste Guard, in order; none when the add-on may not run on the sites.
    QList<AITab> unprotected() const;

    // The sentence asking the user to reload the given tabs; none for an empty list.
    static std::optional<QString> reloadAdvice(const QList<AITab> &tabs, BrowserKind browser);

    bool operator==(const BrowserHello &) const = default;
};
