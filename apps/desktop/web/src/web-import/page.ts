// The web-import window's page: takes the result the web tools handed over,
// or reads a file the user chooses, and closes its window once a script
// starter has been opened. Results go to the main window through the
// application, never through this page.

import { closeWindow, invoke, listen } from "../lib/window";

const status = document.getElementById("web-import-status");
const file = document.getElementById("web-import-file") as HTMLInputElement | null;

function show(text: string): void {
  if (status !== null) status.textContent = text;
}

function failure(error: unknown): string {
  return typeof error === "string" ? error : JSON.stringify(error);
}

async function take(): Promise<void> {
  try {
    const result = await invoke<unknown>("take_web_result");
    if (result !== null) show("A result from the web tools is ready.");
  } catch (error) {
    show(failure(error));
  }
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
  try {
    await invoke<unknown>("read_web_result", { contents: chosen.contents });
    show("The file was read.");
  } catch (error) {
    show(failure(error));
  }
}

async function openStarter(): Promise<void> {
  const chosen = await chosenContents();
  if (chosen === null) return;
  try {
    await invoke<unknown>("open_script_starter", { ...chosen, confirmation: null });
    await closeWindow();
  } catch (error) {
    show(failure(error));
  }
}

document.getElementById("web-import-read")?.addEventListener("click", () => void read());
document.getElementById("web-import-starter")?.addEventListener("click", () => void openStarter());
void listen("web-result-ready", () => void take()).then(take);
