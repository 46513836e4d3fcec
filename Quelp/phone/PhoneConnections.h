#pragma once

#include "Quelp/alerts/PhoneDelivery.h"
#include "Quelp/phone/PhonePairing.h"
#include "Quelp/phone/RelayClient.h"
#include "Quelp/platform/secrets/SecretService.h"
#include "Quelp/settings/Keychain.h"
#include "Quelp/settings/PairedPhones.h"
#include "WimbleCore/phone/PairingState.h"
#include "WimbleCore/phone/PhoneRecord.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The phones paired with this computer: kept in the secret store (account "phones"), refreshed
// from the relay every ten minutes, sent every alert sealed end to end with each phone's own
// preferences, dropped when the relay no longer knows them; the phone test; and the pairing of
// new phones (PhonePairing). Main thread only; relay calls are asynchronous.
class PhoneConnections : public QObject, public PhoneDelivery, public PairedPhones {
    Q_OBJECT
public:
    using Phone = PhoneRecord;

    // Where the list of phones is kept: items of the secret store by account name ("phones",
    // and the names a damaged list is kept aside under).
    struct ListStore {
        // What the store holds under an account: the bytes, nothing, or no answer.
        std::function<SecretLookup(const QString &account)> read;
        // Stores bytes under an account; true when they were stored.
        std::function<bool(const QString &account, const QByteArray &bytes)> write;
    };
    // The program's secret store (Keychain), or the given backend of it.
    static ListStore secretStore();
    static ListStore secretStore(const Keychain::Backend &backend);

    // What the service takes from the rest of the program; tests pass their own.
    struct Environment {
        HTTPClient *http = nullptr; // required: the relay calls
        ListStore store;
        std::function<std::optional<QString>()> relayURL; // the configured relay address
        std::function<QString()> macName;
        std::function<bool()> playful;
        std::function<void()> switchPhoneAlertsOn;
        std::function<QDateTime()> now;
        std::chrono::milliseconds pollInterval{2000};
        std::chrono::seconds codeLife{900};
        std::chrono::milliseconds refreshInterval{600000};
        // How soon the stored list is read again after the store gave no answer.
        std::chrono::milliseconds retryInterval{60000};
    };

    // The composition root hands in the configuration, the settings, the host name and the
    // clock.
    explicit PhoneConnections(Environment environment, QObject *parent = nullptr);
    ~PhoneConnections() override;
    static PhoneConnections &shared();

    // One refresh at once, then one every ten minutes until exit.
    void start();
    void refreshAll(std::function<void()> done = {});

    // PhoneDelivery
    void send(const PhoneAlert &alert, const std::optional<PhoneAlert> &plainTwin, bool test,
              std::function<void(int sent, int failed)> done = {}) override;
    void sendTest(std::function<void(bool reached)> done) override;
    bool hasPairedPhones() const override { return !m_phones.isEmpty(); }
    std::optional<QString> lastTestResult() const override { return m_lastTestResult; }
    // PairedPhones
    bool hasPairedPhone() const override { return hasPairedPhones(); }

    // Published state.
    const QList<Phone> &phones() const { return m_phones; }
    const PairingState &pairing() const { return m_pairing; }
    // The last send: "at", "kind", "sent", "failed", "skipped"; empty before the first.
    const QJsonObject &lastDelivery() const { return m_lastDelivery; }

    // Pairing: show a new code, take it back, or forget a paired phone.
    void startPairing();
    void cancelPairing();
    void remove(const Phone &which);

    // Preferences from a sealed text of the phone, or nothing.
    static std::optional<PhonePrefs> openPrefs(const QString &sealed, const PairingLink &link);

    // The sentence a skipped phone leaves in the delivery record.
    static QString skipReason(const QString &kind, const PhonePrefs &prefs);

signals:
    void phonesChanged();
    void pairingChanged();
    void lastTestResultChanged();

private:
    // What the service knows of the stored list: read (or kept aside, or known to be missing),
    // or not yet, because the store gave no answer or a damaged list could not be kept aside.
    // Until it is read the stored list is never written over.
    enum class StoreState { read, unanswered, damaged };
    struct SendRun;
    struct RefreshRun;

    void loadPhones();
    bool readStored();
    bool keepAside(const QByteArray &bytes);
    void storePhones();
    void scheduleRetry();
    void setPhones(const QList<Phone> &phones);
    bool removeByID(const QString &pairingID);
    void setPairing(const PairingState &state);
    void setLastTestResult(const QString &text);

    void refreshNext(std::shared_ptr<RefreshRun> run);
    void applyStatus(const QString &pairingID, const QJsonObject &json);
    void sendNext(std::shared_ptr<SendRun> run);
    void finishSend(const SendRun &run);

    void endPairingTask();
    void unpair(const QUrl &relay, const PairingLink &link);
    void paired(const Phone &phone);

    Environment m_env;
    RelayClient m_client;
    QList<Phone> m_phones;
    PairingState m_pairing;
    std::optional<QString> m_lastTestResult;
    QPointer<PhonePairing> m_pollTask;
    QTimer *m_refreshTimer = nullptr;
    QJsonObject m_lastDelivery;
    StoreState m_storeState = StoreState::unanswered;
    QTimer *m_retryTimer = nullptr;
};
