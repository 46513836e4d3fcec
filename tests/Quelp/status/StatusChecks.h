#pragma once

// What every status report must hold, for the in-process and the whole-program tests.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"

namespace StatusChecks {

// Every member of the report, in the order the sorted writer puts them.
inline const QStringList keys{"accessibilityAllowed",
                              "alertSound",
                              "alertSoundProblem",
                              "alertsAsShown",
                              "browserAddonConnected",
                              "browserAddonSockets",
                              "browserSetup",
                              "bundleID",
                              "claudeCodeConnected",
                              "connectedBrowsers",
                              "desktopAppsWatched",
                              "idleSeconds",
                              "idleSource",
                              "instructions",
                              "lastAlert",
                              "lastClaudeCodeSignal",
                              "lastClick",
                              "lastMacNotification",
                              "lastPhoneDelivery",
                              "movedFromAIWimble",
                              "notificationPreviewsHidden",
                              "notificationsAllowed",
                              "pasteGuardDesktopActive",
                              "phoneChoices",
                              "phonesConnected",
                              "recentAlerts",
                              "recentClicks",
                              "safariAddonOn",
                              "safariLastError",
                              "shortcut",
                              "updates",
                              "usage",
                              "usageCountsFile",
                              "version"};

inline const QStringList browserKeys{"aiTabs", "aiTabsWorking", "siteAccess",
                                     "state",  "tabs",          "waitingForConnect"};

// The top-level member names in the order the text has them.
inline QStringList keysInTextOrder(const QByteArray &text) {
    QStringList found;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("  \"") && !line.startsWith("   ")) {
            const qsizetype end = line.indexOf('"', 3);
            found << QString::fromUtf8(line.mid(3, end - 3));
        }
    }
    return found;
}

// Runs curl without blocking the event loop, so a server on this thread can answer.
inline QByteArray curl(const QStringList &args) {
    QProcess process;
    process.start(QStringLiteral("curl"), QStringList{"-s", "--max-time", "10"} + args);
    TestEnv::waitFor([&] { return process.state() == QProcess::NotRunning; }, 15000);
    return process.readAllStandardOutput();
}

// A POST as the hooks and the add-on send it, with the marker header, to `url`.
inline QByteArray post(const QString &url, const QByteArray &body,
                       const QStringList &headers = {}) {
    QStringList args{"-X",
                     "POST",
                     "-H",
                     "X-Quelp: 1",
                     "-H",
                     "Content-Type: application/json",
                     "--data-binary",
                     QString::fromUtf8(body)};
    for (const QString &h : headers)
        args << "-H" << h;
    return curl(args << url);
}

inline QJsonObject parse(const QByteArray &text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

} // namespace StatusChecks
