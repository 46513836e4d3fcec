#pragma once

#include "Quelp/platform/updates/UpdateController.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

// The update feed: a JSON object whose "items" array holds signed entries,
//   {"items": [{"item": "<Base64 of the item's JSON>", "signature": "<Base64 Ed25519>"}]}
// where the item's JSON is {"version": "2.1.0", "displayVersion": "2.1", "url": "https://…",
// "sha256": "<hex>", "length": 123}. The signature covers the item's exact bytes, so nothing of
// an entry is read before it verifies.
namespace UpdateFeed {

struct NoUpdate {};
struct Failure {
    QString error;
};
using Outcome = std::variant<UpdateItem, NoUpdate, Failure>;

// The newest correctly signed item above `currentVersion`. An entry whose signature does not
// verify is never offered; when no good newer item exists, such an entry fails the check.
Outcome evaluate(const QByteArray &feed, const QByteArray &rawPublicKey,
                 const QString &currentVersion);

// Reads one verified item's JSON; absent when it lacks a usable version or address.
std::optional<UpdateItem> parseItem(const QByteArray &json);

// Compares dotted version numbers ("2.10" > "2.9", "2.1" == "2.1.0"): <0, 0 or >0. Absent when
// either is not made of numbers and dots.
std::optional<int> compareVersions(const QString &a, const QString &b);

} // namespace UpdateFeed
