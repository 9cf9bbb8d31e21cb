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
import Ajv2020 from "ajv/dist/2020.js";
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

// Runs `use` with a client of an edit server on a new copy of the test
// production named `name`.
async function withEditor(name, use) {
  const editBundle = path.join(folder, name);
  execFileSync(fixture, [editBundle]);
  const editor = new Client({ name: "kelvo-sdk-test", version: "1.0.0" });
  await editor.connect(new StdioClientTransport({ command: kelvo, args: ["--mcp-stdio", editBundle, "edit"] }));
  try {
    await use(editor);
  } finally {
    await editor.close();
  }
}

test("an edit server commits write tools that the read tools then show", () => withEditor("edit-film", async (editor) => {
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
}));

// Each write tool's properties in their declared order: the root's (""),
// then those of the definitions named.
const declaredOrder = {
  add_department_note: { "": ["shoot_day_id", "department", "note"] },
  add_lookbook_note: { "": ["board_id", "text", "x", "y", "scene_ids"] },
  create_shots_for_scene: {
    "": ["scene_id", "shots"],
    NewShot: ["code", "framing", "angle", "movement", "lens_mm", "sensor_id", "camera_label", "setup_minutes",
      "shoot_minutes", "notes", "subject", "lens_text"],
  },
  record_purchase_order: { "": ["id", "changes"] },
  set_call_sheet_calls: {
    "": ["shoot_day_id", "cast_calls", "crew_calls", "background_calls"],
    CastCallFields: ["call", "wrap", "pickup", "makeup", "on_set"],
    CrewCallFields: ["call", "wrap"],
  },
  suggest_stripboard_order: { "": ["name", "strips"], Placement: ["strip_id", "day_id"] },
  tag_scene_elements: {
    "": ["scene_id", "elements"],
    ElementTag: ["category", "name", "quantity", "notes", "span"],
    Span: ["block", "start", "end"],
  },
  update_daily_progress: { "": ["shoot_day_id", "actuals", "shot_statuses"] },
  upsert_budget_line: { "": ["id", "changes"] },
  upsert_location: { "": ["id", "changes"] },
  upsert_person: { "": ["id", "changes"] },
};

