/*
 * Keeps the list of paired phones in memory and in the secret store, and talks to the relay to
 * pair, refresh, alert and remove them. The store's state guards the list: storePhones() writes
 * only after a successful read, and a timer repeats reads that failed. Refreshes and sends work
 * through a copy of the list one phone at a time, each reply starting the next step. The live list
 * can change meanwhile, so replies find their phone by pairing ID. Pairing runs in a task of its
 * own that reports back through events.
 */
#include "Quelp/phone/PhoneConnections.h"

#include "Quelp/settings/Keychain.h"
#include "Quelp/settings/SecretsFile.h"
#include "WimbleCore/base/Log.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Also the stem of the names under which keepAside() saves a damaged list.
const QString kAccount = QStringLiteral("phones");

QString isoSeconds(const QDateTime &at) {
    // The Z in the format is literal text, so the time has to be converted to UTC first.
    return at.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

// The list as the secret store's JSON encoder writes it, and back.
QByteArray encodeList(const QList<PhoneRecord> &phones) {
    return QJsonDocument(PhoneRecord::listToJson(phones)).toJson(QJsonDocument::Compact);
}

std::optional<QList<PhoneRecord>> decodeList(const QByteArray &bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Either failure makes readStored() treat the bytes as damaged and set them aside. An empty
    // array is not a failure.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return PhoneRecord::listFromJson(document.array());
}

} // namespace

PhoneConnections::ListStore PhoneConnections::secretStore() {
    ListStore store;
    // The backend is looked up again on each read and write, not fixed when the store is made.
    store.read = [](const QString &account) {
        return secretStore(Keychain::backend()).read(account);
    };
    store.write = [](const QString &account, const QByteArray &bytes) {
        return secretStore(Keychain::backend()).write(account, bytes);
    };
    return store;
}

PhoneConnections::ListStore PhoneConnections::secretStore(const Keychain::Backend &backend) {
    ListStore store;
    // The outcomes `failed` and `missing` must stay apart: after `failed` the list is read again
    // later, while `missing` counts as a completed read, after which the list may be written.
    store.read = [backend](const QString &account) -> SecretLookup {
        if (backend.kind == Keychain::Backend::Kind::keychain)
            return Secrets::platform().lookup(backend.value, account);
        const SecretsFile::Contents contents = SecretsFile::load(backend.value);
        if (contents.unreadable)
            return {SecretLookup::Outcome::failed, {}}; // no answer: kept, read again later
        const Keychain::AccountMap &map = contents.map;
        const auto found = map.constFind(account);
        if (found == map.constEnd())
            return {SecretLookup::Outcome::missing, {}};
        return {SecretLookup::Outcome::found, *found};
    };
    store.write = [backend](const QString &account, const QByteArray &bytes) {
        if (backend.kind == Keychain::Backend::Kind::keychain)
            return Keychain::keychainWrite(backend.value, account, bytes);
        // The write takes the whole map, so the present one is loaded first and one entry changed;
        // the other accounts keep theirs. After an unreadable load the map cannot be relied on to
        // hold them, so nothing is written.
        SecretsFile::Contents contents = SecretsFile::load(backend.value);
        if (contents.unreadable)
            return false;
        contents.map.insert(account, bytes);
        return Keychain::fileWrite(backend.value, contents.map);
    };
    return store;
}

// The state of one send, shared by the reply callbacks that carry it from phone to phone. `phones`
// is the list as it was at the start, and `index` points at the next phone to handle.
struct PhoneConnections::SendRun {
    QList<Phone> phones;
    PhoneAlert alert;
    std::optional<PhoneAlert> plain;
    bool test = false;
    qsizetype index = 0;
    int sent = 0;
    int failed = 0;
    QStringList skipped;
    std::function<void(int, int)> done;
};

struct PhoneConnections::RefreshRun {
    QList<Phone> phones;
    qsizetype index = 0;
    std::function<void()> done;
};

// The environment must hold an HTTP client, which is dereferenced before the body runs, and both
// store functions. The list is read before the constructor returns, so nobody can be connected yet
// to hear phonesChanged from that read.
PhoneConnections::PhoneConnections(Environment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment)), m_client(*m_env.http) {
    Q_ASSERT(m_env.store.read && m_env.store.write);
    loadPhones();
}

PhoneConnections::~PhoneConnections() {
    endPairingTask();
}

PhoneConnections &PhoneConnections::shared() {
    return SharedInstance<PhoneConnections>::get();
}

// ---- the stored list

