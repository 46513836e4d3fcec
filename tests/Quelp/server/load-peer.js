// Holds many connections open against the local server for the load test. Commands on standard
// input: "go" opens COUNT WebSockets (with the Safari add-on's origin) and COUNT HTTP connections
// that send half a request head, then prints {"ready":true,"configs":N}; "close" closes them
// all and prints {"closed":true}.
// Usage: node load-peer.js HTTP_PORT WS_PORT COUNT
const net = require('net');
const path = require('path');
const readline = require('readline');
const WebSocket = require(path.join(__dirname, '..', '..', 'node', 'node_modules', 'ws'));

const [httpPort, wsPort, count] = process.argv.slice(2).map(Number);
const sockets = [];
const streams = [];
let configs = 0;
const say = (object) => process.stdout.write(JSON.stringify(object) + '\n');

function openWebSocket() {
    return new Promise((resolve, reject) => {
        const socket = new WebSocket(`ws://127.0.0.1:${wsPort}/`, { origin: 'safari-web-extension://load' });
        socket.on('message', () => { configs += 1; });
        socket.on('open', () => resolve(socket));
        socket.on('error', reject);
    });
}

function openHalfRequest() {
    return new Promise((resolve, reject) => {
        const stream = net.connect(httpPort, '127.0.0.1', () => {
            stream.write('GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\n');
            resolve(stream);
        });
        stream.on('error', reject);
    });
}

async function go() {
    // In batches, so the test does not measure the listen backlog.
    for (let i = 0; i < count; i += 100) {
        const batch = [];
        for (let j = i; j < Math.min(count, i + 100); j++) {
            batch.push(openWebSocket().then((s) => sockets.push(s)));
            batch.push(openHalfRequest().then((s) => streams.push(s)));
        }
        await Promise.all(batch);
    }
    say({ ready: true, sockets: sockets.length, streams: streams.length, configs });
}

async function close() {
    const closed = sockets.map((s) => new Promise((resolve) => { s.on('close', resolve); s.close(); }));
    for (const stream of streams) stream.destroy();
    await Promise.all(closed);
    say({ closed: true, configs });
}

readline.createInterface({ input: process.stdin }).on('line', (line) => {
    const run = line === 'go' ? go : line === 'close' ? close : null;
    if (run) run().catch((error) => say({ error: String(error && error.message) }));
}).on('close', () => process.exit(0));
