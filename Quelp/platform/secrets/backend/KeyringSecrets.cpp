#include "Quelp/platform/secrets/backend/KeyringSecrets.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

// Runs a started job until it finishes or the time-out passes. The job deletes itself when it
// finishes, also after we stopped waiting for it. Returns false on time-out.
bool waitFor(QKeychain::Job *job, int timeoutMs) {
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

QString timeoutLine(const char *what) {
    return QStringLiteral("Quelp: the secret service gave no answer to a %1 in time; counting it "
                          "as unavailable")
        .arg(QLatin1String(what));
}

} // namespace

SecretLookup KeyringSecrets::lookup(const QString &service, const QString &account) {
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    job->setAutoDelete(true);
    if (!waitFor(job, m_timeoutMs)) {
        m_log(timeoutLine("read"));
        return {SecretLookup::Outcome::failed, {}};
    }
    // Only "no such entry" says the item is not there; every other error is no answer.
    if (job->error() == QKeychain::EntryNotFound)
        return {SecretLookup::Outcome::missing, {}};
    if (job->error() != QKeychain::NoError)
        return {SecretLookup::Outcome::failed, {}};
    return {SecretLookup::Outcome::found, job->binaryData()};
}

bool KeyringSecrets::write(const QString &service, const QString &account,
                           const QByteArray &bytes) {
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(bytes);
    job->setAutoDelete(true);
    if (!waitFor(job, m_timeoutMs)) {
        m_log(timeoutLine("write"));
        return false;
    }
    return job->error() == QKeychain::NoError;
}

void KeyringSecrets::remove(const QString &service, const QString &account) {
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    job->setAutoDelete(true);
    if (!waitFor(job, m_timeoutMs))
        m_log(timeoutLine("delete"));
}
