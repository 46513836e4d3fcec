#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// The read-only build configuration: the property list "AppConfig.plist" among the program's
// resources (store pages, relay address, help and privacy pages, update feed and key). A key
// that is missing, empty, of another type, or still holds a placeholder with "REPLACE" reads as
// not configured, and each reader falls back to behaviour of its own.
//
// QUELP_APP_CONFIG, when set, names a property-list file read in place of the built-in one
// (for test builds that point at a test relay).
namespace AppConfig {

// The configured text of a key, or absent. Thread-safe; the first call loads the resource.
std::optional<QString> string(const QString &key);

// Keys that the program reads.
inline constexpr const char *chromeWebStoreURL = "ChromeWebStoreURL";
inline constexpr const char *iPhoneAppStoreURL = "IPhoneAppStoreURL";
inline constexpr const char *relayURL = "RelayURL";
inline constexpr const char *supportPageURL = "SupportPageURL";
inline constexpr const char *privacyPolicyURL = "PrivacyPolicyURL";
inline constexpr const char *updateFeedURL = "UpdateFeedURL";
inline constexpr const char *updatePublicKey = "UpdatePublicEDKey";

// The pieces `string` is made of, for tests.
// The root dictionary of a property list's bytes: empty when absent, unreadable, or not a dict.
QVariantMap dictionaryFrom(const std::optional<QByteArray> &resource);
// The rule for one key of a dictionary.
std::optional<QString> stringFrom(const QVariantMap &dict, const QString &key);

} // namespace AppConfig
