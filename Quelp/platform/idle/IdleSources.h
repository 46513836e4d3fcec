#pragma once

#include "Quelp/platform/idle/IdleTime.h"

#include <memory>
#include <vector>

// The idle time from the first of several sources that answers, asked in order on every
// question (a shell that starts later still counts); nothing when none does.
class IdleSources : public IdleTime {
public:
    explicit IdleSources(std::vector<std::unique_ptr<IdleTime>> sources);

    std::optional<double> secondsSinceInput() const override;
    // The first source's: it is the one that answers while it knows.
    std::optional<double> knownUnder() const override;
    QString source() const override;

private:
    std::vector<std::unique_ptr<IdleTime>> m_sources;
};