void PhoneConnections::loadPhones() {
    // Set before the first try, so that a failure shows up in readStored() as a change of state
    // and is logged. Repeated failures find the state already `unanswered` and stay quiet.
    m_storeState = StoreState::read;
    if (!readStored())
        scheduleRetry();
}

// Reads the stored list and takes in its phones, ahead of any paired since (there are none at
// creation). A store that gives no answer says nothing about the list: it stays as it is and
// is read again later. A list that cannot be parsed is kept aside under a name of its own and
// a new list starts in its place. False while the list is not read.
bool PhoneConnections::readStored() {
    const StoreState before = m_storeState;
    const SecretLookup found = m_env.store.read(kAccount);
    if (found.outcome == SecretLookup::Outcome::failed) {
        m_storeState = StoreState::unanswered;
        if (before != m_storeState)
            Log::line(QStringLiteral("Quelp: the secret store gave no answer for the phone list; "
                                     "it is kept as it is and read again later"));
        return false;
    }
    if (found.outcome == SecretLookup::Outcome::found) {
        if (const std::optional<QList<Phone>> stored = decodeList(found.bytes)) {
            // The stored record wins for a phone in both lists: stored A, B and in memory B, C
            // give A, B, C, with B as stored.
            QList<Phone> merged = *stored;
            for (const Phone &phone : std::as_const(m_phones)) {
                const bool known =
                    std::any_of(stored->cbegin(), stored->cend(),
                                [&](const Phone &p) { return p.pairingID == phone.pairingID; });
                if (!known)
                    merged.append(phone);
            }
            setPhones(merged);
        } else if (!keepAside(found.bytes)) {
            m_storeState = StoreState::damaged;
            return false;
        }
    }
    // Reached for a list that was read, for a store without an entry, and for a damaged list that
    // is now kept aside. In all three the entry may be written from now on.
    m_storeState = StoreState::read;
    return true;
}

bool PhoneConnections::keepAside(const QByteArray &bytes) {
    const QString base = kAccount + QStringLiteral(".damaged-") +
                         m_env.now().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString name = base;
    // Tries the plain name, then the same with -2, -3 and so on up to -99, so that no earlier copy
    // is overwritten. Only `missing` shows that a name is free; a store that gives no answer ends
    // the attempt.
    for (int n = 2;; ++n) {
        const SecretLookup::Outcome taken = m_env.store.read(name).outcome;
        if (taken == SecretLookup::Outcome::missing)
            break;
        if (taken == SecretLookup::Outcome::failed || n > 99)
            return false;
        name = base + QLatin1Char('-') + QString::number(n);
    }
    // The copy has to be written before the main entry is replaced, as that entry holds the only
    // other copy of these bytes. The log line is skipped when an earlier attempt already left the
    // state at `damaged`.
    if (!m_env.store.write(name, bytes)) {
        if (m_storeState != StoreState::damaged)
            Log::line(QStringLiteral("Quelp: the stored phone list could not be read, nor kept "
                                     "aside; it is kept as it is"));
        return false;
    }
    Log::line(QStringLiteral("Quelp: the stored phone list could not be read; kept it as ") + name);
    // A new list in its place, so that the phones paired from now on are kept.
    m_env.store.write(kAccount, encodeList(m_phones));
    return true;
}

void PhoneConnections::storePhones() {
    // The stored list is never written over before it has been read: it may hold every
    // pairing. Until then, read it again first and keep the phones it holds.
    if (m_storeState != StoreState::read && !readStored()) {
        // Phones held in memory are written by the timer's handler once a read succeeds.
        scheduleRetry();
        return;
    }
    // If the list was read just now, m_phones already holds the merged phones, so the write keeps
    // the stored ones too.
    m_env.store.write(kAccount, encodeList(m_phones));
}

void PhoneConnections::scheduleRetry() {
    if (!m_retryTimer) {
        m_retryTimer = new QTimer(this);
        m_retryTimer->setSingleShot(true);
        connect(m_retryTimer, &QTimer::timeout, this, [this] {
            // storePhones() may have read the list while the timer was running.
            if (m_storeState == StoreState::read)
                return;
            // Taken before the read, which merges the stored phones into m_phones. Afterwards it
            // could no longer be told whether any phones had been waiting to be stored.
            const QList<Phone> before = m_phones;
            if (!readStored()) {
                scheduleRetry();
                return;
            }
            // Phones paired while the list could not be read are stored now.
            if (!before.isEmpty())
                storePhones();
        });
    }
    // A retry already under way keeps its time; further calls do not push it back.
    if (!m_retryTimer->isActive())
        m_retryTimer->start(m_env.retryInterval);
}

