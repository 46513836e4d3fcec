#pragma once

#include "Quelp/platform/session/SessionLink.h"

// Stand-in: records that watching began; a test calls loseBus() to play a lost session bus.
class FakeSessionLink : public SessionLink {
public:
    using SessionLink::SessionLink;
    void watch() override { watching = true; }
    void loseBus() {
        emit lost(QStringLiteral("Quelp: lost the connection to the session bus; quitting"));
    }
    bool watching = false;
};
