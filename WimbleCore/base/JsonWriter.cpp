/*
 * Turns a QJsonValue tree into UTF-8 JSON bytes by recursive descent. The value method picks the
 * form for each type and hands arrays and objects to helpers that call it again one level deeper,
 * all appending to one buffer. The style decides line breaks, indentation, colon spacing and slash
 * escaping, while numbers print the same in every style.
 */
#include "WimbleCore/base/JsonWriter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

namespace {

// Used for object keys as well as string values, so both are escaped alike. Bytes of multi-byte
// UTF-8 characters match no case and pass through unchanged.
void writeString(QByteArray &out, const QString &text, bool escapeSlashes) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and
        // fall into the control-character branch below.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '/': out += escapeSlashes ? "\\/" : "/"; break;
        default:
            if (byte < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(byte, 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

// For values held as doubles: 3.0 prints as 3, and 0.1 prints with the fewest digits that read
// back as the same double. JSON has no form for infinity or NaN, so these become null.
void writeNumber(QByteArray &out, double number) {
    // Whole numbers within the exactly representable range print as integers.
    if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9007199254740992.0)
        out += QByteArray::number(static_cast<qint64>(number));
    else if (std::isfinite(number))
        out += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
    else
        out += "null";
}

// Serves a single write: the buffer grows through the recursion and is then moved out.
class Writer {
public:
    explicit Writer(const JsonWriter::Style &style) : m_style(style) {}

    void value(const QJsonValue &v, int depth) {
        switch (v.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined: m_out += "null"; break;
        case QJsonValue::Bool: m_out += v.toBool() ? "true" : "false"; break;
        case QJsonValue::Double:
            // A number stored as a 64-bit integer shows up as LongLong and is printed directly.
            // Through a double, 9007199254740993 would come out as 9007199254740992.
            if (v.toVariant().typeId() == QMetaType::LongLong)
                m_out += QByteArray::number(v.toInteger());
            else
                writeNumber(m_out, v.toDouble());
            break;
        case QJsonValue::String: writeString(m_out, v.toString(), m_style.escapeSlashes); break;
        case QJsonValue::Array: array(v.toArray(), depth); break;
        case QJsonValue::Object: object(v.toObject(), depth); break;
        }
    }

    QByteArray take() { return std::move(m_out); }

private:
    // Does nothing in compact style, so array and object call it without checking the style. With
    // indent 2, depth 3 gives a line break and six spaces.
    void newline(int depth) {
        if (!m_style.pretty)
            return;
        m_out += '\n';
        m_out += QByteArray(depth * m_style.indent, ' ');
    }

    void array(const QJsonArray &a, int depth) {
        m_out += '[';
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (i > 0)
                m_out += ',';
            newline(depth + 1);
            value(a.at(i), depth + 1);
        }
        // Puts the closing bracket on its own line at the container's own depth; an empty array
        // stays "[]" even in pretty style.
        if (!a.isEmpty())
            newline(depth);
        m_out += ']';
    }

    void object(const QJsonObject &o, int depth) {
        m_out += '{';
        bool first = true;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!first)
                m_out += ',';
            first = false;
            newline(depth + 1);
            writeString(m_out, it.key(), m_style.escapeSlashes);
            // Compact style ignores spaceBeforeColon, which counts only when pretty is set.
            m_out += m_style.pretty ? (m_style.spaceBeforeColon ? " : " : ": ") : ":";
            value(it.value(), depth + 1);
        }
        if (!o.isEmpty())
            newline(depth);
        m_out += '}';
    }

    // Held by reference, so the style must outlive the writer; write keeps both within one call.
    const JsonWriter::Style &m_style;
    QByteArray m_out;
};

} // namespace

namespace JsonWriter {

QByteArray write(const QJsonValue &value, const Style &style) {
    Writer writer(style);
    writer.value(value, 0);
    return writer.take();
}

} // namespace JsonWriter
