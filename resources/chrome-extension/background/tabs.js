// The open AI tabs and what each tab's content script last said about itself, kept in session
// storage because Chrome stops an idle worker and starts a new one on the next message.
export const sites = [
  { source: "claude", host: "claude.ai" },
  { source: "chatgpt", host: "chatgpt.com" },
  { source: "gemini", host: "gemini.google.com" },
];
export const sitePatterns = sites.map((s) => `https://${s.host}/*`);

export function siteOf(url) {
  try {
    const host = new URL(url).hostname;
    const site = sites.find((s) => s.host === host);
    return site ? site.source : null;
  } catch (e) {
    return null;
  }
}

async function states() {
  const { tabStates = {} } = await chrome.storage.session.get("tabStates");
  return tabStates;
}

// Changes are made one after the other, so that two tabs reporting at once both count.
let queue = Promise.resolve();
function change(edit) {
  const next = queue.then(async () => {
    const all = await states();
    const changed = edit(all);
    if (changed) await chrome.storage.session.set({ tabStates: all });
    return changed;
  });
  queue = next.catch(() => false);
  return next;
}

// Remembers a tab's report; true when it changed anything.
export function remember(tabId, state) {
  return change((all) => {
    if (JSON.stringify(all[tabId] || null) === JSON.stringify(state)) return false;
    all[tabId] = state;
    return true;
  });
}

export function forget(tabId) {
  return change((all) => {
    if (!(tabId in all)) return false;
    delete all[tabId];
    return true;
  });
}

// The hello: whether the add-on may run on the AI sites, and one entry per open AI tab. A tab
// that has no content script yet (it was open before the add-on came) can neither alert nor
// guard pastes until it is reloaded.
export async function hello() {
  const [tabs, all, siteAccess] = await Promise.all([
    chrome.tabs.query({ url: sitePatterns }),
    states(),
    chrome.permissions.contains({ origins: sitePatterns }),
  ]);
  const list = [];
  let working = 0;
  for (const tab of tabs) {
    const site = siteOf(tab.url);
    if (!site) continue;
    const state = all[tab.id];
    const entry = {
      site,
      title: (state && state.title) || tab.title || "",
      protected: !!(state && state.protected),
      alerts: !!(state && state.alerts),
    };
    if (state && state.problem) entry.problem = state.problem;
    if (state && state.working) working++;
    list.push(entry);
  }
  return { type: "hello", browser: "chrome", siteAccess, aiTabs: list.length, aiTabsWorking: working, tabs: list };
}
