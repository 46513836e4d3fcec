// Limit messages: the services' own words when the user has run out. One shared rule (the
// desktop watcher of the Quelp app recognises the same phrases) plus each table's own phrases.
// Only the program's own texts around the chat box and in alerts or dialogs are read, never
// the conversation and never what the user is typing.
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

  // Text of `root` outside the elements named by `skip` (the chat box, the turns).
  function textOutside(root, skip) {
    const parts = [];
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, {
      acceptNode(node) {
        if (node.nodeType === Node.ELEMENT_NODE)
          return skip.some((css) => node.matches(css)) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_SKIP;
        return NodeFilter.FILTER_ACCEPT;
      },
    });
    for (let n = walker.nextNode(); n; n = walker.nextNode()) parts.push(n.nodeValue);
    return parts.join(" ").replace(/\s+/g, " ").trim();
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
    for (let i = 0; around && i < (site.limitLevelsAboveInput || 0); i++) around = around.parentElement;
    if (around) places.push(around);
    for (const place of places) {
      if (!Quelp.markers.shown(place)) continue;
      if ((site.turns || []).some((css) => place.closest(css))) continue; // a reply quoting one
      const text = textOutside(place, skip);
      if (!text || text.length > 2000) continue;
      const rules = [shared, ...(site.limitTexts || [])];
      for (const rule of rules) {
        const m = rule.exec(text);
        if (m) return { text: m[0], scope: weekly.test(text) ? "weekly" : "window" };
      }
    }
    return null;
  }

  Quelp.limits = { find, shared };
})();
