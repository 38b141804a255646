// The browser build's figures in headless Chromium: the size of what a player downloads, the
// time to the first picture, the processor used in play, the sound's latency and how fast the
// model runs flat out beside the native headless program. Each figure as min / median / max of
// several runs. Run by scripts/web-figures.sh.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  launchBrowser, nativeProgram, openPage, playScript, scratchFolder, scriptsDir, startServer,
  webDir,
} from '../tests/web/support.mjs';

const runs = Number(process.env.HOPLARK_WEB_RUNS || 5);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function spread(values, unit, digits = 1) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  const f = (v) => v.toFixed(digits);
  return `${f(sorted[0])} / ${f(median)} / ${f(sorted[sorted.length - 1])} ${unit}`;
}

// Processor seconds of every Chromium process of this browser, from /proc, in all and by kind
// (the browser, the renderer, the GPU process, the audio service...).
function browserCpuSeconds(browser) {
  return browserCpu(browser).total;
}

function browserCpu(browser) {
  const tick = Number(spawnSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).stdout) || 100;
  const root = browser.process().pid;
  const parents = new Map();
  const times = new Map();
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(pid), Number(fields[1]));
      times.set(Number(pid), (Number(fields[11]) + Number(fields[12])) / tick);
    } catch { /* the process ended */ }
  }
  let total = 0;
  const byKind = {};
  for (const [pid, seconds] of times) {
    for (let p = pid; p > 1; p = parents.get(p)) {
      if (p === root) {
        total += seconds;
        const kind = processKind(pid);
        byKind[kind] = (byKind[kind] || 0) + seconds;
        break;
      }
      if (!parents.has(p)) break;
    }
  }
  return { total, byKind };
}

function processKind(pid) {
  try {
    const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    const type = /--type=([\w-]+)/.exec(command);
    const service = /--utility-sub-type=([\w.]+)/.exec(command);
    return type ? (service ? service[1].split('.')[0] : type[1]) : 'browser';
  } catch {
    return 'gone';
  }
}

