/*
 * Turns an XML property list into nested QVariants by recursive descent over one stream reader.
 * `root` steps through the plist element to the first value, and `readValue` calls `readDict` and
 * `readArray`, which call it again for their contents. On success each of them starts at a value's
 * start element and leaves the reader at its end element, which lets the loops find the next
 * sibling. A failure at any depth gives up the whole result, so a caller gets no partial tree.
 */
#include "Quelp/settings/PropertyList.h"

#include <QDateTime>
#include <QXmlStreamReader>

namespace {

class Reader {
public:
    explicit Reader(const QByteArray &xml) : m_xml(xml) {}

    std::optional<QVariant> root() {
        if (!nextElement() || m_xml.name() != QLatin1String("plist"))
            return std::nullopt;
        if (!nextElement())
            return std::nullopt;
        std::optional<QVariant> value = readValue();
        if (!value || m_xml.hasError())
            return std::nullopt;
        return value;
    }

private:
    // Moves to the next start element inside the current one; false at its end.
    bool nextElement() { return m_xml.readNextStartElement(); }

    std::optional<QVariant> readValue() {
        const QStringView name = m_xml.name();
        if (name == QLatin1String("dict"))
            return readDict();
        if (name == QLatin1String("array"))
            return readArray();
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            const bool truth = name == QLatin1String("true");
            m_xml.skipCurrentElement();
            return QVariant(truth);
        }
        // Reading the text also moves to the end element. A child element inside is an error here,
        // so a scalar with nested markup is refused.
        const QString text = m_xml.readElementText();
        if (m_xml.hasError())
            return std::nullopt;
        if (name == QLatin1String("string"))
            return QVariant(text);
        if (name == QLatin1String("integer")) {
            bool ok = false;
            // Blanks around the digits are allowed, but an empty text or a number beyond 64 bits,
            // such as 9223372036854775808, fails the whole parse.
            const qint64 number = text.trimmed().toLongLong(&ok);
            return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
        }
        if (name == QLatin1String("real")) {
            bool ok = false;
            const double number = text.trimmed().toDouble(&ok);
            return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
        }
        if (name == QLatin1String("date")) {
            const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            return date.isValid() ? std::optional<QVariant>(QVariant(date.toUTC())) : std::nullopt;
        }
        // Base64 in these lists is often wrapped and indented; simplified() turns each run of
        // white space into one blank, which is then removed.
        if (name == QLatin1String("data"))
            return QVariant(
                QByteArray::fromBase64(text.simplified().remove(QLatin1Char(' ')).toLatin1()));
        return std::nullopt;
    }

    std::optional<QVariant> readDict() {
        QVariantMap map;
        while (nextElement()) {
            if (m_xml.name() != QLatin1String("key"))
                return std::nullopt;
            const QString key = m_xml.readElementText();
            // Keys and values must alternate: a key that is last in its dict has no value and
            // fails the parse.
            if (!nextElement())
                return std::nullopt;
            std::optional<QVariant> value = readValue();
            if (!value)
                return std::nullopt;
            // A repeated key keeps its last value, and the map orders entries by key, not as in
            // the document.
            map.insert(key, *value);
        }
        // The loop ends both at the closing tag and on broken XML; this test tells them apart, so
        // a cut-off dict is not taken for a complete one. An empty dict gives an empty map.
        if (m_xml.hasError())
            return std::nullopt;
        return QVariant(map);
    }

    std::optional<QVariant> readArray() {
        QVariantList list;
        while (nextElement()) {
            std::optional<QVariant> value = readValue();
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        if (m_xml.hasError())
            return std::nullopt;
        return QVariant(list);
    }

    QXmlStreamReader m_xml;
};

} // namespace

namespace PropertyList {

std::optional<QVariant> parse(const QByteArray &xml) {
    return Reader(xml).root();
}

} // namespace PropertyList
