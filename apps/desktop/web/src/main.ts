// The main window's page. The screens of the interface are not built yet:
// the page mounts only what the shell needs of it, the header that moves the
// window, the notice of a project refused at start, and the subscriptions
// to the application's events, each passed on to the document as a DOM
// event of the same name for the screens to come.

import "./styles.css";
import { events, listen, showPreview, startDragging, toggleMaximize } from "./lib/window";
import { mountStartRefusal, type StartRefusal } from "./start-refusal";

/** The on-demand modules, loaded by relative address when first needed, and the preview frame. */
const onDemand = Object.freeze({
  loadPdfViewer: () => import("./pdf/pdf"),
  loadOverheadStage: () => import("./overhead/overhead-stage"),
  showPreview,
});
// The screens to come reach them here.
Object.defineProperty(globalThis, "kelvoModules", { value: onDemand });

function relay(name: string, payload: unknown): void {
  document.dispatchEvent(new CustomEvent(name, { detail: payload }));
}

function mountHeader(root: HTMLElement): void {
  const header = document.createElement("header");
  header.className = "drag-region";
  header.dataset.dragRegion = "";
  // Only a press on the header itself moves the window, never one on a
  // control inside it.
  header.addEventListener("mousedown", (press) => {
    if (press.target !== header || press.button !== 0) return;
    void (press.detail === 2 ? toggleMaximize() : startDragging()).catch(() => undefined);
  });
  root.append(header);
}

async function subscribe(refusal: StartRefusal | null): Promise<void> {
  await events.projectEvents.listen((event) => {
    relay("project-events", event.payload);
    void refusal?.refresh();
  });
  await events.historyChanged.listen((event) => relay("history-changed", event.payload));
  for (const name of ["drag-enter", "drag-over", "drag-drop", "drag-leave"]) {
    await listen(`shell:${name}`, (event) => relay(name, event.payload));
  }
}

const root = document.getElementById("root");
if (root !== null) mountHeader(root);
const refusal = root === null ? null : mountStartRefusal(root);
// A file dropped on the page is the shell's to report, never a navigation.
for (const name of ["dragover", "drop"]) document.addEventListener(name, (event) => event.preventDefault());
// Subscribed first, so a project opened meanwhile is never missed.
void subscribe(refusal)
  .catch(() => undefined)
  .then(() => refusal?.refresh());
