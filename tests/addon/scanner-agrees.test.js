// The add-on's scanner against the desktop scanner itself (ScannerDump) on the corpus texts
// changed in the ways where the two regular-expression engines could part: digits and white
// space of other scripts, characters outside the Basic Multilingual Plane, letters whose case
// folds onto ASCII, unpaired surrogates, marks, and the user's words padded with odd blanks.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

const source = process.env.QUELP_SOURCE_DIR || path.join(__dirname, "../..");
const dump = process.env.QUELP_SCANNER_DUMP;
const scanner = require(path.join(source, "resources/chrome-extension/scanner/scanner.js"));
const corpus = JSON.parse(fs.readFileSync(path.join(source, "tests/WimbleCore/scanner/corpus.json"), "utf8"));

const mapDigits = (zero) => (t) => t.replace(/[0-9]/g, (d) => String.fromCharCode(zero + Number(d)));
const variants = {
  as: (t) => t,
  "after an emoji": (t) => "👍🏽 " + t,
  "Arabic-Indic digits": mapDigits(0x0660),
  "full-width digits": mapDigits(0xff10),
  "mathematical digits": (t) => t.replace(/[0-9]/g, (d) => String.fromCodePoint(0x1d7ce + Number(d))),
  "no-break spaces": (t) => t.replaceAll(" ", "\u00a0"),
  "next-line characters": (t) => t.replaceAll(" ", "\u0085"),
  "Mongolian vowel separators": (t) => t.replaceAll(" ", "\u180e"),
  "zero-width no-break spaces": (t) => t.replaceAll(" ", "\ufeff"),
  "ideographic spaces": (t) => t.replaceAll(" ", "\u3000"),
  "tabs and line breaks": (t) => t.replaceAll(" ", "\t").replace(/:/g, ":\r\n"),
  "capitals": (t) => t.toUpperCase(),
  "small letters": (t) => t.toLowerCase(),
  "Kelvin and long s": (t) => t.replace(/k/g, "\u212a").replace(/s/g, "\u017f"),
  "a lone surrogate": (t) => t.slice(0, t.length >> 1) + "\ud800" + t.slice(t.length >> 1),
  "marks on letters": (t) => t.replace(/([a-z])([a-z])/g, "$1\u0301$2"),
  "twice": (t) => t + "\n" + t,
  "glued to words": (t) => "x" + t.replaceAll(" ", "_") + "y",
};
const wordVariants = [(w) => w, (w) => `\u00a0${w}\u0085`, (w) => `\ufeff${w}`, (w) => w.toUpperCase()];

const units = (s) => Array.from({ length: s.length }, (_, i) => s.charCodeAt(i));

test("the add-on's scanner finds what the desktop scanner finds", () => {
  assert.ok(dump, "QUELP_SCANNER_DUMP names the desktop scanner filter");
  const cases = [];
  for (const c of corpus.cases) {
    for (const [name, change] of Object.entries(variants)) {
      const words = (c.words || []).map(wordVariants[cases.length % wordVariants.length]);
      cases.push({ name: `${c.name}, ${name}`, text: change(c.text), words });
    }
  }
  const input = cases.map((c) => JSON.stringify([units(c.text), c.words.map(units)])).join("\n") + "\n";
  const desktop = execFileSync(dump, { input, maxBuffer: 64 << 20 }).toString().split("\n");
  const differ = [];
  cases.forEach((c, i) => {
    const ours = scanner.scan(c.text, c.words).findings.map((f) => `${f.kind}:${f.location}:${f.length}`).join(" ");
    if (ours !== desktop[i]) differ.push(`${c.name}\n  desktop: ${desktop[i] || "(none)"}\n  add-on:  ${ours || "(none)"}`);
  });
  assert.deepStrictEqual(differ, [], `${differ.length} of ${cases.length} texts differ`);
});
