// The Chrome add-on end to end: Debian's Chromium in headless mode with the add-on loaded, our
// own chat pages at the sites' real addresses, and the real quelp on its fixed ports. Each test
// is one scenario (CTest runs them one by one with --test-name-pattern).
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const crypto = require("node:crypto");
const fs = require("node:fs");
const path = require("node:path");
const util = require("node:util");
const { execFileSync } = require("node:child_process");
const { withRig, waitFor, workerEval, addonDir } = require("./harness.js");

const scenario = { timeout: 90000 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The add-on's id as Chrome derives it from the manifest's key.
function idFromManifestKey() {
  const manifest = JSON.parse(fs.readFileSync(path.join(addonDir, "manifest.json"), "utf8"));
  const hex = crypto.createHash("sha256").update(Buffer.from(manifest.key, "base64")).digest("hex");
  return [...hex.slice(0, 32)].map((c) => String.fromCharCode(97 + parseInt(c, 16))).join("");
}

async function chromeTabs(rig) {
  return (await rig.status()).browserSetup.chrome.tabs;
}

async function waitForHello(rig, count = 1) {
  return waitFor(`a hello with ${count} tab(s)`, async () => {
    const tabs = await chromeTabs(rig);
    return tabs.length === count && tabs.every((t) => t.protected) && tabs;
  }, 25000);
}

function alertLine(source, kind) {
  return `Quelp: alert source=${source} kind=${kind} `;
}

async function usageOf(rig, service) {
  return (await rig.status()).usage.find((u) => u.service === service);
}

// Where the views' pictures go, for a person to look at.
function screenshot(name) {
  const dir = path.join(process.env.QUELP_BINARY_DIR || path.join(__dirname, "../../build"), "screenshots");
  fs.mkdirSync(dir, { recursive: true });
  return path.join(dir, name);
}

// Relative path to a digest of the bytes, for every file below `dir`.
function snapshot(dir) {
  const files = {};
  const walk = (sub) => {
    for (const e of fs.readdirSync(path.join(dir, sub), { withFileTypes: true })) {
      const rel = path.join(sub, e.name);
      if (e.isDirectory()) walk(rel);
      else files[rel] = crypto.createHash("sha256").update(fs.readFileSync(path.join(dir, rel))).digest("hex");
    }
  };
  walk("");
  return files;
}

// ---- the in-page warning, read and clicked through the DevTools protocol (its shadow root is
// closed, so the page's own scripts cannot reach it) ----

async function warningNodes(page) {
  const cdp = await page.createCDPSession();
  const { root } = await cdp.send("DOM.getDocument", { depth: -1, pierce: true });
  const host = [];
  const walk = (n, inside) => {
    const here = inside || n.localName === "quelp-paste-guard";
    if (here && n.nodeType === 3 && n.nodeValue.trim()) host.push({ text: n.nodeValue, parent: n.parentId });
    if (n.localName === "style") return;
    for (const c of [...(n.children || []), ...(n.shadowRoots || [])]) walk(c, here);
  };
  walk(root, false);
  return { cdp, texts: host };
}

async function warningTexts(page) {
  const { cdp, texts } = await warningNodes(page);
  await cdp.detach();
  return texts.map((t) => t.text);
}

async function clickInWarning(page, label) {
  const { cdp, texts } = await warningNodes(page);
  const node = texts.find((t) => t.text === label);
  assert.ok(node, `no "${label}" in the warning`);
  const { model } = await cdp.send("DOM.getBoxModel", { nodeId: node.parent });
  await cdp.detach();
  const q = model.content;
  await page.mouse.click((q[0] + q[4]) / 2, (q[1] + q[5]) / 2);
}

const warningShown = (page) => page.evaluate(() => !!document.querySelector("quelp-paste-guard"));

// ---- scenarios ----

test("done: a finished reply gives a done alert, and its start counts a message", scenario, () =>
  withRig("done", async (rig) => {
    assert.strictEqual(rig.id, idFromManifestKey(), "the manifest's key fixes the add-on's id");
    const copy = path.join(rig.quelp.home, ".local/share/Quelp/Chrome Add-on");
    // Copied at start-up, once the tray icon is up.
    await waitFor("quelp's copy of the add-on, file for file", async () =>
      fs.existsSync(copy) && util.isDeepStrictEqual(snapshot(copy), snapshot(addonDir)));
    const page = await rig.openChat("https://claude.ai/chat/1");
    const [tab] = await waitForHello(rig);
    assert.deepStrictEqual(tab, { alerts: true, problem: "", protected: true, site: "claude", test: false });

    await page.evaluate(() => testPage.startReply());
    await waitFor("the message counted", async () => (await usageOf(rig, "claude")).inWindow === 1);
    await waitFor("the tab working", async () => (await rig.status()).browserSetup.chrome.aiTabsWorking === 1);
    await page.evaluate(() => testPage.finishReply());

    await rig.quelp.waitForLog(alertLine("claude", "done"));
    const s = await rig.status();
    assert.deepStrictEqual(
      { source: s.recentAlerts[0].source, kind: s.recentAlerts[0].kind, browser: s.recentAlerts[0].browser },
      { source: "claude", kind: "done", browser: "chrome" }
    );
    await waitFor("no tab working", async () => (await rig.status()).browserSetup.chrome.aiTabsWorking === 0);
    assert.strictEqual((await usageOf(rig, "claude")).inWindow, 1, "one reply, one message");
  }));

test("lingering-stop: a Gemini reply whose Stop stays up is done once its copy button shows", scenario, () =>
  withRig("linger", async (rig) => {
    const page = await rig.openChat("https://gemini.google.com/app/0123456789abcdef");
    await waitForHello(rig);
    await page.evaluate(() => testPage.startReply());
    await waitFor("the message counted", async () => (await usageOf(rig, "gemini")).inWindow === 1);
    await page.evaluate(() => testPage.finishReply({ lingerStop: true }));
    await rig.quelp.waitForLog(alertLine("gemini", "done"));
    // The stop button still up must not count as a new reply.
    await sleep(2500);
    assert.strictEqual((await usageOf(rig, "gemini")).inWindow, 1);
    assert.strictEqual(rig.quelp.log.split(alertLine("gemini", "done")).length, 2);
  }));

test("needs-you: an approval card gives needs-you and no done", scenario, () =>
  withRig("needs-you", async (rig) => {
    const page = await rig.openChat("https://chatgpt.com/c/1");
    await waitForHello(rig);
    await page.evaluate(() => testPage.startReply());
    await waitFor("the message counted", async () => (await usageOf(rig, "chatgpt")).inWindow === 1);
    await page.evaluate(() => testPage.askApproval());
    await rig.quelp.waitForLog(alertLine("chatgpt", "needs_you"));
    await sleep(2500); // past the time a finished reply takes to settle
    assert.ok(!rig.quelp.log.includes(alertLine("chatgpt", "done")), rig.quelp.log);
    const s = await rig.status();
    assert.strictEqual(s.recentAlerts[0].kind, "needs_you");
    assert.strictEqual(s.recentAlerts[0].source, "chatgpt");
  }));

test("limit: a limit message gives a limit for its service, and a reply cut by it needs you", scenario, () =>
  withRig("limit", async (rig) => {
    const claude = await rig.openChat("https://claude.ai/chat/2");
    const gemini = await rig.openChat("https://gemini.google.com/app/0123456789abcdef");
    await waitForHello(rig, 2);
    // The meter holds a limit for the window of messages it was seen in.
    await gemini.evaluate(() => testPage.startReply());
    await waitFor("the message counted", async () => (await usageOf(rig, "gemini")).inWindow === 1);
    assert.strictEqual((await usageOf(rig, "gemini")).limitShown, false);
    await gemini.evaluate(() => testPage.showLimit("Your limit resets at 2:35 pm"));
    await waitFor("gemini's limit", async () => (await usageOf(rig, "gemini")).limitShown);
    assert.strictEqual((await usageOf(rig, "claude")).limitShown, false);

    await claude.evaluate(() => testPage.startReply());
    await waitFor("the message counted", async () => (await usageOf(rig, "claude")).inWindow === 1);
    await claude.evaluate(() => testPage.showLimit("You've hit your limit for Claude messages. Your limit resets Monday."));
    await claude.evaluate(() => testPage.finishReply());
    await waitFor("claude's limit", async () => (await usageOf(rig, "claude")).limitShown);
    await rig.quelp.waitForLog(alertLine("claude", "needs_you"));
    assert.ok(!rig.quelp.log.includes(alertLine("claude", "done")), rig.quelp.log);
  }));

test("limit-outside: a toast without a role is a limit, a reply quoting a limit's words is not", scenario, () =>
  withRig("limit-outside", async (rig) => {
    const chatgpt = await rig.openChat("https://chatgpt.com/c/3");
    await waitForHello(rig);
    await chatgpt.evaluate(() => testPage.startReply());
    await waitFor("the message counted", async () => (await usageOf(rig, "chatgpt")).inWindow === 1);
    await chatgpt.evaluate(() => testPage.writeInReply("The banner says: You've reached our limit of messages per hour."));
    await chatgpt.evaluate(() => testPage.finishReply());
    await rig.quelp.waitForLog(alertLine("chatgpt", "done"));
    assert.strictEqual((await usageOf(rig, "chatgpt")).limitShown, false);

    await chatgpt.evaluate(() => testPage.showToast("You've reached our limit of messages per hour. Please try again later."));
    await waitFor("chatgpt's limit", async () => (await usageOf(rig, "chatgpt")).limitShown);
  }));

test("focus: clicking the alert brings the chat's tab and window forward", scenario, () =>
  withRig("focus", async (rig) => {
    const claude = await rig.openChat("https://claude.ai/chat/3");
    const other = await rig.openChat("https://chatgpt.com/c/2");
    await waitForHello(rig, 2);
    await other.bringToFront();
    const claudeTab = async () =>
      (await workerEval(rig.worker, () => chrome.tabs.query({ url: "https://claude.ai/*" })))[0];
    await waitFor("the other tab in front", async () => !(await claudeTab()).active);

    await claude.evaluate(() => testPage.startReply());
    await waitFor("the message counted", async () => (await usageOf(rig, "claude")).inWindow === 1);
    await claude.evaluate(() => testPage.finishReply());
    await rig.quelp.waitForLog(alertLine("claude", "done") + "mac=true");
    await waitFor("the notification", () => execFileSync("dunstctl", ["count", "displayed"]).toString().trim() !== "0");
    execFileSync("dunstctl", ["action", "0"]);
    await waitFor("the claude tab in front", async () => (await claudeTab()).active, 10000);
    await waitFor("the click noted", async () => (await rig.status()).lastClick.type === "browser");
    // The alert named the chat as the page shows it.
    execFileSync("dunstctl", ["close-all"]);
    const history = await waitFor("the alert in the history", () => {
      const shown = execFileSync("dunstctl", ["history"]).toString();
      return shown.includes("Trip plan") && shown;
    });
    assert.ok(!history.includes("Braga"), "nothing of the reply itself");
  }));

test("paste-guard: a pasted card number waits behind the warning, and each answer does what it says", scenario, () =>
  withRig("paste", async (rig) => {
    const page = await rig.openChat("https://claude.ai/chat/4");
    await waitForHello(rig);
    const pasted = "Pay with 4111 1111 1111 1111 and 4012 8888 8888 1881, Sam";

    // A clean paste goes straight in.
    assert.strictEqual(await page.evaluate(() => testPage.paste("hello there")), true);
    assert.strictEqual(await page.evaluate(() => testPage.editorText()), "hello there");
    assert.strictEqual(await warningShown(page), false);
    await page.evaluate(() => testPage.clearEditor());

    // The first paste as a person makes it: the text on the clipboard, Ctrl+V in the chat box.
    await rig.browser.defaultBrowserContext().overridePermissions("https://claude.ai", ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    await page.evaluate((t) => navigator.clipboard.writeText(t), pasted);
    let byKeyboard = true;
    const ask = async () => {
      if (byKeyboard) {
        await page.click(".ProseMirror");
        await page.keyboard.down("Control");
        await page.keyboard.press("KeyV", { commands: ["paste"] });
        await page.keyboard.up("Control");
        byKeyboard = false;
      } else {
        await page.evaluate((t) => testPage.paste(t), pasted);
      }
      await waitFor("the warning", () => warningShown(page));
      assert.strictEqual(await page.evaluate(() => testPage.editorText()), "", "held back");
    };

    await ask();
    assert.deepStrictEqual(await warningTexts(page), [
      "Wait, this looks private",
      "You're about to paste this into Claude. It seems to include:",
      "Credit or debit card number (2)",
      "Paste, but hide the private parts",
      "Don't paste",
      "Paste anyway",
    ]);
    await page.screenshot({ path: screenshot("addon-paste-warning.png") });
    await clickInWarning(page, "Paste, but hide the private parts");
    assert.strictEqual(await warningShown(page), false);
    assert.strictEqual(
      await page.evaluate(() => testPage.editorText()),
      "Pay with [card number removed] and [card number removed], Sam"
    );
    await page.evaluate(() => testPage.clearEditor());

    await ask();
    await clickInWarning(page, "Don't paste");
    assert.strictEqual(await warningShown(page), false);
    assert.strictEqual(await page.evaluate(() => testPage.editorText()), "");
    assert.strictEqual(await page.evaluate(() => document.activeElement.dataset.testid), "chat-input");

    await ask();
    await clickInWarning(page, "Paste anyway");
    assert.strictEqual(await page.evaluate(() => testPage.editorText()), pasted);
    await page.evaluate(() => testPage.clearEditor());

    // The keys: Escape does not paste, Return pastes with the private parts hidden.
    await ask();
    await page.keyboard.press("Escape");
    assert.strictEqual(await warningShown(page), false);
    assert.strictEqual(await page.evaluate(() => testPage.editorText()), "");
    await ask();
    await page.keyboard.press("Enter");
    assert.match(await page.evaluate(() => testPage.editorText()), /^Pay with \[card number removed\]/);
  }));

test("paste-settings: the words to watch for come from Quelp, and Paste Guard switched off there lets pastes through", scenario, async () => {
  await withRig("words", async (rig) => {
    const page = await rig.openChat("https://chatgpt.com/c/5");
    await waitForHello(rig);
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
    await page.evaluate(() => testPage.paste("the Bluebird launch is on"));
    await waitFor("the warning", () => warningShown(page));
    await page.screenshot({ path: screenshot("addon-paste-warning-dark.png") });
    const texts = await warningTexts(page);
    assert.ok(texts.includes("You're about to paste this into ChatGPT. It seems to include:"), texts);
    assert.ok(texts.includes("A word you asked me to watch for"), texts);
    await clickInWarning(page, "Paste, but hide the private parts");
    assert.strictEqual(await page.evaluate(() => testPage.editorText()), "the [removed] launch is on");
  }, { settings: "customWords=Bluebird, Falcon\n" });

  await withRig("guard-off", async (rig) => {
    const page = await rig.openChat("https://gemini.google.com/app/0123456789abcdef");
    await waitForHello(rig);
    // The configuration comes with the socket; the worker keeps it, then hands it to the tabs.
    await waitFor("the configuration passed on", async () => {
      const { config } = await workerEval(rig.worker, () => chrome.storage.local.get("config"));
      return config && config.pasteGuardEnabled === false;
    });
    await page.evaluate(() => testPage.paste("card 4111 1111 1111 1111"));
    await sleep(300);
    assert.strictEqual(await warningShown(page), false);
    assert.strictEqual(await page.evaluate(() => testPage.editorText()), "card 4111 1111 1111 1111");
  }, { settings: "pasteGuardEnabled=false\n" });
});

test("problem: a chat page that matches none of the markers says so in the hello", scenario, () =>
  withRig("problem", async (rig) => {
    const page = await rig.browser.newPage();
    await page.goto("https://claude.ai/chat/unrecognised", { waitUntil: "domcontentloaded" });
    const tab = await waitFor("the problem in the hello", async () => {
      const [t] = await chromeTabs(rig);
      return t && t.problem && t;
    }, 20000);
    assert.strictEqual(tab.alerts, false);
    assert.strictEqual(tab.protected, false, "no chat box, so no paste is checked");
    assert.match(tab.problem, /doesn't recognise this Claude page/);
  }));

test("reconnect: started after the browser, Quelp is reached within the add-on's back-off", scenario, () =>
  withRig("reconnect", async (rig) => {
    await rig.openChat("https://claude.ai/chat/6");
    const attempts = async () =>
      (await workerEval(rig.worker, () => chrome.storage.session.get("attempt"))).attempt || 0;
    await waitFor("a second try", async () => (await attempts()) >= 2, 30000);
    // The pauses grow (1, 2, 4 s...): in the next three seconds one more try at most, not one a
    // second, and an alarm set to wake the worker should Chrome stop it in between.
    const second = await attempts();
    await sleep(3000);
    const attempt = await attempts();
    assert.ok(attempt <= second + 1, `${attempt - second} tries in three seconds after the second`);
    const alarms = await workerEval(rig.worker, () => chrome.alarms.getAll());
    assert.deepStrictEqual(alarms.map((a) => a.name), ["quelp-reconnect"]);
    const started = Date.now();
    await rig.quelp.start();
    await waitForHello(rig);
    const waited = Date.now() - started;
    // Well inside the longest pause (a minute), with room for a busy machine.
    assert.ok(waited < 20000, `connected after ${waited} ms`);
    assert.strictEqual((await rig.status()).browserAddonSockets, 1);
    assert.deepStrictEqual(await workerEval(rig.worker, () => chrome.alarms.getAll()), [], "no more wake-ups");

    // Quelp quits and comes back: the add-on finds it again, starting from the shortest pause.
    await rig.quelp.stop();
    await rig.quelp.start();
    await waitForHello(rig);
    assert.strictEqual((await rig.status()).browserAddonSockets, 1);
  }, { quelpFirst: false }));
