// A player's click in a real browser: the example lobby page and web/zelv.js, served as a
// public site, against the real listener under Wine; the stand-in RetroArch records what
// it was started with. Without the player's permission the page says that the browser
// blocks it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  BUILD_DIR, EXAMPLES_DIR, PAGE_TEXT, joinThroughPage, launchChromium, logLines, makeJoinFolder,
  newTab, pageStatus, serveFolder, standinRecords, startListener, waitFor, waitForStandinRecords,
} from './support.mjs';

const PAGE_PORT = 8000;
const ORIGIN = `http://127.0.0.1:${PAGE_PORT}`;
const LOBBY = `${ORIGIN}/lobby.html`;
let folder, listener, server, browser;

const win = (p) => 'Z:' + p.replaceAll('/', '\\');

// The lobby page in a fresh tab whose site the player has answered for (granted or denied).
async function openLobby(permission) {
  const page = await newTab(browser, ORIGIN, permission);
  await page.goto(LOBBY);
  return page;
}

// Calls one of zelv.js's functions in the page; a throw comes back as { error }.
const kit = (page, fn, ...args) => page.evaluate(async ([fn, args]) => {
  try {
    return await (await import('/web/zelv.js'))[fn](...args);
  } catch (error) {
    return { error: `${error.name}: ${error.message}` };
  }
}, [fn, args]);

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'zelv-browser-'));
  makeJoinFolder(folder);
  listener = await startListener(folder);
  server = await serveFolder(EXAMPLES_DIR, PAGE_PORT);
  browser = await launchChromium({ publicPort: PAGE_PORT });
});

