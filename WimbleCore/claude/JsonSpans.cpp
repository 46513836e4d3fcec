/*
 * Records where each value of a JSON document stands in its bytes, and edits the document by
 * cutting or inserting bytes at those places. parse runs a recursive-descent Parser whose one
 * cursor, m_at, only moves forward while each Node notes the offsets before and after its value; a
 * failure at any depth gives up the whole parse. removeChild and appendChild take the bytes that
 * were parsed and a Node from that parse, and return an edited copy. The offsets describe the
 * bytes before the edit, so the result has to be parsed again before a further edit.
 */
#include "WimbleCore/claude/JsonSpans.h"

#include "WimbleCore/base/JsonWriter.h"

#include <QList>

namespace JsonSpans {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Keeps a reference to the bytes, so they must outlive the parser. The cursor is not rewound, so
// an instance parses one document.
class Parser {
public:
    explicit Parser(const QByteArray &bytes) : m_b(bytes) {}

    std::optional<Node> document() {
        Node root;
        skipSpace();
        if (!value(root, 0))
            return std::nullopt;
        skipSpace();
        // Anything but white space after the top value fails the document, as in `1 2`.
        if (m_at != m_b.size())
            return std::nullopt;
        return root;
    }

private:
    // Bounds the recursion of value and container: the top value has depth 0 and each nesting adds
    // 1, so a value at depth 513 is refused instead of using up the stack.
    static constexpr int kMaxDepth = 512;

    void skipSpace() {
        while (m_at < m_b.size() && isSpace(m_b[m_at]))
            ++m_at;
    }
    bool peek(char c) const { return m_at < m_b.size() && m_b[m_at] == c; }

    // Expects the cursor on the value's first byte. The callers skip white space beforehand; a
    // space here would fall through to literal and fail.
    bool value(Node &node, int depth) {
        if (depth > kMaxDepth || m_at >= m_b.size())
            return false;
        node.begin = m_at;
        const char c = m_b[m_at];
        bool ok = false;
        if (c == '{' || c == '[')
            ok = container(node, depth, c == '{');
        else if (c == '"') {
            node.kind = Node::Kind::string;
            ok = string(node.text);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            node.kind = Node::Kind::number;
            ok = number();
        } else {
            node.kind = Node::Kind::literal;
            ok = literal();
        }
        node.end = m_at;
        return ok;
    }

    // An object or an array: its children, and for an object each child's name before it.
    bool container(Node &node, int depth, bool isObject) {
        node.kind = isObject ? Node::Kind::object : Node::Kind::array;
        const char close = isObject ? '}' : ']';
        ++m_at;
        skipSpace();
        // An empty container has to return here, because the loop below demands a child after the
        // bracket and after each comma. That demand is also why `[1,]` fails.
        if (peek(close)) {
            ++m_at;
            return true;
        }
        for (;;) {
            skipSpace();
            if (isObject && !memberName(node))
                return false;
            Node child;
            if (!value(child, depth + 1))
                return false;
            // For an object, memberName has just added the name and its two offsets, so one index
            // fits keys, keyBegins, keyEnds and children alike.
            node.children.push_back(std::move(child));
            skipSpace();
            if (peek(',')) {
                ++m_at;
                continue;
            }
            if (!peek(close))
                return false;
            ++m_at;
            return true;
        }
    }

    // `"name" :` and the space after it.
    bool memberName(Node &node) {
        if (!peek('"'))
            return false;
        node.keyBegins.push_back(m_at);
        QString key;
        if (!string(key))
            return false;
        node.keys.push_back(key);
        node.keyEnds.push_back(m_at);
        skipSpace();
        if (!peek(':'))
            return false;
        ++m_at;
        skipSpace();
        return true;
    }

    int hexDigit(char c) const {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Each digit multiplies the value so far by 16: `0041` gives 4 * 16 + 1 = 65, the letter A.
    // The cursor moves only once all four digits are valid.
    bool unicodeEscape(char16_t &unit) {
        if (m_at + 4 > m_b.size())
            return false;
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit(m_b[m_at + i]);
            if (digit < 0)
                return false;
            value = value * 16 + digit;
        }
        m_at += 4;
        unit = static_cast<char16_t>(value);
        return true;
    }

