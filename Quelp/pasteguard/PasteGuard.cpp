/*
 * Decides for each Ctrl+V the key tap reports whether it goes on to the app in front or gives way
 * to a warning. start() makes the first attempt to hold the key and begins following the active
 * window; follow() then takes or releases the key as guarded apps come and go, while m_active
 * records whether holding works. A reported press runs through shouldIntercept(), which scans the
 * clipboard's text, and is passed on unless that returns true. Once started, losing the key clears
 * m_active and sets the retry timer going until install() succeeds again.
 */
#include "Quelp/pasteguard/PasteGuard.h"

#include "Quelp/paste/Pasteboard.h"
#include "Quelp/paste/Paster.h"
#include "Quelp/platform/frontapp/FrontApp.h"
#include "Quelp/platform/keyboard/PasteKeyTap.h"
#include "Quelp/platform/windows/WindowSystem.h"
#include "WimbleCore/base/AppID.h"
#include "WimbleCore/base/SharedInstance.h"
#include "WimbleCore/scanner/SensitiveScanner.h"

#include <QPointer>

const QHash<QString, QString> &PasteGuard::guardedApps() {
    static const QHash<QString, QString> table{
        {AppID::claudeDesktop, QStringLiteral("Claude")},
        {AppID::chatgptDesktop, QStringLiteral("ChatGPT")},
        {QStringLiteral("com.openai.chat.desktop"), QStringLiteral("ChatGPT")},
    };
    return table;
}

PasteGuard &PasteGuard::shared() {
    return SharedInstance<PasteGuard>::get();
}

PasteGuard::PasteGuard(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    m_retry.setInterval(retryInterval);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (!m_active)
            install();
    });
    m_follow.setInterval(followInterval);
    connect(&m_follow, &QTimer::timeout, this, &PasteGuard::follow);
    if (PasteKeyTap *tap = m_services.tap) {
        tap->setOnPress([this](const PasteKeyTap::Press &press) { pressed(press.repeat); });
        tap->setOnLost([this] { setActive(false); });
    }
}

void PasteGuard::start() {
    m_started = true;
    install();
    // setActive() returns early when nothing changes and m_active begins as false, so a failed
    // first install() starts no timer by itself.
    if (!m_active)
        m_retry.start();
    QPointer<PasteGuard> self(this);
    const bool told = m_services.windows && m_services.windows->watchActiveWindow([self] {
        if (self)
            self->follow();
    });
    if (!told)
        m_follow.start();
}

// A hold that succeeds shows the key can be held; it is kept only in front of a chat app.
void PasteGuard::install() {
    PasteKeyTap *tap = m_services.tap;
    if (!tap || !tap->available()) {
        setActive(false);
        return;
    }
    // With no guarded app in front the key is let go again, yet the guard still counts as active:
    // follow() takes the hold when a chat app comes forward.
    const bool held = tap->holding() || tap->hold() == PasteKeyTap::Result::held;
    if (held && !guardedInFront())
        tap->letGo();
    setActive(held);
}

void PasteGuard::follow() {
    PasteKeyTap *tap = m_services.tap;
    // While inactive, taking the key is left to install() on the retry timer.
    if (!m_active || !tap)
        return;
    const bool guarded = guardedInFront().has_value();
    if (guarded && !tap->holding()) {
        if (tap->hold() != PasteKeyTap::Result::held)
            setActive(false);
    } else if (!guarded && tap->holding()) {
        tap->letGo();
    }
}

void PasteGuard::pressed(bool repeat) {
    // Intercepting a press is simply not calling passOn() for it.
    if (!shouldIntercept(repeat) && m_services.tap)
        m_services.tap->passOn();
}

bool PasteGuard::shouldIntercept(bool repeat) {
    if (m_services.enabled && !m_services.enabled())
        return false;
    // With Paster's window of 400 ms, a Ctrl+V seen 300 ms after its own key passes unscanned; one
    // seen after 500 ms is examined.
    if (m_services.paster && m_services.paster->ownPasteKeyRecent())
        return false;
    // A held-down Ctrl+V repeats: only its first press is looked at, and while the warning about
    // it is up its repeats must not paste behind the user's back.
    if (repeat)
        return m_services.warningUp && m_services.warningUp();
    // Checked before the clipboard, so a press in front of another app costs no clipboard read or
    // scan.
    const std::optional<QString> appName = guardedInFront();
    if (!appName)
        return false;
    const QString text = clipboardText();
    if (text.isEmpty())
        return false;
    const QStringList words = m_services.words ? m_services.words() : QStringList{};
    const ScanResult result = SensitiveScanner::scan(text, words);
    if (result.isClean())
        return false;
    // Read at the press, because another window may be active by the time the queued warning runs.
    const std::optional<quint64> target =
        m_services.windows ? m_services.windows->activeWindow() : std::nullopt;
    if (!target)
        return false;
    // After the press is dealt with: the warning's window must not come up inside the key's
    // handling.
    const QString name = *appName;
    const quint64 window = *target;
    // Captures copies, as the locals are gone by then; with `this` as context, Qt drops the call
    // if the guard is destroyed first.
    QTimer::singleShot(0, this, [this, result, name, window] {
        if (m_services.warn)
            m_services.warn(result, name, window);
    });
    return true;
}

std::optional<QString> PasteGuard::guardedInFront() const {
    if (!m_services.front)
        return std::nullopt;
    const std::optional<QString> id = m_services.front->frontmostAppID();
    const auto it = guardedApps().constFind(id.value_or(QString()));
    if (it == guardedApps().constEnd())
        return std::nullopt;
    return *it;
}

QString PasteGuard::clipboardText() const {
    if (!m_services.pasteboard)
        return {};
    // The order is the preference: text/plain wins even where the clipboard lists UTF8_STRING
    // first.
    static const QStringList textTypes{Paster::textType, QStringLiteral("text/plain;charset=utf-8"),
                                       QStringLiteral("UTF8_STRING")};
    const Pasteboard::Contents contents = m_services.pasteboard->contents();
    for (const QString &type : textTypes)
        for (const auto &[held, data] : contents)
            if (held == type)
                return QString::fromUtf8(data);
    return {};
}

void PasteGuard::setActive(bool active) {
    // Keeps activeChanged to real changes, and leaves a running retry timer alone, which start()
    // would set back to a full interval.
    if (m_active == active)
        return;
    m_active = active;
    // Retried only while it cannot hold the key.
    if (m_started && !active)
        m_retry.start();
    else
        m_retry.stop();
    emit activeChanged();
}
