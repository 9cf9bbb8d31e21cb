// What the main window shows when the project it meant to open at start was
// refused: the sentence naming the folder and its cause, and the two ways
// on, opening another project or creating one. Until then the window works
// on an empty in-memory project; the notice goes once another project is
// open. A failed attempt shows the folder it was for beside the sentence.

import { commands } from "./lib/window";

const projectExtension = /\.kelvo$/i;

/** The title of a new project, from the name of its chosen folder. */
function titleOf(folder: string): string {
  const name = folder.split("/").filter((part) => part !== "").pop() ?? "";
  const title = name.replace(projectExtension, "").trim();
  return title === "" ? "Untitled" : title;
}

export interface StartRefusal {
  /** Asks the application whether the start's refusal still stands. */
  refresh(): Promise<void>;
}

export function mountStartRefusal(root: HTMLElement): StartRefusal {
  const panel = document.createElement("section");
  panel.id = "start-refusal";
  panel.setAttribute("role", "alert");
  panel.hidden = true;
  const message = document.createElement("p");
  message.className = "start-refusal-message";
  const attempt = document.createElement("p");
  attempt.className = "start-refusal-attempt";
  const folder = document.createElement("span");
  folder.className = "start-refusal-folder";
  const cause = document.createElement("span");
  attempt.append(folder, cause);
  const actions = document.createElement("div");
  const open = document.createElement("button");
  open.type = "button";
  open.textContent = "Open Project…";
  const create = document.createElement("button");
  create.type = "button";
  create.textContent = "New Project…";
  actions.append(open, create);
  panel.append(message, attempt, actions);
  root.append(panel);

  const failed = (path: string | null, sentence: string): void => {
    folder.textContent = path ?? "";
    cause.textContent = sentence;
  };
  const busy = async (work: () => Promise<void>): Promise<void> => {
    open.disabled = true;
    create.disabled = true;
    try {
      await work();
    } finally {
      open.disabled = false;
      create.disabled = false;
    }
  };

  open.addEventListener("click", () => {
    void busy(async () => {
      const picked = await commands.pickOpenPath("Project");
      if (picked.status === "error") return failed(null, picked.error);
      if (picked.data === null) return;
      const opened = await commands.openBundle(picked.data);
      if (opened.status === "error") failed(picked.data, opened.error);
    });
  });
  create.addEventListener("click", () => {
    void busy(async () => {
      const picked = await commands.pickSavePath("Project", "Untitled");
      if (picked.status === "error") return failed(null, picked.error);
      if (picked.data === null) return;
      const created = await commands.createProject(picked.data, titleOf(picked.data));
      if (created.status === "error") failed(picked.data, created.error.Message);
    });
  });

  // A refusal, once gone, never comes back: no need to ask after every edit.
  let gone = false;
  return {
    async refresh(): Promise<void> {
      if (gone) return;
      const info = await commands.desktopInfo();
      if (info.status === "error") return;
      const refusal = info.data.start_refusal ?? null;
      gone = refusal === null;
      panel.hidden = gone;
      message.textContent = refusal ?? "";
      if (gone) failed(null, "");
    },
  };
}
