/*
 * Keeps one libcanberra context for the object's lifetime and starts theme sounds on it by event
 * name.
 */
#include "Quelp/platform/sound/backend/CanberraEvents.h"

#include <canberra.h>

CanberraEvents::CanberraEvents() {
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        // Null is the mark that play() and the destructor test, so a context that was never made
        // is neither used nor destroyed.
        m_context = nullptr;
        return;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Quelp", CA_PROP_APPLICATION_ID,
                            "quelp", nullptr);
}

CanberraEvents::~CanberraEvents() {
    if (m_context)
        ca_context_destroy(m_context);
}

bool CanberraEvents::play(const QString &eventId) {
    if (!m_context) {
        m_lastError = QStringLiteral("no sound context");
        return false;
    }
    // The bytes need a named variable because constData() points into them during the call.
    const QByteArray id = eventId.toUtf8();
    // An event sound, not music: the sound server files it under its event volume.
    const int result =
        ca_context_play(m_context, 0, CA_PROP_EVENT_ID, id.constData(), CA_PROP_MEDIA_ROLE, "event",
                        CA_PROP_EVENT_DESCRIPTION, "Quelp alert", nullptr);
    // Success clears the reason left by an earlier failure.
    m_lastError = result == CA_SUCCESS ? QString() : QString::fromUtf8(ca_strerror(result));
    return result == CA_SUCCESS;
}
