// Plays the browser build as a person would on a phone: Debian's Chromium at 390x844 CSS pixels,
// three device pixels each, with touch. It waits for the start screen, holds a finger down to
// dash, checks from the page that the ball broke rings and the score rose, reloads and finds the
// best score kept. Screenshots go to the output folder.
//
//   node play.mjs URL OUTDIR
// Prints one JSON line of figures on standard output; exits 1 with the reason on failure.

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error("usage: node play.mjs URL OUTDIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
// The software rasteriser draws about 3 million pixels a frame here: generous waits.
const START_TIMEOUT = 60_000;
const HOLD_LIMIT = 60_000;

const figures = {};
const problems = [];
let browser;

function fail(reason) {
  throw new Error(reason);
}

async function status(page) {
  return page.evaluate(() => (window.Module && Module.vornakStatus ? Module.vornakStatus() : null));
}

async function waitFor(page, what, predicate, timeout) {
  const until = Date.now() + timeout;
  let last = null;
  while (Date.now() < until) {
    last = await status(page).catch(() => null);
    if (last && predicate(last)) return last;
    if (problems.length) fail(`the page failed while waiting for ${what}: ${problems.join("; ")}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  fail(`timed out waiting for ${what} (last status ${JSON.stringify(last)})`);
}

async function shot(page, name) {
  const file = path.join(outDir, name + ".png");
  await page.screenshot({ path: file });
  return file;
}

async function main() {
  // A profile of its own: the saved progress starts empty and lives across the reload.
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "vornak-chromium-"));
  browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"],
  });
  try {
    const page = await browser.newPage();
    page.on("pageerror", (e) => {
      if (process.env.VORNAK_WEB_VERBOSE) console.error("page error:", e.stack);
      problems.push("page error: " + e.message);
    });
    page.on("console", (m) => {
      if (process.env.VORNAK_WEB_VERBOSE) console.error("page:", m.text());
      if (m.type() === "error") problems.push("console error: " + m.text());
    });
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });

    let bytes = 0;
    const fetched = [];
    page.on("response", async (r) => {
      const length = Number(r.headers()["content-length"] || 0);
      bytes += length;
      fetched.push(path.basename(new URL(r.url()).pathname));
    });

    await page.goto(url, { waitUntil: "load" });
    await waitFor(page, "the start screen", (s) => s.screen === "start", START_TIMEOUT);
    figures.firstFrameMs = Math.round(await page.evaluate(() => window.vornakFirstFrameAt || -1));
    figures.startScreenMs = Math.round(await page.evaluate(() => performance.now()));
    figures.downloadBytes = bytes;
    // An English page fetches neither the large font nor more than a phone should wait for
    // (the files as served here, uncompressed; compressed they are less than half).
    if (fetched.some((f) => f.startsWith("cjk."))) fail("the English page fetched the CJK font package");
    if (bytes > 8 * 1024 * 1024) fail(`the English page fetched ${bytes} bytes (more than 8 MB)`);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { width: c.width, height: c.height, css: [c.clientWidth, c.clientHeight], gl: !!c.getContext("webgl2") };
    });
    figures.canvas = canvas;
    if (canvas.width !== 1170 || canvas.height !== 2532)
      fail(`the canvas is ${canvas.width}x${canvas.height} pixels, not the phone's 1170x2532`);
    // A new player is asked for consent first: the sheet covers the game until it is answered.
    await new Promise((r) => setTimeout(r, 1000));
    const asked = await status(page);
    if (asked.consent) {
      await shot(page, "consent");
      await page.touchscreen.tap((asked.consent[0] * canvas.css[0]) / canvas.width,
                                 (asked.consent[1] * canvas.css[1]) / canvas.height);
      await waitFor(page, "the consent sheet to close", (s) => !s.consent, 10_000);
    }
    // Let the start screen's panels finish coming in before its picture.
    await new Promise((r) => setTimeout(r, 1500));
    await shot(page, "start");
    const before = await status(page);
    const audioState = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
    // Headless Chromium lets sound start without a gesture (a phone's browser does not, and the
    // page resumes it on the first touch): noted, not checked.
    figures.audioBeforeTouch = await audioState();

    // A finger held in the lower middle of the screen, away from the buttons: the ball dashes
    // down through the rings until it hits something or the finger lifts.
    const holdStart = Date.now();
    await page.touchscreen.touchStart(195, 560);
    let during = before;
    let pictured = false;
    while (Date.now() - holdStart < HOLD_LIMIT) {
      await new Promise((r) => setTimeout(r, 250));
      during = await status(page);
      if (problems.length) fail(problems.join("; "));
      if (!pictured && during.broken >= 3) {
        await shot(page, "play");
        pictured = true;
      }
      if (during.broken >= 8 && during.score > before.score) break;
      if (during.screen === "death") break;
    }
    await page.touchscreen.touchEnd();
    figures.holdMs = Date.now() - holdStart;
    if (!pictured) await shot(page, "play");
    figures.audio = await audioState();
    await new Promise((r) => setTimeout(r, 1500));
    const after = await status(page);
    await shot(page, "after");
    figures.played = { before, after };
    if (after.broken <= 0) fail(`the ball broke no rings while the finger was held (${JSON.stringify(after)})`);
    if (!(after.score > before.score)) fail(`the score did not rise (${before.score} -> ${after.score})`);
    if (!(after.best >= after.score && after.best > 0)) fail(`the best score is ${after.best} after scoring ${after.score}`);
    if (figures.audio !== "running") fail(`the sound did not start with the first touch (audio ${figures.audio})`);

    // Everything committed has reached the page's storage before the reload.
    await page.waitForFunction(() => Module.vornakStoreSyncs > 0 && !Module.vornakStorePending(), { timeout: 10_000 });
    await page.reload({ waitUntil: "load" });
    const reloaded = await waitFor(page, "the start screen after the reload", (s) => s.screen === "start", START_TIMEOUT);
    await new Promise((r) => setTimeout(r, 1000));
    await shot(page, "reloaded");
    figures.reloaded = reloaded;
    if (reloaded.best !== after.best)
      fail(`the best score was ${after.best} before the reload and ${reloaded.best} after it`);

    // Another tab in front hides the page: the game's clock stands still until it shows again,
    // and then goes on without a jump.
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === "hidden", { timeout: 5_000 });
    const hiddenAt = (await status(page)).time;
    await new Promise((r) => setTimeout(r, 1500));
    const stillAt = (await status(page)).time;
    await page.bringToFront();
    await other.close();
    await page.waitForFunction(() => document.visibilityState === "visible", { timeout: 5_000 });
    await new Promise((r) => setTimeout(r, 500));
    const shownAt = (await status(page)).time;
    figures.hidden = { hiddenAt, stillAt, shownAt };
    if (stillAt !== hiddenAt) fail(`the game went on while the page was hidden (${hiddenAt} -> ${stillAt} s)`);
    if (!(shownAt > stillAt && shownAt - stillAt < 1.2))
      fail(`the game did not go on smoothly when the page showed again (${stillAt} -> ${shownAt} s)`);

    // The settings screen, from its button at the top left.
    await page.touchscreen.tap(48, 187);
    await new Promise((r) => setTimeout(r, 1500));
    await shot(page, "settings");
    if (problems.length) fail(problems.join("; "));
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then(
  () => {
    console.log(JSON.stringify(figures));
  },
  (e) => {
    console.log(JSON.stringify(figures));
    console.error("browser test: " + e.message);
    process.exit(1);
  },
);
