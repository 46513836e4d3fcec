#pragma once

// The pattern texts of the sensitive-data scanner, one per rule plus the two list detectors.
// They are matched by PCRE2 with Unicode properties, so \d, \s and \b are Unicode-aware.
namespace Patterns {

// A PEM private-key block (RFC 7468) is found in two steps, begin line and then the nearest end
// line after it, so that a text full of begin lines without an end is still scanned in linear
// time. The label after END need not repeat the label after BEGIN.
inline constexpr const char *privateKeyBegin = R"re(-----BEGIN [A-Z ]*PRIVATE KEY-----)re";
inline constexpr const char *privateKeyEnd = R"re(-----END [A-Z ]*PRIVATE KEY-----)re";

// Vendor token forms, tried in this order at each position, each beginning at a word boundary:
// OpenAI and Anthropic keys, AWS access key ids, GitHub classic and fine-grained tokens, GitLab,
// Slack, Google API keys, Stripe, SendGrid, npm, Hugging Face, and compact JSON Web Tokens.
// The rule is the alternation of `vendorTokens` and `jsonWebToken`. They are searched apart
// (no vendor form begins with "eyJ", so at any one position at most one of the two can match):
// a JSON Web Token needs a search of its own to stay linear on texts such as "eyJ-eyJ-eyJ-...".
// The word boundary is written once in front of the vendor forms, which is the same pattern
// and lets the engine test it once per position instead of once per form.
inline constexpr const char *vendorTokens =
    R"re(\b(?:sk-(?:ant-|proj-|live-|svcacct-)?[A-Za-z0-9_\-]{20,})re"
    R"re(|(?:AKIA|ASIA)[A-Z0-9]{16}\b)re"
    R"re(|gh[pousr]_[A-Za-z0-9]{30,})re"
    R"re(|github_pat_[A-Za-z0-9_]{22,})re"
    R"re(|glpat-[A-Za-z0-9_\-]{20,})re"
    R"re(|xox[baprs]-[A-Za-z0-9\-]{10,})re"
    R"re(|AIza[A-Za-z0-9_\-]{35})re"
    R"re(|[sr]k_(?:live|test)_[A-Za-z0-9]{16,})re"
    R"re(|SG\.[A-Za-z0-9_\-]{16,}\.[A-Za-z0-9_\-]{16,})re"
    R"re(|npm_[A-Za-z0-9]{36}\b)re"
    R"re(|hf_[A-Za-z0-9]{30,}))re";

inline constexpr const char *jsonWebToken =
    R"re(\beyJ[A-Za-z0-9_\-]{10,}\.eyJ[A-Za-z0-9_\-]{10,}\.[A-Za-z0-9_\-]{10,})re";

inline constexpr const char *urlPassword = R"re(\b[a-z][a-z0-9+.\-]*://[^\s:/@]+:([^\s@/]+)@)re";

inline constexpr const char *bearer = R"re(\bbearer\s+([A-Za-z0-9_\-.=+/]{16,}))re";

inline constexpr const char *secretAssignment =
    R"re((?<![A-Za-z])(?:api[_\- ]?key|apikey|secret(?:[_\- ]?key)?|client[_\- ]?secret)re"
    R"re(|access[_\- ]?token|auth[_\- ]?token|refresh[_\- ]?token|token|private[_\- ]?key)re"
    R"re(|access[_\- ]?key(?:[_\- ]?id)?)["']?\s*(?::|=|=>)\s*["']?([A-Za-z0-9_\-./+=]{16,}))re";

inline constexpr const char *passwordAssignment =
    R"re((?<![A-Za-z])(?:password|passwd|passcode|pwd|pass|pw)["']?\s*(?::|=|=>)\s*["']?)re"
    R"re(([^\s"']{4,}))re";

inline constexpr const char *medicalRecord =
    R"re(\b(?:mrn|medical record(?: number| no\.?| #)?|patient (?:id|number|no\.?))\b)re"
    R"re([^A-Za-z0-9\n]{0,6}([A-Za-z]{0,3}\d[A-Za-z0-9\-]{4,14})\b)re";

inline constexpr const char *insuranceMember =
    R"re(\b(?:member (?:id|number|no\.?|#)|subscriber (?:id|number))re"
    R"re(|policy (?:number|no\.?|#|id)|insurance (?:id|number|no\.?))re"
    R"re(|medicaid (?:id|number|no\.?)|medicare (?:id|number|no\.?)|group (?:number|no\.?|#)))re"
    R"re([^A-Za-z0-9\n]{0,6}([A-Za-z0-9][A-Za-z0-9\-]{4,19})\b)re";

// A Medicare Beneficiary Identifier: the letters S, L, O, I, B and Z never occur.
inline constexpr const char *medicareMBI =
    R"re(\b[1-9][AC-HJKMNP-RT-Y][AC-HJKMNP-RT-Y0-9]\d-?[AC-HJKMNP-RT-Y][AC-HJKMNP-RT-Y0-9]\d-?)re"
    R"re([AC-HJKMNP-RT-Y]{2}\d{2}\b)re";

inline constexpr const char *streetAddress =
    R"re(\b\d{1,6}\s+(?:[A-Z0-9][A-Za-z0-9.'\-]*\s+){1,4})re"
    R"re((?:Street|St|Avenue|Ave|Road|Rd|Boulevard|Blvd|Lane|Ln|Drive|Dr|Court|Ct|Way|Place|Pl)re"
    R"re(|Terrace|Ter|Circle|Cir|Parkway|Pkwy|Highway|Hwy)\.?)re"
    R"re((?:,?\s+(?:Apt|Apartment|Unit|Suite|Ste|#)\.?\s*[A-Za-z0-9\-]+)?)re"
    R"re([,\s]+[A-Z][A-Za-z.\-]+(?: [A-Z][A-Za-z.\-]+){0,3},?\s+[A-Z]{2}\s+\d{5}(?:-\d{4})?\b)re";

// Area 000, 666 and 900-999, group 00 and serial 0000 are never issued.
inline constexpr const char *ssnDashed =
    R"re(\b(?!000|666|9\d\d)\d{3}([- ])(?!00)\d{2}\1(?!0000)\d{4}\b)re";

inline constexpr const char *ssnKeyword =
    R"re(\b(?:ssn|social security(?: number| no\.?| #)?)\b[^0-9\n]{0,15}(\d{9})\b)re";

inline constexpr const char *routing = R"re(\b(?:routing|aba|rtn)\b[^0-9\n]{0,20}(\d{9})\b)re";

inline constexpr const char *account =
    R"re(\b(?:account|acct|a/c)\b(?: ?(?:number|num|no\.?|#))?[^0-9\n]{0,6}(\d[\d\- ]{4,20}\d)\b)re";

inline constexpr const char *iban =
    R"re(\b[A-Z]{2}\d{2}(?: ?[A-Z0-9]{4}){2,7}(?: ?[A-Z0-9]{1,4})?\b)re";

inline constexpr const char *card = R"re(\b(?:\d[ \-]?){12,18}\d\b)re";

inline constexpr const char *email = R"re([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})re";

inline constexpr const char *phone =
    R"re((?:\+\d{1,3}[ .\-]?)?(?:\(\d{3}\)|\b\d{3})[ .\-]?\d{3}[ .\-]\d{4}\b)re";

} // namespace Patterns
