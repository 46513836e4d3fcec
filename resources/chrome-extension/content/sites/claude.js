// What claude.ai's chat page shows, and nothing else: when the site changes, this table does.
// Several markers per state, roles and labels first, test ids next, class names last.
(function () {
  "use strict";
  const Quelp = (globalThis.Quelp = globalThis.Quelp || {});

  Quelp.site = {
    source: "claude",
    name: "Claude",
    // Paths where a chat box belongs; elsewhere (login, settings) a missing one is no problem.
    chatPaths: /^\/(new|chat\/|project\/|$)/,
    input: [
      '[data-testid="chat-input"][contenteditable="true"]',
      'div.ProseMirror[contenteditable="true"]',
      '[data-testid="chat-input"]',
    ],
    // Message turns: their text is the conversation, never read for limits or questions.
    turns: ['[data-testid="user-message"]', "[data-is-streaming]", ".font-claude-response", ".font-claude-message"],
    // The newest of these is the reply being written.
    reply: ["[data-is-streaming]", ".font-claude-response", ".font-claude-message"],
    writing: [
      'button[aria-label="Stop response"]',
      '[data-testid="chat-input-stop"]',
      '[data-testid="stop-button"]',
      '[data-is-streaming="true"]',
    ],
    // In the newest reply once it is complete.
    finishedInReply: [
      '[role="group"][aria-label="Message actions"]',
      'button[data-testid="action-bar-copy"]',
      'button[aria-label="Give positive feedback"]',
    ],
    // Anywhere on the page once nothing is being written.
    finished: [
      '[data-is-streaming="false"]',
      'button[aria-label="Send message"]',
      'button[aria-label="Send Message"]',
      '[data-testid="send-button"]',
      '[data-testid="chat-input-send"]',
    ],
    // Claude waits for the user: a tool or connector asks for permission.
    asks: [
      { css: "button", text: /^(Allow once|Always allow|Allow for this chat|Allow all for this task)$/i, what: "approval" },
      { css: '[role="dialog"] button', text: /^Deny$/, what: "approval" },
    ],
    // Besides every site's alerts, status lines, dialogs and the layers around the chat box.
    limitPlaces: ['[data-testid*="limit"]'],
    limitTexts: [
      /you've hit your limit for claude messages/i,
      /limits will reset at/i,
      /too many chats going/i,
      /reached your weekly limit/i,
    ],
    title: ['[data-testid="chat-title-button"] .truncate', '[data-testid="chat-title-split"] .truncate', 'nav a[aria-current="page"]'],
    titleSuffix: /\s*[-–—|]\s*Claude\s*$/,
    untitled: ["Claude", "New chat"],
  };
})();
