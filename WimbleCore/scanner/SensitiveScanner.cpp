#include "WimbleCore/scanner/SensitiveScanner.h"

#include "WimbleCore/base/Log.h"
#include "WimbleCore/scanner/PatternMatcher.h"
#include "WimbleCore/scanner/Patterns.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace {

struct Rule {
    const char *name;
    FindingKind kind;
    QRegularExpression regex;
    int group;
    std::function<bool(const QString &)> validate; // empty: every match counts
    // A text without this literal cannot match, so the search is skipped (empty: no such test).
    QString mustContain = {};
};

// Look-aheads put in front of a pattern that can only begin with what they allow, so that the
// engine skips every other position at once. With Unicode properties \d is any decimal digit,
// and the engine cannot tell by itself which characters may begin a match; every decimal digit
// outside 0-9 lies beyond ASCII, so these hints never exclude a place where a match begins.
constexpr const char *kDigitStart = R"re((?=[0-9\x{80}-\x{10FFFF}]))re";
constexpr const char *kPhoneStart = R"re((?=[+(0-9\x{80}-\x{10FFFF}]))re";

QRegularExpression compileConstant(const char *name, const char *pattern, bool caseInsensitive) {
    QRegularExpression regex =
        PatternMatcher::compile(QString::fromLatin1(pattern), caseInsensitive);
    if (!regex.isValid())
        qFatal("WimbleCore/scanner: the %s pattern does not compile: %s", name,
               qPrintable(regex.errorString()));
    return regex;
}

Rule makeRule(const char *name, FindingKind kind, const char *pattern, bool caseInsensitive,
              int group, std::function<bool(const QString &)> validate = {}) {
    return {name, kind, compileConstant(name, pattern, caseInsensitive), group,
            std::move(validate)};
}

// A rule whose pattern is `hint` followed by `pattern`.
Rule makeHintedRule(const char *name, FindingKind kind, const char *hint, const char *pattern,
                    int group, std::function<bool(const QString &)> validate = {}) {
    const QByteArray hinted = QByteArray(hint) + pattern;
    return {name, kind, compileConstant(name, hinted.constData(), false), group,
            std::move(validate)};
}

auto atLeastNumeric(int count) {
    return [count](const QString &v) { return SensitiveScanner::numericCount(v) >= count; };
}

// Rules 3 to 16. The private-key block (rule 1) and the vendor tokens (rule 2) have searches
// of their own, see Scan.
const QList<Rule> &rules() {
    using namespace SensitiveScanner;
    constexpr bool cs = false; // case-sensitive
    constexpr bool ci = true;  // case-insensitive
    static const QList<Rule> list{
        [] {
            Rule rule =
                makeRule("urlPassword", FindingKind::password, Patterns::urlPassword, ci, 1);
            rule.mustContain = QStringLiteral("://");
            return rule;
        }(),
        makeRule("bearer", FindingKind::secret, Patterns::bearer, ci, 1, looksLikeSecretValue),
        makeRule("secretAssignment", FindingKind::secret, Patterns::secretAssignment, ci, 1,
                 looksLikeSecretValue),
        makeRule("passwordAssignment", FindingKind::password, Patterns::passwordAssignment, ci, 1),
        makeRule("medicalRecord", FindingKind::medicalRecord, Patterns::medicalRecord, ci, 1,
                 atLeastNumeric(5)),
        makeRule("insuranceMember", FindingKind::insuranceID, Patterns::insuranceMember, ci, 1,
                 atLeastNumeric(4)),
        makeRule("medicareMBI", FindingKind::insuranceID, Patterns::medicareMBI, cs, 0),
        makeHintedRule("streetAddress", FindingKind::address, kDigitStart, Patterns::streetAddress,
                       0),
        makeHintedRule("ssnDashed", FindingKind::ssn, kDigitStart, Patterns::ssnDashed, 0),
        makeRule("ssnKeyword", FindingKind::ssn, Patterns::ssnKeyword, ci, 1),
        makeRule("routing", FindingKind::bankAccount, Patterns::routing, ci, 1, abaChecksumOK),
        makeRule("account", FindingKind::bankAccount, Patterns::account, ci, 1,
                 [](const QString &v) {
                     const int n = numericCount(v);
                     return n >= 6 && n <= 17;
                 }),
        makeRule("iban", FindingKind::bankAccount, Patterns::iban, cs, 0, ibanOK),
        makeHintedRule("card", FindingKind::creditCard, kDigitStart, Patterns::card, 0, cardOK),
    };
    return list;
}

const QRegularExpression &vendorTokens() {
    static const QRegularExpression regex =
        compileConstant("vendorTokens", Patterns::vendorTokens, false);
    return regex;
}

const QRegularExpression &jsonWebToken() {
    static const QRegularExpression regex =
        compileConstant("jsonWebToken", Patterns::jsonWebToken, false);
    return regex;
}

const QRegularExpression &jsonWebTokenStart() {
    static const QRegularExpression regex =
        compileConstant("jsonWebTokenStart", Patterns::jsonWebTokenStart, false);
    return regex;
}

