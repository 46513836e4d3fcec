/*
 * Asks the sources in the order given, which is therefore their priority, and stops at the first
 * that answers.
 */
#include "Quelp/platform/idle/IdleSources.h"

// Each pointer must be non-null, since the methods below call straight through them.
IdleSources::IdleSources(std::vector<std::unique_ptr<IdleTime>> sources)
    : m_sources(std::move(sources)) {}

std::optional<double> IdleSources::secondsSinceInput() const {
    for (const auto &source : m_sources)
        if (const auto seconds = source->secondsSinceInput())
            return seconds;
    return std::nullopt;
}

std::optional<double> IdleSources::knownUnder() const {
    return m_sources.empty() ? std::nullopt : m_sources.front()->knownUnder();
}

QString IdleSources::source() const {
    for (const auto &source : m_sources)
        if (source->secondsSinceInput())
            return source->source();
    return QStringLiteral("unknown");
}
