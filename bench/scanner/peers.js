// Times one npm PII library on one text file, the way bench_scanner --time-files times ours:
// the median of five runs back to back after one warm-up, printed as "<file> <milliseconds>".
//   node peers.js <node_modules folder> <package> <text file>
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, pkg, file] = process.argv.slice(2);
const text = fs.readFileSync(file, 'utf8');

function makeScanner() {
    const lib = require(path.join(modules, pkg));
    if (pkg === 'redact-pii') {
        const redactor = new lib.SyncRedactor();
        return (t) => redactor.redact(t);
    }
    const shield = new lib.OpenRedaction();
    return (t) => shield.detect(t);
}

async function main() {
    const scan = makeScanner();
    // A warm-up run (awaited, should a library answer asynchronously); a text that takes more
    // than a second is timed by that one run alone.
    const first = process.hrtime.bigint();
    await scan(text);
    const firstMs = Number(process.hrtime.bigint() - first) / 1e6;
    const times = firstMs > 1000 ? [firstMs] : [];
    const budget = Date.now() + 3000;
    while (times.length < 5 && (times.length < 1 || Date.now() < budget)) {
        const start = process.hrtime.bigint();
        await scan(text);
        times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    times.sort((a, b) => a - b);
    console.log(`${path.basename(file)} ${times[Math.floor(times.length / 2)].toFixed(3)}`);
}

main().catch((e) => {
    console.error(`${pkg}: ${e.message}`);
    process.exit(1);
});
