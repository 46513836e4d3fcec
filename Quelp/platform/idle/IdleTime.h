#pragma once

// Seconds since the user last gave any input (keys, pointer) in this session.
class IdleTime {
public:
    virtual ~IdleTime() = default;
    virtual double secondsSinceInput() const = 0;
};

// Stand-in for tests: the idle time a test sets.
class FakeIdleTime : public IdleTime {
public:
    explicit FakeIdleTime(double idle = 0) : seconds(idle) {}
    double secondsSinceInput() const override { return seconds; }
    double seconds;
};
