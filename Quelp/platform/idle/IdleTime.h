#pragma once

#include <QString>
#include <optional>

// Seconds since the user last gave any input (keys, pointer) in this session.
class IdleTime {
public:
    virtual ~IdleTime() = default;
    // Absent when this desktop does not say (no source answers): never read it as "present".
    virtual std::optional<double> secondsSinceInput() const = 0;
    // Seconds the idle time is known to be less than without asking the desktop (from the
    // events it has sent); absent when that is not known.
    virtual std::optional<double> knownUnder() const { return std::nullopt; }
    // The source that answers now, for diagnostics ("xscreensaver", "mutter", "wayland"), or
    // "unknown" when none does.
    virtual QString source() const = 0;
};

// Stand-in for tests: the idle time a test sets (absent: unknown).
class FakeIdleTime : public IdleTime {
public:
    explicit FakeIdleTime(std::optional<double> idle = 0.0) : seconds(idle) {}
    std::optional<double> secondsSinceInput() const override { return seconds; }
    std::optional<double> knownUnder() const override { return under; }
    QString source() const override {
        return seconds ? QStringLiteral("fake") : QStringLiteral("unknown");
    }
    std::optional<double> seconds;
    std::optional<double> under;
};
