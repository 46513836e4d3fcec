// Paste Guard's warning inside the chat page: what the paste seems to include and the same three
// answers as the Quelp app's own warning. It lives in a closed shadow root, so the page's styles
// cannot change it and the page's scripts cannot read it.
(function () {
  "use strict";
  const Quelp = (globalThis.Quelp = globalThis.Quelp || {});

  const listKinds = ["email_list", "phone_list"];

  // "Label (n)" for two or more of a kind; the list kinds are one long list whatever the count.
  function rowText(row) {
    return row.count >= 2 && !listKinds.includes(row.kind) ? `${row.label} (${row.count})` : row.label;
  }

  const style = `
    :host { all: initial; }
    .backdrop { position: fixed; inset: 0; z-index: 2147483647; display: flex; align-items: center;
      justify-content: center; background: rgba(0, 0, 0, 0.28);
      font: 14px/1.4 system-ui, -apple-system, "Segoe UI", Cantarell, "DejaVu Sans", sans-serif; }
    .card { box-sizing: border-box; width: 440px; max-width: calc(100vw - 32px); padding: 24px;
      border-radius: 24px; background: #fbfbf8; color: #1d1d1f; box-shadow: 0 18px 50px rgba(0,0,0,.28);
      display: flex; flex-direction: column; gap: 16px; }
    .head { display: flex; gap: 12px; align-items: flex-start; }
    .head svg { flex: none; width: 34px; height: 34px; }
    h2 { margin: 0 0 4px; font-size: 20px; font-weight: 650; }
    .lead { margin: 0; color: #5b5b60; }
    ul { margin: 0; padding: 0 0 0 46px; list-style: none; display: flex; flex-direction: column; gap: 8px; }
    li::before { content: ""; display: inline-block; width: 5px; height: 5px; border-radius: 50%;
      background: #8a8a90; margin: 0 8px 2px 0; vertical-align: middle; }
    .buttons { display: flex; flex-direction: column; gap: 8px; }
    .pair { display: flex; gap: 8px; }
    button { flex: 1; font: inherit; font-weight: 600; padding: 10px 14px; border-radius: 12px;
      border: 1px solid #d3d3cf; background: #ffffff; color: #1d1d1f; cursor: pointer; }
    button.primary { background: #2e7d32; border-color: #2e7d32; color: #ffffff; }
    button:focus-visible { outline: 3px solid #81c784; outline-offset: 2px; }
    @media (prefers-color-scheme: dark) {
      .card { background: #2a2a2c; color: #f2f2f2; }
      .lead { color: #b8b8bd; }
      button { background: #3a3a3d; border-color: #4a4a4e; color: #f2f2f2; }
      button.primary { background: #43a047; border-color: #43a047; }
    }`;

  const shield = `<svg viewBox="0 0 24 24" aria-hidden="true"><path fill="#f57c00"
    d="M12 1.8 3.5 5.2v6.1c0 5.2 3.6 9.9 8.5 11 4.9-1.1 8.5-5.8 8.5-11V5.2L12 1.8z"/>
    <path fill="#fff" d="M11 6.5h2v7.5h-2zM11 15.8h2v2.2h-2z"/></svg>`;

  // Shows the warning; `onChoice` gets "redacted", "cancel" or "anyway" once. Returns a function
  // that takes the warning away without an answer.
  function show({ appName, rows, onChoice }) {
    const host = document.createElement("quelp-paste-guard");
    const root = host.attachShadow({ mode: "closed" });
    root.innerHTML = `<style>${style}</style>
      <div class="backdrop">
        <div class="card" role="alertdialog" aria-modal="true" aria-labelledby="t" aria-describedby="d">
          <div class="head">${shield}<div><h2 id="t"></h2><p class="lead" id="d"></p></div></div>
          <ul></ul>
          <div class="buttons">
            <button class="primary" data-choice="redacted"></button>
            <div class="pair"><button data-choice="cancel"></button><button data-choice="anyway"></button></div>
          </div>
        </div>
      </div>`;
    // Texts go in as text, never as markup.
    root.getElementById("t").textContent = "Wait, this looks private";
    root.getElementById("d").textContent = `You're about to paste this into ${appName}. It seems to include:`;
    const list = root.querySelector("ul");
    for (const row of rows) {
      const li = document.createElement("li");
      li.textContent = rowText(row);
      list.append(li);
    }
    const labels = { redacted: "Paste, but hide the private parts", cancel: "Don't paste", anyway: "Paste anyway" };
    for (const button of root.querySelectorAll("button")) button.textContent = labels[button.dataset.choice];

    let answered = false;
    const close = () => {
      host.remove();
      document.removeEventListener("visibilitychange", onHidden, true);
    };
    const answer = (choice) => {
      if (answered) return;
      answered = true;
      close();
      onChoice(choice);
    };
    const shownAt = Date.now();
    // Leaving the tab counts as "Don't paste", but not in the first half second.
    const onHidden = () => {
      if (document.hidden && Date.now() - shownAt > 500) answer("cancel");
    };
    document.addEventListener("visibilitychange", onHidden, true);

    root.addEventListener("click", (e) => {
      const button = e.target.closest && e.target.closest("button");
      if (button) answer(button.dataset.choice);
    });
    // Keys stay with the warning, out of the chat box behind it.
    root.addEventListener("keydown", (e) => {
      e.stopPropagation();
      if (e.key === "Escape") answer("cancel");
      else if (e.key === "Enter" && !(e.target.closest && e.target.closest("[data-choice='cancel'],[data-choice='anyway']")))
        answer("redacted");
    });
    document.documentElement.append(host);
    root.querySelector("button.primary").focus();
    return () => {
      answered = true;
      close();
    };
  }

  Quelp.warning = { show, rowText };
})();
