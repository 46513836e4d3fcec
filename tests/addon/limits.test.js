// The add-on's limit-message search in Debian's headless Chromium, on pages shaped like the
// three sites' chat pages: the banner above or below the composer at several depths, with and
// without a role, in a toast or a dialog of its own; never the conversation or the sidebar; and
// a reply being written costs no look at the page.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const source = process.env.QUELP_SOURCE_DIR || path.join(__dirname, "../..");
const content = path.join(source, "resources/chrome-extension/content");
const puppeteer = require(path.join(source, "tests/node/node_modules/puppeteer-core"));

// Each site's page: the sidebar, the conversation and the composer, wrapped as the sites do.
// BOX marks where the composer's outermost box stands; the banner goes relative to it.
const shapes = {
  claude: {
    html: `<div id="root"><nav><a href="/chat/1" aria-current="page">You've reached your limit? notes</a></nav>
      <div class="column"><header><button data-testid="chat-title-button"><span class="truncate">Trip plan</span></button></header>
      <div class="scroll"><div class="turns">
        <div data-testid="user-message">What does "You've hit your limit for Claude messages" mean?</div>
        <div data-is-streaming="false"><div class="font-claude-response"><div class="standard-markdown">It means you've reached your usage limit.</div></div></div>
      </div></div>
      <div class="sticky"><div class="w1"><div class="w2"><div class="w3">BOX</div></div></div></div></div></div>`,
    box: `<fieldset class="box"><div><div><div class="ProseMirror" contenteditable="true" data-testid="chat-input"></div></div></div>
      <div><button aria-label="Send message">Send</button></div></fieldset>`,
  },
  chatgpt: {
    html: `<div id="__next"><div class="flex"><nav id="history"><a data-sidebar-item="true" data-active="" href="/c/1"><div class="truncate"><span>You've reached our limit of messages per hour</span></div></a></nav>
      <div class="main-column"><main><div class="thread"><div>
        <article data-testid="conversation-turn-1" data-turn="user"><div data-message-author-role="user">Quote: You've hit the Free plan limit for GPT-4o.</div></article>
        <article data-testid="conversation-turn-2" data-turn="assistant"><div data-message-author-role="assistant"><div class="markdown">That is a limit message.</div></div></article>
      </div></div>
      <div id="thread-bottom-container"><div id="thread-bottom"><div class="w1"><div class="w2">BOX</div></div></div></div></main></div></div></div>`,
    box: `<form class="box" data-type="unified-composer"><div><div><div><div id="prompt-textarea" class="ProseMirror" contenteditable="true"></div></div></div></div>
      <button data-testid="send-button">Send</button></form>`,
  },
  gemini: {
    html: `<chat-app><mat-sidenav><a data-test-id="conversation" class="selected">Your limit resets at noon, a story</a></mat-sidenav>
      <div class="chat-container"><conversation-actions><span class="conversation-title">Garden ideas</span></conversation-actions>
      <infinite-scroller><user-query>Explain "Your limit resets at 2:35 pm"</user-query>
        <model-response><message-content><div class="markdown markdown-main-panel">Gemini shows your limit resets at a time.</div></message-content></model-response></infinite-scroller>
      <input-container><div class="w1"><div class="w2">BOX</div></div></input-container></div></chat-app>`,
    box: `<input-area-v2 class="box"><rich-textarea><div class="ql-editor" contenteditable="true" role="textbox"></div></rich-textarea>
      <div class="send-button-container"><button aria-label="Send message">Send</button></div></input-area-v2>`,
  },
};

const phrases = {
  claude: "You've hit your limit for Claude messages. Your limit resets in 3 hours.",
  chatgpt: "You've hit the Free plan limit for GPT-4o. Responses will use another model until your limit resets after 7:35 AM.",
  gemini: "Your limit resets at 2:35 pm",
};

let browser;
let dir;

test.before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "quelp-limits-"));
  const root = process.getuid && process.getuid() === 0;
  browser = await puppeteer.launch({
    executablePath: process.env.QUELP_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: path.join(dir, "profile"),
    // Nothing of the machine's session: no bus, no keyring, a home of its own.
    env: { ...process.env, HOME: dir, DBUS_SESSION_BUS_ADDRESS: "disabled:" },
    args: [
      "--headless=new",
      "--no-first-run",
      "--disable-background-networking",
      "--password-store=basic",
      ...(root ? ["--no-sandbox"] : []),
    ],
  });
});

