// A burst of counted add-on events for the burst tests: COUNT events from each of CLIENTS
// WebSockets ({"type":"event","kind":"started","source":SOURCE}), sent as fast as the server
// takes them. Prints {"open":N} once all are open, {"sent":N} once every event has left, and
// stays until its standard input closes.
// Usage: node burst-peer.js WS_PORT CLIENTS COUNT SOURCE
const path = require('path');
const WebSocket = require(path.join(__dirname, '..', '..', 'node', 'node_modules', 'ws'));

const [wsPort, clients, count] = process.argv.slice(2, 5).map(Number);
const source = process.argv[5];
const say = (object) => process.stdout.write(JSON.stringify(object) + '\n');

function open() {
    return new Promise((resolve, reject) => {
        const socket = new WebSocket(`ws://127.0.0.1:${wsPort}/`, { origin: 'safari-web-extension://burst' });
        socket.on('open', () => resolve(socket));
        socket.on('error', reject);
    });
}

function burst(socket, tab) {
    return new Promise((resolve) => {
        let left = count;
        for (let i = 0; i < count; i++) {
            const event = { type: 'event', kind: 'started', source, browser: 'safari', tabId: tab, windowId: 1 };
            socket.send(JSON.stringify(event), () => { if (--left === 0) resolve(); });
        }
    });
}

(async () => {
    const sockets = [];
    for (let i = 0; i < clients; i++) sockets.push(await open());
    say({ open: sockets.length });
    await Promise.all(sockets.map((s, i) => burst(s, i + 1)));
    say({ sent: clients * count });
})().catch((error) => say({ error: String(error && error.message) }));
process.stdin.on('data', () => {});
process.stdin.on('end', () => process.exit(0));
