// The page side of previews: an HTML page the application rendered (a set
// pack, a crew call sheet) shown inside the window without ever running
// with the window's rights.
//
// The page is handed to the shell, which keeps it under a one-time address
// of our own scheme and serves it with a policy of its own (its inline
// scripts run there; the window's policy would stop them, which is why a
// `srcdoc` frame will not do). The frame is sandboxed with scripts only,
// never with the same origin, so the preview cannot reach this page, its
// storage or the bridge: a call it makes is never answered.

import { invoke } from "./core";

/** Shows `html` in `frame`, replacing whatever the frame showed. */
export async function showPreview(frame: HTMLIFrameElement, html: string): Promise<void> {
  const address = await invoke<string>("shell:preview.open", { html });
  frame.setAttribute("sandbox", "allow-scripts");
  frame.setAttribute("referrerpolicy", "no-referrer");
  frame.src = address;
}
