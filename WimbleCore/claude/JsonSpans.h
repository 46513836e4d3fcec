#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <vector>

// A JSON document seen as the bytes it is written in: every value knows where it begins and
// ends, so that one member or element can be taken out or added while every other byte (numbers
// as written, key order, spacing, comments of the layout) stays exactly as it was. Used where
// Quelp edits a file that belongs to someone else.
namespace JsonSpans {

struct Node {
    enum class Kind { object, array, string, number, literal };
    Kind kind = Kind::literal;
    qsizetype begin = 0; // first byte of the value
    qsizetype end = 0;   // one past its last byte
    QString text;        // a string's decoded text
    // Objects: the members' names and where each name stands; arrays: no names.
    std::vector<QString> keys;
    std::vector<qsizetype> keyBegins;
    std::vector<qsizetype> keyEnds; // one past each name's closing quote
    std::vector<Node> children;

    bool isObject() const { return kind == Kind::object; }
    bool isArray() const { return kind == Kind::array; }
    bool isString() const { return kind == Kind::string; }
    // The member's value (the last one when a name repeats, as JSON readers take it).
    const Node *member(const QString &key) const;
    qsizetype memberIndex(const QString &key) const;
};

// The document's top value, or none when the bytes are not well-formed JSON.
std::optional<Node> parse(const QByteArray &bytes);

// The bytes with child `index` of `container` (a member of an object, an element of an array)
// taken out together with its comma; the rest is untouched.
QByteArray removeChild(const QByteArray &bytes, const Node &container, std::size_t index);

// The bytes with `value` added as the last child of `container`: under `key` for an object.
// The new child follows the layout of its neighbours: one per line at their indentation, or
// inline and compact where they stand on one line (or the document is one line).
QByteArray appendChild(const QByteArray &bytes, const Node &container, const QJsonValue &value,
                       const QString &key = {});

} // namespace JsonSpans
