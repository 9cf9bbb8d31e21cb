// The page side of the window bridge: calls into the application.
//
// The native window installs the script message handler "kelvo", whose
// reply is { ok, value }: the command's result, or its error value, which
// the returned promise rejects with unchanged. A command that answers raw
// bytes sends them as Base64 ({ ok, value, encoding: "base64" }), and the
// promise resolves with an ArrayBuffer of them. A missing bridge is a failure
// of the machinery itself and rejects with an Error.

/** Options passed through to the bridge with a call. */
export interface InvokeOptions {
  headers?: Record<string, string>;
}

interface Bridge {
  postMessage(message: unknown): Promise<unknown>;
}

interface BridgeReply {
  ok: boolean;
  value: unknown;
  encoding?: "base64";
}

function bytesOf(base64: string): ArrayBuffer {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let at = 0; at < text.length; at += 1) bytes[at] = text.charCodeAt(at);
  return bytes.buffer;
}

function bridge(): Bridge | undefined {
  const host = globalThis as { webkit?: { messageHandlers?: { kelvo?: Bridge } } };
  return host.webkit?.messageHandlers?.kelvo;
}

/** Invokes the command `command` with its argument object. */
export async function invoke<T>(
  command: string,
  args?: Record<string, unknown>,
  options?: InvokeOptions,
): Promise<T> {
  const channel = bridge();
  if (channel === undefined) throw new Error("The Kelvo window bridge is not available.");
  const reply = (await channel.postMessage({
    kind: "invoke",
    command,
    args: args ?? {},
    headers: options?.headers ?? {},
  })) as BridgeReply;
  if (reply.ok) return (reply.encoding === "base64" ? bytesOf(reply.value as string) : reply.value) as T;
  throw reply.value;
}
