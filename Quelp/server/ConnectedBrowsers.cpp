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
    if (m_lastContact->msecsTo(now) <= socketlessStaleMs)
        return false;
    refresh(now, helloBrowsers);
    return true;
}
