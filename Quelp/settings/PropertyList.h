#pragma once

#include <QByteArray>
#include <QVariant>
#include <optional>

// Reads an XML property list (the format of the build configuration file) into Qt values:
// dict -> QVariantMap, array -> QVariantList, string -> QString, integer -> qint64,
// real -> double, true/false -> bool, date -> QDateTime (UTC), data -> QByteArray.
namespace PropertyList {

// The root object, or absent when the text is not a well-formed property list.
std::optional<QVariant> parse(const QByteArray &xml);

} // namespace PropertyList
