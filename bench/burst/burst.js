// The burst against a running quelp: CLIENTS WebSockets send EVENTS events in all over SECONDS
// seconds (three of four counted add-on messages, the rest not counted), while GET /ping is asked
// every 50 ms and a Stop is posted as the hook posts it every 500 ms; RSS of PID is read every
// 100 ms. Then 5 s of quiet and the same probes again. Prints the figures beside the goals.
// Every loop is bounded in count and time; traffic goes to 127.0.0.1 only.
// Usage: node burst.js PID [CLIENTS] [EVENTS] [SECONDS]
const fs = require('fs');
const http = require('http');
const path = require('path');
const WebSocket = require(path.join(__dirname, '..', '..', 'tests', 'node', 'node_modules', 'ws'));

const pid = Number(process.argv[2]);
const clients = Number(process.argv[3] || 20);
const events = Number(process.argv[4] || 20000);
const seconds = Number(process.argv[5] || 20);
const now = () => Number(process.hrtime.bigint() / 1000n) / 1000; // ms

function rssMB() {
    try {
        const line = fs.readFileSync(`/proc/${pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS:'));
        return Number(line.split(/\s+/)[1]) / 1024;
    } catch (e) { return NaN; }
}

function request(method, urlPath, body, headers) {
    return new Promise((resolve) => {
        const start = now();
        const req = http.request({ host: '127.0.0.1', port: 51789, method, path: urlPath, headers, agent: false, timeout: 5000 }, (res) => {
            res.resume();
            res.on('end', () => resolve(now() - start));
        });
        req.on('timeout', () => { req.destroy(); });
        req.on('error', () => resolve(Infinity));
        req.end(body);
    });
}
const ping = () => request('GET', '/ping');
const stop = (i) => request('POST', '/claude-code/stop', JSON.stringify({ session_id: 'burst', cwd: `/w/p${i}` }),
    { 'X-Quelp': '1', 'Content-Type': 'application/json' });

function open() {
    return new Promise((resolve, reject) => {
        const socket = new WebSocket('ws://127.0.0.1:51790/', { origin: 'safari-web-extension://burst' });
        socket.on('open', () => resolve(socket));
        socket.on('error', reject);
    });
}

async function probe(untilMs, out) {
    let i = 0;
    const pings = [], stops = [], rss = [];
    const timers = [
        setInterval(() => { ping().then((t) => pings.push(t)); }, 50),
        setInterval(() => { stop(i++).then((t) => stops.push(t)); }, 500),
        setInterval(() => rss.push(rssMB()), 100),
    ];
    while (now() < untilMs) await new Promise((r) => setTimeout(r, 50));
    timers.forEach(clearInterval);
    await new Promise((r) => setTimeout(r, 300));
    Object.assign(out, { pings, stops, rss });
}

const max = (a) => a.reduce((m, x) => Math.max(m, x), 0);
const pct = (a, p) => { const s = [...a].sort((x, y) => x - y); return s[Math.min(s.length - 1, Math.floor(s.length * p))]; };

(async () => {
    const sockets = [];
    for (let i = 0; i < clients; i++) sockets.push(await open());
    const rssBefore = rssMB();
    const start = now();
    const during = {};
    const probing = probe(start + seconds * 1000, during);
    // The events, spread evenly over the time.
    const perTick = Math.ceil(events / (seconds * 20));
    let sent = 0;
    while (sent < events && now() - start < seconds * 1000 + 5000) {
        for (let k = 0; k < perTick && sent < events; k++, sent++) {
            const counted = sent % 4 !== 3;
            const event = counted
                ? { type: 'event', kind: 'started', source: 'chatgpt', browser: 'safari', tabId: sent % clients + 1, windowId: 1 }
                : { type: 'ping' };
            sockets[sent % clients].send(JSON.stringify(event));
        }
        await new Promise((r) => setTimeout(r, 50));
    }
    await probing;
    const burstEnd = now();
    await new Promise((r) => setTimeout(r, 5000));
    const after = {};
    await probe(now() + 3000, after);
    sockets.forEach((s) => s.close());
    console.log(`events sent: ${sent} from ${clients} clients in ${((burstEnd - start) / 1000).toFixed(1)} s`);
    console.log(`/ping during:   max ${max(during.pings).toFixed(1)} ms, p99 ${pct(during.pings, 0.99).toFixed(1)} ms (goal: < 50 ms throughout)`);
    console.log(`Stop during:    max ${max(during.stops).toFixed(1)} ms, median ${pct(during.stops, 0.5).toFixed(1)} ms, ${during.stops.filter((t) => t > 100).length} of ${during.stops.length} past 100 ms (goal: < 100 ms)`);
    console.log(`Stop 5 s after: max ${max(after.stops).toFixed(1)} ms (goal: < 20 ms)`);
    console.log(`RSS: before ${rssBefore.toFixed(0)} MB, during max ${max(during.rss).toFixed(0)} MB (goal < 120), after ${after.rss[after.rss.length - 1].toFixed(0)} MB (goal < 60)`);
    process.exit(0);
})().catch((e) => { console.log('error', e && e.message); process.exit(1); });
