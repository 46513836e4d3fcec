#include "Quelp/platform/safari/NoSafari.h"

void NoSafari::stateOf(const QString &, Completion completion) {
    completion(std::nullopt, Error{QString::fromLatin1(errorDomain), extensionNotFound,
                                   QStringLiteral("The extension could not be found.")});
}

SafariExtensions &SafariExtensions::platform() {
    static NoSafari safari;
    return safari;
}