test.after(async () => {
  if (browser) await browser.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

// A page of `site`'s shape with the add-on's search loaded into it; `place` puts the banner.
async function open(site, place) {
  const shape = shapes[site];
  const page = await browser.newPage();
  await page.setContent(`<!doctype html><html><body>${shape.html.replace("BOX", shape.box)}</body></html>`);
  for (const file of ["markers.js", "limits.js", `sites/${site}.js`, "watcher.js"])
    await page.addScriptTag({ path: path.join(content, file) });
  if (place) await page.evaluate(place, phrases[site]);
  return page;
}

function find(page) {
  return page.evaluate(() => {
    const input = Quelp.markers.find(document, Quelp.site.input);
    return Quelp.limits.find(Quelp.site, input && input.el);
  });
}

// Where a banner can stand, as a function run in the page with the phrase.
const places = {
  "just above the composer's box, no role": (text) => {
    const b = document.createElement("div");
    b.innerHTML = `<p></p><a href="#">Upgrade</a>`;
    b.firstChild.textContent = text;
    document.querySelector(".box").before(b);
  },
  "above the wrappers around the composer, no role": (text) => {
    const b = document.createElement("div");
    b.innerHTML = `<div><div><span></span></div></div>`;
    b.querySelector("span").textContent = text;
    document.querySelector(".w1").before(b);
  },
  "below the composer, split over inline parts": (text) => {
    const b = document.createElement("div");
    const cut = text.lastIndexOf(" ");
    b.innerHTML = `<span class="a"></span> <b></b>`;
    b.querySelector(".a").textContent = text.slice(0, cut);
    b.querySelector("b").textContent = text.slice(cut + 1);
    document.querySelector(".w1").after(b);
  },
  "inside the composer's box with role=status": (text) => {
    const b = document.createElement("div");
    b.setAttribute("role", "status");
    b.textContent = text;
    document.querySelector(".box").prepend(b);
  },
  "in a toast layer at the end of the page, no role": (text) => {
    const b = document.createElement("div");
    b.innerHTML = `<div class="toast"><div></div><button>Got it</button></div>`;
    b.querySelector(".toast div").textContent = text;
    document.body.append(b);
  },
  "in a dialog with its role": (text) => {
    const b = document.createElement("div");
    b.innerHTML = `<div role="dialog"><h2>Need more usage?</h2><p></p></div>`;
    b.querySelector("p").textContent = text;
    document.body.append(b);
  },
};

// What is not a limit message: each must leave the search empty.
const notLimits = {
  "nothing shown": null,
  "the phrase in the newest reply": (text) => {
    const turns = Quelp.site.turns.flatMap((css) => [...document.querySelectorAll(css)]);
    turns[turns.length - 1].append(" " + text);
  },
  "a hidden banner": (text) => {
    const b = document.createElement("div");
    b.hidden = true;
    b.textContent = text;
    document.querySelector(".box").before(b);
  },
  "hidden by its style beside a shown text": (text) => {
    const b = document.createElement("div");
    b.innerHTML = `<span>Tip</span> <span style="display:none"></span>`;
    b.lastChild.textContent = text;
    document.querySelector(".w1").before(b);
  },
  "a banner longer than a banner": (text) => {
    const b = document.createElement("div");
    b.textContent = `${text} ${"and more words ".repeat(30)}`;
    document.querySelector(".box").before(b);
  },
  "the words typed in the chat box": (text) => {
    document.querySelector('[contenteditable="true"]').textContent = text;
  },
};

for (const site of Object.keys(shapes)) {
  test(`${site}: a limit message is found wherever the page shows it`, async () => {
    for (const [where, place] of Object.entries(places)) {
      const page = await open(site, place);
      const found = await find(page);
      assert.ok(found && found.text.includes(phrases[site]), `${where}: ${JSON.stringify(found)}`);
      assert.strictEqual(found.scope, "window", where);
      await page.close();
    }
  });

  test(`${site}: the conversation, the sidebar and hidden or long texts are not limit messages`, async () => {
    for (const [what, place] of Object.entries(notLimits)) {
      const page = await open(site, place);
      assert.strictEqual(await find(page), null, what);
      await page.close();
    }
  });
}

test("a weekly limit is told apart from the window's", async () => {
  const page = await open("claude", () => {
    const b = document.createElement("div");
    b.textContent = "You've reached your weekly limit for thinking messages.";
    document.querySelector(".w1").before(b);
  });
  assert.deepStrictEqual(await find(page), {
    text: "You've reached your weekly limit for thinking messages.",
    scope: "weekly",
  });
  await page.close();
});

test("a reply being written costs no look for limits; a banner appearing is seen", async () => {
  const page = await open("claude");
  const result = await page.evaluate(async (phrase) => {
    let looks = 0;
    const search = Quelp.limits.find;
    Quelp.limits.find = (...args) => (looks++, search(...args));
    const events = [];
    let evaluated = () => {};
    const evaluate = Quelp.Watcher.prototype.evaluate;
    Quelp.Watcher.prototype.evaluate = function (...args) {
      evaluate.apply(this, args);
      evaluated();
    };
    const nextEvaluation = () => new Promise((r) => (evaluated = r));
    const watcher = new Quelp.Watcher(Quelp.site, { event: (e) => events.push(e), state: () => {} });
    watcher.start();
    const atStart = looks;
    const reply = document.querySelector(".font-claude-response .standard-markdown");
    for (let i = 0; i < 6; i++) {
      const next = nextEvaluation();
      reply.append(` word${i}`);
      await next;
    }
    const whileWriting = looks - atStart;
    const next = nextEvaluation();
    const banner = document.createElement("div");
    banner.textContent = phrase;
    document.querySelector(".w1").before(banner);
    await next;
    return { atStart, whileWriting, events };
  }, phrases.claude);
  assert.strictEqual(result.atStart, 1);
  assert.strictEqual(result.whileWriting, 0);
  assert.deepStrictEqual(result.events, [{ kind: "limit", scope: "window" }]);
  await page.close();
});
