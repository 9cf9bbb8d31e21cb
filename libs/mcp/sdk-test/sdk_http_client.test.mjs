// The MCP server over local HTTP driven by the official TypeScript SDK's
// streamable HTTP client. KELVO_MCP_HTTP_FIXTURE names the program that writes
// the test production with a budget account and a lookbook board and serves
// it for editing (it prints its address);
// KELVO_EXECUTABLE the program whose read-only standard input and output mode
// reads the bundle back on its own.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { request } from "node:http";
import { randomBytes } from "node:crypto";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

const kelvo = process.env.KELVO_EXECUTABLE;
const fixture = process.env.KELVO_MCP_HTTP_FIXTURE;
const folder = mkdtempSync(path.join(tmpdir(), "kelvo-mcp-http-"));
const bundle = path.join(folder, "film");
const token = randomBytes(32).toString("hex");
let server;
let url;

before(async () => {
  server = spawn(fixture, [bundle, token], { stdio: ["pipe", "pipe", "inherit"] });
  const lines = createInterface({ input: server.stdout });
  url = new URL((await lines[Symbol.asyncIterator]().next()).value);
});

after(async () => {
  const ended = new Promise((resolve) => server.on("close", resolve));
  server.stdin.end();
  assert.equal(await ended, 0);
  rmSync(folder, { recursive: true, force: true });
});

async function connect(headers, address = url) {
  const client = new Client({ name: "kelvo-sdk-http-test", version: "1.0.0" });
  await client.connect(new StreamableHTTPClientTransport(address, { requestInit: { headers } }));
  return client;
}

const bearer = (value) => ({ Authorization: `Bearer ${value}` });

test("the token connects; the edit scope lists every tool", async () => {
  const client = await connect(bearer(token));
  try {
    assert.deepEqual(client.getServerVersion(), { name: "kelvo-local", version: "0.1.0", title: "Kelvo" });
    const { tools } = await client.listTools();
    assert.equal(tools.length, 28);
  } finally {
    await client.close();
  }
});

test("without the token, with another or with an Origin every request is refused", async () => {
  const cases = [
    [{}, url, 401, ""],
    [bearer("0".repeat(64)), url, 401, ""],
    [{ Authorization: `bearer ${token}` }, url, 401, ""],
    [{ ...bearer(token), Origin: "http://example.com" }, url, 403, "Forbidden: Origin header is not allowed"],
  ];
  for (const [headers, address, status, text] of cases) {
    await assert.rejects(connect(headers, address), (error) => {
      assert.equal(error.code, status, JSON.stringify(headers));
      assert.equal(error.message, `Streamable HTTP error: Error POSTing to endpoint: ${text}`);
      return true;
    });
  }
});

// fetch cannot set Host, and "localhost" may resolve to ::1 where the server
// does not listen: the request goes to the server's own address and names
// another host.
test("a request naming another Host is refused", async () => {
  const answer = await new Promise((resolve, reject) => {
    const sent = request(
      url,
      {
        method: "POST",
        headers: {
          ...bearer(token),
          Host: `localhost:${url.port}`,
          "Content-Type": "application/json",
          Accept: "application/json, text/event-stream",
        },
        timeout: 10000,
      },
      (response) => {
        let body = "";
        response.setEncoding("utf8");
        response.on("data", (chunk) => (body += chunk));
        response.on("end", () => resolve({ status: response.statusCode, body }));
      },
    );
    sent.on("timeout", () => sent.destroy(new Error("no answer to the request naming another Host")));
    sent.on("error", reject);
    sent.end(JSON.stringify({ jsonrpc: "2.0", id: 1, method: "ping" }));
  });
  assert.deepEqual(answer, { status: 403, body: "Forbidden: Host header is not allowed" });
});

test("a refusal made before the body is read reaches fetch while it still sends the body", async () => {
  const mib = 1024 * 1024;
  const limit = 4 * mib;
  const cases = [
    ...[1, 2, 4, 8].map((size) => [bearer("0".repeat(64)), size * mib, 401]),
    [bearer(token), limit + 1, 413],
    [bearer(token), 8 * mib, 413],
  ];
  // The reset this guards against came about half the time at some sizes.
  for (let round = 0; round < 3; ++round) {
    for (const [headers, size, status] of cases) {
      const response = await fetch(url, {
        method: "POST",
        headers: { ...headers, "Content-Type": "application/json", Accept: "application/json, text/event-stream" },
        body: " ".repeat(size),
      });
      assert.equal(response.status, status, `${size} bytes, round ${round}`);
      assert.equal(await response.text(), "");
    }
  }
});

