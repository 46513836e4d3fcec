// The one WebSocket to the Quelp app. While Quelp is not running it tries again with growing
// pauses, and the pause count survives the worker being put to sleep, so a browser left open
// for hours wakes about once a minute. An alarm backs up each short timer: Chrome may stop an
// idle worker, timers and all, but it wakes it for an alarm.
export const quelpURL = "ws://127.0.0.1:51790";

const pausesMs = [1000, 2000, 4000, 8000, 15000, 30000, 60000];
const alarmName = "quelp-reconnect";
// A message now and then keeps the socket and the worker awake while Quelp is there.
const pingEveryMs = 20000;

export class Connection {
  constructor({ url = quelpURL, onOpen, onMessage }) {
    this.url = url;
    this.onOpen = onOpen;
    this.onMessage = onMessage;
    this.socket = null;
    this.retryTimer = 0;
    this.pingTimer = 0;
  }

  get open() {
    return !!this.socket && this.socket.readyState === WebSocket.OPEN;
  }

  // Connects unless a socket is open or on its way; `now` skips the pause that is running.
  async ensure({ now = false } = {}) {
    if (this.socket) return;
    if (!now && this.retryTimer) return;
    if (now) await chrome.storage.session.set({ attempt: 0 });
    this.connect();
  }

  connect() {
    clearTimeout(this.retryTimer);
    this.retryTimer = 0;
    let socket;
    try {
      socket = new WebSocket(this.url);
    } catch (e) {
      this.retryLater();
      return;
    }
    this.socket = socket;
    socket.onopen = () => {
      chrome.storage.session.set({ attempt: 0 });
      chrome.alarms.clear(alarmName);
      this.pingTimer = setInterval(() => this.send({ type: "ping" }), pingEveryMs);
      this.onOpen();
    };
    socket.onmessage = (event) => {
      let message;
      try {
        message = JSON.parse(event.data);
      } catch (e) {
        return;
      }
      if (message && typeof message === "object") this.onMessage(message);
    };
    socket.onclose = () => {
      clearInterval(this.pingTimer);
      this.pingTimer = 0;
      if (this.socket === socket) this.socket = null;
      this.retryLater();
    };
    // An error is always followed by a close, which does the rest.
    socket.onerror = () => {};
  }

  async retryLater() {
    const { attempt = 0 } = await chrome.storage.session.get("attempt");
    const pause = pausesMs[Math.min(attempt, pausesMs.length - 1)];
    await chrome.storage.session.set({ attempt: attempt + 1 });
    clearTimeout(this.retryTimer);
    this.retryTimer = setTimeout(() => this.connect(), pause);
    // Alarms fire no sooner than 30 s; the timer above serves the shorter pauses.
    chrome.alarms.create(alarmName, { when: Date.now() + Math.max(pause, 30000) + 500 });
  }

  onAlarm(alarm) {
    if (alarm.name === alarmName && !this.socket) this.connect();
  }

  send(message) {
    if (!this.open) return false;
    this.socket.send(JSON.stringify(message));
    return true;
  }
}
