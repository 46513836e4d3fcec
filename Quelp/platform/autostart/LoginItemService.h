#pragma once

#include <QString>
#include <optional>

// The desktop's record of whether Quelp starts when the user logs in. Synchronous; main thread.
class LoginItemService {
public:
    // Only `enabled` counts as starting at login.
    enum class Status { notRegistered, enabled };

    virtual ~LoginItemService() = default;
    virtual Status status() const = 0;
    // Each gives the failure's description, or nothing when it worked.
    virtual std::optional<QString> registerApp() = 0;
    virtual std::optional<QString> unregisterApp() = 0;
};
