#include "Quelp/server/ConnectedBrowsers.h"

ConnectedBrowsers::Rechecks ConnectedBrowsers::noteContact(const std::optional<QString> &browser,
                                                           const QDateTime &now,
                                                           const QSet<QString> &helloBrowsers,
                                                           bool socketsOpen) {
    Rechecks rechecks;
    if (browser && (*browser == u"safari" || *browser == u"chrome")) {
        httpContacts_.insert(*browser, now);
        refresh(now, helloBrowsers);
        rechecks.http = true;
    }
    lastContact_ = now;
    extensionConnected_ = true;
    rechecks.socketless = !socketsOpen;
    return rechecks;
}

void ConnectedBrowsers::refresh(const QDateTime &now, const QSet<QString> &helloBrowsers) {
    QSet<QString> browsers = helloBrowsers;
    for (auto contact = httpContacts_.cbegin(); contact != httpContacts_.cend(); ++contact)
        if (contact.value().msecsTo(now) < httpWindowMs)
            browsers.insert(contact.key());
    connected_ = browsers;
    extensionConnected_ = !connected_.isEmpty();
}

bool ConnectedBrowsers::socketlessRecheck(const QDateTime &now, const QSet<QString> &helloBrowsers,
                                          bool socketsOpen) {
    if (socketsOpen || !lastContact_)
        return false;
    if (lastContact_->msecsTo(now) <= socketlessStaleMs)
        return false;
    refresh(now, helloBrowsers);
    return true;
}
