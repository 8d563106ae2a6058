#!/usr/bin/env node
// The web build in headless Chromium on a phone-sized touch screen:
//   1. open the page and wait for level 1;
//   2. play it with touch drags from each plug to its socket, at the points the
//      game's page probe reports (window.socketfall, present with ?probe);
//   3. see the win panel with its stars and best time, press its Next, see level 2;
//   4. reload: level 2 is still current and the coins are kept;
//   5. a screenshot after each step, checked for showing the game;
//   6. a hidden page runs no frames;
//   7. the HUD's calendar button starts the daily puzzle, played and won by
//      touch, whose win panel's Next brings the player's own level back;
//   8. time runs out on a clock sped up in the page, the fail panel's "+20 s"
//      is bought and play goes on;
//   9. storage that refuses writes is said once, in a notice on the screen, and
//      level 1 still plays to its win;
//  10. a second tab of the same save waits with "Play here", which takes the
//      game over once the first tab has stopped, and the stored level and
//      coins never go back;
//  11. a lost WebGL context comes back with the level where it stood, behind
//      the pause card, and plays on;
//  12. a stored balance below zero is set aside, a huge one fits its pill;
//  13. the page is an installable app: its manifest, icons and service worker,
//      and after one visit level 1 starts and plays with the network off;
//  14. a phone held sideways lays the level out across its width.
// With --bench it measures instead: load times (median of 5 fresh visits) and
// frame times of the densest level.
// Usage: node browser_test.js [--bench] [--out DIR] [--site DIR] [--port N]
//                              [--only play,storage,tabs,context,values,offline,sideways]
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');
const { serve } = require('../../scripts/serve-web.js');
const { decodePng, colourStats } = require('./png.js');

const args = process.argv.slice(2);
const opt = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const root = path.resolve(__dirname, '..', '..');
const site = path.resolve(opt('--site', path.join(root, 'build', 'web')));
const out = path.resolve(opt('--out', path.join(root, 'build', 'web-test', 'shots')));
const bench = args.includes('--bench');
const port = Number(opt('--port', process.env.SOCKETFALL_WEB_PORT || 0));

const launchArgs = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                    '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) launchArgs.push('--no-sandbox');
const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

class Failure extends Error {}
const fail = (text) => { throw new Failure(text); };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const started = Date.now();
// A step's heading with the seconds since the test began.
const step = (text) => console.log(`${text} [${((Date.now() - started) / 1000).toFixed(1)} s]`);

// Runs fn(arg) in the page. Not through page.evaluate: that counts as a user
// gesture, and the page's sound must be started by the test's first touch,
// as on a phone, not by the test looking at the page.
const sessions = new WeakMap();
async function inPage(page, fn, arg) {
  if (!sessions.has(page)) sessions.set(page, await page.context().newCDPSession(page));
  const r = await sessions.get(page).send('Runtime.evaluate', {
    expression: `(${fn})(${JSON.stringify(arg)})`, returnByValue: true, awaitPromise: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(`in the page: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
}

// The game's state with every point already in page (CSS) pixels.
async function state(page) {
  return inPage(page, () => {
    if (!window.socketfall) return null;
    const s = window.socketfall.state();
    s.moves = s.moves.map((m) => ({ shape: m.shape, plug: s.toPage(m.plug), socket: s.toPage(m.socket) }));
    for (const k of ['button', 'daily', 'secondChance', 'pause']) s[k] = s[k] && s.toPage(s[k]);
    delete s.toPage;
    return s;
  });
}

async function waitFor(page, what, test, timeoutMs) {
  const until = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < until) {
    last = await state(page);
    if (last && test(last)) return last;
    await sleep(50);
  }
  fail(`timed out waiting for ${what}; last state: ${JSON.stringify(last)}`);
}

// Records, on the page's own clock, when the loading screen went and when the
// first level showed and became playable.
function timingProbe() {
  window.__sfTimes = {};
  const tick = () => {
    const t = window.__sfTimes;
    const loading = document.getElementById('loading');
    if (!t.firstFrame && loading && loading.classList.contains('done')) t.firstFrame = performance.now();
    if (window.socketfall) {
      const s = window.socketfall.state();
      if (!t.levelShown && s.level >= 1) t.levelShown = performance.now();
      if (!t.playable && s.phase === 'playing') t.playable = performance.now();
    }
    if (!t.playable) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// The page's clocks as a test sets them: the calendar on a fixed day (the
// daily puzzle is made from the local date, and the test plays the same one
// every day), and the monotonic clock the game's frames are timed with
// running at a rate the test picks (window.__sfClockRate), so a level's two
// minutes can run out in seconds. The game itself is untouched: each frame
// just sees a longer gap, which it caps as it does for any slow frame.
function clockProbe(day) {
  const realDate = Date.now.bind(Date);
  const shift = day - realDate();
  // The game's calendar date comes from time(), which reads Date.now().
  Date.now = () => realDate() + shift;
  const real = performance.now.bind(performance);
  let base = 0, at = 0, rate = 1;
  performance.now = () => base + (real() - at) * rate;
  window.__sfClockRate = (r) => { const t = real(); base += (t - at) * rate; at = t; rate = r; };
}
// Tuesday 12 January 2027 at noon, local time: a weekday's daily puzzle of
// three stages and twelve plugs, none on a moving stage, with no holding tray
// (every move seats a plug, so the page's list of moves is all a player needs).
const dailyDay = { ms: new Date(2027, 0, 12, 12).getTime(), pill: 'Daily 12 Jan' };

// Keeps what the page asks the phone's vibration motor for (the browser's own
// navigator.vibrate does nothing headless).
function vibrationProbe() {
  window.__sfVibrations = [];
  Object.defineProperty(Navigator.prototype, 'vibrate', {
    configurable: true,
    value: (p) => { window.__sfVibrations.push(Array.isArray(p) ? p : [p]); return true; },
  });
}

// Looks at what a player sees: the game's page, its loading screen gone, and
// a picture with the many colours of a rendered scene (not blank, not an error).
async function shot(page, name) {
  const file = path.join(out, name);
  const png = await page.screenshot({ path: file });
  const page_ = await inPage(page, () => ({
    title: document.title,
    failed: !!document.querySelector('#loading.failed'),
    status: (document.getElementById('status') || {}).textContent,
    loadingGone: !!document.querySelector('#loading.done'),
    canvas: !!document.querySelector('canvas#canvas'),
  }));
  if (page_.title !== 'Socketfall' || !page_.canvas) fail(`${name}: not the game's page (${JSON.stringify(page_)})`);
  if (page_.failed) fail(`${name}: the page shows an error: ${page_.status}`);
  if (!page_.loadingGone) fail(`${name}: the loading screen still covers the game`);
  const stats = colourStats(decodePng(png));
  if (stats.colours < 40 || stats.topShare > 0.5)
    fail(`${name}: the picture does not look like the game (${stats.colours} colours, ` +
         `${Math.round(stats.topShare * 100)}% one colour)`);
  console.log(`  screenshot ${path.relative(root, file)}: ${stats.colours} colours`);
}

async function touch(cdp, type, p) {
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 1 }] : [] });
}

