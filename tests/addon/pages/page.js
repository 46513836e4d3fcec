// The part the three test chat pages share: an editor that handles pastes the way ProseMirror
// and Quill do (its own bubbling listener, skipped when the paste was already prevented), and
// the handle through which a test drives the page (window.testPage).
(function () {
  "use strict";
  const $ = (css) => document.querySelector(css);

  function setup(site) {
    const editor = $(site.editor);
    editor.addEventListener("paste", (e) => {
      if (e.defaultPrevented) return;
      e.preventDefault();
      editor.append(e.clipboardData.getData("text/plain"));
    });
    window.testPage = {
      ready: true,
      editorText: () => editor.textContent,
      clearEditor: () => (editor.textContent = ""),
      focusEditor() {
        editor.focus();
        const range = document.createRange();
        range.selectNodeContents(editor);
        range.collapse(false);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
      },
      // A paste as the browser would deliver it to the chat box.
      paste(text) {
        this.focusEditor();
        const data = new DataTransfer();
        data.setData("text/plain", text);
        const event = new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true });
        editor.dispatchEvent(event);
        return event.defaultPrevented;
      },
      // The limit banner above the chat box, a few wrappers outside the composer's own box.
      showLimit(text) {
        $("#banner").textContent = text;
      },
      // A toast in a layer of its own at the end of the page, with no role, as some sites draw them.
      showToast(text) {
        const toast = document.createElement("div");
        toast.className = "toast";
        toast.innerHTML = "<div><span></span> <button>Got it</button></div>";
        toast.querySelector("span").textContent = text;
        document.body.append(toast);
      },
      // Words of the reply being written, as the conversation shows them.
      writeInReply(text) {
        const parts = document.querySelectorAll(site.replyText);
        parts[parts.length - 1].append(" " + text);
      },
      ...site.actions,
    };
  }

  // Replaces one button with another in place, as the sites swap send and stop.
  function swap(from, html) {
    const old = document.querySelector(from);
    const holder = document.createElement("div");
    holder.innerHTML = html;
    old.replaceWith(holder.firstElementChild);
  }

  function add(parent, html) {
    const holder = document.createElement("div");
    holder.innerHTML = html;
    const el = holder.firstElementChild;
    (typeof parent === "string" ? document.querySelector(parent) : parent).append(el);
    return el;
  }

  window.testSite = { setup, swap, add };
})();
