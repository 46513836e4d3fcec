// Paste Guard in the chat page: a paste into the chat box is scanned here, in the page, and when
// it holds something private it is held back behind the warning. The text never leaves the
// page. The listener sits on the window in the capture phase, so it runs before the editors
// (ProseMirror and Quill listen on their own element and skip a paste already prevented).
(function () {
  "use strict";
  const Quelp = (globalThis.Quelp = globalThis.Quelp || {});

  function install(site, config) {
    let replaying = false;
    let closeWarning = null;

    function editorOf(node) {
      const el = node && node.nodeType === Node.ELEMENT_NODE ? node : node && node.parentElement;
      if (!el) return null;
      for (const css of site.input) {
        try {
          const hit = el.closest(css);
          if (hit) return hit;
        } catch (e) {}
      }
      return null;
    }

    function onPaste(event) {
      if (replaying) return;
      const { pasteGuardEnabled, customWords } = config();
      if (!pasteGuardEnabled) return;
      const editor = editorOf(event.target);
      if (!editor || !event.clipboardData) return;
      const text = event.clipboardData.getData("text/plain");
      if (!text) return;
      const result = globalThis.QuelpScanner.scan(text, customWords);
      if (result.findings.length === 0) return;

      event.preventDefault();
      event.stopImmediatePropagation();
      const target = event.target;
      const selection = window.getSelection();
      const range = selection && selection.rangeCount ? selection.getRangeAt(0).cloneRange() : null;
      const textarea = editor.tagName === "TEXTAREA" ? [editor.selectionStart, editor.selectionEnd] : null;
      if (closeWarning) closeWarning();
      closeWarning = Quelp.warning.show({
        appName: site.name,
        rows: globalThis.QuelpScanner.summary(result),
        onChoice(choice) {
          closeWarning = null;
          restore(editor, range, textarea);
          if (choice === "redacted") insert(editor, target, globalThis.QuelpScanner.redactedText(result));
          else if (choice === "anyway") insert(editor, target, text);
        },
      });
    }

    // Back to the chat box, with the caret where the paste was going.
    function restore(editor, range, textarea) {
      editor.focus();
      if (textarea) editor.setSelectionRange(textarea[0], textarea[1]);
      else if (range) {
        const selection = window.getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
      }
    }

    // The chosen text goes in as a paste, which the editor handles as its own; an element that
    // takes no such paste gets the text typed in.
    function insert(editor, target, text) {
      const data = new DataTransfer();
      data.setData("text/plain", text);
      const paste = new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true, composed: true });
      replaying = true;
      try {
        (target && target.isConnected ? target : editor).dispatchEvent(paste);
      } finally {
        replaying = false;
      }
      if (paste.defaultPrevented) return;
      if (editor.tagName === "TEXTAREA") {
        editor.setRangeText(text, editor.selectionStart, editor.selectionEnd, "end");
        editor.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertFromPaste", data: text }));
      } else {
        document.execCommand("insertText", false, text);
      }
    }

    window.addEventListener("paste", onPaste, true);
    return true;
  }

  Quelp.pasteGuard = { install };
})();