// One finger drag from a plug to its socket, held there until the socket takes it.
async function drag(page, cdp, move, level) {
  const { plug, socket } = move;
  const steps = Math.max(8, Math.ceil(Math.hypot(socket.x - plug.x, socket.y - plug.y) / 30));
  await touch(cdp, 'touchStart', plug);
  await sleep(60);
  for (let i = 1; i <= steps; ++i) {
    const k = i / steps;
    await touch(cdp, 'touchMove', { x: plug.x + (socket.x - plug.x) * k, y: plug.y + (socket.y - plug.y) * k });
    await sleep(25);
  }
  const until = Date.now() + 2500;
  const same = (a, b) => Math.hypot(a.x - b.x, a.y - b.y) < 2;
  while (Date.now() < until) {
    const s = await state(page);
    if (s.phase !== 'playing' || s.level !== level || !s.moves.some((m) => same(m.socket, socket))) break;
    await sleep(50);
  }
  await touch(cdp, 'touchEnd', null);
  await sleep(60);
}

// Plays the level on screen until the game stores it as won ("Level" goes up),
// or until `won` says so.
async function playLevel(page, cdp, level, won = (x) => x.storedLevel >= level) {
  for (let drags = 0; drags < 40; ++drags) {
    const s = await waitFor(page, `a plug to move or the win of level ${level}`,
                            (x) => won(x) || (x.phase === 'playing' && x.level === level && x.moves.length > 0), 15000);
    if (won(s)) return s;
    await drag(page, cdp, s.moves[0], level);
  }
  fail(`40 drags did not win level ${level}`);
}

async function tap(cdp, p) {
  await touch(cdp, 'touchStart', p);
  await sleep(80);
  await touch(cdp, 'touchEnd', null);
}

// The win panel once its earned stars have all popped in: one to three gold
// stars for a timed win, and its line with the win's time and the best.
async function winPanel(page, what) {
  const s = await waitFor(page, `${what}'s win panel with its stars`,
                          (x) => x.phase === 'won' && x.button && x.starsEarned > 0 && x.stars === x.starsEarned, 20000);
  if (s.stars > 3) fail(`${what}'s win panel shows ${s.stars} stars`);
  if (!/^(Time \d+\.\d s +Best \d+\.\d s|New best time: \d+\.\d s!)$/.test(s.timeText))
    fail(`${what}'s win panel does not show the time and the best: "${s.timeText}"`);
  console.log(`  ${what}: ${s.stars} stars, "${s.timeText.replace(/ +/g, ' ')}"`);
  return s;
}

async function launch() {
  try {
    return await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs });
  } catch (e) {
    fail(`cannot start Chromium: ${e.message.split('\n')[0]}`);
  }
}

async function openPage(browser, url, logs) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push(`page error: ${e.message}`));
  await page.addInitScript(timingProbe);
  await page.addInitScript(vibrationProbe);
  await page.addInitScript(clockProbe, dailyDay.ms);
  await page.goto(url);
  return { context, page };
}