bool isTokenSegmentChar(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'_' || c == u'-';
}

const QRegularExpression &privateKeyBegin() {
    static const QRegularExpression regex =
        compileConstant("privateKeyBegin", Patterns::privateKeyBegin, false);
    return regex;
}

const QRegularExpression &privateKeyEnd() {
    static const QRegularExpression regex =
        compileConstant("privateKeyEnd", Patterns::privateKeyEnd, false);
    return regex;
}

// The findings so far, with a fast test whether a range touches any of them.
class Findings {
public:
    bool overlaps(TextRange range) const {
        auto next = m_taken.upper_bound(range.location);
        if (next != m_taken.end() && next->first < range.end())
            return true;
        if (next == m_taken.begin())
            return false;
        return std::prev(next)->second > range.location;
    }

    // Appends a finding unless the range is empty or already taken (steps 2.3 and 2.4).
    void offer(FindingKind kind, TextRange range) {
        if (range.length == 0 || overlaps(range))
            return;
        m_taken.emplace(range.location, range.end());
        m_list.append({kind, range});
    }

    QList<Finding> sorted() {
        std::stable_sort(m_list.begin(), m_list.end(), [](const Finding &a, const Finding &b) {
            return a.range.location < b.range.location;
        });
        return m_list;
    }

private:
    std::map<quint64, quint64> m_taken; // location -> end
    QList<Finding> m_list;
};

std::optional<TextRange> groupRange(const QRegularExpressionMatch &match, int group) {
    const qsizetype start = match.capturedStart(group);
    if (start < 0)
        return std::nullopt;
    return TextRange{static_cast<quint64>(start),
                     static_cast<quint64>(match.capturedLength(group))};
}

class Scan {
public:
    explicit Scan(const QString &text) : m_text(PatternMatcher::withoutLoneSurrogates(text)) {}

    void privateKeys() {
        // The nearest end line after each begin line. Once no end line is left after some
        // position, none is left after any later one, and an end line found once serves every
        // begin line before it: each part of the text is searched at most once per pattern.
        qsizetype endStart = -1;
        qsizetype endStop = -1;
        bool noEndLeft = false;
        qsizetype from = 0;
        while (from <= m_text.size()) {
            const QRegularExpressionMatch begin =
                PatternMatcher::matchFrom(privateKeyBegin(), m_text, from);
            if (!begin.isValid())
                return stopped("privateKey");
            if (!begin.hasMatch())
                return;
            const qsizetype start = begin.capturedStart(0);
            qsizetype stop = begin.capturedEnd(0);
            bool endOk = true;
            if (!noEndLeft && endStart < stop) {
                const QRegularExpressionMatch end =
                    PatternMatcher::matchFrom(privateKeyEnd(), m_text, stop);
                endOk = end.isValid();
                noEndLeft = endOk && !end.hasMatch();
                if (endOk && end.hasMatch()) {
                    endStart = end.capturedStart(0);
                    endStop = end.capturedEnd(0);
                }
            }
            if (endOk && !noEndLeft)
                stop = endStop;
            m_findings.offer(FindingKind::secret,
                             {static_cast<quint64>(start), static_cast<quint64>(stop - start)});
            if (!endOk)
                return stopped("privateKey");
            from = stop;
        }
    }

    // Rule 2: the leftmost of the next vendor token and the next JSON Web Token, again and
    // again, as one alternation of both would give. Each search's answer is kept while it lies
    // ahead of the place reached.
    void tokens() {
        std::optional<QRegularExpressionMatch> vendor;
        std::optional<QRegularExpressionMatch> jwt;
        bool vendorDone = false;
        bool jwtDone = false;
        qsizetype cursor = 0;
        auto behind = [&](const std::optional<QRegularExpressionMatch> &m) {
            return !m || m->capturedStart(0) < cursor;
        };
        while (true) {
            if (!vendorDone && behind(vendor)) {
                const QRegularExpressionMatch m =
                    PatternMatcher::matchFrom(vendorTokens(), m_text, cursor);
                if (!m.isValid())
                    return stopped("knownTokens");
                vendorDone = !m.hasMatch();
                vendor = vendorDone ? std::nullopt : std::optional(m);
            }
            if (!jwtDone && behind(jwt)) {
                bool ok = true;
                jwt = nextJsonWebToken(cursor, ok);
                if (!ok)
                    return stopped("knownTokens");
                jwtDone = !jwt;
            }
            const bool vendorFirst =
                vendor && (!jwt || vendor->capturedStart(0) < jwt->capturedStart(0));
            const std::optional<QRegularExpressionMatch> &next = vendorFirst ? vendor : jwt;
            if (!next)
                return;
            m_findings.offer(FindingKind::secret, *groupRange(*next, 0));
            cursor = next->capturedEnd(0);
        }
    }

