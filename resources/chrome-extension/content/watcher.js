// Follows one chat page through its states with the site's table: idle, writing a reply, the
// reply finished, waiting for the user (an approval or a question), a limit message. It reports
// the changes as events ("started", "done", "needs_you", "limit") and its summary for the
// add-on's hello. It reads the page's structure and its own buttons, never the conversation.
(function () {
  "use strict";
  const Quelp = (globalThis.Quelp = globalThis.Quelp || {});
  const { find, last, textOf } = Quelp.markers;

  // A reply counts as finished once its writing markers stayed away this long: some pages swap
  // the stop button for the send button in two steps.
  const settleMs = 1000;
  // How long a chat page may take to show its chat box before the tab reports a problem.
  const recogniseMs = 8000;
  const throttleMs = 150;
  // Limit messages are looked for when the page's furniture changed, and now and then besides
  // (a banner can be shown by a style sheet alone).
  const limitRecheckMs = 5000;

  const details = {
    approval: "It's asking you to OK something.",
    question: "It's asking you a question.",
    limit: "It stopped at a usage limit.",
  };

  class Watcher {
    constructor(site, report) {
      this.site = site;
      this.report = report; // { event(e), state(s) }
      this.writing = false;
      this.lingering = false; // writing markers still up after a reply was seen to finish
      this.asking = null;
      this.limitText = null;
      this.limitsReported = new Set();
      this.limitDuringReply = false;
      this.limitsChanged = true;
      this.limitsLookedAt = 0;
      this.limit = null;
      this.startedAt = Date.now();
      this.lastState = "";
      this.timer = 0;
    }

    start() {
      const observer = new MutationObserver((records) => {
        if (!this.limitsChanged) this.limitsChanged = Quelp.limits.nearFurniture(this.site, records);
        this.soon();
      });
      observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
      this.evaluate(true);
      // The settle time and the problem check need a look now and then without any mutation.
      setInterval(() => this.evaluate(false), 1000);
    }

    soon() {
      if (this.timer) return;
      this.timer = setTimeout(() => {
        this.timer = 0;
        this.evaluate(false);
      }, throttleMs);
    }

    evaluate(first) {
      const site = this.site;
      const input = find(document, site.input);
      const reply = last(document, site.reply);
      const replyFinished = !!(reply && find(reply, site.finishedInReply));
      const writingNow = !!find(document, site.writing);
      const asks = find(document, site.asks);
      const now = Date.now();
      const limit = this.lookForLimit(input, now);

      this.seen = this.seen || !!input || !!reply || !!find(document, site.finished);
      this.inputSeen = this.inputSeen || !!input;

      if (limit && limit.text !== this.limitText) {
        if (this.writing) this.limitDuringReply = true;
        // Each limit message counts once for the page: a banner drawn again is not a new limit.
        if (!this.limitsReported.has(limit.text)) {
          this.limitsReported.add(limit.text);
          this.report.event({ kind: "limit", scope: limit.scope });
        }
      }
      this.limitText = limit ? limit.text : null;

      if (asks && asks.el !== this.asking) {
        this.asking = asks.el;
        if (!first) this.report.event({ kind: "needs_you", detail: details[asks.marker.what] });
      }
      if (!asks) this.asking = null;

      if (this.lingering && (!writingNow || reply !== this.endReply)) this.lingering = false;

      if (writingNow && !this.writing && !this.lingering) {
        this.writing = true;
        this.startReply = reply;
        this.startReplyFinished = replyFinished;
        this.quietSince = 0;
        this.limitDuringReply = false;
        if (!first) this.report.event({ kind: "started" });
      } else if (this.writing) {
        // The newest reply shows its finished markers although the stop button lingers.
        const definitive = replyFinished && (reply !== this.startReply || !this.startReplyFinished);
        if (writingNow && !definitive) this.quietSince = 0;
        else if (!definitive && !this.quietSince) this.quietSince = now;
        if (definitive || (this.quietSince && now - this.quietSince >= settleMs)) this.finish(writingNow, reply, !!asks);
      }
      this.publish(input, now);
    }

    // The limit message shown now: looked for again only when something but the conversation
    // changed, so a reply being written costs no look at the page's furniture.
    lookForLimit(input, now) {
      if (this.limitsChanged || now - this.limitsLookedAt >= limitRecheckMs) {
        this.limitsChanged = false;
        this.limitsLookedAt = now;
        this.limit = Quelp.limits.find(this.site, input && input.el);
      }
      return this.limit;
    }

    finish(writingNow, reply, asking) {
      this.writing = false;
      this.lingering = writingNow;
      this.endReply = reply;
      if (asking) return; // its needs-you went out when the question appeared
      if (this.limitDuringReply) this.report.event({ kind: "needs_you", detail: details.limit });
      else this.report.event({ kind: "done" });
    }

    // The chat's name as the page shows it, or "" for a new chat.
    chatName() {
      const el = find(document, this.site.title);
      let name = el ? textOf(el.el) : "";
      if (!name) name = document.title.replace(this.site.titleSuffix, "");
      name = name.replace(/\s+/g, " ").trim();
      return this.site.untitled.includes(name) ? "" : name.slice(0, 200);
    }

    publish(input, now) {
      const onChatPage = this.site.chatPaths.test(location.pathname);
      const lost = onChatPage && !input && !this.seen && now - this.startedAt > recogniseMs;
      const name = this.chatName();
      const state = {
        title: name ? `${name} - ${this.site.name}` : document.title,
        working: this.writing,
        alerts: !lost,
        // Pastes are checked in the chat box, so a chat page without one is not protected.
        guarded: this.inputSeen || !onChatPage,
        problem: lost
          ? `Quelp doesn't recognise this ${this.site.name} page, so it can't tell when a reply is done or check what you paste. Reload the tab; if that doesn't help, the add-on needs an update.`
          : undefined,
      };
      const key = JSON.stringify(state);
      if (key === this.lastState) return;
      this.lastState = key;
      this.report.state(state);
    }
  }

  Quelp.Watcher = Watcher;
})();
