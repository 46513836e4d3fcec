/*
 * Writes a request as its line and reads one back; parse compares against what line() writes, so
 * each word is spelled in one place.
 */
#include "WimbleCore/session/InstanceRequest.h"

namespace InstanceRequests {

QByteArray line(InstanceRequest request) {
    switch (request) {
    case InstanceRequest::quickPaste:
        return QByteArrayLiteral("quick-paste\n");
    case InstanceRequest::settings:
        return QByteArrayLiteral("settings\n");
    case InstanceRequest::reopen:
        break;
    }
    return QByteArrayLiteral("reopen\n");
}

std::optional<InstanceRequest> parse(const QByteArray &line) {
    const QByteArray word = line.endsWith('\n') ? line.chopped(1) : line;
    // A new request must join this list as well as the switch, or its line would be written yet
    // read as nothing.
    for (InstanceRequest request :
         {InstanceRequest::reopen, InstanceRequest::quickPaste, InstanceRequest::settings})
        if (InstanceRequests::line(request).chopped(1) == word)
            return request;
    return std::nullopt;
}

} // namespace InstanceRequests
