#pragma once

#include <QByteArray>
#include <optional>

// What a later start of the program asks of the one already running, one line over the
// single-instance socket.
enum class InstanceRequest {
    reopen,     // started again without a switch: the settings window unless a click just opened
    quickPaste, // quelp --quick-paste: open (or close) the quick-paste panel
    settings,   // quelp --settings: bring the settings window forward
};

namespace InstanceRequests {

// The line on the wire, with its line feed: "reopen\n", "quick-paste\n", "settings\n".
QByteArray line(InstanceRequest request);
// A line as read (its line feed may be there or not); nothing for a line we do not know.
std::optional<InstanceRequest> parse(const QByteArray &line);

} // namespace InstanceRequests
