#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

// Which browsers' add-ons count as connected: a browser whose WebSocket said hello, for as long
// as that socket is open, and a browser that posted over HTTP, for 150 s after its last post.
// The local server owns one, calls it on the main thread with the current time, and schedules
// the re-checks it asks for, one of each kind at a time: a re-check that finds a contact still
// counting asks for the next (`nextHTTPRecheckMs`, `nextSocketlessRecheckMs`).
class ConnectedBrowsers {
public:
    static constexpr qint64 httpWindowMs = 150'000;
    static constexpr qint64 httpRecheckMs = 155'000;
    static constexpr qint64 socketlessRecheckMs = 150'000;
    static constexpr qint64 socketlessStaleMs = 140'000;

    // What a contact asks the caller to schedule.
    struct Rechecks {
        bool http = false;       // refresh after httpRecheckMs
        bool socketless = false; // socketlessRecheck after socketlessRecheckMs
    };

    // A contact from an add-on; `browser` as the caller knows it (any text, or none). Only
    // "safari" and "chrome" (exactly) renew an HTTP contact and refresh at once.
    Rechecks noteContact(const std::optional<QString> &browser, const QDateTime &now,
                         const QSet<QString> &helloBrowsers, bool socketsOpen);

    // Works out the connected set again from the sockets that said hello and recent HTTP
    // contacts.
    void refresh(const QDateTime &now, const QSet<QString> &helloBrowsers);

    // The delayed check after a contact while no socket was open; true when it refreshed.
    bool socketlessRecheck(const QDateTime &now, const QSet<QString> &helloBrowsers,
                           bool socketsOpen);

    // When the next HTTP re-check is due, from now: 5 s after the first of the HTTP contacts
    // still counting runs out; none when none counts.
    std::optional<qint64> nextHTTPRecheckMs(const QDateTime &now) const;
    // When the socketless re-check after the last contact is due, from now; none while sockets
    // are open, or when that contact is stale already.
    std::optional<qint64> nextSocketlessRecheckMs(const QDateTime &now, bool socketsOpen) const;

    const QSet<QString> &connected() const { return m_connected; }
    bool extensionConnected() const { return m_extensionConnected; }
    std::optional<QDateTime> lastContact() const { return m_lastContact; }

private:
    QHash<QString, QDateTime> m_httpContacts;
    QSet<QString> m_connected;
    bool m_extensionConnected = false;
    std::optional<QDateTime> m_lastContact;
};
