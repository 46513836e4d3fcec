/*
 * Runs a job on another object's thread by moving a small helper object there and posting it a
 * high-priority event, which the thread's event loop must deliver.
 */
#include "WimbleCore/base/UrgentCall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

// Lives on the target thread for one call.
class UrgentRunner final : public QObject {
public:
    UrgentRunner(QObject *context, std::function<void()> job)
        : m_context(context), m_job(std::move(job)) {}

    bool event(QEvent *event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // The pointer clears itself when the context is destroyed; the job is then skipped, but
        // the runner is still deleted.
        if (m_context)
            m_job();
        deleteLater();
        return true;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_job;
};

} // namespace

void callUrgently(QObject *context, std::function<void()> job) {
    auto *runner = new UrgentRunner(context, std::move(job));
    runner->moveToThread(context->thread());
    QCoreApplication::postEvent(runner, new QEvent(QEvent::User), Qt::HighEventPriority);
}
