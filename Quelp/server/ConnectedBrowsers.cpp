/*
 * Merges the caller's hello browsers with recent HTTP contacts into one connected set. Each
 * contact stamps the time, and later re-checks rebuild the set so that silent browsers drop out.
 * No timer runs here: the caller gets delays and must call back.
 */
#include "Quelp/server/ConnectedBrowsers.h"

ConnectedBrowsers::Rechecks ConnectedBrowsers::noteContact(const std::optional<QString> &browser,
                                                           const QDateTime &now,
                                                           const QSet<QString> &helloBrowsers,
                                                           bool socketsOpen) {
    Rechecks rechecks;
    if (browser && (*browser == u"safari" || *browser == u"chrome")) {
        m_httpContacts.insert(*browser, now);
        refresh(now, helloBrowsers);
        rechecks.http = true;
    }
    m_lastContact = now;
    // Set after the refresh, so a contact with no recognised name counts too, even if the set is
    // empty; the next refresh derives the flag from the set again.
    m_extensionConnected = true;
    rechecks.socketless = !socketsOpen;
    return rechecks;
}

void ConnectedBrowsers::refresh(const QDateTime &now, const QSet<QString> &helloBrowsers) {
    QSet<QString> browsers = helloBrowsers;
    for (auto contact = m_httpContacts.cbegin(); contact != m_httpContacts.cend(); ++contact)
        if (contact.value().msecsTo(now) < httpWindowMs)
            browsers.insert(contact.key());
    m_connected = browsers;
    m_extensionConnected = !m_connected.isEmpty();
}

bool ConnectedBrowsers::socketlessRecheck(const QDateTime &now, const QSet<QString> &helloBrowsers,
                                          bool socketsOpen) {
    if (socketsOpen || !m_lastContact)
        return false;
    // A newer contact defers the check: one due at 150,000 ms, with another contact at 20,000,
    // finds an age of 130,000 and changes nothing.
    if (m_lastContact->msecsTo(now) <= socketlessStaleMs)
        return false;
    refresh(now, helloBrowsers);
    return true;
}

std::optional<qint64> ConnectedBrowsers::nextHTTPRecheckMs(const QDateTime &now) const {
    std::optional<qint64> next;
    for (const QDateTime &contact : m_httpContacts) {
        const qint64 age = contact.msecsTo(now);
        // Ages 20,000 and 100,000 give 135,000, then 55,000: the oldest contact still counting
        // decides.
        if (age < httpWindowMs)
            next = std::min(next.value_or(httpRecheckMs), httpRecheckMs - age);
    }
    return next;
}

std::optional<qint64> ConnectedBrowsers::nextSocketlessRecheckMs(const QDateTime &now,
                                                                 bool socketsOpen) const {
    if (socketsOpen || !m_lastContact)
        return std::nullopt;
    const qint64 age = m_lastContact->msecsTo(now);
    if (age > socketlessStaleMs)
        return std::nullopt;
    return socketlessRecheckMs - age;
}
