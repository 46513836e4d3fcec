// What gemini.google.com's chat page shows, and nothing else: when the site changes, this
// table does. Several markers per state, roles and labels first, test ids next, classes last.
(function () {
  "use strict";
  const Quelp = (globalThis.Quelp = globalThis.Quelp || {});

  Quelp.site = {
    source: "gemini",
    name: "Gemini",
    chatPaths: /^\/(app|u\/\d+\/app|gem\/)/,
    input: [
      'rich-textarea div.ql-editor[contenteditable="true"][role="textbox"]',
      'div.ql-editor[contenteditable="true"]',
      '[aria-label="Enter a prompt for Gemini"][contenteditable="true"]',
    ],
    turns: ["user-query", "model-response"],
    reply: ["model-response", ".markdown.markdown-main-panel"],
    writing: [
      'button.send-button.stop[aria-label="Stop response"]',
      'button[aria-label="Stop response"]',
      'mat-icon[data-mat-icon-name="stop"]',
      '.markdown-main-panel[aria-busy="true"]',
    ],
    // The copy button and the thumbs are what count: Stop has been seen to linger after the end.
    finishedInReply: [
      'button[data-test-id="copy-button"]',
      'button[aria-label="Good response"]',
      '.markdown-main-panel[aria-busy="false"]',
    ],
    finished: ['button.send-button.submit[aria-label="Send message"]', 'button[aria-label="Send message"]'],
    // Deep Research shows its plan and waits for the user to start it.
    asks: [{ css: "button", text: /^Start research$/i, what: "question" }],
    // Besides every site's alerts, status lines, dialogs and the layers around the chat box.
    limitPlaces: ["mat-snack-bar-container"],
    limitTexts: [/your limit resets/i],
    title: ["conversation-actions .conversation-title", '[data-test-id="conversation"].selected'],
    titleSuffix: /\s*[-–—|]\s*(Google Gemini|Gemini)\s*$/,
    untitled: ["Gemini", "Google Gemini", "New chat"],
  };
})();
