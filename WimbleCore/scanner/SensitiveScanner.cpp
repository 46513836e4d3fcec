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
};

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

auto atLeastNumeric(int count) {
    return [count](const QString &v) { return SensitiveScanner::numericCount(v) >= count; };
}

// Rules 2 to 16; the private-key block (rule 1) is searched in two steps, see below.
const QList<Rule> &rules() {
    using namespace SensitiveScanner;
    constexpr bool cs = false; // case-sensitive
    constexpr bool ci = true;  // case-insensitive
    static const QList<Rule> list{
        makeRule("knownTokens", FindingKind::secret, Patterns::knownTokens, cs, 0),
        makeRule("urlPassword", FindingKind::password, Patterns::urlPassword, ci, 1),
        makeRule("bearer", FindingKind::secret, Patterns::bearer, ci, 1, looksLikeSecretValue),
        makeRule("secretAssignment", FindingKind::secret, Patterns::secretAssignment, ci, 1,
                 looksLikeSecretValue),
        makeRule("passwordAssignment", FindingKind::password, Patterns::passwordAssignment, ci, 1),
        makeRule("medicalRecord", FindingKind::medicalRecord, Patterns::medicalRecord, ci, 1,
                 atLeastNumeric(5)),
        makeRule("insuranceMember", FindingKind::insuranceID, Patterns::insuranceMember, ci, 1,
                 atLeastNumeric(4)),
        makeRule("medicareMBI", FindingKind::insuranceID, Patterns::medicareMBI, cs, 0),
        makeRule("streetAddress", FindingKind::address, Patterns::streetAddress, cs, 0),
        makeRule("ssnDashed", FindingKind::ssn, Patterns::ssnDashed, cs, 0),
        makeRule("ssnKeyword", FindingKind::ssn, Patterns::ssnKeyword, ci, 1),
        makeRule("routing", FindingKind::bankAccount, Patterns::routing, ci, 1, abaChecksumOK),
        makeRule("account", FindingKind::bankAccount, Patterns::account, ci, 1,
                 [](const QString &v) {
                     const int n = numericCount(v);
                     return n >= 6 && n <= 17;
                 }),
        makeRule("iban", FindingKind::bankAccount, Patterns::iban, cs, 0, ibanOK),
        makeRule("card", FindingKind::creditCard, Patterns::card, cs, 0, cardOK),
    };
    return list;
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

    void rule(const Rule &rule) {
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
        int used = 0;
        for (const QString &raw : words) {
            const QString word = PatternMatcher::withoutLoneSurrogates(raw.trimmed());
            if (word.isEmpty() || word.size() > SensitiveScanner::maxCustomWordLength)
                continue;
            if (++used > SensitiveScanner::maxCustomWords)
                break;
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

    QString m_text;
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
    static const QRegularExpression regex = compileConstant("phone", Patterns::phone, false);
    return regex;
}

ScanResult scan(const QString &text, const QStringList &customWords) {
    Scan scan(text);
    scan.privateKeys();
    for (const Rule &rule : rules())
        scan.rule(rule);
    scan.list("email", emailRegex(), FindingKind::emailList);
    scan.list("phone", phoneRegex(), FindingKind::phoneList);
    scan.customWords(customWords);
    return scan.result(text);
}

} // namespace SensitiveScanner
