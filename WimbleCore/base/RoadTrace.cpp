#include "WimbleCore/base/RoadTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long microseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

} // namespace

namespace RoadTrace {

bool on() {
    static const bool enabled = std::getenv("QUELP_ROAD_TRACE") != nullptr;
    return enabled;
}

void mark(const char *what) {
    if (!on())
        return;
    // One write per line, so that lines of two threads never mix.
    std::fprintf(stderr, "quelp-road %s %lld %lld\n", what, microseconds(CLOCK_MONOTONIC),
                 microseconds(CLOCK_REALTIME));
}

} // namespace RoadTrace