async function runTest(browser, url) {
  const logs = [];
  const { context, page } = await openPage(browser, url, logs);
  const cdp = await context.newCDPSession(page);
  try {
    step('1. open the page, wait for level 1');
    let s = await waitFor(page, 'level 1', (x) => x.phase === 'playing' && x.level === 1 && x.moves.length > 0, 60000);
    if (s.storedLevel !== 0 || s.coins !== 0) fail(`a fresh visit starts with a save: ${JSON.stringify(s)}`);
    // Untouched, the page is silent, while the mixer keeps its time (the music keeps its place).
    await sleep(300);
    const untouched = (await state(page)).audio;
    if (!untouched || untouched.state === 'running' || untouched.blocks !== 0 || untouched.silentFrames < 4800)
      fail(`before the first touch the sound should be waiting, the mixer running silently: ${JSON.stringify(untouched)}`);
    await shot(page, '1-level-1.png');

    step('2. play level 1 with touch drags');
    s = await playLevel(page, cdp, 1);
    console.log(`  won, stored level ${s.storedLevel}`);
    await shot(page, '2-level-1-won.png');

    // Sound: the page's audio started with the first touch and the mixer's music and clicks reached it.
    const heard = (await state(page)).audio;
    if (!heard || heard.state !== 'running' || heard.blocks < 10 || heard.peak < 0.01)
      fail(`no sound reached the page's audio output: ${JSON.stringify(heard)}`);
    await sleep(300);
    const later = (await state(page)).audio;
    if (later.silentFrames !== heard.silentFrames || later.blocks <= heard.blocks)
      fail(`with the sound running the mixer still renders into nothing: ${JSON.stringify(heard)} then ${JSON.stringify(later)}`);
    console.log(`  sound: ${heard.blocks} blocks played, peak ${heard.peak.toFixed(2)}; ` +
                `${heard.silentFrames} frames mixed silently before the first touch`);

    // Seating a plug is felt as one firm tap (the vibration setting is on in a fresh save).
    const felt = await inPage(page, () => window.__sfVibrations);
    if (!felt.some((p) => p.length === 1 && p[0] === 25)) fail(`no tap was felt when a plug was seated: ${JSON.stringify(felt)}`);
    console.log(`  vibration: ${felt.length} pulses asked of navigator.vibrate`);

    step('3. the win panel and its stars, Next, level 2');
    s = await winPanel(page, 'level 1');
    await shot(page, '3-win-panel.png');
    await tap(cdp, s.button);
    s = await waitFor(page, 'level 2', (x) => x.phase === 'playing' && x.level === 2, 20000);
    // Level 1 has two plugs; each pays 10 coins when its flying coin lands.
    const coins = s.coins;
    if (coins !== 20) fail(`level 1 paid ${coins} coins, not 20`);
    await shot(page, '3-level-2.png');

    step('4. reload: level 2 and the coins are kept');
    await page.reload();
    s = await waitFor(page, 'level 2 after the reload', (x) => x.phase === 'playing' && x.level >= 1, 60000);
    if (s.level !== 2 || s.storedLevel !== 1) fail(`after the reload the level is ${s.level} (stored ${s.storedLevel}), not 2`);
    if (s.coins !== coins) fail(`after the reload the coins are ${s.coins}, not ${coins}`);
    await shot(page, '4-reloaded.png');

    step('5. a second finger moves nothing; a hidden page stands still');
    {
      const move = s.moves[0];
      const first = { x: 40, y: 200, id: 1 };  // on the backdrop, away from every plug
      const points = (p) => [first, { x: p.x, y: p.y, id: 2 }];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [first] });
      await sleep(60);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points(move.plug) });
      for (let i = 1; i <= 12; ++i) {
        const k = i / 12;
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points({
          x: move.plug.x + (move.socket.x - move.plug.x) * k, y: move.plug.y + (move.socket.y - move.plug.y) * k }) });
        await sleep(25);
      }
      await sleep(400);
      const during = await state(page);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      const same = during.moves.find((m) => m.shape === move.shape);
      if (!same || Math.hypot(same.plug.x - move.plug.x, same.plug.y - move.plug.y) > 3)
        fail(`a second finger dragged the ${move.shape} plug: ${JSON.stringify(same)} (was at ${JSON.stringify(move.plug)})`);
    }

    const frameOf = async () => (await state(page)).frame;
    const setHidden = (hidden) => inPage(page, (h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await sleep(100);
    const hiddenAt = await frameOf();
    await sleep(700);
    if ((await frameOf()) !== hiddenAt) fail('frames kept running while the page was hidden');
    const hiddenAudio = (await state(page)).audio;
    if (!hiddenAudio || hiddenAudio.state !== 'suspended') fail(`a hidden page keeps playing sound: ${JSON.stringify(hiddenAudio)}`);
    await setHidden(false);
    await sleep(500);
    if ((await frameOf()) <= hiddenAt) fail('frames did not resume when the page was shown again');
    const shownAudio = (await state(page)).audio;
    if (!shownAudio || shownAudio.state !== 'running') fail(`the sound did not come back with the page: ${JSON.stringify(shownAudio)}`);

    step("6. the HUD's calendar button: the daily puzzle, won by touch; Next, level 2 again");
    // Hidden, the page lost the focus, which opens the settings card as a pause: a player closes it first.
    s = await waitFor(page, 'the pause card after the hidden page', (x) => x.pause, 10000);
    await tap(cdp, s.pause);
    s = await waitFor(page, "level 2's calendar button", (x) => x.phase === 'playing' && x.level === 2 && !x.pause && x.daily, 20000);
    await tap(cdp, s.daily);
    s = await waitFor(page, 'the daily puzzle', (x) => x.phase === 'playing' && x.pill.startsWith('Daily') && x.moves.length > 0, 30000);
    if (s.pill !== dailyDay.pill) fail(`the daily puzzle's pill reads "${s.pill}", not "${dailyDay.pill}"`);
    if (s.daily) fail('the calendar button still shows while the daily puzzle plays');
    await shot(page, '6-daily.png');
    const dailyLevel = s.level;
    const coinsBefore = s.coins;
    s = await playLevel(page, cdp, dailyLevel, (x) => x.phase === 'won');
    s = await winPanel(page, 'the daily puzzle');
    await shot(page, '6-daily-won.png');
    if (s.storedLevel !== 1) fail(`winning the daily puzzle moved the stored level to ${s.storedLevel}`);
    await tap(cdp, s.button);
    s = await waitFor(page, 'level 2 after the daily puzzle', (x) => x.phase === 'playing' && x.level >= 1 && !x.pill.startsWith('Daily'), 20000);
    if (s.level !== 2 || s.storedLevel !== 1 || s.pill !== 'Level 2')
      fail(`after the daily puzzle's Next the level is ${s.level} ("${s.pill}", stored ${s.storedLevel}), not level 2`);
    console.log(`  back on "${s.pill}", the daily puzzle paid ${s.coins - coinsBefore} coins`);

    step('7. time runs out (a sped-up clock); the fail panel\'s "+20 s" goes on with the level');
    if (s.coins < 100) fail(`only ${s.coins} coins, short of the second chance's 100`);
    await tap(cdp, { x: 40, y: 200 });  // on the backdrop: the first touch starts the clock
    await inPage(page, () => window.__sfClockRate(20));
    try {
      s = await waitFor(page, 'the fail panel\'s "+20 s"', (x) => x.phase === 'lost' && x.secondChance && x.button, 90000);
    } finally {
      await inPage(page, () => window.__sfClockRate(1));
    }
    if (s.timeLeft > 0.5) fail(`the level was lost with ${s.timeLeft} s on the clock`);
    await shot(page, '7-second-chance.png');
    const coinsAtLoss = s.coins;
    await tap(cdp, s.secondChance);
    s = await waitFor(page, 'the level back after "+20 s"', (x) => x.phase === 'playing' && x.moves.length > 0, 20000);
    if (s.level !== 2 || s.coins !== coinsAtLoss - 100 || s.timeLeft > 20 || s.timeLeft < 15)
      fail(`"+20 s" should go on with level 2 at 20 s for 100 coins: ${JSON.stringify(s)} (coins were ${coinsAtLoss})`);
    const socket = s.moves[0].socket;
    await drag(page, cdp, s.moves[0], 2);
    const after = await state(page);
    if (after.phase === 'lost' || after.timeLeft >= s.timeLeft ||
        (after.phase === 'playing' && after.moves.some((m) => Math.hypot(m.socket.x - socket.x, m.socket.y - socket.y) < 2)))
      fail(`play did not go on after "+20 s": ${JSON.stringify(after)}`);
    console.log(`  lost with ${coinsAtLoss} coins; after "+20 s" ${s.coins} coins, the clock went on from ` +
                `${s.timeLeft.toFixed(1)} s to ${after.timeLeft.toFixed(1)} s and a plug was seated`);

    const errors = logs.filter((l) => /page error|Aborted|socketfall: (error|cannot|no music)|will not show|slower to appear/.test(l));
    if (errors.length) fail(`the page logged errors:\n  ${errors.join('\n  ')}`);
  } catch (e) {
    if (logs.length) console.error(`page log (last lines):\n  ${logs.slice(-15).join('\n  ')}`);
    throw e;
  } finally {
    await context.close();
  }
}

