#pragma once

#include <QByteArray>
#include <QJsonValue>

// The program's one JSON writer, for every file and reply that needs an exact form. Keys are
// always written in sorted order (QJsonObject keeps them sorted); integers stay exact.
namespace JsonWriter {

struct Style {
    bool pretty = false;        // one member per line, indented
    int indent = 2;             // spaces per level when pretty
    bool spaceBeforeColon = false; // "key" : value instead of "key": value
    bool escapeSlashes = false; // write "/" as "\/"
};

QByteArray write(const QJsonValue &value, const Style &style = {});

// Compact, no escaped slashes: the form of replies to the add-ons and the hook script.
inline QByteArray compact(const QJsonValue &value) { return write(value, {}); }

} // namespace JsonWriter
