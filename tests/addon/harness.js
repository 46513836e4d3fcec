// What the add-on's end-to-end tests share: our own chat pages served at the three sites' real
// addresses (HTTPS on loopback with a throw-away certificate, so the add-on's real manifest
// applies), Debian's Chromium in headless mode with the add-on loaded, driven through
// puppeteer-core, and the real quelp program on its fixed ports with its log and /status.
"use strict";
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const https = require("node:https");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");

const source = process.env.QUELP_SOURCE_DIR || path.join(__dirname, "../..");
const binary = process.env.QUELP_BINARY_DIR || path.join(source, "build");
const addonDir = path.join(source, "resources/chrome-extension");
const puppeteer = require(path.join(source, "tests/node/node_modules/puppeteer-core"));

const hosts = { "claude.ai": "claude", "chatgpt.com": "chatgpt", "gemini.google.com": "gemini" };

function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `quelp-addon-${name}-`));
}

async function waitFor(what, condition, timeoutMs = 15000, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await condition();
    if (last) return last;
    await new Promise((r) => setTimeout(r, everyMs));
  }
  throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
}

// ---- the chat pages ----

function certificate(dir) {
  const key = path.join(dir, "key.pem");
  const cert = path.join(dir, "cert.pem");
  execFileSync("openssl", [
    "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
    "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=claude.ai",
    "-addext", "subjectAltName=DNS:claude.ai,DNS:chatgpt.com,DNS:gemini.google.com",
  ], { stdio: "ignore" });
  return { key: fs.readFileSync(key), cert: fs.readFileSync(cert) };
}

// Every path of a site gets that site's page (the sites route in the page), as text/html.
async function startPages(dir) {
  const server = https.createServer(certificate(dir), (req, res) => {
    const site = hosts[(req.headers.host || "").split(":")[0]];
    if (!site || req.url.startsWith("/favicon")) {
      res.writeHead(404).end();
      return;
    }
    const shared = req.url === "/__test/page.js";
    const file = shared ? "page.js" : req.url.endsWith("/unrecognised") ? "unrecognised.html" : `${site}.html`;
    const page = fs.readFileSync(path.join(__dirname, "pages", file));
    const type = shared ? "text/javascript" : "text/html; charset=utf-8";
    res.writeHead(200, { "Content-Type": type, "Cache-Control": "no-store" });
    res.end(page);
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  return server;
}

// ---- the browser ----

async function startBrowser(dir, pagesPort) {
  const rules = Object.keys(hosts).map((h) => `MAP ${h} 127.0.0.1:${pagesPort}`).join(",");
  const browser = await puppeteer.launch({
    executablePath: process.env.QUELP_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: path.join(dir, "profile"),
    ignoreDefaultArgs: ["--disable-extensions"],
    args: [
      "--headless=new",
      "--no-sandbox",
      `--load-extension=${addonDir}`,
      `--disable-extensions-except=${addonDir}`,
      `--host-resolver-rules=${rules}`,
      "--ignore-certificate-errors",
      "--no-first-run",
      "--window-size=1100,800",
    ],
  });
  const worker = await browser.waitForTarget(
    (t) => t.type() === "service_worker" && t.url().startsWith("chrome-extension://"),
    { timeout: 30000 }
  );
  const id = new URL(worker.url()).host;
  return { browser, worker, id };
}

async function openChat(browser, url) {
  const page = await browser.newPage();
  await page.goto(url, { waitUntil: "domcontentloaded" });
  await page.waitForFunction(() => window.testPage && window.testPage.ready);
  return page;
}

// The worker's own view of the tabs, for what only the add-on can say (which tab is active).
async function workerEval(workerTarget, fn, ...args) {
  const worker = await workerTarget.worker();
  return worker.evaluate(fn, ...args);
}

// ---- quelp ----

class Quelp {
  constructor(home, settings = "") {
    this.home = home;
    this.settings = settings; // more lines for the [General] part of Quelp.ini
    this.log = "";
  }

  start() {
    const config = path.join(this.home, ".config/Quelp");
    fs.mkdirSync(config, { recursive: true });
    fs.writeFileSync(path.join(config, "Quelp.ini"), `[General]\nonboardingDone=true\n${this.settings}`);
    this.log = "";
    const env = { ...process.env, HOME: this.home };
    for (const k of ["XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"]) delete env[k];
    this.child = spawn(path.join(binary, "bin/quelp"), [], { env, stdio: ["ignore", "ignore", "pipe"] });
    this.child.stderr.on("data", (d) => (this.log += d.toString()));
    return this.waitForLog("Quelp: started", 20000);
  }

  waitForLog(text, timeoutMs = 15000) {
    return waitFor(`"${text}" in quelp's log`, () => this.log.includes(text), timeoutMs);
  }

  async stop() {
    if (!this.child || this.child.exitCode !== null) return;
    const ended = new Promise((r) => this.child.once("exit", r));
    this.child.kill("SIGTERM");
    const timer = setTimeout(() => this.child.kill("SIGKILL"), 5000);
    await ended;
    clearTimeout(timer);
  }
}

function status() {
  return new Promise((resolve, reject) => {
    http
      .get("http://127.0.0.1:51789/status", (res) => {
        let body = "";
        res.on("data", (d) => (body += d));
        res.on("end", () => {
          try {
            resolve(JSON.parse(body));
          } catch (e) {
            reject(e);
          }
        });
      })
      .on("error", reject);
  });
}

// One scenario's whole rig, torn down again however the scenario ends.
async function withRig(name, scenario, { quelpFirst = true, settings = "" } = {}) {
  const dir = tempDir(name);
  const home = path.join(dir, "home");
  fs.mkdirSync(home);
  const pages = await startPages(dir);
  const quelp = new Quelp(home, settings);
  let rig;
  try {
    if (quelpFirst) await quelp.start();
    const { browser, worker, id } = await startBrowser(dir, pages.address().port);
    rig = { browser, worker, id, quelp, status, dir, openChat: (url) => openChat(browser, url) };
    await scenario(rig);
  } catch (e) {
    e.message += `\n--- quelp's log ---\n${quelp.log}`;
    throw e;
  } finally {
    if (rig) await rig.browser.close().catch(() => {});
    await quelp.stop();
    pages.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

module.exports = { withRig, waitFor, workerEval, status, addonDir, source };