// Storage that refuses writes still lets the game play; the page says so once.
// Blocked: even the first probe write fails (private mode). Full: the game's
// own writes fail later, in the middle of play. Damaged: a saved item that is
// not the game's text is named and left out.
const storageCases = [
  ['blocked', 'is blocked', () => { Storage.prototype.setItem = function () { throw new DOMException('no', 'SecurityError'); }; }],
  ['damaged', "unreadable saved item 'socketfall.Currency0'", () => {
    if (!sessionStorage.getItem('seeded')) { localStorage.setItem('socketfall.Currency0', 'lots'); sessionStorage.setItem('seeded', '1'); }
  }],
  ['full', 'is full', () => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (k, v) {
      if (String(k).startsWith('socketfall.')) throw new DOMException('full', 'QuotaExceededError');
      return set.call(this, k, v);
    };
  }],
];

// The page's one-line notice as the player sees it: its text while it shows.
const noticeOf = (page) => inPage(page, () => {
  const n = document.getElementById('notice');
  return n && n.classList.contains('shown') && getComputedStyle(n).visibility !== 'hidden' ? n.textContent : '';
});
const refusedNotice = "Progress can't be saved in this browser";

async function runRefusingStorage(browser, url) {
  step('8. storage that refuses writes or holds a damaged item: the game plays on and says so once');
  for (const [name, expected, script] of storageCases) {
    const logs = [];
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    page.on('console', (m) => logs.push(m.text()));
    await page.addInitScript(script);
    await page.goto(url);
    try {
      await waitFor(page, `level 1 with ${name} storage`, (x) => x.phase === 'playing' && x.level === 1, 60000);
      await sleep(500);
      const said = logs.filter((l) => l.includes('storage:'));
      if (said.length !== 1 || !said[0].includes(expected))
        fail(`${name} storage: expected one warning saying "${expected}", got ${said.length}:\n  ${said.join('\n  ')}`);
      console.log(`  ${name}: ${said[0]}`);
      // Refused storage is told on the screen as well; a damaged item is only logged.
      const notice = await noticeOf(page);
      if (name === 'damaged' ? notice !== '' : notice !== refusedNotice)
        fail(`${name} storage: the screen's notice reads "${notice}"`);
      if (name === 'full') {
        await shot(page, '8-storage-full.png');
        const cdp = await context.newCDPSession(page);
        await playLevel(page, cdp, 1, (x) => x.phase === 'won');
        await winPanel(page, 'level 1 with full storage');
      }
    } finally {
      await context.close();
    }
  }
}

