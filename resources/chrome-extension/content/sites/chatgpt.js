// What chatgpt.com's chat page shows, and nothing else: when the site changes, this table does.
// Several markers per state, roles and labels first, test ids next, class names last.
(function () {
  "use strict";
  const Quelp = (globalThis.Quelp = globalThis.Quelp || {});

  Quelp.site = {
    source: "chatgpt",
    name: "ChatGPT",
    chatPaths: /^\/($|c\/|g\/|\?)/,
    input: [
      '#prompt-textarea[contenteditable="true"]',
      "textarea#prompt-textarea",
      'form[data-chatgpt-composer] [data-composer-markdown][role="textbox"]',
      "#prompt-textarea",
    ],
    turns: ['[data-testid^="conversation-turn"]', "[data-turn]", "[data-turn-key]", "[data-message-author-role]"],
    reply: [
      '[data-testid^="conversation-turn"][data-turn="assistant"]',
      '[data-message-author-role="assistant"]',
      '[data-turn="assistant"]',
    ],
    writing: [
      'button[data-testid="stop-button"]',
      'button[aria-label="Stop streaming"]',
      'button[aria-label="Stop generating"]',
      ".result-streaming",
      ".result-thinking",
      '[data-talvt-turn-state]:not([data-talvt-turn-state="complete"])',
      // The 2026 composer's stop button: one path whose drawing starts like this.
      'button[class*="size-token-button-composer"] svg path[d^="M4.5 5.75"]',
    ],
    finishedInReply: [
      'button[data-testid="copy-turn-action-button"]',
      'button[aria-label="Copy response"]',
      '[data-talvt-turn-state="complete"]',
    ],
    finished: [
      'button[data-testid="send-button"]',
      "#composer-submit-button",
      'button[data-testid="copy-turn-action-button"]',
    ],
    asks: [
      { css: '[data-codex-approval-surface="true"]', what: "approval" },
      { css: "button", text: /^Allow once\b/i, what: "approval" },
      { css: '[role="alert"]', text: /^Allow ChatGPT to use /i, what: "approval" },
    ],
    // Besides every site's alerts, status lines, dialogs and the layers around the chat box.
    limitPlaces: [],
    limitTexts: [
      /you've hit the free plan limit/i,
      /reached our limit of messages/i,
      /too many requests/i,
    ],
    title: ['#history a[data-sidebar-item="true"][data-active] .truncate span', '#history a[data-active=""] .truncate'],
    titleSuffix: /\s*[-–—|]\s*ChatGPT\s*$/,
    untitled: ["ChatGPT", "New chat"],
  };
})();
