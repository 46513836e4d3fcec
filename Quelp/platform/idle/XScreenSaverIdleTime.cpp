/*
 * Reads the idle time from the X screen-saver extension and, over a shared connection, also tracks
 * on which side of a mark it lies. secondsSinceInput asks the server whenever the extension is
 * available. follow() sets two alarms on the server's idle counter and a handler that passes their
 * events to alarmTold, which updates m_quiet; knownUnder answers from that without a round trip.
 * If following cannot be set up, m_connection stays null: knownUnder then gives nothing, while
 * secondsSinceInput can still answer.
 */
#include "Quelp/platform/idle/XScreenSaverIdleTime.h"

#include "Quelp/platform/x11/X11Connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/extensions/sync.h>
#include <cmath>
#include <cstring>

namespace {

bool extensionAnswers(Display *display) {
    if (!display)
        return false;
    int eventBase = 0;
    int errorBase = 0;
    return XScreenSaverQueryExtension(display, &eventBase, &errorBase) != 0;
}

// The server's idle counter, or none without the synchronisation extension or the counter.
std::optional<XSyncCounter> idleCounter(Display *display) {
    int counters = 0;
    XSyncSystemCounter *list = XSyncListSystemCounters(display, &counters);
    std::optional<XSyncCounter> found;
    for (int i = 0; i < counters; ++i)
        if (std::strcmp(list[i].name, "IDLETIME") == 0)
            found = list[i].counter;
    if (list)
        XSyncFreeSystemCounterList(list);
    return found;
}

XSyncAlarmAttributes trigger(XSyncCounter counter, XSyncTestType test, qint64 mark) {
    XSyncAlarmAttributes attributes{};
    attributes.trigger.counter = counter;
    attributes.trigger.value_type = XSyncAbsolute;
    attributes.trigger.test_type = test;
    // The 64-bit mark goes out as two 32-bit halves: 10 seconds is 10000 ms, so the low half is
    // 10000 and the high half 0.
    XSyncIntsToValue(&attributes.trigger.wait_value, static_cast<unsigned>(mark & 0xffffffff),
                     static_cast<int>(mark >> 32));
    XSyncIntToValue(&attributes.delta, 0);
    attributes.events = True;
    return attributes;
}

// XSyncCAEvents is left out because setting the trigger again in alarmTold keeps the event choice;
// creation adds it.
constexpr unsigned long triggerMask =
    XSyncCACounter | XSyncCAValueType | XSyncCATestType | XSyncCAValue | XSyncCADelta;

} // namespace

XScreenSaverIdleTime::XScreenSaverIdleTime() {
    Display *display = XOpenDisplay(nullptr);
    m_available = extensionAnswers(display);
    m_display = display;
}

XScreenSaverIdleTime::XScreenSaverIdleTime(X11Connection &connection, double quietMark)
    : m_display(connection.display()), m_available(extensionAnswers(connection.display())),
      m_ownsDisplay(false) {
    if (m_available)
        follow(connection, quietMark);
}

XScreenSaverIdleTime::~XScreenSaverIdleTime() {
    auto *display = static_cast<Display *>(m_display);
    if (m_connection) {
        // The handler captures this, so it is removed first. The shared connection outlives this
        // object, so the alarms must be destroyed by hand; closing a display of our own frees what
        // was made on it.
        m_connection->removeEventHandler(m_handler);
        XSyncDestroyAlarm(display, m_quietAlarm);
        XSyncDestroyAlarm(display, m_backAlarm);
        XFlush(display);
    }
    if (m_display && m_ownsDisplay)
        XCloseDisplay(display);
}

