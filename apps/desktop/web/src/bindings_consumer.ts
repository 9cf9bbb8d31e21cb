// A small consumer of the generated bindings: it must keep type-checking
// whenever the bindings are generated again.

import { commands, events, type OpenKind, type ProjectSnapshot, type Result } from "./lib/bindings";

export async function chooseProject(): Promise<string | null> {
  const kind: OpenKind = "Project";
  const picked: Result<string | null, string> = await commands.pickOpenPath(kind);
  return picked.status === "ok" ? picked.data : null;
}

export async function proposeCallSheetName(): Promise<string> {
  const picked = await commands.pickSavePath("Pdf", "Day 3 call sheet");
  if (picked.status === "error") return picked.error;
  return picked.data ?? "";
}

export async function trashProject(path: string): Promise<string | null> {
  const outcome = await commands.deleteBundle(path);
  return outcome.status === "error" ? outcome.error.Message : null;
}

export async function projectTitle(): Promise<string | null> {
  const snapshot: Result<ProjectSnapshot, string> = await commands.getProjectSnapshot();
  return snapshot.status === "ok" ? snapshot.data.project.title : null;
}

export async function followHistory(show: (undo: number, redo: number) => void): Promise<() => void> {
  return events.historyChanged.listen((event) => show(event.payload.undo_depth, event.payload.redo_depth));
}

export async function followChanges(onChange: (count: number) => void): Promise<() => void> {
  return events.projectEvents({ label: "main" }).listen((event) => onChange(event.payload.length));
}

// @ts-expect-error: kinds are case-sensitive variant names.
void commands.pickOpenPath("project");
