#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The desktop's secret store (on Linux the Secret Service over D-Bus): one value of bytes per
// service and account. Every call is synchronous and bounded in time; a store that is locked,
// absent, refuses, or does not answer in time reads as absent and refuses writes.
class SecretService {
public:
    virtual ~SecretService() = default;

    virtual std::optional<QByteArray> read(const QString &service, const QString &account) = 0;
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