void PhoneConnections::setPhones(const QList<Phone> &phones) {
    // An unchanged list emits nothing, so a refresh that brings no news does not disturb the
    // listeners.
    if (phones == m_phones)
        return;
    m_phones = phones;
    emit phonesChanged();
}

bool PhoneConnections::removeByID(const QString &pairingID) {
    QList<Phone> kept;
    for (const Phone &phone : std::as_const(m_phones))
        if (phone.pairingID != pairingID)
            kept.append(phone);
    // The return value tells whether the phone was still in the list, which lets sendNext() skip a
    // needless write.
    const bool removed = kept.size() != m_phones.size();
    setPhones(kept);
    return removed;
}

void PhoneConnections::setPairing(const PairingState &state) {
    if (state == m_pairing)
        return;
    m_pairing = state;
    emit pairingChanged();
}

void PhoneConnections::setLastTestResult(const QString &text) {
    // Unlike the two setters above, this one signals even when the text is the same, so a second
    // test with the same result is still announced.
    m_lastTestResult = text;
    emit lastTestResultChanged();
}

// ---- refresh

void PhoneConnections::start() {
    // Goes through the event loop, so start() returns before any request is made. A second call
    // refreshes once more but keeps the running timer.
    QTimer::singleShot(0, this, [this] { refreshAll(); });
    if (m_refreshTimer)
        return;
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(m_env.refreshInterval);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { refreshAll(); });
    m_refreshTimer->start();
}

void PhoneConnections::refreshAll(std::function<void()> done) {
    refreshNext(std::make_shared<RefreshRun>(RefreshRun{m_phones, 0, std::move(done)}));
}

void PhoneConnections::refreshNext(std::shared_ptr<RefreshRun> run) {
    if (run->index >= run->phones.size()) {
        // Through storePhones() this also gives a list that has not been read yet another try.
        storePhones(); // on every refresh, also when nothing changed
        if (run->done)
            run->done();
        return;
    }
    // The index moves on before the request is sent, so the reply's call of refreshNext()
    // continues with the next phone.
    const Phone phone = run->phones.at(run->index++);
    const PairingLink link = phone.link();
    // A 404 takes the phone off the list; the change is stored once, at the end of the run. The
    // callback captures the ID by value because `phone` is gone by the time the reply comes.
    m_client.post(phone.relay, QStringLiteral("status"),
                  RelayRequest::simple(QStringLiteral("status"), link, RelayRequest::now()),
                  [this, run, id = phone.pairingID](int status, const QJsonObject &json) {
                      if (status == 200)
                          applyStatus(id, json);
                      else if (status == 404)
                          removeByID(id);
                      // 410, no answer and the rest change nothing
                      refreshNext(run);
                  });
}

void PhoneConnections::applyStatus(const QString &pairingID, const QJsonObject &json) {
    // Name and preferences are changed in a copy and set together, so one reply gives at most one
    // phonesChanged.
    QList<Phone> phones = m_phones;
    auto it = std::find_if(phones.begin(), phones.end(),
                           [&](const Phone &p) { return p.pairingID == pairingID; });
    if (it == phones.end())
        return; // removed while the relay answered
    const PairingLink link = it->link();
    const QJsonValue nameEnc = json.value(QStringLiteral("nameEnc"));
    if (nameEnc.isString()) {
        // A name that cannot be opened with the pairing's key leaves the known one in place; the
        // same goes for the preferences below.
        if (const auto bytes = RelayCrypto::open(nameEnc.toString(), link.keys().encryption))
            it->name = QString::fromUtf8(*bytes);
    }
    const QJsonValue prefsEnc = json.value(QStringLiteral("prefsEnc"));
    if (prefsEnc.isString()) {
        if (std::optional<PhonePrefs> prefs = openPrefs(prefsEnc.toString(), link))
            it->prefs = prefs;
    }
    setPhones(phones);
}

std::optional<PhonePrefs> PhoneConnections::openPrefs(const QString &sealed,
                                                      const PairingLink &link) {
    const std::optional<QByteArray> bytes = RelayCrypto::open(sealed, link.keys().encryption);
    if (!bytes)
        return std::nullopt;
    return PhonePrefs::fromJsonBytes(*bytes);
}

// ---- send

