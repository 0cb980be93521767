// The live view: previews arrive over the helper's WebSocket; the page's own server passes the
// polls, the monitor query and the clicks on to the helper (the helper sends no CORS headers, so
// a page cannot POST JSON to it directly; a WebSocket needs none).
"use strict";

const params = new URLSearchParams(location.search);
const maxWidth = Number(params.get("maxWidth") || 1280);
const intervalMs = Number(params.get("intervalMs") || 100);
// The stream's start restores the helper's default settings, and a capture begun before the next
// poll re-applies ours may still be stored after it: such a preview's image is wider than asked
// for, and is not shown. The helper raises a width below 320 to 320.
const widest = Number.isFinite(maxWidth) ? Math.max(maxWidth, 320) : Infinity;
// A viewer counts as active for 5 s after a poll; poll well within that.
const KEEP_ACTIVE_MS = 2000;

const screen = document.getElementById("screen");
const show = (id, text) => { document.getElementById(id).textContent = text; };
const setStatus = (state, text) => {
  const status = document.getElementById("status");
  status.dataset.state = state;
  status.textContent = text || state;
};

let desktop = null;        // the virtual screen: the union of the monitors' bounds
let arrivals = [];         // arrival times of the previews of the last two seconds
let latest = null;

async function helperCall(path, record) {
  const reply = await fetch(path, record === undefined ? {} : {
    method: "POST",
    headers: {"Content-Type": "application/json"},
    body: JSON.stringify(record),
  });
  const text = await reply.text();
  if (!reply.ok) throw new Error(`${path}: ${reply.status} ${text}`);
  const value = JSON.parse(text);
  if (value.ok === false && "error" in value) throw new Error(`${path}: ${value.error}`);
  return value;
}

async function readDesktop() {
  const {monitors} = await helperCall("/monitors");
  const left = Math.min(...monitors.map(m => m.bounds.left));
  const top = Math.min(...monitors.map(m => m.bounds.top));
  const right = Math.max(...monitors.map(m => m.bounds.right));
  const bottom = Math.max(...monitors.map(m => m.bounds.bottom));
  desktop = {left, top, width: right - left, height: bottom - top};
}

async function keepActive() {
  try {
    await helperCall("/capture-screen-preview", {maxWidth, intervalMs});
  } catch (error) {
    console.warn(error);
  }
}

function showPreview(preview) {
  latest = preview;
  screen.src = "data:image/jpeg;base64," + preview.base64;
  const now = performance.now();
  arrivals.push(now);
  arrivals = arrivals.filter(t => now - t <= 2000);
  show("sequence", "#" + preview.previewSequence);
  show("size", `${preview.width}\u00d7${preview.height}`);
  const span = arrivals.length > 1 ? (arrivals[arrivals.length - 1] - arrivals[0]) / 1000 : 0;
  show("fps", span > 0 ? ((arrivals.length - 1) / span).toFixed(1) : "0.0");
}

function connect(helperPort) {
  const query = `maxWidth=${maxWidth}&intervalMs=${intervalMs}`;
  const socket = new WebSocket(`ws://127.0.0.1:${helperPort}/preview-stream?${query}`);
  let opened = false;
  let first = true;
  socket.onopen = () => {
    opened = true;
    setStatus("live");
  };
  socket.onmessage = event => {
    // The first preview leaves after the stream's start has reset the settings: set them again.
    if (first) keepActive();
    first = false;
    const preview = JSON.parse(event.data);
    if (preview.encodedWidth <= widest) showPreview(preview);
  };
  socket.onclose = () => {
    // A refused upgrade (a page of another origin, say) closes before it ever opened.
    setStatus(opened ? "closed" : "refused", opened ? "closed" : "refused by the helper");
  };
}

screen.addEventListener("click", async event => {
  if (!desktop || !latest) return;
  const box = screen.getBoundingClientRect();
  const x = desktop.left + Math.floor((event.clientX - box.left) * desktop.width / box.width);
  const y = desktop.top + Math.floor((event.clientY - box.top) * desktop.height / box.height);
  try {
    const reply = await helperCall("/click", {x, y});
    show("last-click", `${reply.button} at ${reply.x},${reply.y}`);
  } catch (error) {
    show("last-click", String(error.message));
  }
});

async function start() {
  const {port} = await (await fetch("/helper.json")).json();
  // Clicks need the desktop's size; the stream is tried regardless, so that a helper refusing
  // this page shows as such.
  readDesktop().catch(error => console.warn(error));
  connect(port);
  setInterval(keepActive, KEEP_ACTIVE_MS);
}

start();
