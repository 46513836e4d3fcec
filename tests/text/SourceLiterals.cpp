/*
 * Walks C++ source text once, character by character, and collects its string literals with the
 * line each begins on. The main loop picks a reader by the character at the current position, and
 * every reader leaves that position just past what it consumed. A flag carried between the steps
 * decides whether the next literal extends the last one or starts a new entry. The line count
 * stays right only if every newline passed is counted.
 */
#include "tests/text/SourceLiterals.h"

namespace {

class Scanner {
public:
    explicit Scanner(const QString &source) : s_(source) {}

    QList<SourceLiterals::Literal> run() {
        while (i_ < s_.size()) {
            const QChar c = s_.at(i_);
            // Comments are skipped without touching joinable_, so literals with only a comment
            // between them still join.
            if (c == u'/' && peek(1) == u'/')
                skipTo(QStringLiteral("\n"));
            else if (c == u'/' && peek(1) == u'*')
                skipTo(QStringLiteral("*/"));
            else if (c == u'"')
                add(isRawStart() ? readRaw() : readQuoted());
            else if (c == u'\'' && isCharLiteralStart()) {
                readQuoted(u'\'');
                joinable_ = false;
            } else {
                if (!c.isSpace())
                    joinable_ = false;
                step();
            }
        }
        return literals_;
    }

private:
    QChar peek(qsizetype ahead) const {
        return i_ + ahead < s_.size() ? s_.at(i_ + ahead) : QChar();
    }
    void step() {
        if (s_.at(i_) == u'\n')
            ++line_;
        ++i_;
    }
    void skipTo(const QString &end) {
        const qsizetype at = s_.indexOf(end, i_ + 2);
        const qsizetype stop = at < 0 ? s_.size() : at + end.size();
        while (i_ < stop)
            step();
    }
    // The identifier or number just before position i_.
    QString wordBefore() const {
        qsizetype start = i_;
        while (start > 0 && (s_.at(start - 1).isLetterOrNumber() || s_.at(start - 1) == u'_'))
            --start;
        return s_.mid(start, i_ - start);
    }
    // The prefix has already been stepped over as ordinary code, so it is looked up backwards from
    // the quote.
    bool isRawStart() const {
        const QString word = wordBefore();
        return word == u"R" || word == u"u8R" || word == u"uR" || word == u"UR" || word == u"LR";
    }
    // A quote after a number is a digit separator (1'000); after u, U, L or u8 it opens a
    // character, as it does after anything that is no word.
    bool isCharLiteralStart() const {
        const QString word = wordBefore();
        return word.isEmpty() || word == u"u" || word == u"U" || word == u"L" || word == u"u8";
    }

    std::pair<int, QString> readQuoted(QChar quote = u'"') {
        const int startLine = line_;
        QString text;
        step(); // the opening quote
        // A newline also ends the literal, so a missing quote cannot swallow the following lines.
        while (i_ < s_.size() && s_.at(i_) != quote && s_.at(i_) != u'\n') {
            if (s_.at(i_) == u'\\' && i_ + 1 < s_.size()) {
                text += escape();
                continue;
            }
            text += s_.at(i_);
            step();
        }
        if (i_ < s_.size())
            step(); // the closing quote
        return {startLine, text};
    }
    // At a backslash: the character it stands for, moving past it.
    QString escape() {
        const QChar kind = s_.at(i_ + 1);
        i_ += 2;
        auto hex = [this](int digits) {
            const uint code = s_.mid(i_, digits).toUInt(nullptr, 16);
            i_ += digits;
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        };
        switch (kind.unicode()) {
        case 'n':
            return QStringLiteral("\n");
        case 't':
            return QStringLiteral("\t");
        case 'u':
            return hex(4);
        case 'U':
            return hex(8);
        case '\n':
            // A continued line adds no text, but its newline was passed without step() and must be
            // counted here.
            ++line_;
            return {};
        default:
            return QString(kind); // \" \\ \' and the rest stand for themselves here
        }
    }
    std::pair<int, QString> readRaw() {
        const int startLine = line_;
        const qsizetype open = s_.indexOf(u'(', i_);
        // For R"x(a)x" the closing mark is )x", so a plain )" within the text does not end it.
        const QString close = u')' + s_.mid(i_ + 1, open - i_ - 1) + u'"';
        const qsizetype end = s_.indexOf(close, open);
        const qsizetype stop = end < 0 ? s_.size() : end + close.size();
        const QString text = s_.mid(open + 1, (end < 0 ? s_.size() : end) - open - 1);
        while (i_ < stop)
            step();
        return {startLine, text};
    }
    void add(const std::pair<int, QString> &literal) {
        // "one " "joined" becomes one entry that keeps the line of its first part.
        if (joinable_ && !literals_.isEmpty())
            literals_.last().text += literal.second;
        else
            literals_.append({literal.first, literal.second});
        joinable_ = true;
    }

    const QString &s_;
    qsizetype i_ = 0;
    int line_ = 1;
    // True from the end of a string literal until other code follows; blanks leave it as it is.
    bool joinable_ = false;
    QList<SourceLiterals::Literal> literals_;
};

} // namespace

namespace SourceLiterals {

QList<Literal> scan(const QString &source) {
    return Scanner(source).run();
}

} // namespace SourceLiterals
