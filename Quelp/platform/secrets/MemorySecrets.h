/*
 * Keeps the values in a public map keyed by service and account together, so a test can fill or
 * inspect it directly.
 */
#pragma once

#include "Quelp/platform/secrets/SecretService.h"

#include <QMap>
#include <QPair>

// In-memory stand-in for the Secret Service in tests; can be told to refuse writes.
class MemorySecrets : public SecretService {
public:
    std::optional<QByteArray> read(const QString &service, const QString &account) override {
        const auto found = items.constFind({service, account});
        if (found == items.constEnd())
            return std::nullopt;
        return *found;
    }
    bool write(const QString &service, const QString &account, const QByteArray &bytes) override {
        if (refuseWrites)
            return false;
        // Replaces an earlier value for the same pair; a refused write has returned by now and
        // leaves the old value as it was.
        items.insert({service, account}, bytes);
        return true;
    }
    void remove(const QString &service, const QString &account) override {
        items.remove({service, account});
    }

    QMap<QPair<QString, QString>, QByteArray> items;
    bool refuseWrites = false;
};
