#pragma once

#include <QString>
#include <optional>

// The application in front: its logical identifier (the program's own application identifiers,
// such as "com.google.Chrome" or "com.apple.Terminal", see AppIdentifiers) and process id.
struct FrontAppInfo {
    std::optional<QString> appID; // absent when the front application is not one we know
    qint64 pid = 0;               // 0 when unknown
    QString executable;           // for diagnostics; empty when unknown
    // In a Wayland session no X window has focus: a native window may be in front, and which
    // one is not known (nothing reads as "in front"; diagnostics say "unknown").
    bool unknown = false;
};

class FrontApp {
public:
    virtual ~FrontApp() = default;
    // Absent when no window is active (or there is no window manager to say so); marked
    // unknown where a window outside X may be the active one.
    virtual std::optional<FrontAppInfo> front() const = 0;

    // The front application's logical identifier, absent when none is known.
    std::optional<QString> frontmostAppID() const {
        const auto info = front();
        return info ? info->appID : std::nullopt;
    }
};

// Stand-in for tests: the front application a test sets.
class FakeFrontApp : public FrontApp {
public:
    std::optional<FrontAppInfo> front() const override { return info; }
    void setApp(const std::optional<QString> &appID) {
        if (appID)
            info = FrontAppInfo{appID, 0, {}};
        else
            info.reset();
    }
    std::optional<FrontAppInfo> info;
};
