// Limit messages: the services' own words when the user has run out. One shared rule (the
// desktop watcher of the Quelp app recognises the same phrases) plus each table's own phrases.
// Only the short texts of the page's own furniture are read (banners around the chat box,
// alerts, dialogs), never the conversation and never what the user is typing.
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
  const unread = new Set(["SCRIPT", "STYLE", "NOSCRIPT", "TEMPLATE", "svg"]);

  function skipped(el, skip) {
    return unread.has(el.tagName) || skip.some((css) => el.matches(css));
  }

  // The text of `el` outside the skipped parts, or null when it is longer than a banner.
  function shortText(el, skip) {
    let text = "";
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, {
      acceptNode(node) {
        if (node.nodeType === Node.ELEMENT_NODE)
          return skipped(node, skip) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_SKIP;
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

  function findIn(place, skip, rules) {
    const walker = document.createTreeWalker(place, NodeFilter.SHOW_ELEMENT, {
      acceptNode: (el) => (skipped(el, skip) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
    });
    for (let el = place; el; el = walker.nextNode()) {
      if (!ownText(el) || !Quelp.markers.shown(el)) continue;
      const text = shortText(el, skip);
      if (!text) continue;
      for (const rule of rules) {
        const m = rule.exec(text);
        if (m) return { text, scope: weekly.test(text) ? "weekly" : "window" };
      }
    }
    return null;
  }

  // The limit message the page shows, as { text, scope }, or null.
  function find(site, input) {
    const skip = [...(site.input || []), ...(site.turns || [])];
    const places = [];
    for (const css of site.limitPlaces || []) {
      try {
        places.push(...document.querySelectorAll(css));
      } catch (e) {}
    }
    // The few levels around the chat box, where the services put their banners.
    let around = input;
    for (let i = 0; around && around.parentElement && i < (site.limitLevelsAboveInput || 0); i++)
      around = around.parentElement;
    if (around) places.push(around);
    const rules = [shared, ...(site.limitTexts || [])];
    for (const place of places) {
      if ((site.turns || []).some((css) => place.closest(css))) continue; // a reply quoting one
      const found = findIn(place, skip, rules);
      if (found) return found;
    }
    return null;
  }

  Quelp.limits = { find, shared };
})();
