#pragma once

#include <QLibrary>
#include <QString>

// Fills `function` with the symbol `name` of a loaded library, typed as the caller declares it
// (`decltype(&::the_function)`): for C libraries opened on first use rather than linked. False,
// with the reason in `error` when given, when the library lacks it.
template <typename F>
bool resolveSymbol(QLibrary &library, F &function, const char *name, QString *error = nullptr) {
    function = reinterpret_cast<F>(library.resolve(name));
    if (!function && error)
        *error = library.fileName() + QStringLiteral(" has no ") + QLatin1String(name);
    return function != nullptr;
}