QString PhoneConnections::skipReason(const QString &kind, const PhonePrefs &prefs) {
    // Meant for a phone whose preferences have just refused the alert. The switches are tested
    // first and quiet hours are what remains: with "finished" off, a done alert gets that reason
    // even during quiet hours.
    if (kind == QLatin1String("done") && !prefs.finished)
        return QStringLiteral("phone has “finished” alerts off");
    if (kind == QLatin1String("needs_you") && !prefs.waiting)
        return QStringLiteral("phone has “waiting for me” alerts off");
    return QStringLiteral("phone's quiet hours");
}

void PhoneConnections::send(const PhoneAlert &alert, const std::optional<PhoneAlert> &plainTwin,
                            bool test, std::function<void(int sent, int failed)> done) {
    auto run = std::make_shared<SendRun>();
    run->phones = m_phones;
    run->alert = alert;
    run->plain = plainTwin;
    run->test = test;
    run->done = std::move(done);
    sendNext(run);
}

void PhoneConnections::sendNext(std::shared_ptr<SendRun> run) {
    // Phones that need no request are passed over in this loop. The first request leaves the
    // function, and its reply calls sendNext() again for the rest.
    while (run->index < run->phones.size()) {
        const Phone phone = run->phones.at(run->index++);
        // A phone whose preferences are not known yet is judged by the default ones.
        const PhonePrefs prefs = phone.prefs.value_or(PhonePrefs());
        // A test goes to every phone in the run, whatever its switches or quiet hours say.
        if (!run->test && !prefs.wants(run->alert.kind, m_env.now())) {
            run->skipped << skipReason(run->alert.kind, prefs);
            continue;
        }
        // The plain text needs three things: known preferences, a voice that is not playful, and a
        // plain twin to send. Otherwise the phone gets the main alert.
        const bool plainVoice = phone.prefs && !phone.prefs->isPlayful() && run->plain;
        const PhoneAlert &chosen = plainVoice ? *run->plain : run->alert;
        const std::optional<RelayRequest::Body> body =
            RelayRequest::send(phone.link(), chosen, run->test, RelayRequest::now());
        // No request could be built, so the phone counts as failed and the loop goes on at once.
        if (!body) {
            ++run->failed;
            continue;
        }
        const QString route = run->test ? QStringLiteral("test") : QStringLiteral("send");
        m_client.post(phone.relay, route, *body,
                      [this, run, id = phone.pairingID](int status, const QJsonObject &) {
                          if (status == 200) {
                              ++run->sent;
                          } else {
                              // Here 410 drops the phone as well as 404, while a refresh acts on
                              // 404 alone. The list is stored only if the phone was still in it.
                              ++run->failed;
                              if ((status == 404 || status == 410) && removeByID(id))
                                  storePhones();
                          }
                          sendNext(run);
                      });
        return;
    }
    finishSend(*run);
}

void PhoneConnections::finishSend(const SendRun &run) {
    // Filled in before the callback runs, so the callback already sees this delivery. With one
    // phone reached, one failed and one skipped it holds sent 1, failed 1 and one reason.
    m_lastDelivery = {{QStringLiteral("at"), isoSeconds(m_env.now())},
                      {QStringLiteral("kind"), run.alert.kind},
                      {QStringLiteral("sent"), run.sent},
                      {QStringLiteral("failed"), run.failed},
                      {QStringLiteral("skipped"), QJsonArray::fromStringList(run.skipped)}};
    if (run.done)
        run.done(run.sent, run.failed);
}

void PhoneConnections::sendTest(std::function<void(bool reached)> done) {
    // Handled apart, because a run over no phones ends with failed 0, which the callback below
    // would take for success.
    if (m_phones.isEmpty()) {
        setLastTestResult(QStringLiteral("Connect your phone first."));
        if (done)
            done(false);
        return;
    }
    const QDateTime now = m_env.now();
    const QString source = QStringLiteral("test"), kind = QStringLiteral("test");
    const PhoneAlert plain{
        QStringLiteral("Hello from Quelp 👋"),
        QStringLiteral("This is a test. Real alerts say things like “ChatGPT has finished”."),
        source, kind, now};
    PhoneAlert alert = plain;
    if (m_env.playful()) {
        alert.title = QStringLiteral("Hello from Quelp 🐸");
        alert.body = QStringLiteral("Just checking I can reach you. Real alerts say things like "
                                    "“All done! ChatGPT finished your answer.”");
    }
    // A test skips no phone, so sent and failed add up to the number of phones. With two phones
    // and one failure the text is "Sent to 1 phone(s); 1 didn't go through." and `done` gets
    // false.
    send(alert, plain, true, [this, done = std::move(done)](int sent, int failed) {
        if (failed == 0)
            setLastTestResult(QStringLiteral("Sent to your phone."));
        else if (sent == 0)
            setLastTestResult(QStringLiteral("Couldn't send to your phone just now. Check your "
                                             "internet connection and try again."));
        else
            setLastTestResult(
                QStringLiteral("Sent to %1 phone(s); %2 didn't go through.").arg(sent).arg(failed));
        if (done)
            done(failed == 0);
    });
}

