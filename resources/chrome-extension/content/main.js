// The add-on in one chat tab: the watcher's events and state and Paste Guard, tied to the
// add-on's service worker. Only the fields of Quelp's event and hello formats go out (the kind,
// the chat's name, our own detail texts, the scope of a limit, the tab's title and state);
// no page text and nothing of the conversation.
(function () {
  "use strict";
  const Quelp = globalThis.Quelp;
  const site = Quelp.site;

  // Until the worker passes on Quelp's settings, the last ones it saw, or Paste Guard on.
  let config = { pasteGuardEnabled: true, customWords: [] };
  const accept = (c) => {
    if (!c || typeof c !== "object") return;
    config = {
      pasteGuardEnabled: c.pasteGuardEnabled !== false,
      customWords: Array.isArray(c.customWords) ? c.customWords.filter((w) => typeof w === "string") : [],
    };
  };

  // The worker may be starting, or the add-on reloaded under this page: a report that cannot
  // be delivered is dropped, the next one goes through.
  function send(message) {
    try {
      return chrome.runtime.sendMessage(message).catch(() => undefined);
    } catch (e) {
      return Promise.resolve(undefined);
    }
  }

  chrome.runtime.onMessage.addListener((message) => {
    if (message && message.kind === "config") accept(message.config);
  });

  const guarded = Quelp.pasteGuard.install(site, () => config);
  const watcher = new Quelp.Watcher(site, {
    event(e) {
      send({ kind: "event", event: { ...e, source: site.source, chatName: watcher.chatName() } });
    },
    state({ guarded: inChatBox, ...s }) {
      send({ kind: "state", state: { ...s, site: site.source, protected: guarded && inChatBox } });
    },
  });
  send({ kind: "tab" }).then(accept);

  const begin = () => watcher.start();
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", begin, { once: true });
  else begin();
})();
