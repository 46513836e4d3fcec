#include "WimbleCore/scanner/SensitiveScanner.h"

#include "WimbleCore/base/Log.h"
#include "WimbleCore/scanner/PatternMatcher.h"
#include "WimbleCore/scanner/Patterns.h"
#include "WimbleCore/scanner/StartIndex.h"

#include <QHash>
#include <QMutex>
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
    // A text without this literal (lower-case ASCII, any case in the text) cannot match, so the
    // search is skipped (empty: no such test).
    std::string mustContain = {};
    // Where a match can begin (see StartIndex); `anywhere` searches the whole text.
    enum class Starts { anywhere, literals, digitAtWordStart, capitalsThenDigits };
    Starts starts = Starts::anywhere;
    StartIndex::LiteralSet literals = {}; // every alternative begins with one of them
    // A quick look at a place the starts gave: false only where the pattern cannot match. It
    // counts a digit as one unit, so it is used only when every digit is.
    bool (*mayBeginAt)(const QString &text, const StartIndex &index, qsizetype at) = nullptr;
};

// Quick looks at where a digit rule would begin (see Rule::mayBeginAt).
namespace Begins {

bool isCapital(const QString &text, qsizetype at) {
    return at < text.size() && text.at(at) >= u'A' && text.at(at) <= u'Z';
}

bool isSpace(const QString &text, qsizetype at) {
    if (at >= text.size())
        return false;
    const char16_t c = text.at(at).unicode();
    return c >= 0x80 || c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool digits(const StartIndex &index, qsizetype at, int count) {
    for (int i = 0; i < count; ++i) {
        if (!index.isDigitAt(at + i))
            return false;
    }
    return true;
}

// 1-9, then a capital.
bool medicare(const QString &text, const StartIndex &, qsizetype at) {
    return text.at(at) >= u'1' && text.at(at) <= u'9' && isCapital(text, at + 1);
}

// One to six digits, white space, then a capital or a digit (the street's first word).
bool street(const QString &text, const StartIndex &index, qsizetype at) {
    qsizetype end = at;
    while (end < at + 6 && index.isDigitAt(end))
        ++end;
    if (!isSpace(text, end))
        return false;
    while (isSpace(text, end) && text.at(end).unicode() < 0x80)
        ++end;
    if (end >= text.size())
        return false;
    const char16_t c = text.at(end).unicode();
    return c >= 0x80 || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// ddd-dd-dddd with the same separator, a hyphen or a blank, twice.
bool ssn(const QString &text, const StartIndex &index, qsizetype at) {
    if (!digits(index, at, 3) || at + 6 >= text.size())
        return false;
    const QChar separator = text.at(at + 3);
    return (separator == u'-' || separator == u' ') && digits(index, at + 4, 2) &&
           text.at(at + 6) == separator && digits(index, at + 7, 4);
}

// At least 13 digits among digits, blanks and hyphens.
bool card(const QString &text, const StartIndex &index, qsizetype at) {
    int count = 0;
    for (qsizetype i = at; i < text.size() && i < at + 37 && count < 13; ++i) {
        if (index.isDigitAt(i))
            ++count;
        else if (text.at(i) != u' ' && text.at(i) != u'-')
            break;
    }
    return count >= 13;
}

// A plus sign or an opening parenthesis (each before a digit), or three digits followed by
// three more, with or without a separator between.
bool phone(const QString &text, const StartIndex &index, qsizetype at) {
    if (text.at(at) == u'+' || text.at(at) == u'(')
        return true;
    if (!digits(index, at, 3) || at + 3 >= text.size())
        return false;
    const QChar next = text.at(at + 3);
    const bool separator = next == u' ' || next == u'.' || next == u'-';
    return digits(index, separator ? at + 4 : at + 3, 3);
}

} // namespace Begins

// Look-aheads put in front of a pattern that can only begin with what they allow, so that the
// engine skips every other position at once. With Unicode properties \d is any decimal digit,
// and the engine cannot tell by itself which characters may begin a match; every decimal digit
// outside 0-9 lies beyond ASCII, so these hints never exclude a place where a match begins.
constexpr const char *kDigitStart = R"re((?=[0-9\x{80}-\x{10FFFF}]))re";
// See Scan::sparse and Scan::startsOf.
constexpr qsizetype kUnitsPerTriedStart = 64;
constexpr qsizetype kUnitsPerLookedAtStart = 4;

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

// A rule whose every match begins with one of `literals` (lower-case ASCII, matched without
// regard to case) at a word boundary, or after a unit that is not a letter.
Rule startingWith(Rule rule, std::vector<std::string> literals, bool afterWordBoundary = true) {
    rule.starts = Rule::Starts::literals;
    rule.literals = {std::move(literals), afterWordBoundary};
    return rule;
}

Rule startingAt(Rule rule, Rule::Starts starts, decltype(Rule::mayBeginAt) mayBeginAt = nullptr) {
    rule.starts = starts;
    rule.mayBeginAt = mayBeginAt;
    return rule;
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
            rule.mustContain = "://";
            return rule;
        }(),
        startingWith(
            makeRule("bearer", FindingKind::secret, Patterns::bearer, ci, 1, looksLikeSecretValue),
            {"bearer"}),
        startingWith(makeRule("secretAssignment", FindingKind::secret, Patterns::secretAssignment,
                              ci, 1, looksLikeSecretValue),
                     {"api", "secret", "client", "access", "auth", "refresh", "token", "private"},
                     false),
        startingWith(makeRule("passwordAssignment", FindingKind::password,
                              Patterns::passwordAssignment, ci, 1),
                     {"pass", "pw"}, false),
        startingWith(makeRule("medicalRecord", FindingKind::medicalRecord, Patterns::medicalRecord,
                              ci, 1, atLeastNumeric(5)),
                     {"mrn", "medical record", "patient "}),
        startingWith(makeRule("insuranceMember", FindingKind::insuranceID,
                              Patterns::insuranceMember, ci, 1, atLeastNumeric(4)),
                     {"member ", "subscriber ", "policy ", "insurance ", "medicaid ", "medicare ",
                      "group "}),
        startingAt(makeRule("medicareMBI", FindingKind::insuranceID, Patterns::medicareMBI, cs, 0),
                   Rule::Starts::digitAtWordStart, Begins::medicare),
        startingAt(makeHintedRule("streetAddress", FindingKind::address, kDigitStart,
                                  Patterns::streetAddress, 0),
                   Rule::Starts::digitAtWordStart, Begins::street),
        startingAt(
            makeHintedRule("ssnDashed", FindingKind::ssn, kDigitStart, Patterns::ssnDashed, 0),
            Rule::Starts::digitAtWordStart, Begins::ssn),
        startingWith(makeRule("ssnKeyword", FindingKind::ssn, Patterns::ssnKeyword, ci, 1),
                     {"ssn", "social security"}),
        startingWith(
            makeRule("routing", FindingKind::bankAccount, Patterns::routing, ci, 1, abaChecksumOK),
            {"routing", "aba", "rtn"}),
        startingWith(makeRule("account", FindingKind::bankAccount, Patterns::account, ci, 1,
                              [](const QString &v) {
                                  const int n = numericCount(v);
                                  return n >= 6 && n <= 17;
                              }),
                     {"account", "acct", "a/c"}),
        startingAt(makeRule("iban", FindingKind::bankAccount, Patterns::iban, cs, 0, ibanOK),
                   Rule::Starts::capitalsThenDigits),
        startingAt(
            makeHintedRule("card", FindingKind::creditCard, kDigitStart, Patterns::card, 0, cardOK),
            Rule::Starts::digitAtWordStart, Begins::card),
    };
    return list;
}

