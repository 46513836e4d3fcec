// The add-on's scanner over the one corpus that the desktop scanner's own test reads: every text
// must give exactly the findings listed there, so the two scanners agree on every case.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");

const source = process.env.QUELP_SOURCE_DIR || path.join(__dirname, "../..");
const scanner = require(path.join(source, "resources/chrome-extension/scanner/scanner.js"));
const corpus = JSON.parse(fs.readFileSync(path.join(source, "tests/WimbleCore/scanner/corpus.json"), "utf8"));

// The corpus names each finding by kind and covered text; places are looked up in order.
function expectedFindings(c) {
  const out = [];
  let cursor = 0;
  for (const [kind, covered] of c.findings) {
    const at = c.text.indexOf(covered, cursor);
    assert.ok(at >= 0, `bad corpus entry in ${c.name}`);
    out.push({ kind, location: at, length: covered.length });
    cursor = at + covered.length;
  }
  return out;
}

const describe = (text, findings) =>
  findings.map((f) => `${f.kind} "${text.substr(f.location, f.length)}"`).join("\n") || "(none)";

test("every corpus text gives exactly its findings", () => {
  assert.ok(corpus.cases.length > 40);
  const failures = [];
  for (const c of corpus.cases) {
    const want = expectedFindings(c);
    const got = scanner.scan(c.text, c.words || []);
    assert.strictEqual(got.text, c.text);
    if (JSON.stringify(got.findings) !== JSON.stringify(want))
      failures.push(`${c.name}\nexpected:\n${describe(c.text, want)}\nfound:\n${describe(c.text, got.findings)}`);
  }
  assert.deepStrictEqual(failures, []);
});
