// The page side of the shell's window operations, each granted or refused
// per window by the shell's access rule.

import { invoke } from "./core";

/** Starts moving the window with the pointer (the main window's header). */
export async function startDragging(): Promise<void> {
  await invoke<null>("shell:window.start_dragging");
}

/** Toggles the window's maximisation. */
export async function toggleMaximize(): Promise<void> {
  await invoke<null>("shell:window.toggle_maximize");
}

/** Closes the calling window. */
export async function closeWindow(): Promise<void> {
  await invoke<null>("shell:window.close");
}