test("the SDK's client is told a message over the body limit is too large", async () => {
  const client = await connect(bearer(token));
  try {
    await assert.rejects(
      client.callTool({ name: "list_scenes", arguments: { padding: " ".repeat(5 * 1024 * 1024) } }),
      (error) => {
        assert.equal(error.code, 413);
        return true;
      },
    );
  } finally {
    await client.close();
  }
});

test("each write tool commits a change the read tools and the bundle show", async () => {
  const client = await connect(bearer(token));
  const call = async (name, args) => {
    const result = await client.callTool({ name, arguments: args });
    assert.equal(result.isError, false, `${name}: ${JSON.stringify(result.content)}`);
    return result.structuredContent;
  };
  try {
    await call("tag_scene_elements", { scene_id: "s1", elements: [{ category: "Props", name: "Lamp", quantity: 1 }] });
    await call("create_shots_for_scene", { scene_id: "s2", shots: [{ code: "2B" }] });
    await call("add_department_note", { shoot_day_id: "d2", department: "Grip", note: "Dolly" });
    const drafted = await call("suggest_stripboard_order", {
      name: "Swap", strips: [{ strip_id: "st0", day_id: "d1" }, { strip_id: "st1", day_id: null }],
    });
    await call("upsert_person", { id: "pe2", changes: { name: "Bo" } });
    await call("upsert_location", { id: "lo1", changes: { name: "Harbour" } });
    await call("upsert_budget_line", { id: "l1", changes: { account_id: "a1", description: "Lens", rate_cents: 500 } });
    await call("record_purchase_order", { id: "po1", changes: { line_id: "l1", number: "1", vendor: "Rent", amount_cents: 500 } });
    await call("set_call_sheet_calls", { shoot_day_id: "d1", crew_calls: { pe1: { call: "06:45:00.0" } } });
    await call("update_daily_progress", { shoot_day_id: "d1", actuals: { notes: "Fog" }, shot_statuses: { h2: "Carried" } });
    await call("add_lookbook_note", { board_id: "b1", text: "warm light", x: 10, y: 20 });
    const text = (value) => JSON.stringify(value);
    assert.ok(text(await call("list_lookbook_boards", {})).includes("warm light"));

    assert.ok(text(await call("list_scenes", {})).includes("Lamp"));
    assert.ok(text(await call("list_shots", { scene_id: "s2" })).includes("2B"));
    assert.ok(text(await call("get_call_sheet", { shoot_day_id: "d2" })).includes("Dolly"));
    const board = await call("get_stripboard", {});
    const [alternateId] = board.alternates.at(-1);
    assert.deepEqual(drafted, { events: [{ AlternateStripboardChanged: { id: alternateId } }] });
    assert.ok(text(await call("list_people", {})).includes("Bo"));
    assert.ok(text(await call("list_locations", {})).includes("Harbour"));
    assert.ok(text(await call("list_purchase_orders_and_actuals", {})).includes("Rent"));
    assert.ok(text(await call("get_call_sheet", { shoot_day_id: "d1" })).includes("06:45:00.0"));
    assert.ok(text(await call("get_daily_progress", { shoot_day_id: "d1" })).includes("Fog"));

    const reader = new Client({ name: "kelvo-sdk-http-test", version: "1.0.0" });
    await reader.connect(new StdioClientTransport({ command: kelvo, args: ["--mcp-stdio", bundle, "read-only"] }));
    try {
      const stored = await reader.callTool({ name: "get_stripboard", arguments: {} });
      assert.equal(stored.structuredContent.alternates.at(-1)[0], alternateId);
      const daily = await reader.callTool({ name: "get_daily_progress", arguments: { shoot_day_id: "d1" } });
      assert.ok(JSON.stringify(daily.structuredContent).includes("Fog"));
    } finally {
      await reader.close();
    }
  } finally {
    await client.close();
  }
});