after(async () => {
  await browser?.close();
  server?.close();
  await listener?.stop();
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

test('the lobby page detects the listener and a click starts RetroArch', async () => {
  const page = await newTab(browser, ORIGIN, 'granted');
  await page.clock.install();
  const seen = await joinThroughPage(page, LOBBY, {
    host: '192.0.2.7', port: '55435', core: 'examplecore', game: 'Puzzle Game.gb',
    nickname: 'Zoë & Max', password: 'pa ss',
  });
  assert.equal(seen.status, PAGE_TEXT.running);
  assert.equal(seen.answer, PAGE_TEXT.started);

  const records = await waitForStandinRecords(folder);
  assert.ok(records, 'RetroArch was not started; log:\n' + logLines(folder).join('\n'));
  assert.equal(records.length, 1);
  assert.deepEqual(records[0].argv, [
    win(folder) + '\\RA\\retroarch.exe', '--connect', '192.0.2.7', '--port', '55435',
    '--nick', 'Zoë & Max', '--appendconfig', win(folder) + '\\netplay-pass.cfg',
    '--libretro', win(folder) + '\\cores\\examplecore_libretro.dll', win(folder) + '\\games\\gb\\Puzzle Game.gb',
  ]);
  assert.equal(fs.readFileSync(path.join(folder, 'netplay-pass.cfg'), 'latin1'), 'netplay_password = "pa ss"\r\n');

  // The page percent-encodes every field, and the request line shows exactly that.
  const log = logLines(folder);
  assert.ok(log.some((l) => l.endsWith('] Request: GET /join?host=192.0.2.7&port=55435&core=examplecore'
    + '&game=Puzzle%20Game.gb&password=pa%20ss&nickname=Zo%C3%AB%20%26%20Max HTTP/1.1')), log.join('\n'));
  // A simple GET needs no preflight, so the click started exactly one launcher.
  assert.equal(log.filter((l) => l.endsWith('] Launcher started')).length, 1);

  // An hour with the tab open adds no line to the player's log: the page asked at load and
  // before the join, and never on a timer.
  await page.clock.runFor('01:00:00');
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.equal(logLines(folder).filter((l) => l.endsWith('] Request: GET /ping HTTP/1.1')).length, 2);
});

test('a join whose RetroArch is missing is still "Launcher started."; the failure is in the log', async () => {
  const page = await newTab(browser, ORIGIN, 'granted');
  fs.renameSync(path.join(folder, 'RA'), path.join(folder, 'RA-away'));
  try {
    const seen = await joinThroughPage(page, `${LOBBY}?game=Puzzle%20Game.gb`, {});
    // The launcher itself starts; its failure to start RetroArch shows only in the log.
    assert.equal(seen.answer, PAGE_TEXT.started);
    const failed = await waitFor(() => logLines(folder).find((l) => l.includes('Failed to launch RetroArch: GetLastError=')));
    assert.ok(failed, logLines(folder).join('\n'));
  } finally {
    fs.renameSync(path.join(folder, 'RA-away'), path.join(folder, 'RA'));
  }
});

test('"Copy join link" gives this page with the form in its query, without the password', async () => {
  const page = await openLobby('granted');
  const fields = { host: '192.0.2.7', game: 'A&B=C+D#E%F.gb', nickname: 'Zoë 😀', password: 'secret' };
  for (const [name, value] of Object.entries(fields)) await page.fill('#' + name, value);
  await page.click('#copy-link');
  const link = await page.inputValue('#link-text');
  assert.equal(link, `${LOBBY}?host=192.0.2.7&game=A%26B%3DC%2BD%23E%25F.gb&nickname=Zo%C3%AB%20%F0%9F%98%80`);
  // Opened, the link fills the form again.
  await page.goto(link);
  for (const [name, value] of Object.entries({ ...fields, password: '' })) assert.equal(await page.inputValue('#' + name), value);
});

test('the room list shows every room value as text, and a room\'s Join sends its join', async () => {
  const page = await newTab(browser, ORIGIN, 'granted');
  const hostile = '<img src=x onerror="window.pwned=1">';
  await page.route('**/rooms.json', (route) => route.fulfill({ json: [
    { fields: { game_name: hostile, username: '<b>x</b>', core_name: 'examplecore', ip: '192.0.2.7', port: 55435, game_crc: 'ee33042d' } },
    { fields: { game_name: 'Puzzle Game', ip: '192.0.2.7', port: 'x' } },
  ] }));
  await page.goto(LOBBY);
  await pageStatus(page, 'running');
  await page.waitForSelector('#rooms li >> nth=1');
  assert.deepEqual(await page.locator('#rooms .game').allTextContents(), [hostile, 'Puzzle Game']);
  assert.equal(await page.locator('#rooms img, #rooms b').count(), 0);
  assert.match(await page.textContent('#rooms li >> nth=1'), /Cannot be joined: zelv: room field "port"/);
  assert.equal(await page.isDisabled('#rooms li >> nth=1 >> button'), true);

  await page.fill('#nickname', 'Zoë');
  await page.click('#rooms li >> nth=0 >> button');
  await page.waitForSelector('#answer[data-state="ok"]', { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  const sent = '] Request: GET /join?host=192.0.2.7&port=55435&core=examplecore'
    + '&game=%3Cimg%20src%3Dx%20onerror%3D%22window.pwned%3D1%22%3E&crc=EE33042D&nickname=Zo%C3%AB HTTP/1.1';
  assert.ok(await waitFor(() => logLines(folder).some((l) => l.endsWith(sent))), logLines(folder).join('\n'));

  // The example's own list: each room listed, and the relay room joins through its relay.
  await page.unroute('**/rooms.json');
  await page.reload();
  const rooms = JSON.parse(fs.readFileSync(path.join(EXAMPLES_DIR, 'rooms.json'), 'utf8'));
  await page.waitForSelector(`#rooms li >> nth=${rooms.length - 1}`);
  assert.deepEqual(await page.locator('#rooms .game').allTextContents(), rooms.map((room) => room.fields.game_name));
  await pageStatus(page, 'running');
  await page.fill('#nickname', 'Zoë');
  await page.click('#rooms li:has-text("through a relay") >> button');
  await page.waitForSelector('#answer[data-state="ok"]', { timeout: 10000 });
  const relayed = '] Request: GET /join?port=55435&core=mGBA&game=Advance%20Wars%20(USA)&crc=5AD0E571'
    + '&relay=198.51.100.7&session=q3K9%2BvJ0s%2FbWx9aR&nickname=Zo%C3%AB HTTP/1.1';
  assert.ok(await waitFor(() => logLines(folder).some((l) => l.endsWith(relayed))), logLines(folder).join('\n'));
});

const J = 'http://127.0.0.1:8080/join?';
const HOST = { host: '192.0.2.7' };

test('joinUrl writes the exact URL, and RetroArch receives each value whole', async () => {
  const page = await openLobby('granted');
  for (const row of [
    { params: { ...HOST, game: 'Puzzle Game.gb', nickname: 'two  blanks ' },
      url: J + 'host=192.0.2.7&game=Puzzle%20Game.gb&nickname=two%20%20blanks%20' },
    { params: { ...HOST, game: 'A&B=C+D#E%F.gb', nickname: 'a&b=c+d#e%f' },
      url: J + 'host=192.0.2.7&game=A%26B%3DC%2BD%23E%25F.gb&nickname=a%26b%3Dc%2Bd%23e%25f' },
    { params: { ...HOST, game: 'Zoë ポケ.gb', nickname: 'Zoë 😀' },
      url: J + 'host=192.0.2.7&game=Zo%C3%AB%20%E3%83%9D%E3%82%B1.gb&nickname=Zo%C3%AB%20%F0%9F%98%80' },
    { params: { ...HOST, game: "It's (1).gb", nickname: 'say "hi" back\\' },
      url: J + "host=192.0.2.7&game=It's%20(1).gb&nickname=say%20%22hi%22%20back%5C" },
    // Every key, given out of order; empty and null values are left out.
    { params: { nickname: 'N', password: 'p+w', session: 's1', relay: 'r.example', crc: 'EE33042D', game: 'g.gb', core: '', port: 55435, host: null },
      url: J + 'port=55435&game=g.gb&crc=EE33042D&relay=r.example&session=s1&password=p%2Bw&nickname=N', urlOnly: true },
    // A lobby room, in the lobby's wrapper or bare, through roomJoin: a direct room joins
    // ip and port, a relay room (host_method 3) its relay; a CRC of 0 is left out.
    { room: { fields: { ip: '203.0.113.5', port: 55435, game_name: 'Tetris (World)', game_crc: 'ee33042d', core_name: 'Beetle PSX HW', host_method: 2, has_password: true } },
      options: { nickname: 'Zoë' },
      url: J + 'host=203.0.113.5&port=55435&core=Beetle%20PSX%20HW&game=Tetris%20(World)&crc=EE33042D&nickname=Zo%C3%AB' },
    { room: { ip: '203.0.113.23', port: 55435, host_method: 3, mitm_ip: '198.51.100.7', mitm_port: 55436, mitm_session: 'q3K9+vJ0s/bWx9aR', game_name: 'g', game_crc: '00000000', core_name: '' },
      url: J + 'port=55436&game=g&relay=198.51.100.7&session=q3K9%2BvJ0s%2FbWx9aR' },
    { room: { ip: '203.0.113.5', port: '55435', game_name: 'g' }, url: J + 'host=203.0.113.5&port=55435&game=g' },
    { room: { ip: '203.0.113.5', port: 55435, game_name: 'g', game_crc: '0xEE3304' }, error: /^TypeError: .*"game_crc".*0xEE3304/ },
    { room: { ip: '203.0.113.5', port: 55435, game_name: 'g', game_crc: 3995272237 }, error: /^TypeError: .*"game_crc"/ },
    { room: { ip: '203.0.113.5', port: 65536, game_name: 'g' }, error: /^TypeError: .*"port"/ },
    { room: { fields: { ip: '203.0.113.5', port: 55435 } }, error: /^TypeError: .*"game_name" is missing/ },
    { room: { host_method: 3, ip: '203.0.113.5', port: 55435, mitm_ip: '198.51.100.7', mitm_port: 55435, game_name: 'g' }, error: /^TypeError: .*"mitm_session" is missing/ },
    { room: { ip: '203.0.113.5', port: 55435, game_name: 'g' }, options: { nick: 'N' }, error: /^TypeError: .*"nick"/ },
    { room: null, error: /^TypeError: zelv: a room/ },
    { params: { game: 'g.gb', hots: 'h' }, error: /^TypeError: .*"hots"/ },
    { params: { host: 'h' }, error: /^TypeError: .*game/ },
    { params: { game: '' }, error: /^TypeError: .*game/ },
  ]) {
    const what = JSON.stringify(row.params ?? row.room);
    const params = row.params ?? await kit(page, 'roomJoin', row.room, row.options);
    const url = params.error ? params : await kit(page, 'joinUrl', params);
    if (row.error) {
      assert.match(url.error ?? 'no error', row.error, what);
      continue;
    }
    assert.equal(url, row.url, what);
    if (row.urlOnly || row.room) continue;

    fs.writeFileSync(path.join(folder, 'games/gb', row.params.game), 'rom');
    for (const old of fs.readdirSync(path.join(folder, 'RA')).filter((n) => n.startsWith('standin-'))) {
      fs.rmSync(path.join(folder, 'RA', old));
    }
    assert.deepEqual(await kit(page, 'join', row.params),
      { ok: true, status: 200, text: 'Launcher started.', state: 'running', permission: 'granted' }, what);
    const records = await waitForStandinRecords(folder);
    assert.ok(records, `${what}: RetroArch was not started; log:\n` + logLines(folder).join('\n'));
    assert.deepEqual(records[0].argv, [
      win(folder) + '\\RA\\retroarch.exe', '--connect', '192.0.2.7', '--port', '55435',
      '--nick', row.params.nickname, win(folder) + '\\games\\gb\\' + row.params.game,
    ], what);
  }
});

// A page of any site: what it can make the browser send to /join without a script's fetch.
const ANY_PAGE = `${ORIGIN}/any-page.html`;
const QUESTION = 'Join this netplay game?';
const sends = {
  navigation: async (page, url) => {
    await page.evaluate((url) => { location.href = url; }, url);
    await page.waitForURL(url);
    return page;
  },
  'window.open': async (page, url) => {
    const [popup] = await Promise.all([page.waitForEvent('popup'), page.evaluate((url) => { window.open(url); }, url)]);
    await popup.waitForLoadState();
    return popup;
  },
  form: async (page, url) => {
    await page.evaluate((url) => {
      const form = Object.assign(document.createElement('form'), { method: 'get', action: url.split('?')[0] });
      form.append(Object.assign(document.createElement('input'), { name: 'game', value: new URL(url).searchParams.get('game') }));
      document.body.append(form);
      form.submit();
    }, url);
    await page.waitForURL(url);
    return page;
  },
  '<img>': (page, url) => page.evaluate((url) => new Promise((resolve) => {
    Object.assign(new Image(), { onload: resolve, onerror: resolve, src: url });
  }), url),
  '<iframe>': (page, url) => page.evaluate((url) => new Promise((resolve) => {
    document.body.append(Object.assign(document.createElement('iframe'), { onload: resolve, src: url }));
  }), url),
  'fetch no-cors': (page, url) => page.evaluate((url) => fetch(url, { mode: 'no-cors' }).then(() => 'sent', () => 'failed'), url),
  fetch: (page, url) => page.evaluate((url) => fetch(url).then(() => 'sent', () => 'failed'), url),
};

async function openAnyPage(permission) {
  const page = await newTab(browser, ORIGIN, permission);
  await page.route(ANY_PAGE, (route) => route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>Any page</title>' }));
  await page.goto(ANY_PAGE);
  return page;
}

// The listener's line about a request after its "Request: GET TARGET HTTP/1.1", or why none.
function listenerSaw(target) {
  const log = logLines(folder).map((l) => l.slice(l.indexOf('] ') + 2));
  const at = log.indexOf(`Request: GET ${target} HTTP/1.1`);
  return at < 0 ? 'not sent (the browser blocked it)' : log[at + 1] ?? '';
}

test('navigations, frames and loads of any page to /join start no launcher; a navigation asks the player', async () => {
  const seen = [];
  for (const permission of ['denied', 'prompt', 'granted']) {
    for (const [kind, send] of Object.entries(sends)) {
      const page = await openAnyPage(permission);
      const target = `/join?game=${encodeURIComponent(kind)}-${permission}`;
      const shown = await send(page, 'http://127.0.0.1:8080' + target);
      const question = typeof shown?.textContent === 'function' ? await shown.textContent('h1') : null;
      await waitFor(() => listenerSaw(target) !== '', 2000);
      const saw = listenerSaw(target);
      seen.push(`| ${kind} | ${permission} | ${saw} |`);
      const calls = logLines(folder).filter((l) => l.endsWith(`Calling launcher with URI: zelv://join?${target.slice(6)}`));
      if (kind === 'fetch' && permission === 'granted') {
        assert.equal(calls.length, 1, 'a page\'s fetch joins at once');
      } else {
        assert.equal(calls.length, 0, `${kind}, permission ${permission}: ${saw}`);
      }
      if (['navigation', 'window.open', 'form'].includes(kind)) {
        assert.equal(question, QUESTION, `${kind}, permission ${permission}`);
        // The page that opened a window at the join keeps no hold on the question page.
        if (kind === 'window.open') assert.equal(await shown.evaluate(() => window.opener), null);
        assert.match(saw, /^Join needs the player's consent: the browser opened it as a page .*Sec-Fetch-Mode: navigate, Sec-Fetch-Dest: document\)$/);
      }
      if (kind === '<img>' && !saw.startsWith('not sent')) assert.match(saw, /^Join refused: /);
      // Asked in a frame, the question page is not shown there: it may not be framed.
      if (kind === '<iframe>') assert.equal(await page.frameLocator('iframe').locator(`h1:text-is("${QUESTION}")`).count(), 0);
      await page.context().close();
    }
  }
  console.log(`Chromium ${browser.version()}, what each request to /join got:\n${seen.join('\n')}`);
});

test('the question page: Join starts exactly one launcher with the query, after a second; Cancel starts none', async () => {
  const query = 'host=192.0.2.7&core=examplecore&game=Puzzle%20Game.gb&password=pa%20ss&nickname=%3Cb%3EZo%C3%AB%3C%2Fb%3E';
  const page = await openAnyPage('denied');
  const refused = [];
  page.on('console', (message) => { if (message.type() === 'error') refused.push(message.text()); });
  const shown = await sends.navigation(page, `http://127.0.0.1:8080/join?${query}`);
  assert.equal(await shown.textContent('h1'), QUESTION);
  assert.deepEqual(await shown.locator('th').allTextContents(), ['Host', 'Game', 'Core', 'Nickname']);
  assert.deepEqual(await shown.locator('td').allTextContents(), ['192.0.2.7', 'Puzzle Game.gb', 'examplecore', '<b>Zoë</b>']);
  assert.equal(await shown.locator('td b').count(), 0);
  assert.doesNotMatch(await shown.content(), /pa ss/);
  // The page's one style applies (its hash is in the policy), and nothing else was refused.
  assert.equal(await shown.locator('button.join').evaluate((b) => getComputedStyle(b).backgroundColor), 'rgb(31, 111, 192)');
  assert.deepEqual(refused, []);

  const before = standinRecords(folder).length;
  await shown.waitForTimeout(1000);
  await shown.click('button:text-is("Join")');
  await shown.waitForSelector('text=Launcher started.');
  const records = await waitFor(() => { const r = standinRecords(folder); return r.length > before ? r : null; });
  assert.ok(records, 'RetroArch was not started; log:\n' + logLines(folder).join('\n'));
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.equal(standinRecords(folder).length, before + 1);
  const log = logLines(folder);
  assert.equal(log.filter((l) => l.endsWith('] Join confirmed by the player')).length, 1);
  assert.equal(log.filter((l) => l.endsWith(`] Calling launcher with URI: zelv://join?${query}`)).length, 1);

  const again = await sends.navigation(await openAnyPage('prompt'), 'http://127.0.0.1:8080/join?game=Puzzle%20Game.gb&nickname=cancelled');
  await again.waitForTimeout(1000);
  await again.click('button:text-is("Cancel")');
  await again.waitForSelector('text=Nothing was joined.');
  assert.ok(logLines(folder).at(-1).endsWith('] Join cancelled by the player'));
  assert.equal(logLines(folder).filter((l) => l.includes('nickname=cancelled')).length, 1);  // its request line only
  assert.equal(standinRecords(folder).length, before + 1);
});

test('the page and detect() tell a blocked site, a 500 without kovrin.exe, and a stopped listener', async () => {
  const blocked = await openLobby('denied');
  assert.equal(await pageStatus(blocked, 'blocked'), PAGE_TEXT.blocked('denied'));
  assert.deepEqual(await kit(blocked, 'detect'), { state: 'blocked', permission: 'denied' });

  // The listener alone in a folder, without the kovrin.exe it starts from beside itself.
  await listener.stop();
  const lone = path.join(folder, 'lone');
  fs.mkdirSync(lone);
  fs.copyFileSync(path.join(BUILD_DIR, 'bin/ZelvListener.exe'), path.join(lone, 'ZelvListener.exe'));
  listener = await startListener(lone, { exe: path.join(lone, 'ZelvListener.exe') });
  const page = await openLobby('granted');
  assert.deepEqual(await kit(page, 'join', { game: 'Puzzle Game.gb' }),
    { ok: false, status: 500, text: 'Failed to start launcher.', state: 'running', permission: 'granted' });

  await listener.stop();
  listener = null;
  await page.reload();
  assert.equal(await pageStatus(page, 'not-running'), PAGE_TEXT.notRunning);
  assert.deepEqual(await kit(page, 'join', { game: 'Puzzle Game.gb' }),
    { ok: false, status: 0, text: '', state: 'not-running', permission: 'granted' });
});

test('web/package.json carries the version of the programs', () => {
  const cmake = fs.readFileSync(path.join(EXAMPLES_DIR, '../CMakeLists.txt'), 'utf8');
  const pkg = JSON.parse(fs.readFileSync(path.join(EXAMPLES_DIR, '../web/package.json'), 'utf8'));
  assert.equal(pkg.version, cmake.match(/project\(Zelv VERSION (\S+)/)[1]);
});
