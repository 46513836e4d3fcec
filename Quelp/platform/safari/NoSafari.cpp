/*
 * Each call ignores its arguments and runs its callback before it returns, on the caller's thread,
 * with the same SFErrorDomain code 1 error, so callers must allow for re-entry.
 */
#include "Quelp/platform/safari/NoSafari.h"

namespace {

SafariExtensions::Error notFound() {
    return {QString::fromLatin1(SafariExtensions::errorDomain), SafariExtensions::extensionNotFound,
            QStringLiteral("The extension could not be found.")};
}

} // namespace

void NoSafari::stateOf(const QString &, Completion completion) {
    completion(std::nullopt, notFound());
}

void NoSafari::showSettings(const QString &, Done done) {
    done(notFound());
}

void NoSafari::dispatchMessage(const QString &, const QString &, const QVariantMap &, Done done) {
    done(notFound());
}
