// Finding a site table's markers in the page. A marker is a CSS selector, or an object
// { css, text } whose element must also show text matching `text` (a regular expression):
// buttons keep their words longer than their class names. Only elements that are shown count,
// so templates and hidden copies of a button never say anything.
(function () {
  "use strict";
  const Quelp = (globalThis.Quelp = globalThis.Quelp || {});

  function shown(el) {
    if (!el.isConnected) return false;
    if (el.closest("[hidden],[aria-hidden='true'],template")) return false;
    return el.getClientRects().length > 0;
  }

  function textOf(el) {
    return (el.textContent || el.getAttribute("aria-label") || "").replace(/\s+/g, " ").trim();
  }

  function* matches(root, marker) {
    const css = typeof marker === "string" ? marker : marker.css;
    let list;
    try {
      list = root.querySelectorAll(css);
    } catch (e) {
      return; // a selector this browser cannot read counts as absent
    }
    const self = root.matches && root.matches(css) ? [root] : [];
    for (const el of [...self, ...list]) {
      // The words first: reading them costs no layout, and most buttons fail there.
      if (typeof marker !== "string" && marker.text && !marker.text.test(textOf(el))) continue;
      if (!shown(el)) continue;
      yield el;
    }
  }

  // The first shown element that any of `markers` names, with the marker; or null.
  function find(root, markers) {
    for (const marker of markers || []) {
      for (const el of matches(root, marker)) return { el, marker };
    }
    return null;
  }

  // The newest (last in page order) shown element of the first marker that names any: the
  // markers come most trusted first, and a later one may name a part inside the first's.
  function last(root, markers) {
    for (const marker of markers || []) {
      let newest = null;
      for (const el of matches(root, marker)) newest = el;
      if (newest) return newest;
    }
    return null;
  }

  Quelp.markers = { find, last, shown, textOf };
})();