// ---- pairing

void PhoneConnections::startPairing() {
    const std::optional<QString> configured = m_env.relayURL();
    // Strict mode makes a malformed address invalid instead of letting Qt repair it.
    const QUrl relay = configured ? QUrl(*configured, QUrl::StrictMode) : QUrl();
    // The relay is reached over https only (plain http only on this computer): the request that
    // creates a pairing carries its signing key.
    if (!configured || !relay.isValid() || !PairingLink::isAllowedRelay(relay)) {
        if (configured)
            Log::line(QStringLiteral("Quelp: the configured phone relay is not an https address"));
        setPairing(PairingState::failed(PhonePairing::noRelayText()));
        return;
    }
    // A code still on screen would stay valid at the relay for its whole life: unpair it.
    if (m_pollTask && m_pairing.state == PairingState::Case::showingCode)
        unpair(m_pollTask->relay(), m_pairing.link);
    // Comes after the unpair, which still needs the old task's relay address.
    endPairingTask();
    setPairing(PairingState::starting());

    QString macName = m_env.macName();
    if (macName.isEmpty())
        macName = QStringLiteral("My computer");
    const PairingLink link = PairingLink::make(relay, macName);
    PhonePairing::Events events;
    events.showingCode = [this](const PairingLink &shown, const QDateTime &expires) {
        setPairing(PairingState::showingCode(shown, expires));
    };
    events.failed = [this](const QString &text) {
        setPairing(PairingState::failed(text));
        endPairingTask();
    };
    events.paired = [this](const Phone &phone) {
        paired(phone);
        endPairingTask();
    };
    m_pollTask =
        new PhonePairing(m_client, relay, link, {m_env.pollInterval, m_env.codeLife, m_env.now},
                         std::move(events), this);
    // Started only once m_pollTask is set, so that an event arriving during the start finds the
    // task to end.
    m_pollTask->start();
}

void PhoneConnections::paired(const Phone &phone) {
    // The phone joins the list before the state turns to connected, so a listener to
    // pairingChanged already finds it there.
    setPhones(m_phones + QList<Phone>{phone});
    storePhones();
    m_env.switchPhoneAlertsOn();
    const QString name = phone.name.value_or(QString());
    // The fallback name is for display; the stored record keeps its missing or empty name.
    setPairing(PairingState::connected(name.isEmpty() ? QStringLiteral("iPhone") : name));
}

void PhoneConnections::endPairingTask() {
    if (!m_pollTask)
        return;
    // The task's own events call this function, so the task is cancelled now and deleted later,
    // after its running code has returned. With the pointer cleared, a second call returns at
    // once.
    m_pollTask->cancel();
    m_pollTask->deleteLater();
    m_pollTask = nullptr;
}

void PhoneConnections::cancelPairing() {
    endPairingTask();
    // Ending the task leaves m_pairing untouched, so the state and the link can still be read
    // here; it is set to idle last. Without a code on screen no unpair is sent.
    if (m_pairing.state == PairingState::Case::showingCode) {
        const std::optional<QString> configured = m_env.relayURL();
        const QUrl relay = configured ? QUrl(*configured, QUrl::StrictMode) : QUrl();
        if (configured && relay.isValid())
            unpair(relay, m_pairing.link);
    }
    setPairing(PairingState::idle());
}

void PhoneConnections::remove(const Phone &which) {
    const Phone phone = which; // `which` may live in the list it leaves
    removeByID(phone.pairingID);
    // The phone leaves the stored list before the relay is told, so its removal here does not wait
    // for an answer.
    storePhones();
    unpair(phone.relay, phone.link());
}

void PhoneConnections::unpair(const QUrl &relay, const PairingLink &link) {
    // The reply is ignored: a failed unpair is neither repeated nor reported.
    m_client.post(relay, QStringLiteral("unpair"),
                  RelayRequest::simple(QStringLiteral("unpair"), link, RelayRequest::now()),
                  [](int, const QJsonObject &) {});
}
