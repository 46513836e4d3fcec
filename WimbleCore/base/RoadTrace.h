#pragma once

// Moments on the road of one signal through the program and of its start-up ("start-..."), for
// the benchmarks in bench/: with
// QUELP_ROAD_TRACE set, each mark writes one line to standard error,
// "quelp-road <what> <microseconds, monotonic clock> <microseconds since 1970>", so that a
// benchmark can line the program's own moments up with its peers'. Unset, as everywhere but in a
// benchmark, a mark costs the test of a flag read once. Any thread.
namespace RoadTrace {

bool on();
void mark(const char *what);

} // namespace RoadTrace
