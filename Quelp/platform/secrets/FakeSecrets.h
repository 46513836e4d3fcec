#pragma once

#include "Quelp/platform/secrets/SecretService.h"

#include <QMap>
#include <QPair>

// In-memory stand-in for the Secret Service in tests; can be told to give no answer to reads
// (as a locked keyring does) and to refuse writes.
class FakeSecrets : public SecretService {
public:
    SecretLookup lookup(const QString &service, const QString &account) override {
        ++lookups;
        if (failReads)
            return {SecretLookup::Outcome::failed, {}};
        const auto found = items.constFind({service, account});
        if (found == items.constEnd())
            return {SecretLookup::Outcome::missing, {}};
        return {SecretLookup::Outcome::found, *found};
    }
    bool write(const QString &service, const QString &account, const QByteArray &bytes) override {
        if (refuseWrites)
            return false;
        items.insert({service, account}, bytes);
        return true;
    }
    void remove(const QString &service, const QString &account) override {
        items.remove({service, account});
    }

    QMap<QPair<QString, QString>, QByteArray> items;
    bool refuseWrites = false;
    bool failReads = false;
    int lookups = 0;
};