    // The leftmost JSON Web Token at or after `from`. When a token fails from a start inside a
    // run of segment characters, it fails from every later start in that run too (they reach
    // the same first dot with a shorter first segment), so the search goes on after the run.
    std::optional<QRegularExpressionMatch> nextJsonWebToken(qsizetype from, bool &ok) {
        qsizetype position = from;
        while (position < m_text.size()) {
            const QRegularExpressionMatch start =
                PatternMatcher::matchFrom(jsonWebTokenStart(), m_text, position);
            ok = start.isValid();
            if (!ok || !start.hasMatch())
                return std::nullopt;
            const qsizetype at = start.capturedStart(0);
            const QRegularExpressionMatch token =
                jsonWebToken().match(m_text, at, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption |
                                         QRegularExpression::DontCheckSubjectStringMatchOption);
            ok = token.isValid();
            if (!ok)
                return std::nullopt;
            if (token.hasMatch())
                return token;
            qsizetype runEnd = start.capturedEnd(0);
            while (runEnd < m_text.size() && isTokenSegmentChar(m_text.at(runEnd)))
                ++runEnd;
            position = std::max(at + 1, runEnd);
        }
        return std::nullopt;
    }

    void rule(const Rule &rule) {
        if (!rule.mustContain.isEmpty() && !m_text.contains(rule.mustContain))
            return;
        const bool ok = PatternMatcher::forEachMatch(
            rule.regex, m_text, [&](const QRegularExpressionMatch &match) {
                const auto range = groupRange(match, rule.group);
                if (!range)
                    return;
                if (rule.validate && !rule.validate(match.captured(rule.group)))
                    return;
                m_findings.offer(rule.kind, *range);
            });
        if (!ok)
            stopped(rule.name);
    }

    void list(const char *name, const QRegularExpression &regex, FindingKind kind) {
        QList<TextRange> ranges;
        QSet<QString> distinct;
        const bool ok =
            PatternMatcher::forEachMatch(regex, m_text, [&](const QRegularExpressionMatch &m) {
                ranges.append(*groupRange(m, 0));
                QString entry = m.captured(0).toLower();
                entry.removeIf([](QChar c) { return c.isSpace(); });
                distinct.insert(entry);
            });
        if (!ok)
            stopped(name);
        if (distinct.size() < SensitiveScanner::listThreshold)
            return;
        for (const TextRange &range : ranges)
            m_findings.offer(kind, range);
    }

    void customWords(const QStringList &words) {
        for (const QString &word : SensitiveScanner::takeCustomWords(words).taken) {
            const QRegularExpression regex = PatternMatcher::compile(
                QStringLiteral("(?<![A-Za-z0-9])") + QRegularExpression::escape(word) +
                    QStringLiteral("(?![A-Za-z0-9])"),
                true);
            if (!regex.isValid())
                continue;
            const bool ok =
                PatternMatcher::forEachMatch(regex, m_text, [&](const QRegularExpressionMatch &m) {
                    m_findings.offer(FindingKind::customWord, *groupRange(m, 0));
                });
            if (!ok)
                stopped("customWord");
        }
    }

    ScanResult result(const QString &original) {
        return {original, m_findings.sorted(), m_incomplete};
    }

private:
    void stopped(const char *rule) {
        m_incomplete = true;
        Log::line(QStringLiteral("Quelp: Paste Guard could not finish the %1 check over a text "
                                 "of %2 characters")
                      .arg(QLatin1String(rule))
                      .arg(m_text.size()));
    }

    const QString m_text; // never detached: matches share it
    Findings m_findings;
    bool m_incomplete = false;
};

} // namespace

namespace SensitiveScanner {

const QRegularExpression &emailRegex() {
    static const QRegularExpression regex = compileConstant("email", Patterns::email, false);
    return regex;
}

const QRegularExpression &phoneRegex() {
    static const QRegularExpression regex =
        compileConstant("phone", (QByteArray(kPhoneStart) + Patterns::phone).constData(), false);
    return regex;
}

CustomWords takeCustomWords(const QStringList &words) {
    CustomWords result;
    for (int i = 0; i < words.size(); ++i) {
        const QString trimmed = words.at(i).trimmed();
        const QString word = PatternMatcher::withoutLoneSurrogates(trimmed);
        if (word.isEmpty())
            continue;
        if (word.size() > maxCustomWordLength)
            result.dropped.append({i, trimmed, DroppedWord::Reason::tooLong});
        else if (result.taken.size() >= maxCustomWords)
            result.dropped.append({i, trimmed, DroppedWord::Reason::pastTheBound});
        else
            result.taken.append(word);
    }
    return result;
}

ScanResult scan(const QString &text, const QStringList &customWords) {
    Scan scan(text);
    scan.privateKeys();
    scan.tokens();
    for (const Rule &rule : rules())
        scan.rule(rule);
    scan.list("email", emailRegex(), FindingKind::emailList);
    scan.list("phone", phoneRegex(), FindingKind::phoneList);
    scan.customWords(customWords);
    return scan.result(text);
}

} // namespace SensitiveScanner
