#pragma once

#include <QByteArray>

// Builds the body of GET /status: the whole app's state as pretty-printed JSON with sorted keys.
// Called on the main thread for every request; an empty result is still answered with 200.
class StatusReportSource {
public:
    virtual ~StatusReportSource() = default;
    virtual QByteArray statusJSON() = 0;
};
