#pragma once

#include <QString>
#include <array>
#include <optional>

// The browsers that have a Quelp add-on. The raw value, the browser key, names a browser in
// every map, header and message of the local server and the browser connector.
enum class BrowserKind { safari, chrome };

inline constexpr std::array<BrowserKind, 2> allBrowserKinds{BrowserKind::safari,
                                                            BrowserKind::chrome};

// "safari" or "chrome" exactly (case-sensitive); anything else gives none.
std::optional<BrowserKind> browserKindFromRaw(const QString &raw);

QString rawValue(BrowserKind browser);
// "Safari" or "Chrome".
QString displayName(BrowserKind browser);
