#pragma once

#include <QString>
#include <functional>

// One line per event, to the system log (LOG_USER) and to standard error. Every line begins
// "Quelp: "; a message without that prefix gets it.
namespace Log {

void line(const QString &message);

// Tests capture the lines through a sink; while one is set, lines still reach standard error.
using Sink = std::function<void(const QString &line)>;
void setSink(Sink sink);

} // namespace Log