// Where a JSON Web Token can begin, as any case; only "eyJ" itself counts.
const StartIndex::LiteralSet &jsonWebTokenPrefix() {
    static const StartIndex::LiteralSet set{{"eyj"}, true};
    return set;
}

// Where a vendor token can begin: its vendor's prefix at a word boundary.
const StartIndex::LiteralSet &vendorPrefixes() {
    static const StartIndex::LiteralSet set{{"sk-", "akia", "asia", "ghp_", "gho_", "ghu_", "ghs_",
                                             "ghr_", "github_pat_", "glpat-", "xox", "aiza", "sk_",
                                             "rk_", "sg.", "npm_", "hf_"},
                                            true};
    return set;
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

// A word's pattern, compiled once and kept: the same few words come with every scan.
QRegularExpression customWordRegex(const QString &word) {
    static QMutex lock;
    static QHash<QString, QRegularExpression> compiled;
    const QMutexLocker locker(&lock);
    if (const auto found = compiled.constFind(word); found != compiled.constEnd())
        return *found;
    if (compiled.size() >= 4 * SensitiveScanner::maxCustomWords)
        compiled.clear();
    const QRegularExpression regex = PatternMatcher::compile(QStringLiteral("(?<![A-Za-z0-9])") +
                                                                 QRegularExpression::escape(word) +
                                                                 QStringLiteral("(?![A-Za-z0-9])"),
                                                             true);
    compiled.insert(word, regex);
    return regex;
}

// The word's leading ASCII units, lower-cased: every case-insensitive match of the word begins
// with them as StartIndex folds the text.
std::string asciiPrefix(const QString &word) {
    std::string prefix;
    for (const QChar c : word) {
        if (c.unicode() >= 0x80)
            break;
        prefix.push_back(static_cast<char>(c.toLower().unicode()));
    }
    return prefix;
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
    explicit Scan(const QString &text)
        : m_text(PatternMatcher::withoutLoneSurrogates(text)), m_index(m_text) {}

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
                const QRegularExpressionMatch m = nextVendorToken(cursor);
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

    // The leftmost vendor token at or after `from`: tried only where a vendor's prefix begins
    // a word, unless such places are many.
    QRegularExpressionMatch nextVendorToken(qsizetype from) {
        if (!m_vendorStarts) {
            m_vendorStarts = literalStarts(&vendorPrefixes());
            m_nextVendorStart = m_vendorStarts->begin();
        }
        if (!sparse(*m_vendorStarts))
            return PatternMatcher::matchFrom(vendorTokens(), m_text, from);
        // A place that did not match once never will: the cursor only moves on.
        for (; m_nextVendorStart != m_vendorStarts->end(); ++m_nextVendorStart) {
            if (*m_nextVendorStart < from)
                continue;
            QRegularExpressionMatch match = anchoredAt(vendorTokens(), *m_nextVendorStart);
            if (!match.isValid() || match.hasMatch())
                return match;
        }
        return anchoredAt(vendorTokens(), m_text.size()); // no match
    }

    // The leftmost JSON Web Token at or after `from`. When a token fails from a start inside a
    // run of segment characters, it fails from every later start in that run too (they reach
    // the same first dot with a shorter first segment), so the search goes on after the run.
    std::optional<QRegularExpressionMatch> nextJsonWebToken(qsizetype from, bool &ok) {
        const std::vector<qsizetype> &starts = literalStarts(&jsonWebTokenPrefix());
        qsizetype position = from;
        while (position < m_text.size()) {
            auto next = std::lower_bound(starts.begin(), starts.end(), position);
            while (next != starts.end() && QStringView(m_text).mid(*next, 3) != u"eyJ")
                ++next; // "eyj" or "EYJ": not a token's start
            ok = true;
            if (next == starts.end())
                return std::nullopt;
            const qsizetype at = *next;
            const QRegularExpressionMatch token =
                jsonWebToken().match(m_text, at, QRegularExpression::NormalMatch,
                                     QRegularExpression::AnchorAtOffsetMatchOption |
                                         QRegularExpression::DontCheckSubjectStringMatchOption);
            ok = token.isValid();
            if (!ok)
                return std::nullopt;
            if (token.hasMatch())
                return token;
            qsizetype runEnd = at + 3;
            while (runEnd < m_text.size() && isTokenSegmentChar(m_text.at(runEnd)))
                ++runEnd;
            position = std::max(at + 1, runEnd);
        }
        return std::nullopt;
    }

    void rule(const Rule &rule) {
        if (!rule.mustContain.empty() && !m_index.contains(rule.mustContain))
            return;
        auto take = [&](const QRegularExpressionMatch &match) {
            const auto range = groupRange(match, rule.group);
            if (!range)
                return;
            if (rule.validate && !rule.validate(match.captured(rule.group)))
                return;
            m_findings.offer(rule.kind, *range);
        };
        bool ok = true;
        if (const auto starts = startsOf(rule); starts && sparse(*starts))
            ok = forEachMatchAt(rule.regex, *starts, take);
        else
            ok = PatternMatcher::forEachMatch(rule.regex, m_text, take);
        if (!ok)
            stopped(rule.name);
    }

    void emails() {
        list("email", FindingKind::emailList, [&](const MatchHandler &onMatch) {
            if (!sparse(m_index.atSigns()))
                return PatternMatcher::forEachMatch(SensitiveScanner::emailRegex(), m_text,
                                                    onMatch);
            // An address begins at the start of the run of address characters before its at
            // sign; when the address fails from there, it fails from every later start in the
            // run too (they lead to the same at sign and the same rest).
            qsizetype from = 0;
            qsizetype atSign = -1;
            for (qsizetype at = m_index.emailStartAfter(from, atSign); at >= 0;
                 at = m_index.emailStartAfter(from, atSign)) {
                const QRegularExpressionMatch match =
                    anchoredAt(SensitiveScanner::emailRegex(), at);
                if (!match.isValid())
                    return false;
                if (match.hasMatch()) {
                    onMatch(match);
                    from = match.capturedEnd(0);
                } else {
                    from = atSign + 1;
                }
            }
            return true;
        });
    }

    void phones() {
        std::vector<qsizetype> starts = m_index.phoneStarts();
        if (m_index.digitsAreSingleUnits())
            std::erase_if(starts,
                          [&](qsizetype at) { return !Begins::phone(m_text, m_index, at); });
        const QRegularExpression &regex = SensitiveScanner::phoneRegex();
        list("phone", FindingKind::phoneList, [&](const MatchHandler &onMatch) {
            return sparse(starts) ? forEachMatchAt(regex, starts, onMatch)
                                  : PatternMatcher::forEachMatch(regex, m_text, onMatch);
        });
    }

    void customWords(const QStringList &words) {
        for (const QString &word : SensitiveScanner::takeCustomWords(words).taken) {
            const QRegularExpression regex = customWordRegex(word);
            if (!regex.isValid())
                continue;
            auto take = [&](const QRegularExpressionMatch &m) {
                m_findings.offer(FindingKind::customWord, *groupRange(m, 0));
            };
            const std::string prefix = asciiPrefix(word);
            const auto starts =
                prefix.empty() ? std::nullopt : std::optional(m_index.occurrences(prefix));
            bool ok = true;
            if (starts && sparse(*starts))
                ok = forEachMatchAt(regex, *starts, take);
            else
                ok = PatternMatcher::forEachMatch(regex, m_text, take);
            if (!ok)
                stopped("customWord");
        }
    }

    ScanResult result(const QString &original) {
        return {original, m_findings.sorted(), m_incomplete};
    }

private:
    using MatchHandler = std::function<void(const QRegularExpressionMatch &)>;

    // A list detector: `eachMatch` walks the detector's matches and answers false when the
    // engine stopped.
    void list(const char *name, FindingKind kind,
              const std::function<bool(const MatchHandler &)> &eachMatch) {
        QList<TextRange> ranges;
        QSet<QString> distinct;
        const bool ok = eachMatch([&](const QRegularExpressionMatch &m) {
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

    std::optional<std::vector<qsizetype>> startsOf(const Rule &rule) {
        auto starts = allStartsOf(rule);
        // Where a quick look could not make the places few, the engine's own search is faster.
        if (starts &&
            static_cast<qsizetype>(starts->size()) * kUnitsPerLookedAtStart > m_text.size())
            return std::nullopt;
        if (starts && rule.mayBeginAt && m_index.digitsAreSingleUnits())
            std::erase_if(*starts,
                          [&](qsizetype at) { return !rule.mayBeginAt(m_text, m_index, at); });
        return starts;
    }

    std::optional<std::vector<qsizetype>> allStartsOf(const Rule &rule) {
        switch (rule.starts) {
        case Rule::Starts::anywhere:
            return std::nullopt;
        case Rule::Starts::literals:
            return literalStarts(&rule.literals);
        case Rule::Starts::digitAtWordStart:
            return m_index.digitsAtWordStart();
        case Rule::Starts::capitalsThenDigits:
            return m_index.capitalsThenDigits();
        }
        return std::nullopt;
    }

    // Where the literals of `set` begin; the places of every set the scan uses are found in
    // one pass, the first time any is asked for.
    const std::vector<qsizetype> &literalStarts(const StartIndex::LiteralSet *set) {
        if (m_literalStarts.empty()) {
            std::vector<const StartIndex::LiteralSet *> sets{&vendorPrefixes(),
                                                             &jsonWebTokenPrefix()};
            for (const Rule &rule : rules()) {
                if (rule.starts == Rule::Starts::literals)
                    sets.push_back(&rule.literals);
            }
            std::vector<std::vector<qsizetype>> found = m_index.literalStarts(sets);
            for (size_t i = 0; i < sets.size(); ++i)
                m_literalStarts.emplace(sets[i], std::move(found[i]));
        }
        return m_literalStarts.at(set);
    }

    // Trying a pattern at each place costs far more per place than the engine's own search
    // does per unit: beyond this many places the engine searches the text instead.
    bool sparse(const std::vector<qsizetype> &starts) const {
        return static_cast<qsizetype>(starts.size()) * kUnitsPerTriedStart <= m_text.size();
    }

    // The non-overlapping matches, left to right, of a pattern that can only begin at `starts`:
    // the leftmost match from any place is the first of those places where the pattern matches.
    bool forEachMatchAt(const QRegularExpression &regex, const std::vector<qsizetype> &starts,
                        const std::function<void(const QRegularExpressionMatch &)> &onMatch) {
        qsizetype cursor = 0;
        for (const qsizetype at : starts) {
            if (at < cursor)
                continue;
            const QRegularExpressionMatch match = anchoredAt(regex, at);
            if (!match.isValid())
                return false;
            if (!match.hasMatch())
                continue;
            onMatch(match);
            cursor = std::max(match.capturedEnd(0), at + 1);
        }
        return true;
    }

    QRegularExpressionMatch anchoredAt(const QRegularExpression &regex, qsizetype at) const {
        return regex.match(m_text, at, QRegularExpression::NormalMatch,
                           QRegularExpression::AnchorAtOffsetMatchOption |
                               QRegularExpression::DontCheckSubjectStringMatchOption);
    }

    void stopped(const char *rule) {
        m_incomplete = true;
        Log::line(QStringLiteral("Quelp: Paste Guard could not finish the %1 check over a text "
                                 "of %2 characters")
                      .arg(QLatin1String(rule))
                      .arg(m_text.size()));
    }

    const QString m_text; // never detached: matches share it
    const StartIndex m_index;
    std::map<const StartIndex::LiteralSet *, std::vector<qsizetype>> m_literalStarts;
    std::optional<std::vector<qsizetype>> m_vendorStarts;
    std::vector<qsizetype>::const_iterator m_nextVendorStart;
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
    scan.emails();
    scan.phones();
    scan.customWords(customWords);
    return scan.result(text);
}

} // namespace SensitiveScanner
