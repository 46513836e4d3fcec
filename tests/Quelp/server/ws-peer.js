// A WebSocket add-on stand-in for the server tests, built on the `ws` package. It reads commands
// from standard input, one per line, and prints what happens as one JSON object per line:
//   open NAME PORT [ORIGIN]   connect socket NAME (no Origin header when ORIGIN is missing)
//   send NAME TEXT            send TEXT as one text message
//   big NAME TYPE BYTES       send {"type":TYPE,"pad":"xx..."} padded to exactly BYTES bytes
//   ping NAME                 send a protocol ping frame
//   close NAME                close the socket
// Output: {"name":..,"event":"open"|"message"|"pong"|"close"|"refused"|"error", ...}.
const path = require('path');
const readline = require('readline');
const WebSocket = require(path.join(__dirname, '..', '..', 'node', 'node_modules', 'ws'));

const sockets = new Map();
const say = (object) => process.stdout.write(JSON.stringify(object) + '\n');

function open(name, port, origin) {
    const options = origin ? { origin } : {};
    const socket = new WebSocket(`ws://127.0.0.1:${port}/`, options);
    sockets.set(name, socket);
    socket.on('open', () => say({ name, event: 'open' }));
    socket.on('message', (data, isBinary) => say({ name, event: 'message', isBinary, data: data.toString() }));
    socket.on('pong', () => say({ name, event: 'pong' }));
    socket.on('close', (code) => say({ name, event: 'close', code }));
    socket.on('unexpected-response', (request, response) => {
        say({ name, event: 'refused', status: response.statusCode });
        request.destroy();
    });
    socket.on('error', (error) => say({ name, event: 'error', message: String(error.message) }));
}

function padded(type, bytes) {
    const head = `{"type":"${type}","pad":"`;
    const tail = '"}';
    return head + 'x'.repeat(bytes - head.length - tail.length) + tail;
}

readline.createInterface({ input: process.stdin }).on('line', (line) => {
    const [command, name, ...rest] = line.split(' ');
    const socket = sockets.get(name);
    if (command === 'open') open(name, rest[0], rest[1]);
    else if (command === 'send') socket.send(rest.join(' '));
    else if (command === 'big') socket.send(padded(rest[0], Number(rest[1])));
    else if (command === 'ping') socket.ping();
    else if (command === 'close') socket.close();
}).on('close', () => {
    for (const socket of sockets.values()) socket.terminate();
    process.exit(0);
});
