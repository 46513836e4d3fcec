/*
 * Handles a notification click in two steps: it notes the time at once, then leaves the mood
 * update and the focusing to a later turn of the event loop. The click time is shared by the whole
 * process and is empty until the first click.
 */
#include "Quelp/alerts/ClickRouter.h"

#include "Quelp/alerts/SourceFocus.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/platform/notifications/Notifier.h"

#include <QMutexLocker>
#include <QPointer>

QMutex ClickRouter::clickLock;

namespace {

std::optional<QDateTime> &lastClickTime() {
    static std::optional<QDateTime> time;
    return time;
}

} // namespace

ClickRouter::ClickRouter(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {
    Q_ASSERT(m_services.notifier && m_services.moods && m_services.clock);
    connect(m_services.notifier, &Notifier::clicked, this,
            [this](const QString &identifier, const QVariantMap &userInfo, const QString &) {
                clicked(identifier, userInfo);
            });
}

std::optional<QDateTime> ClickRouter::lastClickAt() {
    QMutexLocker lock(&clickLock);
    return lastClickTime();
}

void ClickRouter::clicked(const QString &identifier, const QVariantMap &userInfo) {
    Q_UNUSED(identifier);
    {
        QMutexLocker lock(&clickLock);
        // Written before anything is queued, so the time is already readable when the focuser
        // runs. The lock covers only this write.
        lastClickTime() = m_services.clock();
    }
    const QVariantMap focus = userInfo;
    QPointer<ClickRouter> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, focus] {
            if (!self)
                return;
            self->m_services.moods->state().seen();
            self->m_services.moods->refresh();
            // The focuser is read when the queued step runs, so one set or cleared after the click
            // is respected.
            if (self->m_services.focus)
                self->m_services.focus->focus(focus);
        },
        Qt::QueuedConnection);
}
