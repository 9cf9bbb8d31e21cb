// The web-import window's page: shows the result the web tools handed over,
// or one read from a file the user chooses, and opens script starters.
// Results arrive from links any web page can fire, so their rows are shown
// as plain text only, never as markup. The window closes only once a
// starter was really opened; opening over unsaved work asks first.

import { closeWindow, commands, listen, type WebResult } from "../lib/window";

const status = document.getElementById("web-import-status");
const rows = document.getElementById("web-import-rows");
const file = document.getElementById("web-import-file") as HTMLInputElement | null;

function show(text: string): void {
  if (status !== null) status.textContent = text;
}

function showResult(result: WebResult): void {
  if (rows === null) return;
  const lines = result.rows.map(([label, value]) => {
    const line = document.createElement("div");
    const term = document.createElement("dt");
    const detail = document.createElement("dd");
    term.textContent = label;
    detail.textContent = value;
    line.append(term, detail);
    return line;
  });
  rows.replaceChildren(...lines);
  show("A result from the web tools is ready.");
}

async function take(): Promise<void> {
  const taken = await commands.takeWebResult();
  if (taken.status === "error") show(taken.error);
  else if (taken.data !== null) showResult(taken.data);
}

async function chosenContents(): Promise<{ title: string; contents: string } | null> {
  const chosen = file?.files?.[0];
  if (chosen === undefined) {
    show("Choose a file first.");
    return null;
  }
  return { title: chosen.name.replace(/\.[^.]*$/, ""), contents: await chosen.text() };
}

async function read(): Promise<void> {
  const chosen = await chosenContents();
  if (chosen === null) return;
  const read = await commands.readWebResult(chosen.contents);
  if (read.status === "error") show(read.error);
  else showResult(read.data);
}

async function openStarter(): Promise<void> {
  const chosen = await chosenContents();
  if (chosen === null) return;
  let confirmation: string | null = null;
  for (;;) {
    const opened = await commands.openScriptStarter(chosen.title, chosen.contents, confirmation);
    if (opened.status === "error") {
      show(opened.error);
      return;
    }
    const answer = opened.data;
    if (answer.state === "opened") {
      await closeWindow();
      return;
    }
    if (answer.state === "project_changed") {
      show("The active project changed. Review it before opening this starter again.");
      return;
    }
    if (!window.confirm("Unsaved changes in the current sandbox will be discarded.")) return;
    confirmation = answer.token;
  }
}

document.getElementById("web-import-read")?.addEventListener("click", () => void read());
document.getElementById("web-import-starter")?.addEventListener("click", () => void openStarter());
void listen("web-result-ready", () => void take()).then(take);