async function tapElement(page, cdp, selector) {
  const at = await inPage(page, (sel) => {
    const e = document.querySelector(sel);
    if (!e || e.offsetParent === null) return null;
    const r = e.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, w: r.width, h: r.height };
  }, selector);
  if (!at) fail(`${selector} is not on the screen`);
  if (at.w < 44 || at.h < 44) fail(`${selector} is ${at.w} x ${at.h} CSS px, under a fingertip's 44`);
  await tap(cdp, at);
}

// "Socketfall is open in another tab" with its button, or null.
const busyOf = (page) => inPage(page, () => {
  const b = document.getElementById('busy');
  return b && !b.hidden ? b.textContent.replace(/\s+/g, ' ').trim() : null;
});
async function waitBusy(page, what, busy, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  let last;
  while (Date.now() < until) {
    last = await busyOf(page);
    if ((last !== null) === busy) return last;
    await sleep(50);
  }
  fail(`timed out waiting for ${what}: the other-tab card is ${last === null ? 'hidden' : `"${last}"`}`);
}
const storedSave = (page) => inPage(page, () => ({
  level: localStorage.getItem('socketfall.Level'), coins: localStorage.getItem('socketfall.Currency0') }));

async function runTwoTabs(browser, url) {
  step('10. two tabs of one save: the second waits, "Play here" takes over, nothing goes back');
  const context = await browser.newContext(phone);
  try {
    const first = await context.newPage();
    await first.goto(url);
    await waitFor(first, 'level 1 in the first tab', (x) => x.phase === 'playing' && x.level === 1 && x.moves.length, 60000);
    const second = await context.newPage();
    await second.goto(url);
    const card = await waitBusy(second, 'the second tab to say the game is open elsewhere', true, 60000);
    if (!/Socketfall is open in another tab/.test(card) || !/Play here/.test(card))
      fail(`the second tab's card reads "${card}"`);
    await second.screenshot({ path: path.join(out, '10-second-tab.png') });
    if (await state(second)) fail('the second tab runs the game beside the first');

    // The first tab wins level 1 and goes on to level 2 (the tab in front runs its frames at full speed).
    await first.bringToFront();
    const cdpFirst = await context.newCDPSession(first);
    let s = await playLevel(first, cdpFirst, 1);
    s = await winPanel(first, 'level 1 in the first tab');
    await tap(cdpFirst, s.button);
    s = await waitFor(first, 'level 2 in the first tab', (x) => x.phase === 'playing' && x.level === 2, 20000);
    const coins = s.coins;
    const saved = await storedSave(first);
    if (saved.level !== 'i:1' || saved.coins !== `i:${coins}`) fail(`the first tab saved ${JSON.stringify(saved)}`);

    // "Play here" in the second tab: it starts on level 2 with those coins, the first one stops.
    const cdpSecond = await context.newCDPSession(second);
    await second.bringToFront();
    await tapElement(second, cdpSecond, '#play-here');
    s = await waitFor(second, 'level 2 in the second tab', (x) => x.phase === 'playing' && x.level >= 1 && x.moves.length, 60000);
    if (s.level !== 2 || s.coins !== coins) fail(`the second tab took over on level ${s.level} with ${s.coins} coins, not level 2 with ${coins}`);
    await waitBusy(first, 'the first tab to stop', true);
    const stopped = (await state(first)).frame;
    await sleep(300);
    if ((await state(first)).frame !== stopped) fail('the first tab runs frames after the second took over');
    await shot(second, '10-taken-over.png');
    // A touch on the stopped tab's card area moves nothing in the save.
    await tap(cdpFirst, { x: 40, y: 200 });
    const after = await storedSave(second);
    if (after.level !== 'i:1' || after.coins !== `i:${coins}`) fail(`the save went back to ${JSON.stringify(after)}`);

    // And back: the first tab's "Play here" reads the save afresh.
    await first.bringToFront();
    await tapElement(first, cdpFirst, '#play-here');
    await waitBusy(second, 'the second tab to stop', true, 60000);
    s = await waitFor(first, 'level 2 back in the first tab', (x) => x.phase === 'playing' && x.level >= 1 && x.moves.length, 60000);
    if (s.level !== 2 || s.coins !== coins) fail(`the first tab came back on level ${s.level} with ${s.coins} coins`);
    // A third tab waits; closing the tab that plays lets it start by itself.
    const third = await context.newPage();
    await third.goto(url);
    await waitBusy(third, 'the third tab to wait', true, 60000);
    await first.close();
    await third.bringToFront();
    s = await waitFor(third, 'level 2 in the third tab once the first closed', (x) => x.phase === 'playing' && x.level >= 1, 60000);
    if (s.level !== 2 || s.coins !== coins) fail(`the third tab started on level ${s.level} with ${s.coins} coins`);
    console.log(`  the second tab waited, took over on level 2 with ${coins} coins, and handed back; ` +
                'a third started by itself when the playing tab closed');
  } finally {
    await context.close();
  }
}

