// The add-on's service worker: keeps the WebSocket to Quelp, says hello with the open AI tabs,
// passes the chat tabs' events on with their tab and window, hands Quelp's Paste Guard settings
// to the tabs, and brings a tab forward when Quelp asks after an alert was clicked.
import { Connection } from "./connection.js";
import { forget, hello, remember, siteOf, sitePatterns } from "./tabs.js";

// Events from the moments before the socket was up still matter a little while.
const keepEventsMs = 30000;
let pending = [];
let helloTimer = 0;

const connection = new Connection({
  onOpen() {
    sendHello();
    const fresh = pending.filter((p) => Date.now() - p.at < keepEventsMs);
    pending = [];
    for (const p of fresh) connection.send(p.message);
  },
  onMessage(message) {
    if (message.type === "config") passOnConfig(message);
    else if (message.type === "focus") focus(message.tabId, message.windowId);
  },
});

async function sendHello() {
  if (connection.open) connection.send(await hello());
}

// Several changes in a row give one hello.
function helloSoon() {
  clearTimeout(helloTimer);
  helloTimer = setTimeout(sendHello, 250);
}

async function passOnConfig(message) {
  const config = {
    pasteGuardEnabled: message.pasteGuardEnabled !== false,
    customWords: Array.isArray(message.customWords) ? message.customWords : [],
  };
  await chrome.storage.local.set({ config });
  for (const tab of await chrome.tabs.query({ url: sitePatterns })) {
    chrome.tabs.sendMessage(tab.id, { kind: "config", config }).catch(() => {});
  }
}

async function focus(tabId, windowId) {
  if (!Number.isInteger(tabId) || tabId < 0) return;
  try {
    const tab = await chrome.tabs.update(tabId, { active: true });
    // The tab may have moved to another window since the alert: its own window counts.
    await chrome.windows.update(tab.windowId ?? windowId, { focused: true });
  } catch (e) {
    // The tab was closed in the meantime: nothing to bring forward.
  }
}

async function tabFocused(tab) {
  if (!tab.active) return false;
  try {
    return (await chrome.windows.get(tab.windowId)).focused;
  } catch (e) {
    return false;
  }
}

// Only the fields of Quelp's event format, whatever else a tab sent.
async function forward(event, tab) {
  const kinds = ["started", "done", "needs_you", "limit"];
  const source = siteOf(tab.url);
  if (!kinds.includes(event.kind) || !source) return;
  const message = {
    type: "event",
    kind: event.kind,
    source,
    browser: "chrome",
    tabId: tab.id,
    windowId: tab.windowId,
    tabFocused: await tabFocused(tab),
    url: tab.url,
  };
  if (typeof event.chatName === "string") message.chatName = event.chatName.slice(0, 200);
  if (typeof event.detail === "string") message.detail = event.detail.slice(0, 200);
  if (event.kind === "limit") message.scope = event.scope === "weekly" ? "weekly" : "window";
  if (!connection.send(message)) {
    pending.push({ at: Date.now(), message });
    connection.ensure({ now: true });
  }
}

chrome.runtime.onMessage.addListener((message, sender, reply) => {
  const tab = sender.tab;
  if (!tab || !message || sender.id !== chrome.runtime.id) return false;
  if (message.kind === "tab") {
    chrome.storage.local.get("config").then(({ config }) => reply(config || null));
    connection.ensure();
    return true; // the answer comes later
  }
  if (message.kind === "state" && message.state) {
    const s = message.state;
    const state = {
      title: typeof s.title === "string" ? s.title.slice(0, 300) : "",
      working: !!s.working,
      alerts: !!s.alerts,
      protected: !!s.protected,
      problem: typeof s.problem === "string" ? s.problem : undefined,
    };
    remember(tab.id, state).then((changed) => changed && helloSoon());
    connection.ensure();
  } else if (message.kind === "event" && message.event) {
    forward(message.event, tab);
  }
  return false;
});

chrome.tabs.onRemoved.addListener((tabId) => {
  forget(tabId).then((known) => known && helloSoon());
});
// A tab that leaves the AI sites drops out of the next hello.
chrome.tabs.onUpdated.addListener((tabId, change, tab) => {
  if ((change.title || change.url || change.status === "complete") && siteOf(tab.url || "")) helloSoon();
});
chrome.alarms.onAlarm.addListener((alarm) => connection.onAlarm(alarm));
chrome.runtime.onStartup.addListener(() => connection.ensure());
chrome.runtime.onInstalled.addListener(() => connection.ensure({ now: true }));

connection.ensure();