    // Gathers plain bytes in `raw` and decodes them as one run, at the closing quote or before an
    // escape, so that a character of several UTF-8 bytes is not decoded in pieces.
    bool string(QString &out) {
        ++m_at; // the opening quote
        QByteArray raw;
        QString text;
        const auto flush = [&] {
            text += QString::fromUtf8(raw);
            raw.clear();
        };
        while (m_at < m_b.size()) {
            const char c = m_b[m_at++];
            if (c == '"') {
                flush();
                out = text;
                return true;
            }
            // The cast matters where char is signed: the bytes from 0x80 up that UTF-8 uses would
            // be negative there and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                raw.append(c);
                continue;
            }
            if (m_at >= m_b.size())
                return false;
            const char e = m_b[m_at++];
            // The run before the escape is decoded first, or the escaped character would land
            // ahead of it.
            flush();
            switch (e) {
            case '"':
            case '\\':
            case '/':
                text += QLatin1Char(e);
                break;
            case 'b':
                text += QChar(u'\b');
                break;
            case 'f':
                text += QChar(u'\f');
                break;
            case 'n':
                text += QChar(u'\n');
                break;
            case 'r':
                text += QChar(u'\r');
                break;
            case 't':
                text += QChar(u'\t');
                break;
            case 'u': {
                char16_t unit = 0;
                if (!unicodeEscape(unit))
                    return false;
                // One UTF-16 unit for each escape. A character written as two escapes becomes
                // whole when its two surrogates land side by side.
                text += QChar(unit);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    bool digits() {
        const qsizetype start = m_at;
        while (m_at < m_b.size() && m_b[m_at] >= '0' && m_b[m_at] <= '9')
            ++m_at;
        return m_at > start;
    }

    // Stops at the first byte that cannot continue the number and leaves that byte to the caller:
    // in `12x` the number ends after the 2, and the x then fails the document.
    bool number() {
        if (peek('-'))
            ++m_at;
        if (!digits())
            return false;
        if (peek('.')) {
            ++m_at;
            if (!digits())
                return false;
        }
        if (peek('e') || peek('E')) {
            ++m_at;
            if (peek('+') || peek('-'))
                ++m_at;
            if (!digits())
                return false;
        }
        return true;
    }

    bool literal() {
        for (const char *word : {"true", "false", "null"}) {
            const QByteArray w(word);
            // Near the end mid returns fewer bytes, so a cut-off word simply does not match.
            if (m_b.mid(m_at, w.size()) == w) {
                m_at += w.size();
                return true;
            }
        }
        return false;
    }

    const QByteArray &m_b;
    qsizetype m_at = 0;
};

// A member starts at its name's opening quote, not at its value, so a cut from here takes the name
// along.
qsizetype childStart(const Node &container, std::size_t index) {
    return container.isObject() ? container.keyBegins[index] : container.children[index].begin;
}

// The white space that begins the line holding `at`, when nothing but white space precedes
// `at` on that line; none otherwise.
std::optional<QByteArray> lineIndent(const QByteArray &bytes, qsizetype at) {
    qsizetype start = at;
    while (start > 0 && bytes[start - 1] != '\n') {
        if (bytes[start - 1] != ' ' && bytes[start - 1] != '\t')
            return std::nullopt;
        --start;
    }
    // The document's first line has no line break before it, so a child on it counts as standing
    // inline.
    if (start == 0)
        return std::nullopt;
    return bytes.mid(start, at - start);
}

// The indentation of the line holding `at`, whatever follows it on the line.
QByteArray indentOfLine(const QByteArray &bytes, qsizetype at) {
    qsizetype start = at;
    while (start > 0 && bytes[start - 1] != '\n')
        --start;
    qsizetype end = start;
    while (end < bytes.size() && (bytes[end] == ' ' || bytes[end] == '\t'))
        ++end;
    return bytes.mid(start, end - start);
}

// One step of the document's indentation: the first indented line's white space.
QByteArray indentUnit(const QByteArray &bytes) {
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != '\n')
            continue;
        qsizetype end = i + 1;
        while (end < bytes.size() && (bytes[end] == ' ' || bytes[end] == '\t'))
            ++end;
        // Lines of nothing but white space are passed over, as their blanks say nothing about the
        // layout.
        if (end > i + 1 && end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            return bytes.mid(i + 1, end - i - 1);
    }
    return "  ";
}

// `value`, written with two spaces a level from column 0, moved to `base` with `unit` a level.
QByteArray reindent(const QByteArray &value, const QByteArray &base, const QByteArray &unit) {
    QByteArray out;
    const QList<QByteArray> lines = value.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // The first line continues text the caller has already placed, so it gets no indentation.
        // On a later line, 4 leading spaces make 4 / 2 = 2 levels: `base` and then two units.
        if (i > 0) {
            out += '\n';
            qsizetype spaces = 0;
            while (spaces < line.size() && line[spaces] == ' ')
                ++spaces;
            out += base;
            for (qsizetype level = 0; level < spaces / 2; ++level)
                out += unit;
            line = line.mid(spaces);
        }
        out += line;
    }
    return out;
}

QByteArray keyText(const QString &key) {
    QString escaped = key;
    // Backslashes come first. The other way round, the backslash put before a quote would itself
    // be doubled.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + escaped.toUtf8() + '"';
}

} // namespace

qsizetype Node::memberIndex(const QString &key) const {
    // The index is signed so that the countdown can pass 0 and end; an unsigned one would wrap
    // around.
    for (qsizetype i = static_cast<qsizetype>(keys.size()) - 1; i >= 0; --i)
        if (keys[static_cast<std::size_t>(i)] == key)
            return i;
    return -1;
}

const Node *Node::member(const QString &key) const {
    const qsizetype index = memberIndex(key);
    // The pointer leads into this node's own children, so it holds only as long as they stay
    // unchanged.
    return index < 0 ? nullptr : &children[static_cast<std::size_t>(index)];
}

std::optional<Node> parse(const QByteArray &bytes) {
    return Parser(bytes).document();
}

// `index` must be below the number of children. In `[1, 2, 3]`, index 0 cuts bytes 1 to 3 and
// leaves `[2, 3]`; index 2 has no next child to cut up to, so it cuts bytes 5 to 7, from the end
// of the 2, and leaves `[1, 2]`.
QByteArray removeChild(const QByteArray &bytes, const Node &container, std::size_t index) {
    const std::size_t count = container.children.size();
    qsizetype from = 0;
    qsizetype to = 0;
    if (index + 1 < count) {
        from = childStart(container, index);
        to = childStart(container, index + 1);
    } else if (index > 0) {
        from = container.children[index - 1].end;
        to = container.children[index].end;
    } else {
        // An only child goes together with the white space around it, which leaves bare brackets.
        from = container.begin + 1;
        to = container.end - 1;
    }
    QByteArray out = bytes;
    out.remove(from, to - from);
    return out;
}

QByteArray appendChild(const QByteArray &bytes, const Node &container, const QJsonValue &value,
                       const QString &key) {
    const QByteArray unit = indentUnit(bytes);
    const QByteArray compact = JsonWriter::compact(value);
    const QByteArray pretty = JsonWriter::write(value, {.pretty = true, .indent = 2});
    const QByteArray name = container.isObject() ? keyText(key) : QByteArray();
    QByteArray out = bytes;
    if (!container.children.empty()) {
        const std::size_t last = container.children.size() - 1;
        const qsizetype lastStart = childStart(container, last);
        // The last child decides the layout: if it begins its own line, the new one goes on the
        // line below with the same indentation.
        if (const std::optional<QByteArray> indent = lineIndent(bytes, lastStart)) {
            const QByteArray prefix = container.isObject() ? name + ": " : QByteArray();
            out.insert(container.children[last].end,
                       ",\n" + *indent + prefix + reindent(pretty, *indent, unit));
            return out;
        }
        // Inline: the separators of the neighbours.
        QByteArray separator = ",";
        QByteArray colon = ":";
        // With two or more children the bytes between the last two are used again, such as the `,
        // ` in `[1, 2]`. A single child offers nothing to copy, so line breaks elsewhere in the
        // document decide whether a space follows the comma.
        if (last > 0)
            separator = bytes.mid(container.children[last - 1].end,
                                  childStart(container, last) - container.children[last - 1].end);
        else if (bytes.contains('\n'))
            separator = ", ";
        if (container.isObject()) {
            const qsizetype keyEnd = container.keyEnds[last];
            // Copies the spacing around the colon from the last member, so `"a" : 1` is followed
            // by `"b" : 2`.
            colon = bytes.mid(keyEnd, container.children[last].begin - keyEnd);
            if (!colon.contains(':'))
                colon = ":";
        }
        out.insert(container.children[last].end,
                   separator + (container.isObject() ? name + colon : QByteArray()) + compact);
        return out;
    }
    // The number of bytes between the brackets, which hold at most white space when there are no
    // children: `[ ]` gives 3 - 0 - 2 = 1. The edits below replace them.
    const qsizetype inside = container.end - container.begin - 2;
    if (!bytes.contains('\n')) {
        out.replace(container.begin + 1, inside,
                    container.isObject() ? name + ":" + compact : compact);
        return out;
    }
    // The child goes one unit deeper than the line on which the container opens, and the closing
    // bracket returns to that line's indentation.
    const QByteArray outer = indentOfLine(bytes, container.begin);
    const QByteArray prefix = container.isObject() ? name + ": " : QByteArray();
    out.replace(container.begin + 1, inside,
                "\n" + outer + unit + prefix + reindent(pretty, outer + unit, unit) + "\n" + outer);
    return out;
}

} // namespace JsonSpans