async function runContextLoss(browser, url) {
  step('11. the WebGL context is lost and restored: the level comes back and plays on');
  const logs = [];
  const { context, page } = await openPage(browser, url, logs);
  try {
    const cdp = await context.newCDPSession(page);
    let s = await waitFor(page, 'level 1', (x) => x.phase === 'playing' && x.level === 1 && x.moves.length > 1, 60000);
    await drag(page, cdp, s.moves[0], 1);
    const before = await waitFor(page, 'one plug seated', (x) => x.phase === 'playing' && x.moves.length === s.moves.length - 1, 5000);
    await inPage(page, () => {
      window.__sfLose = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      window.__sfLose.loseContext();
    });
    await sleep(400);
    await inPage(page, () => window.__sfLose.restoreContext());
    s = await waitFor(page, 'the pause card after the lost context', (x) => x.pause, 10000);
    await shot(page, '11-context-restored.png');
    await tap(cdp, s.pause);
    s = await waitFor(page, 'level 1 back in play', (x) => x.phase === 'playing' && !x.pause && x.moves.length, 10000);
    if (s.level !== 1 || s.moves.length !== before.moves.length) fail(`after the restore the level is not where it stood: ${JSON.stringify(s)}`);
    s = await playLevel(page, cdp, 1, (x) => x.phase === 'won');
    await winPanel(page, 'level 1 after the restore');
    await shot(page, '11-won-after-restore.png');
    const errors = logs.filter((l) => /page error|Aborted|socketfall: (error|cannot)/.test(l));
    if (errors.length) fail(`the page logged errors:\n  ${errors.join('\n  ')}`);
  } finally {
    await context.close();
  }
}

// The stretch of backdrop between the coin pill and the level pill on a
// 390-px-wide phone (the HUD is laid out on a 1080-wide canvas: the coin pill
// ends at 292, the level pill starts at 350, both 104 tall around y = 88).
function inkBetweenPills(png, cssWidth) {
  const k = png.width / cssWidth * (cssWidth / 1080);
  let ink = 0;
  for (let y = Math.round(60 * k); y < Math.round(116 * k); ++y)
    for (let x = Math.round(300 * k); x < Math.round(344 * k); ++x) {
      const i = (y * png.width + x) * png.channels;
      if (png.px[i] + png.px[i + 1] + png.px[i + 2] < 3 * 120) ++ink;
    }
  return ink;
}

async function runStoredValues(browser, url) {
  step('12. a stored balance of -50 is set aside; one of 1,000,000 fits its pill');
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.addInitScript(() => {
    if (!sessionStorage.getItem('seeded')) { localStorage.setItem('socketfall.Currency0', 'i:-50'); sessionStorage.setItem('seeded', '1'); }
  });
  try {
    await page.goto(url);
    let s = await waitFor(page, 'level 1', (x) => x.phase === 'playing' && x.level === 1, 60000);
    const aside = await inPage(page, () => localStorage.getItem('socketfall.Currency0.damaged'));
    if (s.coins !== 0 || aside !== 'i:-50') fail(`a stored balance of -50 reads as ${s.coins} coins (kept aside: ${aside})`);
    await inPage(page, () => localStorage.setItem('socketfall.Currency0', 'i:1000000'));
    await page.reload();
    s = await waitFor(page, 'level 1 with a million coins', (x) => x.phase === 'playing' && x.level === 1 && x.coins === 1000000, 60000);
    await sleep(600);  // the HUD's punch has settled
    const png = decodePng(await page.screenshot({ path: path.join(out, '12-a-million-coins.png') }));
    const ink = inkBetweenPills(png, phone.viewport.width);
    if (ink > 0) fail(`a balance of 1,000,000 runs out of its pill: ${ink} dark pixels beside it`);
    console.log('  -50 coins were set aside as damaged; 1,000,000 coins stay inside their pill');
  } finally {
    await context.close();
  }
}

// A phone turned sideways (844 x 390) has too little height for plugs a finger
// can take: the game asks for the phone upright and waits, clock stopped; turned
// back, the same level plays on by touch.
async function runSideways(browser, url) {
  step('14. a phone held sideways (844 x 390): "turn your phone", then upright the level plays on');
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  try {
    await page.goto(url);
    let s = await waitFor(page, 'level 1', (x) => x.phase === 'playing' && x.level === 1 && x.moves.length > 1, 60000);
    const cdp = await context.newCDPSession(page);
    await drag(page, cdp, s.moves[0], 1);
    const before = await waitFor(page, 'one plug seated', (x) => x.phase === 'playing' && x.moves.length === s.moves.length - 1, 5000);
    await page.setViewportSize({ width: 844, height: 390 });
    const hint = await inPage(page, () => {
      const t = document.getElementById('turn');
      return t && getComputedStyle(t).display !== 'none' ? t.textContent : '';
    });
    if (!/Turn your phone upright/.test(hint)) fail(`sideways the page shows no hint to turn the phone ("${hint}")`);
    const canvas = await inPage(page, () => document.getElementById('canvas').getBoundingClientRect().width);
    if (canvas !== 844) fail(`sideways the game is drawn ${canvas} px wide, not across the screen`);
    await page.screenshot({ path: path.join(out, '14-sideways.png') });
    const held = await state(page);
    await sleep(400);
    if ((await state(page)).frame !== held.frame) fail('the game runs on under the hint to turn the phone');
    await page.setViewportSize(phone.viewport);
    s = await waitFor(page, 'level 1 upright again', (x) => x.phase === 'playing' && x.screen[0] < x.screen[1], 5000);
    // A frame or two has run since (each at most a third of a second of game time).
    if (s.level !== 1 || s.moves.length !== before.moves.length || Math.abs(s.timeLeft - held.timeLeft) > 1)
      fail(`turned back, the level is not where it stood: ${JSON.stringify(s)} (was ${JSON.stringify(held)})`);
    await shot(page, '14-upright-again.png');
    await playLevel(page, cdp, 1, (x) => x.phase === 'won');
    await winPanel(page, 'level 1 after the turn');
    console.log(`  sideways: the hint showed and the clock stood at ${s.timeLeft.toFixed(1)} s; upright, level 1 was won`);
  } finally {
    await context.close();
  }
}

