// Limit messages: the services' own words when the user has run out. One shared rule (the
// desktop watcher of the Quelp app recognises the same phrases) plus each table's own phrases.
// Only the short texts of the page's own furniture are read (banners above or below the chat
// box, alerts, toasts, dialogs), never the conversation, the sidebar or what the user types.
(function () {
  "use strict";
  const Quelp = (globalThis.Quelp = globalThis.Quelp || {});

  const shared = new RegExp(
    "(you('|\u2019)ve|you have) (reached|hit) (your|the|our) ([a-z.]+ ){0,3}(usage |message |rate )?(limit|cap)" +
      "|usage limit reached|out of free messages|you('|\u2019)re out of (messages|free)|message limit reached" +
      "|limit resets at|reached the (\\w+ )?limit for",
    "i"
  );
  const weekly = /\bweek(ly)?\b/i;
  // A banner is a sentence or two; longer texts are not the service talking about its limits.
  const maxText = 300;
  // The parts a sentence is written with, and how many of them may stand inside each other.
  const inline = new Set(["A", "ABBR", "B", "CODE", "EM", "I", "MARK", "S", "SMALL", "SPAN", "STRONG", "SUB", "SUP", "TIME", "U"]);
  const inlineLevels = 3;
  // What one look examines at the most, so a page with a large furniture stays cheap.
  const maxElements = 5000;
  const unread = new Set(["SCRIPT", "STYLE", "NOSCRIPT", "TEMPLATE", "svg", "TEXTAREA", "INPUT"]);
  // Every site's announcements: where a service shows a message that is not part of the chat.
  const announcements = [
    '[role="alert"]',
    '[role="alertdialog"]',
    '[role="status"]',
    '[role="dialog"]',
    "[aria-live]",
    "dialog[open]",
  ];
  // Never read: the sidebar with the chat names, and whatever the user is typing.
  const furnitureSkip = ["nav", "aside", '[role="navigation"]', '[role="complementary"]', '[contenteditable="true"]'];
  // Where the chat box stands when the page names no landmark and no turn holds it yet.
  const levelsAboveInput = 6;

  function skipped(el, skip) {
    return unread.has(el.tagName) || skip.some((css) => el.matches(css));
  }

  // A part hidden beside a shown text is not part of what the page shows.
  function visible(el) {
    if (el.hidden || el.getAttribute("aria-hidden") === "true") return false;
    return el.checkVisibility ? el.checkVisibility() : true;
  }

  // The text of `el` outside the skipped parts, or null when it is longer than a banner.
  function shortText(el, skip) {
    let text = "";
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, {
      acceptNode(node) {
        if (node.nodeType === Node.ELEMENT_NODE)
          return skipped(node, skip) || !visible(node) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_SKIP;
        return NodeFilter.FILTER_ACCEPT;
      },
    });
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      text += n.nodeValue + " ";
      if (text.length > maxText * 4) return null;
    }
    text = text.replace(/\s+/g, " ").trim();
    return text.length <= maxText ? text : null;
  }

  function ownText(el) {
    for (const n of el.childNodes) if (n.nodeType === Node.TEXT_NODE && n.nodeValue.trim()) return true;
    return false;
  }

  // One look over the page: the texts already read and what is left of the budget.
  class Look {
    constructor(skip, rules) {
      this.skip = skip;
      this.rules = rules;
      this.texts = new Map();
      this.tested = new Set();
      this.left = maxElements;
    }

    text(el) {
      if (!this.texts.has(el)) this.texts.set(el, shortText(el, this.skip));
      return this.texts.get(el);
    }

    // The banner around `el`: a text inside a sentence's inline parts (a bold time, a link) is
    // read with the sentence it stands in, so a phrase split over them is read whole.
    banner(el, place) {
      let at = el;
      for (let level = 0; level < inlineLevels && at !== place && inline.has(at.tagName) && at.parentElement; level++)
        at = at.parentElement;
      return this.text(at);
    }

    match(text) {
      if (!text || this.tested.has(text)) return null;
      this.tested.add(text);
      if (!this.rules.some((rule) => rule.test(text))) return null;
      return { text, scope: weekly.test(text) ? "weekly" : "window" };
    }

    in(place) {
      if (!place || skipped(place, this.skip)) return null;
      const walker = document.createTreeWalker(place, NodeFilter.SHOW_ELEMENT, {
        acceptNode: (el) => (skipped(el, this.skip) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
      });
      for (let el = place; el && this.left > 0; el = walker.nextNode(), this.left--) {
        if (!ownText(el) || !Quelp.markers.shown(el)) continue;
        const found = this.match(this.banner(el, place));
        if (found) return found;
      }
      return null;
    }
  }

  function all(selectors) {
    const found = [];
    for (const css of selectors) {
      try {
        found.push(...document.querySelectorAll(css));
      } catch (e) {} // a selector this browser cannot read names nothing
    }
    return found;
  }

  function inTurns(site, el) {
    return (site.turns || []).some((css) => el.closest(css));
  }

  // The conversation's main column around the chat box: the landmark it stands in, else the
  // lowest element that holds both the chat box and the conversation, else a few levels up.
  function column(site, input) {
    if (!input) return null;
    const landmark = input.closest('main, [role="main"]');
    if (landmark) return landmark;
    const turns = site.turns || [];
    for (let up = input.parentElement; up; up = up.parentElement) {
      if (turns.some((css) => up.querySelector(css))) return up;
      if (up === document.body) break;
    }
    // A new chat: no conversation yet.
    let around = input;
    for (let i = 0; i < levelsAboveInput && around.parentElement && around.parentElement !== document.body; i++)
      around = around.parentElement;
    return around;
  }

  // Toasts and dialogs without a role stand in layers of their own beside the page's content.
  function overlays(holder) {
    if (!document.body || !holder || holder === document.body) return [];
    return [...document.body.children].filter((el) => !el.contains(holder));
  }

  // The limit message the page shows, as { text, scope }, or null.
  function find(site, input) {
    const skip = [...(site.input || []), ...(site.turns || []), ...(site.title || []), ...furnitureSkip];
    const look = new Look(skip, [shared, ...(site.limitTexts || [])]);
    const places = all([...announcements, ...(site.limitPlaces || [])]).filter((el) => !inTurns(site, el));
    const main = column(site, input);
    if (main) places.push(main, ...overlays(main));
    for (const place of places) {
      const found = look.in(place);
      if (found) return found;
      if (look.left <= 0) break;
    }
    return null;
  }

  // Whether a change of the page may have shown or removed a limit message: anything but the
  // conversation changing (a reply being written changes nothing of the page's furniture).
  function nearFurniture(site, records) {
    for (const record of records) {
      const el = record.target.nodeType === Node.ELEMENT_NODE ? record.target : record.target.parentElement;
      if (!el || !inTurns(site, el)) return true;
    }
    return false;
  }

  Quelp.limits = { find, nearFurniture, shared };
})();
