#pragma once

#include <QString>
#include <functional>
#include <optional>

// What Safari says about one of its extensions (web extensions are add-ons in our words).
class SafariExtensions {
public:
    struct State {
        bool enabled = false;
    };
    struct Error {
        QString domain;
        long code = 0;
        QString description;
    };
    // Safari's error domain; code 1 means Safari does not know the extension.
    static constexpr const char *errorDomain = "SFErrorDomain";
    static constexpr long extensionNotFound = 1;

    // The completion runs once, on any thread, with a state or an error (or, rarely, neither).
    using Completion = std::function<void(std::optional<State>, std::optional<Error>)>;

    virtual ~SafariExtensions() = default;
    virtual void stateOf(const QString &extensionID, Completion completion) = 0;

    // The implementation of this platform (not owned by the caller).
    static SafariExtensions &platform();
};
