// `kelvo --mcp-stdio` driven over standard input and output by the official
// TypeScript SDK client: a client nobody here wrote.
// KELVO_EXECUTABLE names the program, KELVO_MCP_FIXTURE the program that
// writes the test production.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const kelvo = process.env.KELVO_EXECUTABLE;
const fixture = process.env.KELVO_MCP_FIXTURE;
const folder = mkdtempSync(path.join(tmpdir(), "kelvo-mcp-sdk-"));
const bundle = path.join(folder, "film");
let client;

const readTools = [
  "get_budget_summary", "get_call_sheet", "get_call_sheet_warnings", "get_daily_progress",
  "get_dood", "get_overhead_power_summary", "get_project_summary", "get_scene_script",
  "get_stripboard", "list_budget_lines", "list_gear", "list_locations", "list_lookbook_boards",
  "list_people", "list_purchase_orders_and_actuals", "list_scenes", "list_shots",
];
const dialect = "https://json-schema.org/draft/2020-12/schema";
const optionalText = (key) => ({
  $schema: dialect, type: "object", additionalProperties: false,
  properties: { [key]: { type: ["string", "null"] } },
});
const requiredText = (key) => ({
  $schema: dialect, type: "object", additionalProperties: false,
  properties: { [key]: { type: "string" } }, required: [key],
});
const noInput = { type: "object", properties: {} };
const schemas = {
  get_scene_script: requiredText("scene_id"),
  list_shots: optionalText("scene_id"),
  get_overhead_power_summary: optionalText("overhead_id"),
  get_call_sheet_warnings: optionalText("shoot_day_id"),
  list_gear: optionalText("shoot_day_id"),
  get_call_sheet: requiredText("shoot_day_id"),
  get_daily_progress: requiredText("shoot_day_id"),
};
const argumentsOf = {
  get_scene_script: { scene_id: "s1" },
  get_call_sheet: { shoot_day_id: "d1" },
  get_daily_progress: { shoot_day_id: "d1" },
};

before(async () => {
  execFileSync(fixture, [bundle]);
  client = new Client({ name: "kelvo-sdk-test", version: "1.0.0" });
  await client.connect(new StdioClientTransport({ command: kelvo, args: ["--mcp-stdio", bundle, "read-only"] }));
});

after(async () => {
  await client?.close();
  rmSync(folder, { recursive: true, force: true });
});

test("initialize names the server and announces tools only", () => {
  assert.deepEqual(client.getServerVersion(), { name: "kelvo-local", version: "0.1.0", title: "Kelvo" });
  assert.deepEqual(client.getServerCapabilities(), { tools: {} });
});

test("a read-only server lists the read tools with their schemas and hints", async () => {
  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((tool) => tool.name), readTools);
  for (const tool of tools) {
    assert.deepEqual(tool.inputSchema, schemas[tool.name] ?? noInput, tool.name);
    assert.deepEqual(tool.annotations, { readOnlyHint: true, openWorldHint: false }, tool.name);
    assert.equal(typeof tool.description, "string", tool.name);
  }
});

test("every read tool answers the same JSON as structured content and as text", async () => {
  for (const name of readTools) {
    const result = await client.callTool({ name, arguments: argumentsOf[name] ?? {} });
    assert.equal(result.isError, false, name);
    assert.equal(result.content.length, 1, name);
    assert.deepEqual(JSON.parse(result.content[0].text), result.structuredContent, name);
  }
});

test("read results carry the production's values", async () => {
  const summary = await client.callTool({ name: "get_project_summary", arguments: {} });
  assert.deepEqual(summary.structuredContent, {
    active_revision_id: null, id: "p1", production_company: "", region: "US",
    scene_count: 2, shoot_day_count: 2, shot_count: 2, title: "Harbour Lights",
  });
  const sheet = await client.callTool({ name: "get_call_sheet", arguments: { shoot_day_id: "d1" } });
  assert.equal(sheet.structuredContent.call_sheet.id, "c2");
  const shots = await client.callTool({ name: "list_shots", arguments: { scene_id: "s2" } });
  assert.deepEqual(shots.structuredContent.shots.map((shot) => shot.id), ["h2"]);
  const strips = await client.callTool({ name: "get_stripboard", arguments: {} });
  assert.deepEqual(strips.structuredContent.strips.map(([id]) => id), ["st1", "st0"]);
});

