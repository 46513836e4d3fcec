/*
 * Turns libpulse's callback-driven queries into one blocking call by stepping a private main loop
 * by hand. The steps depend on each other: connect, ask for the default sink's name, then ask for
 * that sink's mute and volume. Callbacks write their answers into a Session on read()'s stack, and
 * runUntil turns the loop until the flag for the current step is set. One clock covers all three
 * steps, so the time limit is shared, not given to each.
 */
#include "Quelp/platform/sound/backend/PulseLevels.h"

#include <QElapsedTimer>
#include <pulse/pulseaudio.h>

namespace {

// One synchronous question-and-answer session with the server on a private main loop.
struct Session {
    pa_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    bool failed = false;
    bool ready = false;
    QByteArray defaultSink;
    bool haveServerInfo = false;
    OutputLevels levels;
    bool haveSinkInfo = false;
};

void onState(pa_context *context, void *data) {
    auto *s = static_cast<Session *>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        s->ready = true;
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        s->failed = true;
        break;
    default:
        break;
    }
}

void onServerInfo(pa_context *, const pa_server_info *info, void *data) {
    auto *s = static_cast<Session *>(data);
    if (info && info->default_sink_name)
        s->defaultSink = info->default_sink_name;
    // Set even without a sink name, so the wait ends at once and read() finds the name empty.
    s->haveServerInfo = true;
}

void onSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *data) {
    auto *s = static_cast<Session *>(data);
    // A nonzero eol ends the list or reports an error and carries no sink; the values came in an
    // earlier call with eol 0.
    if (eol != 0) {
        s->haveSinkInfo = true;
        return;
    }
    if (!info)
        return;
    s->levels.deviceFound = true;
    s->levels.muted = info->mute != 0;
    // The channels are averaged: one at nominal and one at half of it give 0.75.
    s->levels.volume =
        static_cast<float>(pa_cvolume_avg(&info->volume)) / static_cast<float>(PA_VOLUME_NORM);
}

// Runs the loop in short steps until `done` holds, the session failed or the time is up.
template <typename Done>
bool runUntil(Session &s, const QElapsedTimer &clock, int timeoutMs, Done done) {
    while (!done() && !s.failed) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // The timeout is in microseconds, so a poll waits at most 20 ms before the clock and the
        // failure flag are looked at again.
        if (pa_mainloop_prepare(s.loop, 20 * 1000) < 0 || pa_mainloop_poll(s.loop) < 0 ||
            pa_mainloop_dispatch(s.loop) < 0)
            return false;
    }
    // Asked again because the loop also ends on failure; an answer that came before the failure
    // still counts.
    return done();
}

// libpulse gives no operation when the context failed meanwhile, and unreferencing none aborts.
void release(pa_operation *operation) {
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

namespace PulseLevels {

OutputLevels read(int timeoutMs) {
    Session s;
    QElapsedTimer clock;
    clock.start();
    s.loop = pa_mainloop_new();
    if (!s.loop)
        return {};
    s.context = pa_context_new(pa_mainloop_get_api(s.loop), "Quelp");
    if (s.context) {
        pa_context_set_state_callback(s.context, onState, &s);
        // No autospawn: asking about the volume must never start a sound server.
        if (pa_context_connect(s.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
            runUntil(s, clock, timeoutMs, [&] { return s.ready; })) {
            release(pa_context_get_server_info(s.context, onServerInfo, &s));
            if (runUntil(s, clock, timeoutMs, [&] { return s.haveServerInfo; }) &&
                !s.defaultSink.isEmpty()) {
                release(pa_context_get_sink_info_by_name(s.context, s.defaultSink.constData(),
                                                         onSinkInfo, &s));
                // The result is not needed: without an answer, levels still holds its defaults,
                // with deviceFound false.
                runUntil(s, clock, timeoutMs, [&] { return s.haveSinkInfo; });
            }
        }
        // The context goes before the loop whose API it was built on, and while the Session its
        // callbacks point to still exists.
        pa_context_disconnect(s.context);
        pa_context_unref(s.context);
    }
    pa_mainloop_free(s.loop);
    return s.levels;
}

} // namespace PulseLevels