// Play in real time: tests/web/scripts/walk.keys takes the game into level 1 and walks to and
// fro while the spark comes, takes a life and comes again; a click first starts the sound as a
// player's would. Measured over `seconds` from 7 s in: the renderer's main thread
// and all of Chromium's processes as percentages of one core, and the sound's latency.
// Without a script: the title, waiting for a key, its picture still.
async function playFigures(browser, url, seconds, script = 'walk.keys', muted = false) {
  const errors = [];
  const page = await openPage(browser, errors);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  if (script) {
    const keys = fs.readFileSync(path.join(scriptsDir, script), 'utf8');
    await page.evaluateOnNewDocument((text, mute) => {
      window.hoplarkTest = { args: ['--input', '/play.keys', ...(mute ? ['--mute'] : [])],
        files: { '/play.keys': text } };
    }, keys, muted);
  }
  await page.goto(url, { waitUntil: 'load' });
  await sleep(300);
  await page.mouse.click(5, 5); // a click, which a page may sound after
  await sleep(6700);
  const metric = async () => Object.fromEntries(
    (await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const startMetrics = await metric();
  const startCpu = browserCpu(browser);
  const startWall = performance.now();
  await sleep(seconds * 1000);
  const wall = (performance.now() - startWall) / 1000;
  const endMetrics = await metric();
  const endCpu = browserCpu(browser);
  const cpu = endCpu.total - startCpu.total;
  const kinds = Object.entries(endCpu.byKind).map(([kind, t]) =>
    `${kind} ${(100 * (t - (startCpu.byKind[kind] || 0)) / wall).toFixed(1)}`).join(', ');
  const latency = await page.evaluate(() => window.hoplark.audioLatency());
  await page.close();
  if (errors.length) throw new Error(`console errors: ${errors.join('; ')}`);
  return {
    mainThread: 100 * (endMetrics.TaskDuration - startMetrics.TaskDuration) / wall,
    allProcesses: 100 * cpu / wall,
    latencyMs: latency ? 1000 * (latency.base + latency.output + latency.queued) : NaN,
    kinds,
    ownLatencyMs: latency ? 1000 * (latency.base + latency.queued) : NaN,
    latency,
  };
}

// Model seconds per real second, the won game played flat out (one grant of 1000 s per frame).
async function browserSpeed(browser, url) {
  const page = await openPage(browser, []);
  const start = performance.now();
  await playScript(page, url, 'won_game.keys', { grant: 1e9 });
  const seconds = (performance.now() - start) / 1000;
  await page.close();
  return seconds;
}

function nativeSeconds(scratch) {
  const start = performance.now();
  const run = spawnSync(nativeProgram, ['--headless', '--input',
    path.join(scriptsDir, 'won_game.keys')], { cwd: scratch.folder, env: scratch.env });
  if (run.status !== 0) throw new Error(`native run: ${run.status}`);
  return (performance.now() - start) / 1000;
}

const scratch = scratchFolder('figures');
const server = await startServer(scratch);
try {
  const sizes = ['hoplark.js', 'hoplark.wasm', 'page.js', 'index.html'].map((name) => {
    const bytes = fs.readFileSync(path.join(webDir, name));
    return { name, raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  });
  console.log(`load average at start: ${fs.readFileSync('/proc/loadavg', 'utf8').trim()}`);
  for (const s of sizes) console.log(`${s.name}: ${s.raw} bytes, ${s.gzip} gzip -9`);
  const engine = sizes.filter((s) => s.name.startsWith('hoplark.'));
  console.log(`script + WebAssembly: ${engine.reduce((n, s) => n + s.gzip, 0)} bytes compressed`);

  const first = [];
  const play = [];
  const title = [];
  const muted = [];
  const speed = [];
  const native = [];
  for (let i = 0; i < runs; ++i) {
    // A fresh browser each run: nothing compiled or cached from the run before.
    const browser = await launchBrowser(scratch);
    try {
      const page = await openPage(browser, []);
      await page.goto(server.url, { waitUntil: 'load' });
      await page.waitForFunction(() => window.hoplark.firstPictureAt !== null);
      first.push(await page.evaluate(() => window.hoplark.firstPictureAt));
      await page.close();
      play.push(await playFigures(browser, server.url, 6));
      title.push(await playFigures(browser, server.url, 4, null));
      muted.push(await playFigures(browser, server.url, 6, 'walk.keys', true));
      speed.push(await browserSpeed(browser, server.url));
      native.push(nativeSeconds(scratch));
    } finally {
      await browser.close();
    }
  }
  console.log(`first picture after navigation: ${spread(first, 'ms', 0)}`);
  console.log(`title, renderer main thread: ${spread(title.map((p) => p.mainThread), '% of a core')}`);
  console.log(`title, all Chromium processes: ${spread(title.map((p) => p.allProcesses), '% of a core')}`);
  console.log(`play, renderer main thread: ${spread(play.map((p) => p.mainThread), '% of a core')}`);
  console.log(`play, all Chromium processes: ${spread(play.map((p) => p.allProcesses), '% of a core')}`);
  console.log(`play muted (no Web Audio), main thread: ${spread(muted.map((p) => p.mainThread), '% of a core')}`);
  console.log(`play muted (no Web Audio), all processes: ${spread(muted.map((p) => p.allProcesses), '% of a core')}`);
  console.log(`sound latency, base + queued: ${spread(play.map((p) => p.ownLatencyMs), 'ms')}`);
  console.log(`sound latency, base + output + queued: ${spread(play.map((p) => p.latencyMs), 'ms')}`);
  console.log(`  last run by process, % of a core: ${play[play.length - 1].kinds}`);
  console.log(`  last run's latency in seconds: ${JSON.stringify(play[play.length - 1].latency)}`);
  console.log(`the won game flat out, page load to end: ${spread(speed, 's', 2)}`);
  console.log(`the won game flat out, native headless: ${spread(native, 's', 2)}`);
  console.log(`load average at end: ${fs.readFileSync('/proc/loadavg', 'utf8').trim()}`);
} finally {
  server.stop();
  scratch.remove();
}
