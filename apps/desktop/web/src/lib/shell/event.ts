// The page side of the event bus. A subscription and its end go through the
// shell's listen and unlisten operations; the application then delivers each
// event by calling the global `__kelvoDeliver(event, target, payload)`.
// Events the page emits go to its own listeners and to the shell, whose
// access rule decides whether it takes them.

import { invoke } from "./core";

/** A window or view, named by its label. */
export interface WindowHandle {
  readonly label: string;
}

/** Where an event goes: a label (any window or view of that name) or a handle. */
export type EmitTarget = string | WindowHandle;

export interface Event<T> {
  event: string;
  target: string | null;
  payload: T;
}

export type EventCallback<T> = (event: Event<T>) => void;
export type UnlistenFn = () => void;

interface Listener {
  event: string;
  target: string | null;
  handler: EventCallback<unknown>;
}

const listeners = new Set<Listener>();

function label(target: EmitTarget | undefined): string | null {
  if (target === undefined) return null;
  return typeof target === "string" ? target : target.label;
}

function deliver(event: string, target: string | null, payload: unknown): void {
  for (const listener of [...listeners]) {
    if (listener.event !== event) continue;
    if (listener.target !== null && target !== null && listener.target !== target) continue;
    listener.handler({ event, target, payload });
  }
}

(globalThis as { __kelvoDeliver?: typeof deliver }).__kelvoDeliver = deliver;

/** Calls `handler` for every `event`, or only those sent to `handle`. */
export async function listen<T>(
  event: string,
  handler: EventCallback<T>,
  handle?: WindowHandle,
): Promise<UnlistenFn> {
  const listener: Listener = { event, target: label(handle), handler: handler as EventCallback<unknown> };
  await invoke<null>("shell:event.listen", { event });
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
    void invoke<null>("shell:event.unlisten", { event }).catch(() => undefined);
  };
}

/** As listen, for the first matching event only. */
export async function once<T>(
  event: string,
  handler: EventCallback<T>,
  handle?: WindowHandle,
): Promise<UnlistenFn> {
  const unlisten = await listen<T>(
    event,
    (received) => {
      unlisten();
      handler(received);
    },
    handle,
  );
  return unlisten;
}

/** Sends `event` to every window. */
export async function emit<T>(event: string, payload?: T): Promise<void> {
  await invoke<null>("shell:event.emit", { event, target: null, payload: payload ?? null });
  deliver(event, null, payload ?? null);
}

/** Sends `event` to the windows and views named by `target`. */
export async function emitTo<T>(target: EmitTarget, event: string, payload?: T): Promise<void> {
  await invoke<null>("shell:event.emit", { event, target: label(target), payload: payload ?? null });
  deliver(event, label(target), payload ?? null);
}