void XScreenSaverIdleTime::follow(X11Connection &connection, double quietMark) {
    auto *display = static_cast<Display *>(m_display);
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // The extension must be initialised before any other request is made of it.
    if (!XSyncQueryExtension(display, &m_syncEventBase, &errorBase) ||
        !XSyncInitialize(display, &major, &minor))
        return;
    const auto counter = idleCounter(display);
    if (!counter)
        return;
    m_counter = *counter;
    m_markMs = static_cast<qint64>(std::llround(quietMark * 1000));
    auto quiet = trigger(m_counter, XSyncPositiveTransition, m_markMs);
    auto back = trigger(m_counter, XSyncNegativeTransition, m_markMs);
    m_quietAlarm = XSyncCreateAlarm(display, triggerMask | XSyncCAEvents, &quiet);
    m_backAlarm = XSyncCreateAlarm(display, triggerMask | XSyncCAEvents, &back);
    m_quietMark = quietMark;
    m_connection = &connection;
    m_handler = m_connection->addEventHandler([this](const XEvent &event) {
        if (event.type == m_syncEventBase + XSyncAlarmNotify)
            alarmTold(event);
    });
    // Asked once after the alarms are set: a crossing from now on is told.
    const auto seconds = secondsSinceInput();
    // No answer counts as quiet, so nothing is claimed too early: with a mark of 10, 9.9 seconds
    // gives false and 10.0 gives true.
    m_quiet = !seconds || *seconds >= quietMark;
}

void XScreenSaverIdleTime::alarmTold(const XEvent &event) {
    const auto &told = reinterpret_cast<const XSyncAlarmNotifyEvent &>(event);
    // Alarms set by others on the shared connection may reach this handler too and are passed
    // over.
    if (told.alarm != m_quietAlarm && told.alarm != m_backAlarm)
        return;
    // The counter's value when the alarm was told says which side of the mark the user is on.
    const qint64 idleMs = (qint64(XSyncValueHigh32(told.counter_value)) << 32) |
                          qint64(XSyncValueLow32(told.counter_value));
    // A high half of 0 and a low half of 10000 make 10000 ms, which meets a mark of 10000 and
    // counts as quiet; 5 ms does not.
    m_quiet = idleMs >= m_markMs;
    if (told.state != XSyncAlarmInactive)
        return;
    // A told alarm that went inactive is made active again by setting its trigger.
    auto *display = static_cast<Display *>(m_display);
    auto attributes = trigger(
        m_counter, told.alarm == m_quietAlarm ? XSyncPositiveTransition : XSyncNegativeTransition,
        m_markMs);
    XSyncChangeAlarm(display, told.alarm, triggerMask, &attributes);
    XFlush(display);
}

bool XScreenSaverIdleTime::alarmWaiting() const {
    const int type = m_syncEventBase + XSyncAlarmNotify;
    const XSyncAlarm quiet = m_quietAlarm;
    const XSyncAlarm back = m_backAlarm;
    return m_connection->eventWaiting([type, quiet, back](const XEvent &event) {
        if (event.type != type)
            return false;
        const XSyncAlarm alarm = reinterpret_cast<const XSyncAlarmNotifyEvent &>(event).alarm;
        return alarm == quiet || alarm == back;
    });
}

std::optional<double> XScreenSaverIdleTime::knownUnder() const {
    // An alarm not yet handed out may have changed what is known: then nothing is.
    if (!m_connection || m_quiet || alarmWaiting())
        return std::nullopt;
    // This is an upper bound, not the idle time: with the default mark it is 10.0 whether input
    // came one or nine seconds ago.
    return m_quietMark;
}

std::optional<double> XScreenSaverIdleTime::secondsSinceInput() const {
    if (!m_available)
        return std::nullopt;
    auto *display = static_cast<Display *>(m_display);
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<double> seconds;
    // The server reports milliseconds, so 2500 becomes 2.5; a failed query leaves the result
    // absent, and info is freed either way.
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) != 0)
        seconds = static_cast<double>(info->idle) / 1000.0;
    XFree(info);
    return seconds;
}

QString XScreenSaverIdleTime::source() const {
    // Goes by whether the extension was found at construction, without asking the server again.
    return m_available ? QStringLiteral("xscreensaver") : QStringLiteral("unknown");
}
