// Paste Guard's scanner, run in the chat page on what the user pastes. It is a port of the
// desktop program's scanner and must give the same findings on the same text: sixteen ordered
// rules (some checking the matched value), two list detectors that speak only when a text holds
// many different e-mail addresses or phone numbers, then the user's own words. A place of the
// text belongs to at most one finding. Places count UTF-16 units, as JavaScript strings do.
(function (root) {
  "use strict";

  const P = root.QuelpScannerPatterns || require("./patterns.js");
  const { patterns, compile } = P;

  const kinds = [
    ["ssn", "Social Security number", "[SSN removed]"],
    ["credit_card", "Credit or debit card number", "[card number removed]"],
    ["bank_account", "Bank account or routing number", "[account number removed]"],
    ["password", "Password", "[password removed]"],
    ["address", "Home address", "[address removed]"],
    ["medical_record", "Medical record number", "[medical record number removed]"],
    ["insurance_id", "Health insurance member ID", "[member ID removed]"],
    ["secret", "Secret key or access code", "[secret removed]"],
    ["email_list", "A long list of email addresses", "[email removed]"],
    ["phone_list", "A long list of phone numbers", "[phone removed]"],
    ["custom_word", "A word you asked me to watch for", "[removed]"],
  ].map(([kind, label, replacement]) => ({ kind, label, replacement }));
  const kindInfo = Object.fromEntries(kinds.map((k) => [k.kind, k]));

  const listThreshold = 10;
  // Beyond these bounds a word is ignored, so that a scan stays fast whatever the settings hold.
  const maxCustomWords = 100;
  const maxCustomWordLength = 100;

  // ---- value checks ----

  const numberChar = /\p{N}/u;
  const letterChar = /\p{L}/u;
  const decimalDigit = /^\p{Nd}$/u;

  // A decimal digit's value: the digits of every script come in runs of ten starting at zero.
  function digitValue(point) {
    if (!decimalDigit.test(String.fromCodePoint(point))) return -1;
    let start = point;
    while (start > 0 && decimalDigit.test(String.fromCodePoint(start - 1))) start--;
    return (point - start) % 10;
  }

  function digitsOf(value) {
    const digits = [];
    for (const ch of value) {
      const d = digitValue(ch.codePointAt(0));
      if (d >= 0) digits.push(d);
    }
    return digits;
  }

  function numericCount(value) {
    let count = 0;
    for (const ch of value) if (numberChar.test(ch)) count++;
    return count;
  }

  const graphemes =
    typeof Intl === "object" && Intl.Segmenter
      ? new Intl.Segmenter("en", { granularity: "grapheme" })
      : null;

  function graphemeCount(value) {
    if (!graphemes) return [...value].length;
    let count = 0;
    for (const _ of graphemes.segment(value)) count++;
    return count;
  }

  function looksLikeSecretValue(value) {
    let number = false;
    let letter = false;
    for (const ch of value) {
      number = number || numberChar.test(ch);
      letter = letter || letterChar.test(ch);
    }
    return (number && letter) || graphemeCount(value) >= 32;
  }

  function abaChecksumOK(value) {
    const d = digitsOf(value);
    if (d.length !== 9) return false;
    const sum = 3 * (d[0] + d[3] + d[6]) + 7 * (d[1] + d[4] + d[7]) + (d[2] + d[5] + d[8]);
    return sum > 0 && sum % 10 === 0;
  }

  function ibanOK(value) {
    const points = [...value.replaceAll(" ", "").toUpperCase()];
    if (points.length < 15 || points.length > 34) return false;
    const rotated = points.slice(4).concat(points.slice(0, 4));
    let remainder = 0;
    for (const ch of rotated) {
      let contribution = digitValue(ch.codePointAt(0));
      if (contribution < 0) {
        if (ch < "A" || ch > "Z" || ch.length !== 1) return false;
        contribution = ch.charCodeAt(0) - 65 + 10;
      }
      if (contribution >= 10) remainder = (remainder * 10 + Math.floor(contribution / 10)) % 97;
      remainder = (remainder * 10 + (contribution % 10)) % 97;
    }
    return remainder === 1;
  }

  function luhn(digits) {
    let total = 0;
    let doubled = false;
    for (let i = digits.length - 1; i >= 0; i--) {
      let digit = digits[i];
      if (doubled) {
        digit *= 2;
        if (digit > 9) digit -= 9;
      }
      total += digit;
      doubled = !doubled;
    }
    return total % 10 === 0;
  }

  function cardOK(value) {
    const digits = digitsOf(value);
    if (digits.length < 13 || digits.length > 19) return false;
    if (digits[0] < 2 || digits[0] > 6) return false;
    if (digits.every((d) => d === digits[0])) return false;
    return luhn(digits);
  }

  const atLeastNumeric = (count) => (v) => numericCount(v) >= count;

  // ---- rules ----

  // Rules 3 to 16; the private-key block and the vendor tokens have searches of their own.
  const rules = [
    ["password", "urlPassword", true, 1, null],
    ["secret", "bearer", true, 1, looksLikeSecretValue],
    ["secret", "secretAssignment", true, 1, looksLikeSecretValue],
    ["password", "passwordAssignment", true, 1, null],
    ["medical_record", "medicalRecord", true, 1, atLeastNumeric(5)],
    ["insurance_id", "insuranceMember", true, 1, atLeastNumeric(4)],
    ["insurance_id", "medicareMBI", false, 0, null],
    ["address", "streetAddress", false, 0, null],
    ["ssn", "ssnDashed", false, 0, null],
    ["ssn", "ssnKeyword", true, 1, null],
    ["bank_account", "routing", true, 1, abaChecksumOK],
    [
      "bank_account",
      "account",
      true,
      1,
      (v) => {
        const n = numericCount(v);
        return n >= 6 && n <= 17;
      },
    ],
    ["bank_account", "iban", false, 0, ibanOK],
    ["credit_card", "card", false, 0, cardOK],
  ].map(([kind, name, ci, group, validate]) => ({
    kind,
    name,
    regex: compile(patterns[name], ci),
    group,
    validate,
  }));

  const re = {
    privateKeyBegin: compile(patterns.privateKeyBegin, false),
    privateKeyEnd: compile(patterns.privateKeyEnd, false),
    vendorTokens: compile(patterns.vendorTokens, false),
    jsonWebTokenStart: compile(patterns.jsonWebTokenStart, false),
    email: compile(patterns.email, false),
    phone: compile(patterns.phone, false),
  };
  // Tried only where a token starts, so it must match right there ("y": sticky).
  const jsonWebTokenAt = new RegExp(P.translate(patterns.jsonWebToken), "dyu");

  // The first match at or after `from`, or null.
  function matchFrom(regex, text, from) {
    regex.lastIndex = from;
    return regex.exec(text);
  }

  // Each non-overlapping match, left to right; an empty match moves on by one unit.
  function forEachMatch(regex, text, onMatch) {
    let offset = 0;
    while (offset <= text.length) {
      const m = matchFrom(regex, text, offset);
      if (!m) return;
      onMatch(m);
      const end = m.index + m[0].length;
      offset = end > offset ? end : offset + 1;
    }
  }

  function groupRange(m, group) {
    const span = m.indices[group];
    if (!span) return null;
    return { location: span[0], length: span[1] - span[0] };
  }

  // The text with every unpaired surrogate replaced by U+FFFD, one unit for one, as the
  // desktop scanner matches it.
  function withoutLoneSurrogates(text) {
    return typeof text.toWellFormed === "function"
      ? text.toWellFormed()
      : text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, "\uFFFD");
  }

  // The desktop program's idea of white space in a word or a list entry (not quite \s).
  const qtSpace = /[\t-\r \x85\p{Z}]/u;
  const qtSpaceAll = /[\t-\r \x85\p{Z}]/gu;
  function trimmed(text) {
    const chars = [...text];
    let a = 0;
    let b = chars.length;
    while (a < b && qtSpace.test(chars[a])) a++;
    while (b > a && qtSpace.test(chars[b - 1])) b--;
    return chars.slice(a, b).join("");
  }

  function isTokenSegmentChar(c) {
    return /[A-Za-z0-9_\-]/.test(c);
  }

  // The findings so far, kept in order of place so that a new range is tested against its two
  // neighbours only (a paste may hold thousands of list entries).
  class Findings {
    constructor() {
      this.list = [];
    }
    // The index of the first finding that begins after `location`.
    after(location) {
      let lo = 0;
      let hi = this.list.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (this.list[mid].location <= location) lo = mid + 1;
        else hi = mid;
      }
      return lo;
    }
    offer(kind, range) {
      if (!range || range.length === 0) return;
      const i = this.after(range.location);
      const next = this.list[i];
      const prev = this.list[i - 1];
      if (next && next.location < range.location + range.length) return;
      if (prev && prev.location + prev.length > range.location) return;
      this.list.splice(i, 0, { kind, location: range.location, length: range.length });
    }
    sorted() {
      return this.list.slice();
    }
  }

  function privateKeys(text, findings) {
    // The nearest end line after each begin line; once no end line is left after some place,
    // none is left after any later one.
    let endStart = -1;
    let endStop = -1;
    let noEndLeft = false;
    let from = 0;
    while (from <= text.length) {
      const begin = matchFrom(re.privateKeyBegin, text, from);
      if (!begin) return;
      const start = begin.index;
      let stop = start + begin[0].length;
      if (!noEndLeft && endStart < stop) {
        const end = matchFrom(re.privateKeyEnd, text, stop);
        noEndLeft = !end;
        if (end) {
          endStart = end.index;
          endStop = end.index + end[0].length;
        }
      }
      if (!noEndLeft) stop = endStop;
      findings.offer("secret", { location: start, length: stop - start });
      from = stop;
    }
  }

  // The leftmost JSON Web Token at or after `from`. A token that fails from a start inside a
  // run of segment characters fails from every later start in that run too.
  function nextJsonWebToken(text, from) {
    let position = from;
    while (position < text.length) {
      const start = matchFrom(re.jsonWebTokenStart, text, position);
      if (!start) return null;
      const at = start.index;
      jsonWebTokenAt.lastIndex = at;
      const token = jsonWebTokenAt.exec(text);
      if (token) return token;
      let runEnd = at + start[0].length;
      while (runEnd < text.length && isTokenSegmentChar(text[runEnd])) runEnd++;
      position = Math.max(at + 1, runEnd);
    }
    return null;
  }

  // Rule 2: the leftmost of the next vendor token and the next JSON Web Token, again and again.
  function tokens(text, findings) {
    let vendor = null;
    let jwt = null;
    let vendorDone = false;
    let jwtDone = false;
    let cursor = 0;
    const behind = (m) => !m || m.index < cursor;
    for (;;) {
      if (!vendorDone && behind(vendor)) {
        vendor = matchFrom(re.vendorTokens, text, cursor);
        vendorDone = !vendor;
      }
      if (!jwtDone && behind(jwt)) {
        jwt = nextJsonWebToken(text, cursor);
        jwtDone = !jwt;
      }
      const next = vendor && (!jwt || vendor.index < jwt.index) ? vendor : jwt;
      if (!next) return;
      findings.offer("secret", groupRange(next, 0));
      cursor = next.index + next[0].length;
    }
  }

  function runRule(rule, text, findings) {
    if (rule.name === "urlPassword" && !text.includes("://")) return;
    forEachMatch(rule.regex, text, (m) => {
      const range = groupRange(m, rule.group);
      if (!range) return;
      if (rule.validate && !rule.validate(m[rule.group])) return;
      findings.offer(rule.kind, range);
    });
  }

  function list(regex, kind, text, findings) {
    const ranges = [];
    const distinct = new Set();
    forEachMatch(regex, text, (m) => {
      ranges.push(groupRange(m, 0));
      distinct.add(m[0].toLowerCase().replace(qtSpaceAll, ""));
    });
    if (distinct.size < listThreshold) return;
    for (const range of ranges) findings.offer(kind, range);
  }

  function escapeLiteral(word) {
    return word.replace(/[\\^$.*+?()[\]{}|\/]/g, "\\$&");
  }

  function customWords(words, text, findings) {
    let used = 0;
    for (const raw of words || []) {
      if (typeof raw !== "string") continue;
      const word = withoutLoneSurrogates(trimmed(raw));
      if (word.length === 0 || word.length > maxCustomWordLength) continue;
      if (++used > maxCustomWords) break;
      let regex;
      try {
        regex = new RegExp("(?<![A-Za-z0-9])" + escapeLiteral(word) + "(?![A-Za-z0-9])", "dgiu");
      } catch (e) {
        continue; // a word that cannot be a pattern is skipped
      }
      forEachMatch(regex, text, (m) => findings.offer("custom_word", groupRange(m, 0)));
    }
  }

  // Scans the whole text; `text` in the result is the text as given.
  function scan(text, words) {
    const subject = withoutLoneSurrogates(text);
    const findings = new Findings();
    privateKeys(subject, findings);
    tokens(subject, findings);
    for (const rule of rules) runRule(rule, subject, findings);
    list(re.email, "email_list", subject, findings);
    list(re.phone, "phone_list", subject, findings);
    customWords(words, subject, findings);
    return { text, findings: findings.sorted() };
  }

  // One { kind, label, count } per kind found, in the order of the kinds table.
  function summary(result) {
    const rows = [];
    for (const k of kinds) {
      const count = result.findings.filter((f) => f.kind === k.kind).length;
      if (count > 0) rows.push({ kind: k.kind, label: k.label, count });
    }
    return rows;
  }

  // The text with every finding replaced by its kind's replacement text.
  function redactedText(result) {
    let out = "";
    let cursor = 0;
    for (const f of result.findings) {
      if (f.location < cursor || f.location + f.length > result.text.length) continue;
      out += result.text.slice(cursor, f.location) + kindInfo[f.kind].replacement;
      cursor = f.location + f.length;
    }
    return out + result.text.slice(cursor);
  }

  const api = {
    scan,
    summary,
    redactedText,
    kinds,
    listThreshold,
    checks: { looksLikeSecretValue, abaChecksumOK, ibanOK, cardOK, luhn, numericCount },
  };
  root.QuelpScanner = api;
  if (typeof module === "object" && module.exports) module.exports = api;
})(globalThis);
