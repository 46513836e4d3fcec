#pragma once

#include <functional>
#include <optional>

// The seconds since the user's last input, as the alert rules compare them with their limits.
// Asking the desktop is a round trip to its server on the alert's road, so it is asked only
// when a rule needs the answer, and then once. Where the desktop's events already tell that the
// idle time is under some value, a comparison with a larger limit needs no question at all.
class IdleReading {
public:
    using Reader = std::function<std::optional<double>()>;

    // A value given (absent: the desktop does not say).
    IdleReading(std::optional<double> seconds = 0.0) : m_seconds(seconds), m_asked(true) {}
    IdleReading(double seconds) : IdleReading(std::optional<double>(seconds)) {}
    // Asked of `reader` when needed; `under`: seconds the idle time is known to be less than.
    static IdleReading later(Reader reader, std::optional<double> under = std::nullopt) {
        IdleReading reading;
        reading.m_reader = std::move(reader);
        reading.m_under = under;
        reading.m_asked = false;
        return reading;
    }

    // The idle time.
    std::optional<double> operator()() const {
        if (!m_asked) {
            m_seconds = m_reader ? m_reader() : std::nullopt;
            m_asked = true;
        }
        return m_seconds;
    }
    // The idle time for a comparison with `limit`: when it is known to be under a value that is
    // itself under the limit, that value, which compares with the limit as the idle time does.
    std::optional<double> against(double limit) const {
        if (!m_asked && m_under && *m_under < limit)
            return m_under;
        return (*this)();
    }
    // Whether the desktop was asked (or a value was given).
    bool asked() const { return m_asked; }

private:
    Reader m_reader;
    std::optional<double> m_under;
    mutable std::optional<double> m_seconds;
    mutable bool m_asked = true;
};
