#pragma once

#include "Quelp/platform/safari/SafariExtensions.h"

// Linux has no Safari: every extension is one that Safari does not know, which is what Safari
// itself answers when the add-on is not installed.
class NoSafari : public SafariExtensions {
public:
    void stateOf(const QString &extensionID, Completion completion) override;
    void showSettings(const QString &extensionID, Done done) override;
    void dispatchMessage(const QString &name, const QString &extensionID,
                         const QVariantMap &userInfo, Done done) override;
};
