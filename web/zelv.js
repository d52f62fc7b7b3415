// Zelv for lobby pages: find ZelvListener on the player's computer and ask it to join a
// netplay game. No dependencies; load it with <script type="module"> or through a bundler.
//
//   import { detect, join } from './zelv.js';
//   if ((await detect()).state === 'running') await join({ host, core, game });
//   // or, for a room of RetroArch's lobby list:
//   await join(roomJoin(room, { nickname }));

export const LISTENER = 'http://127.0.0.1:8080';

// The join keys, in the order the URL carries them.
const KEYS = ['host', 'port', 'core', 'game', 'crc', 'relay', 'session', 'password', 'nickname'];

// Chromium gates requests to 127.0.0.1 by "loopback-network" since version 145, and by
// "local-network-access" in 142 to 144; other browsers know neither.
const PERMISSION_NAMES = ['loopback-network', 'local-network-access'];

async function permissionStatus() {
  if (!globalThis.navigator?.permissions?.query) return null;
  for (const name of PERMISSION_NAMES) {
    try {
      return await navigator.permissions.query({ name });
    } catch {
      // This browser does not know that name; try the next.
    }
  }
  return null;
}

async function permission() {
  return (await permissionStatus())?.state ?? 'unsupported';
}

// Calls onChange with the new permission each time the player answers the browser's
// prompt or changes the site settings; resolves to the permission now.
export async function watchPermission(onChange) {
  const status = await permissionStatus();
  status?.addEventListener('change', () => onChange(status.state));
  return status?.state ?? 'unsupported';
}

// One plain GET: no custom headers and no credentials, so the browser sends no preflight.
// The timer covers the body too. A request cut by the timer is never sent later: Chromium
// drops it even when the player allows access afterwards.
async function ask(path, timeoutMs) {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  try {
    const reply = await fetch(LISTENER + path, {
      cache: 'no-store', signal: controller.signal, targetAddressSpace: 'loopback',
    });
    return { status: reply.status, text: await reply.text() };
  } catch {
    return { status: 0, text: '', timedOut: controller.signal.aborted };
  } finally {
    clearTimeout(timer);
  }
}

// A blocked request and a stopped listener fail alike, so the permission decides. While
// Chromium asks the player, it holds the request until the answer: a request that times
// out under an open question is blocked too. Nothing listening fails at once.
async function afterFailure(timedOut) {
  const now = await permission();
  const blocked = now === 'denied' || (timedOut && now === 'prompt');
  return { state: blocked ? 'blocked' : 'not-running', permission: now };
}

export async function detect({ timeoutMs = 1500 } = {}) {
  const reply = await ask('/ping', timeoutMs);
  if (reply.status === 0) return afterFailure(reply.timedOut);
  const running = reply.status === 200 && reply.text === 'pong';
  return { state: running ? 'running' : 'not-running', permission: await permission() };
}

export function joinUrl(params) {
  const values = params ?? {};
  for (const key of Object.keys(values)) {
    if (!KEYS.includes(key)) throw new TypeError(`zelv: unknown join key "${key}"`);
  }
  const given = (key) => values[key] !== undefined && values[key] !== null && String(values[key]) !== '';
  if (!given('game')) throw new TypeError('zelv: a join needs a game');
  // The launcher percent-decodes each value and reads '+' as a blank: encode every value.
  const pairs = KEYS.filter(given).map((key) => key + '=' + encodeURIComponent(values[key]));
  return LISTENER + '/join?' + pairs.join('&');
}

// RetroArch's lobby announces relayed rooms with host_method 3; its own client then
// connects to the relay, as "mitm_ip|mitm_port|mitm_session", and never to ip and port.
const HOST_METHOD_RELAY = 3;

function roomError(name, value) {
  return new TypeError(`zelv: room field "${name}" is ${value === undefined ? 'missing' : 'not usable: ' + JSON.stringify(value)}`);
}

// A field that must hold text; optional ones may be absent, null or empty.
function roomText(fields, name, required) {
  const value = fields[name];
  if (typeof value === 'string' && value !== '') return value;
  if (!required && (value === undefined || value === null || value === '')) return undefined;
  throw roomError(name, value);
}

// The lobby sends ports as numbers; a site's own copy of the list may hold them as text.
function roomPort(fields, name) {
  const value = fields[name];
  const port = typeof value === 'string' && /^[0-9]{1,5}$/.test(value) ? Number(value) : value;
  if (Number.isInteger(port) && port >= 1 && port <= 65535) return port;
  throw roomError(name, value);
}

// RetroArch announces the CRC as 8 hex digits, 00000000 when it has none (subsystem and
// media content). Anything else is refused here, as the launcher would refuse it.
function roomCrc(fields) {
  const value = fields.game_crc;
  if (value === undefined || value === null || value === '' || value === '00000000') return undefined;
  if (typeof value === 'string' && /^[0-9a-fA-F]{8}$/.test(value)) return value.toUpperCase();
  throw roomError('game_crc', value);
}

// The join for a room of RetroArch's lobby list, as the lobby sends it ({ fields: {...} })
// or its fields alone.
export function roomJoin(room, options = {}) {
  const fields = room?.fields ?? room;
  if (typeof fields !== 'object' || fields === null || Array.isArray(fields)) {
    throw new TypeError('zelv: a room is an object with the lobby\'s fields');
  }
  for (const key of Object.keys(options ?? {})) {
    if (key !== 'nickname' && key !== 'password') throw new TypeError(`zelv: unknown roomJoin option "${key}"`);
  }
  const relayed = fields.host_method === HOST_METHOD_RELAY || fields.host_method === String(HOST_METHOD_RELAY);
  const params = relayed
    ? { port: roomPort(fields, 'mitm_port') }
    : { host: roomText(fields, 'ip', true), port: roomPort(fields, 'port') };
  params.core = roomText(fields, 'core_name', false);
  params.game = roomText(fields, 'game_name', true);
  params.crc = roomCrc(fields);
  if (relayed) {
    params.relay = roomText(fields, 'mitm_ip', true);
    params.session = roomText(fields, 'mitm_session', true);
  }
  params.password = options?.password;
  params.nickname = options?.nickname;
  for (const key of Object.keys(params)) {
    if (params[key] === undefined || params[key] === null || params[key] === '') delete params[key];
  }
  return params;
}

// "Launcher started." means kovrin.exe was started; whether it found the core and the game
// and started RetroArch is only in the player's log.
export async function join(params, { timeoutMs = 5000 } = {}) {
  const url = joinUrl(params);
  const reply = await ask(url.slice(LISTENER.length), timeoutMs);
  if (reply.status === 0) return { ok: false, status: 0, text: '', ...(await afterFailure(reply.timedOut)) };
  return {
    ok: reply.status === 200 && reply.text === 'Launcher started.',
    status: reply.status,
    text: reply.text,
    state: 'running',
    permission: await permission(),
  };
}