// Arguments of the edge cases each tool is meant to take (the builders and
// the commands may still refuse some), and a few its schema must refuse.
const accepted = {
  get_scene_script: [{ scene_id: "s1" }],
  list_shots: [{}, { scene_id: "s2" }, { scene_id: null }],
  get_overhead_power_summary: [{}, { overhead_id: "o1" }],
  get_call_sheet_warnings: [{}, { shoot_day_id: "d1" }],
  list_gear: [{}, { shoot_day_id: "d1" }],
  get_call_sheet: [{ shoot_day_id: "d1" }],
  get_daily_progress: [{ shoot_day_id: "d1" }],
  tag_scene_elements: [
    { scene_id: "s1", elements: [{ category: " Cast ", name: "  bob", quantity: 1 }] },
    { scene_id: "S1", elements: [{ category: "cast", name: "Ann", quantity: 0, notes: "", span: null },
      { category: "Props", name: "Lamp", quantity: 2, span: { block: 0, start: 0, end: 4 } }] },
    { scene_id: "s1", elements: [] },
  ],
  create_shots_for_scene: [
    { scene_id: "s1", shots: [{ code: "1A" }, { code: "   ", subject: " " }] },
    { scene_id: "s1", shots: [{ code: "1B", lens_mm: 0.1, sensor_id: null, setup_minutes: 5, shoot_minutes: 10,
      framing: "Wide", angle: "Low", movement: "Dolly", camera_label: "A", notes: "", lens_text: "35mm" }] },
    { scene_id: "s1", shots: [{ code: "1C", lens_mm: null }] },
  ],
  add_department_note: [{ shoot_day_id: "d1", department: " Camera ", note: "Dolly" }],
  suggest_stripboard_order: [
    { name: "Swap", strips: [{ strip_id: "C", day_id: "D1" }, { strip_id: "A", day_id: null }, { strip_id: "B" }] },
    { name: "   ", strips: [] },
  ],
  upsert_person: [
    { id: "pe2", changes: { name: "Ada" } },
    { id: "pe2", changes: { name: "Ada", is_global_saved: true } },
    { id: "pe1", changes: { phone: null, work_days: ["2025-05-01"], rate_cents: "many" } },
    { id: "pe1", changes: { name: null } },
    { id: "pe1", changes: {} },
  ],
  upsert_location: [{ id: "lo1", changes: { name: "Harbour", lat: "north", scout_asset_ids: [] } }],
  upsert_budget_line: [
    { id: "l9", changes: { description: "Lens" } },
    { id: "l9", changes: { account_id: "a1", description: "Lens", rate_cents: 500 } },
    { id: "l1", changes: { quantity_hundredths: 250, fringe_ids: ["f1"], day_breakdown: { d1: 100 } } },
  ],
  record_purchase_order: [{ id: "po1", changes: { line_id: "l1", number: "1", vendor: "Rent", amount_cents: 500 } }],
  set_call_sheet_calls: [
    { shoot_day_id: "d1" },
    { shoot_day_id: "d1", cast_calls: { E1: { call: "06:45:00.0" } } },
    { shoot_day_id: "d1", crew_calls: { P1: null, P2: { call: "07:00" } }, background_calls: {} },
    { shoot_day_id: "d1", cast_calls: { E1: { wrap: null }, "  ": null } },
  ],
  update_daily_progress: [
    { shoot_day_id: "d1" },
    { shoot_day_id: "d1", actuals: { wrap: "2025-05-01 19:00:00.0" } },
    { shoot_day_id: "d1", actuals: { pushed_scene_ids: ["s2"] }, shot_statuses: { h1: "Shot" } },
    { shoot_day_id: "d1", actuals: null, shot_statuses: { h2: "Carried", h1: null } },
  ],
  add_lookbook_note: [
    { board_id: "b1", text: "warm light", x: 10, y: 20.5 },
    { board_id: "b1", text: "warm light", x: -1, y: 0, scene_ids: ["s1", "s2"] },
  ],
};
const refused = {
  list_shots: [{ scene: "s1" }],
  get_scene_script: [{}],
  tag_scene_elements: [{ scene_id: "s1", elements: [{ category: "Cast", name: "Ann" }] }],
  create_shots_for_scene: [{ scene_id: "s1", shots: [{ framing: "Wide" }] }],
  update_daily_progress: [{ shoot_day_id: "d1", shot_statuses: { h1: "shot" } }],
  upsert_person: [{ id: "pe1", changes: { name: "Ada" }, scope: "all" }],
  add_lookbook_note: [{ board_id: "b1", text: "warm", x: "10", y: 20 }],
};

test("every input schema is a 2020-12 schema that takes its tool's arguments, properties in order", () =>
  withEditor("schema-film", async (editor) => {
    const { tools } = await editor.listTools();
    assert.equal(tools.length, 28);
    // Formats such as uint32 are hints for clients, not checks.
    const ajv = new Ajv2020({ validateFormats: false, allowUnionTypes: true });
    for (const tool of tools) {
      const validate = ajv.compile(tool.inputSchema);
      for (const args of accepted[tool.name] ?? [{}]) {
        assert.ok(validate(args), `${tool.name} ${JSON.stringify(args)}: ${ajv.errorsText(validate.errors)}`);
      }
      for (const args of refused[tool.name] ?? []) {
        assert.equal(validate(args), false, `${tool.name} ${JSON.stringify(args)}`);
      }
      for (const [record, names] of Object.entries(declaredOrder[tool.name] ?? {})) {
        const schema = record === "" ? tool.inputSchema : tool.inputSchema.$defs[record];
        assert.deepEqual(Object.keys(schema.properties), names, `${tool.name} ${record}`);
      }
    }
}));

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
