// The pattern texts of Paste Guard's scanner, written exactly as the desktop program writes them
// (its engine's syntax: \d, \s, \w and \b mean what they mean for any script). compile() turns
// each into a JavaScript regular expression with the same meaning, so that the two scanners
// stay one text apart and a change is made in both by copying the line.
(function (root) {
  "use strict";

  const patterns = {
    privateKeyBegin: String.raw`-----BEGIN [A-Z ]*PRIVATE KEY-----`,
    privateKeyEnd: String.raw`-----END [A-Z ]*PRIVATE KEY-----`,

    // Vendor token forms, tried in this order at each position. A JSON Web Token is searched
    // on its own (no vendor form begins with "eyJ"), so that "eyJ-eyJ-eyJ-..." stays linear.
    vendorTokens:
      String.raw`\b(?:sk-(?:ant-|proj-|live-|svcacct-)?[A-Za-z0-9_\-]{20,}` +
      String.raw`|(?:AKIA|ASIA)[A-Z0-9]{16}\b` +
      String.raw`|gh[pousr]_[A-Za-z0-9]{30,}` +
      String.raw`|github_pat_[A-Za-z0-9_]{22,}` +
      String.raw`|glpat-[A-Za-z0-9_\-]{20,}` +
      String.raw`|xox[baprs]-[A-Za-z0-9\-]{10,}` +
      String.raw`|AIza[A-Za-z0-9_\-]{35}` +
      String.raw`|[sr]k_(?:live|test)_[A-Za-z0-9]{16,}` +
      String.raw`|SG\.[A-Za-z0-9_\-]{16,}\.[A-Za-z0-9_\-]{16,}` +
      String.raw`|npm_[A-Za-z0-9]{36}\b` +
      String.raw`|hf_[A-Za-z0-9]{30,})`,

    jsonWebToken: String.raw`\beyJ[A-Za-z0-9_\-]{10,}\.eyJ[A-Za-z0-9_\-]{10,}\.[A-Za-z0-9_\-]{10,}`,
    jsonWebTokenStart: String.raw`\beyJ`,

    urlPassword: String.raw`\b[a-z][a-z0-9+.\-]*://[^\s:/@]+:([^\s@/]+)@`,

    bearer: String.raw`\bbearer\s+([A-Za-z0-9_\-.=+/]{16,})`,

    secretAssignment:
      String.raw`(?<![A-Za-z])(?:api[_\- ]?key|apikey|secret(?:[_\- ]?key)?|client[_\- ]?secret` +
      String.raw`|access[_\- ]?token|auth[_\- ]?token|refresh[_\- ]?token|token|private[_\- ]?key` +
      String.raw`|access[_\- ]?key(?:[_\- ]?id)?)["']?\s*(?::|=|=>)\s*["']?([A-Za-z0-9_\-./+=]{16,})`,

    passwordAssignment:
      String.raw`(?<![A-Za-z])(?:password|passwd|passcode|pwd|pass|pw)["']?\s*(?::|=|=>)\s*["']?` +
      String.raw`([^\s"']{4,})`,

    medicalRecord:
      String.raw`\b(?:mrn|medical record(?: number| no\.?| #)?|patient (?:id|number|no\.?))\b` +
      String.raw`[^A-Za-z0-9\n]{0,6}([A-Za-z]{0,3}\d[A-Za-z0-9\-]{4,14})\b`,

    insuranceMember:
      String.raw`\b(?:member (?:id|number|no\.?|#)|subscriber (?:id|number)` +
      String.raw`|policy (?:number|no\.?|#|id)|insurance (?:id|number|no\.?)` +
      String.raw`|medicaid (?:id|number|no\.?)|medicare (?:id|number|no\.?)|group (?:number|no\.?|#))` +
      String.raw`[^A-Za-z0-9\n]{0,6}([A-Za-z0-9][A-Za-z0-9\-]{4,19})\b`,

    // The letters S, L, O, I, B and Z never occur in a Medicare Beneficiary Identifier.
    medicareMBI:
      String.raw`\b[1-9][AC-HJKMNP-RT-Y][AC-HJKMNP-RT-Y0-9]\d-?[AC-HJKMNP-RT-Y][AC-HJKMNP-RT-Y0-9]\d-?` +
      String.raw`[AC-HJKMNP-RT-Y]{2}\d{2}\b`,

    streetAddress:
      String.raw`\b\d{1,6}\s+(?:[A-Z0-9][A-Za-z0-9.'\-]*\s+){1,4}` +
      String.raw`(?:Street|St|Avenue|Ave|Road|Rd|Boulevard|Blvd|Lane|Ln|Drive|Dr|Court|Ct|Way|Place|Pl` +
      String.raw`|Terrace|Ter|Circle|Cir|Parkway|Pkwy|Highway|Hwy)\.?` +
      String.raw`(?:,?\s+(?:Apt|Apartment|Unit|Suite|Ste|#)\.?\s*[A-Za-z0-9\-]+)?` +
      String.raw`[,\s]+[A-Z][A-Za-z.\-]+(?: [A-Z][A-Za-z.\-]+){0,3},?\s+[A-Z]{2}\s+\d{5}(?:-\d{4})?\b`,

    // Area 000, 666 and 900-999, group 00 and serial 0000 are never issued.
    ssnDashed: String.raw`\b(?!000|666|9\d\d)\d{3}([- ])(?!00)\d{2}\1(?!0000)\d{4}\b`,

    ssnKeyword:
      String.raw`\b(?:ssn|social security(?: number| no\.?| #)?)\b[^0-9\n]{0,15}(\d{9})\b`,

    routing: String.raw`\b(?:routing|aba|rtn)\b[^0-9\n]{0,20}(\d{9})\b`,

    account:
      String.raw`\b(?:account|acct|a/c)\b(?: ?(?:number|num|no\.?|#))?[^0-9\n]{0,6}(\d[\d\- ]{4,20}\d)\b`,

    iban: String.raw`\b[A-Z]{2}\d{2}(?: ?[A-Z0-9]{4}){2,7}(?: ?[A-Z0-9]{1,4})?\b`,

    card: String.raw`\b(?:\d[ \-]?){12,18}\d\b`,

    email: String.raw`[A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,}`,

    phone: String.raw`(?:\+\d{1,3}[ .\-]?)?(?:\(\d{3}\)|\b\d{3})[ .\-]?\d{3}[ .\-]\d{4}\b`,
  };

  // What the desktop engine's class escapes match. Its white space is not JavaScript's: it
  // takes U+0085 and U+180E, and not U+FEFF.
  const SPACE = String.raw`\t-\r \x85\xA0\u1680\u180E\u2000-\u200A\u2028\u2029\u202F\u205F\u3000`;
  const WORD = String.raw`\p{L}\p{N}_`;
  const DIGIT = String.raw`\p{Nd}`;
  const BOUNDARY = `(?:(?<=[${WORD}])(?![${WORD}])|(?<![${WORD}])(?=[${WORD}]))`;

  // Rewrites \d, \s, \w and \b (and their capitals) for JavaScript's "u" mode, inside and
  // outside brackets; every other escape is left as it is.
  function translate(pattern) {
    let out = "";
    let inClass = false;
    for (let i = 0; i < pattern.length; i++) {
      const c = pattern[i];
      if (c === "\\" && i + 1 < pattern.length) {
        const e = pattern[++i];
        out += translateEscape(e, inClass);
        continue;
      }
      if (c === "[" && !inClass) inClass = true;
      else if (c === "]" && inClass) inClass = false;
      out += c;
    }
    return out;
  }

  function translateEscape(e, inClass) {
    const sets = { d: DIGIT, s: SPACE, w: WORD };
    if (sets[e]) return inClass ? sets[e] : `[${sets[e]}]`;
    const negated = { D: DIGIT, S: SPACE, W: WORD };
    if (negated[e] && !inClass) return `[^${negated[e]}]`;
    if (e === "b" && !inClass) return BOUNDARY;
    if (e === "B" && !inClass) return `(?!${BOUNDARY})`;
    return "\\" + e;
  }

  // "d" gives each group's place, "g" lets a search start anywhere.
  function compile(pattern, caseInsensitive) {
    return new RegExp(translate(pattern), caseInsensitive ? "dgiu" : "dgu");
  }

  const api = { patterns, translate, compile, SPACE };
  root.QuelpScannerPatterns = api;
  if (typeof module === "object" && module.exports) module.exports = api;
})(globalThis);
