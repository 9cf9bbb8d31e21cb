// The module both pages share: the generated bindings and the shell's
// page-side functions for command calls, events and windows.

export * from "./bindings";
export { invoke, type InvokeOptions } from "./shell/core";
export { listen, once, type Event, type UnlistenFn } from "./shell/event";
export { closeWindow, startDragging, toggleMaximize } from "./shell/window";
export { showPreview } from "./shell/preview";