function pngSize(file) {
  const b = fs.readFileSync(file);
  if (b.toString('latin1', 1, 4) !== 'PNG') return null;
  return { width: b.readUInt32BE(16), height: b.readUInt32BE(20) };
}

async function runInstallAndOffline(browser, base, url) {
  step('13. an installable app: manifest, icons, service worker; level 1 with the network off');
  const manifest = JSON.parse(fs.readFileSync(path.join(site, 'manifest.webmanifest'), 'utf8'));
  for (const k of ['name', 'short_name', 'theme_color', 'background_color', 'start_url'])
    if (!manifest[k]) fail(`the manifest has no ${k}`);
  if (!['standalone', 'fullscreen'].includes(manifest.display) || manifest.orientation !== 'portrait')
    fail(`the manifest opens as "${manifest.display}", "${manifest.orientation}"`);
  for (const [size, purpose] of [[192, 'any'], [512, 'any'], [512, 'maskable']]) {
    const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}` && (i.purpose || 'any').split(' ').includes(purpose));
    const got = icon && pngSize(path.join(site, icon.src));
    if (!got || got.width !== size || got.height !== size) fail(`no ${purpose} icon of ${size} px: ${JSON.stringify(icon)} ${JSON.stringify(got)}`);
  }
  // Chromium offers no install in a private window: this part runs in a profile of its own.
  const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'socketfall-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    ...phone, executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs });
  const page = context.pages()[0] || await context.newPage();
  try {
    await page.goto(url);
    await waitFor(page, 'level 1', (x) => x.phase === 'playing' && x.level === 1, 60000);
    const worker = await inPage(page, () => navigator.serviceWorker.ready.then(() => new Promise((resolve) => {
      const until = performance.now() + 15000;
      const look = () => (navigator.serviceWorker.controller || performance.now() > until
        ? resolve({ controlled: !!navigator.serviceWorker.controller, persistAsked: window.socketfallPersisted !== undefined })
        : setTimeout(look, 50));
      look();
    })));
    if (!worker.controlled) fail('no service worker controls the page after the first visit');
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) fail(`Chromium does not see an installable app: ${JSON.stringify(installabilityErrors)}`);
    console.log(`  installable; service worker in control; storage.persist() ${worker.persistAsked ? 'asked' : 'NOT asked'}`);
    if (!worker.persistAsked) fail('navigator.storage.persist() was not asked');

    await context.setOffline(true);
    await page.reload();
    let s = await waitFor(page, 'level 1 offline', (x) => x.phase === 'playing' && x.level === 1 && x.moves.length, 30000);
    await shot(page, '13-offline.png');
    s = await playLevel(page, cdp, 1, (x) => x.phase === 'won');
    await winPanel(page, 'level 1 offline');
    console.log('  offline: level 1 started from the offline copy and was won by touch');
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };

// A slow phone network: 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trips.
const slow4g = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

// Time to a playable level 1 on that network, cold (a first visit, empty
// caches) and warm (the next start, served by the service worker), each in a
// profile of its own (a service worker needs one).
async function runSlowNetworkBench(url) {
  const cold = [], warm = [];
  let files = null;
  for (let i = 0; i < 3; ++i) {
    const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'socketfall-bench-'));
    const context = await chromium.launchPersistentContext(profile, {
      ...phone, executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: launchArgs });
    try {
      const page = context.pages()[0] || await context.newPage();
      await page.addInitScript(timingProbe);
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', slow4g);
      await page.goto(url);
      await waitFor(page, 'level 1 on the slow network', (x) => x.phase === 'playing', 60000);
      cold.push((await inPage(page, () => window.__sfTimes)).playable);
      if (i === 0) {
        files = await inPage(page, () => performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
          .map((e) => ({ name: e.name.split('/').pop().split('?')[0] || 'index.html', bytes: e.encodedBodySize,
                         raw: e.decodedBodySize, start: e.startTime, end: e.responseEnd })));
      }
      // The service worker has kept this release; the next start comes from it.
      await inPage(page, () => navigator.serviceWorker.ready.then(() => new Promise((resolve) => {
        const look = () => (navigator.serviceWorker.controller ? caches.keys().then((k) => (k.length ? resolve() : setTimeout(look, 100)))
                                                             : setTimeout(look, 100));
        look();
      })));
      await sleep(500);
      await page.goto(url);
      await waitFor(page, 'level 1 again on the slow network', (x) => x.phase === 'playing', 60000);
      warm.push((await inPage(page, () => window.__sfTimes)).playable);
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  }
  const sum = files.reduce((a, e) => a + e.bytes, 0);
  console.log(`slow phone network (1.6 Mbit/s down, 750 kbit/s up, 150 ms RTT), first visit: ${(sum / 1024).toFixed(1)} KB over the wire`);
  for (const e of files)
    console.log(`  ${e.name.padEnd(28)} ${(e.bytes / 1024).toFixed(1).padStart(6)} KB (${(e.raw / 1024).toFixed(1)} KB raw), ` +
                `${(e.start / 1000).toFixed(2)}-${(e.end / 1000).toFixed(2)} s`);
  const show = (xs) => `${(median(xs) / 1000).toFixed(2)} s (runs: ${xs.map((x) => (x / 1000).toFixed(2)).join(', ')})`;
  console.log(`  level 1 playable, cold (first visit):            ${show(cold)}  goal 4 s`);
  console.log(`  level 1 playable, warm (from the service worker): ${show(warm)}  goal 1 s`);
}

async function runBench(browser, url) {
  const runs = [];
  for (let i = 0; i < 5; ++i) {
    const logs = [];
    const { context, page } = await openPage(browser, url, logs);
    await waitFor(page, 'level 1', (x) => x.phase === 'playing', 60000);
    const t = await inPage(page, () => window.__sfTimes);
    runs.push(t);
    if (i === 0) {
      // What the browser took off the wire to reach level 1, as served by scripts/serve-web.js.
      const wire = await inPage(page, () => [...performance.getEntriesByType('navigation'),
                                             ...performance.getEntriesByType('resource')]
        .map((e) => ({ name: e.name.split('/').pop().split('?')[0] || 'index.html', bytes: e.encodedBodySize,
                       raw: e.decodedBodySize })));
      const sum = wire.reduce((a, e) => a + e.bytes, 0);
      console.log(`bytes over the wire to level 1 (compressed by the server): ${(sum / 1024).toFixed(1)} KB`);
      for (const e of wire) console.log(`  ${e.name.padEnd(16)} ${(e.bytes / 1024).toFixed(1)} KB (${(e.raw / 1024).toFixed(1)} KB raw)`);
    }
    await context.close();
  }
  const fmt = (k) => `${median(runs.map((r) => r[k])).toFixed(0)} ms (runs: ${runs.map((r) => r[k].toFixed(0)).join(', ')})`;
  console.log(`load, median of 5 fresh visits (page's clock from navigation):`);
  console.log(`  loading screen gone, first game frame: ${fmt('firstFrame')}`);
  console.log(`  first frame of level 1:                ${fmt('levelShown')}`);
  console.log(`  level 1 playable (iris open):          ${fmt('playable')}`);

  await runSlowNetworkBench(url);

  // The densest level: level 29, five stages and eighteen plugs.
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.addInitScript(() => { if (!localStorage.getItem('socketfall.Level')) localStorage.setItem('socketfall.Level', 'i:28'); });
  await page.goto(url);
  await waitFor(page, 'level 29', (x) => x.phase === 'playing' && x.level === 29, 60000);
  const frames = await inPage(page, () => new Promise((resolve) => {
    const gaps = []; let last = 0;
    const s0 = window.socketfall.state();
    const tick = (now) => {
      if (last) gaps.push(now - last);
      last = now;
      if (gaps.length < 300) requestAnimationFrame(tick);
      else { const s1 = window.socketfall.state(); resolve({ gaps, step: s1.stepMs, frames: s1.frame - s0.frame }); }
    };
    requestAnimationFrame(tick);
  }));
  await context.close();
  const g = frames.gaps.sort((a, b) => a - b);
  console.log(`frame time, level 29 (densest), 300 frames: interval median ${median(g).toFixed(1)} ms, ` +
              `95th percentile ${g[Math.floor(g.length * 0.95)].toFixed(1)} ms; game step + draw calls ${frames.step.toFixed(2)} ms`);
}

(async () => {
  if (!fs.existsSync(path.join(site, 'index.html'))) fail(`${site}/index.html is missing: run make web first`);
  fs.mkdirSync(out, { recursive: true });
  const server = await new Promise((resolve) => serve(port, '127.0.0.1', resolve, site));
  const base = `http://127.0.0.1:${server.address().port}/`;
  const url = `${base}?probe`;
  // The server serves the site, whatever else the command line names (--out DIR).
  const served = await (await fetch(base)).text();
  if (served !== fs.readFileSync(path.join(site, 'index.html'), 'utf8'))
    fail(`the server does not serve ${path.relative(root, site)}/index.html at ${base}`);
  let browser = null;
  try {
    browser = await launch();
    console.log(`browser test: Chromium ${browser.version()} at ${url}`);
    if (bench) await runBench(browser, url);
    else {
      const parts = [['play', runTest], ['storage', runRefusingStorage], ['tabs', runTwoTabs],
                     ['context', runContextLoss], ['values', runStoredValues],
                     ['offline', (b, u) => runInstallAndOffline(b, base, u)], ['sideways', runSideways]];
      const only = opt('--only', '').split(',').filter(Boolean);
      const chosen = parts.filter(([name]) => !only.length || only.includes(name));
      // Two chains side by side, each part in contexts of its own: the long play-through
      // and the storage cases, beside the rest. A part's steps print as they run.
      const chain = async (list) => { for (const [, run] of list) await run(browser, url); };
      const first = ['play', 'storage'];
      await Promise.all([chain(chosen.filter(([n]) => first.includes(n))), chain(chosen.filter(([n]) => !first.includes(n)))]);
      step('browser test: passed');
    }
  } finally {
    if (browser) await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error(`browser test: FAILED: ${e instanceof Failure ? e.message : e.stack}`);
  process.exit(1);
});
