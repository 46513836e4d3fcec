#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What a read of one item found: the item's bytes, no such item, or no answer at all (a store
// that is locked, absent, refuses, or does not answer in time), which says nothing about the
// item.
struct SecretLookup {
    enum class Outcome { found, missing, failed };
    Outcome outcome = Outcome::failed;
    QByteArray bytes; // when found
};

// The desktop's secret store (on Linux the Secret Service over D-Bus): one value of bytes per
// service and account. Every call is synchronous and bounded in time; a store that is locked,
// absent, refuses, or does not answer in time reads as absent and refuses writes.
class SecretService {
public:
    virtual ~SecretService() = default;

    // Tells a missing item from a store that did not answer.
    virtual SecretLookup lookup(const QString &service, const QString &account) = 0;
    // The item's bytes; absent when it is missing or the store did not answer.
    std::optional<QByteArray> read(const QString &service, const QString &account) {
        SecretLookup found = lookup(service, account);
        if (found.outcome != SecretLookup::Outcome::found)
            return std::nullopt;
        return std::move(found.bytes);
    }
    // True when the item was stored.
    virtual bool write(const QString &service, const QString &account, const QByteArray &bytes) = 0;
    // Removes the item if there is one; a missing item is no error.
    virtual void remove(const QString &service, const QString &account) = 0;
};

namespace Secrets {

// The implementation in use: the platform bundle's, as the composition root (or a test) set it.
SecretService &platform();
// Sets the implementation (not owned; nullptr withdraws it).
void setPlatform(SecretService *service);

} // namespace Secrets