test("refused calls are JSON-RPC errors with the server's messages", async () => {
  const cases = [
    [{ name: "tag_scene_elements", arguments: {} }, "tool not found"],
    [{ name: "get_scene_script", arguments: {} },
      "failed to deserialize parameters: missing field `scene_id`"],
    [{ name: "list_shots", arguments: { scene: "s1" } },
      "failed to deserialize parameters: unknown field `scene`, expected `scene_id`"],
    [{ name: "get_scene_script", arguments: { scene_id: "S1" } }, "Unknown scene ID."],
  ];
  for (const [call, message] of cases) {
    await assert.rejects(client.callTool(call), (error) => {
      assert.equal(error.code, -32602, call.name);
      assert.ok(error.message.endsWith(message), `${call.name}: ${error.message}`);
      return true;
    });
  }
});

test("an edit server commits write tools that the read tools then show", async () => {
  const editBundle = path.join(folder, "edit-film");
  execFileSync(fixture, [editBundle]);
  const editor = new Client({ name: "kelvo-sdk-test", version: "1.0.0" });
  await editor.connect(new StdioClientTransport({ command: kelvo, args: ["--mcp-stdio", editBundle, "edit"] }));
  try {
    const { tools } = await editor.listTools();
    for (const name of ["tag_scene_elements", "upsert_person", "upsert_location", "upsert_budget_line",
      "record_purchase_order"]) {
      const tool = tools.find((listed) => listed.name === name);
      assert.deepEqual(tool?.annotations,
        { readOnlyHint: false, destructiveHint: true, openWorldHint: false }, name);
    }

    const tagged = await editor.callTool({
      name: "tag_scene_elements",
      arguments: { scene_id: "s1", elements: [{ category: "Cast", name: "Ann", quantity: 1 }] },
    });
    assert.equal(tagged.isError, false);
    assert.deepEqual(tagged.structuredContent.events.at(-1), { BreakdownChanged: { scene_id: "s1" } });
    const scenes = await editor.callTool({ name: "list_scenes", arguments: {} });
    assert.ok(JSON.stringify(scenes.structuredContent).includes("Ann"));

    const person = await editor.callTool({
      name: "upsert_person", arguments: { id: "pe2", changes: { name: "Bo", dept: "Grip" } },
    });
    assert.deepEqual(person.structuredContent, { events: [{ PersonChanged: { id: "pe2" } }] });
    const people = await editor.callTool({ name: "list_people", arguments: {} });
    assert.ok(JSON.stringify(people.structuredContent).includes("Bo"));

    const cases = [
      [{ name: "upsert_person", arguments: { id: "pe2", changes: { rate_cents: 2 ** 53 } } },
        "The rate exceeds the supported JavaScript integer range."],
      [{ name: "upsert_person", arguments: { id: "pe2", changes: { is_global_saved: true } } },
        "Invalid command: The update contains an unsupported field."],
      [{ name: "tag_scene_elements", arguments: { scene_id: "s9", elements: [] } },
        "Scene s9 could not be found."],
    ];
    for (const [call, text] of cases) {
      const refused = await editor.callTool(call);
      assert.deepEqual(refused, { content: [{ type: "text", text }], isError: true }, call.name);
    }
  } finally {
    await editor.close();
  }
});

// The exit status and standard error of the MCP mode given `input` on its
// standard input, which is then closed.
function runHost(input) {
  return new Promise((resolve) => {
    const child = spawn(kelvo, ["--mcp-stdio", bundle, "read-only"], { stdio: ["pipe", "pipe", "pipe"] });
    let stderr = "";
    child.stderr.on("data", (chunk) => { stderr += chunk; });
    child.stdout.resume();
    child.on("close", (status) => resolve({ status, stderr }));
    child.stdin.end(input);
  });
}

test("closing standard input after the handshake exits 0, before it exits 1", async () => {
  const initialize = JSON.stringify({
    jsonrpc: "2.0", id: 1, method: "initialize",
    params: { protocolVersion: "2025-06-18", capabilities: {}, clientInfo: { name: "t", version: "1" } },
  });
  assert.deepEqual(await runHost(initialize + "\n"), { status: 0, stderr: "" });
  assert.deepEqual(await runHost(""), {
    status: 1, stderr: "The MCP client closed the connection before initializing.\n",
  });
});
