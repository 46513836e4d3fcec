#pragma once

#include <QString>
#include <QVariantMap>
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
    // The identifier of Quelp's own Safari add-on.
    static constexpr const char *quelpAddonID = "com.marrowfen.quelp.mac.SafariExtension";

    // The completion runs once, on any thread, with a state or an error (or, rarely, neither).
    using Completion = std::function<void(std::optional<State>, std::optional<Error>)>;

    // Runs once, on any thread, with Safari's error or none.
    using Done = std::function<void(std::optional<Error>)>;

    virtual ~SafariExtensions() = default;
    virtual void stateOf(const QString &extensionID, Completion completion) = 0;
    // Opens Safari's settings at the extension.
    virtual void showSettings(const QString &extensionID, Done done) = 0;
    // Delivers a named message with a dictionary to the extension.
    virtual void dispatchMessage(const QString &name, const QString &extensionID,
                                 const QVariantMap &userInfo, Done done) = 0;
};
