#pragma once

#include "Quelp/platform/secrets/SecretService.h"

// The Secret Service (gnome-keyring, KWallet, ...) through qtkeychain. qtkeychain answers
// asynchronously and a locked keyring may show a prompt that nobody answers, so each call waits
// on a local event loop for at most `timeoutMs` and then counts the store as unavailable.
class KeyringSecrets : public SecretService {
public:
    static constexpr int defaultTimeoutMs = 3000;
    // `log` writes a line to the program's log (the module holds no log of its own).
    using LogLine = void (*)(const QString &line);
    explicit KeyringSecrets(LogLine log, int timeoutMs = defaultTimeoutMs)
        : m_log(log), m_timeoutMs(timeoutMs) {}

    SecretLookup lookup(const QString &service, const QString &account) override;
    bool write(const QString &service, const QString &account, const QByteArray &bytes) override;
    void remove(const QString &service, const QString &account) override;

private:
    LogLine m_log;
    int m_timeoutMs;
};
