#pragma once

#include <QString>
#include <QStringList>

// The older phone path: plain alerts posted to a topic on the public ntfy server, to which the
// user subscribes with the ntfy phone app. Topics are four easy words and a four-digit number.
// (The QR codes of these links are drawn by the app, Quelp/phone/PhoneLinkQR.h.)
namespace PhoneLink {

// The 272 words topics are made of, in their fixed order.
const QStringList &words();

// A new topic such as "maple-otter-cozy-bread-0427", drawn from the secure random source.
QString newTopic();

// Whether a topic has the form newTopic makes (earlier versions stored other forms).
bool isEasyToType(const QString &topic);

// The ntfy server the alerts are posted to and the subscribe link names; one constant for both.
QString ntfyServerURL();
QString ntfyHost();

// The link that subscribes the ntfy app to a topic.
QString appLink(const QString &topic);

// The ntfy app's page in Apple's App Store.
QString iPhoneAppStoreURL();

// An unbiased draw from 0 to bound - 1 (bound > 0) from the secure random source.
quint32 secureIndex(quint32 bound);

} // namespace PhoneLink
