// The page in headless Chromium (Debian's, driven by puppeteer-core), served
// from the build folder on 127.0.0.1. Each case starts a browser of its own
// with an empty profile, so the page's storage starts empty.
//
// usage: node page_test.js BUILD_WEB_DIR CASE
// (CASE is one of the names below; the pictures it compares with come from
// the runner built for node in the same folder.) KORVANTA_WEB_VERBOSE=1
// prints the page's console.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const zlib = require('zlib');
const {execFileSync} = require('child_process');
const puppeteer = require('puppeteer-core');

const buildDir = path.resolve(process.argv[2] || '.');
const caseName = process.argv[3];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'korvanta-web-'));

// The build folder over HTTP on a free port of 127.0.0.1.
function serve() {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((request, response) => {
    const file = path.join(buildDir, decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (!file.startsWith(buildDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function launch() {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(scratch, 'profile-')),
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
           '--autoplay-policy=no-user-gesture-required', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
           '--disable-background-timer-throttling', '--disable-renderer-backgrounding'],
  });
}

async function open(browser, url, language) {
  const page = await browser.newPage();
  page.on('pageerror', error => console.log('page error:', error.message));
  page.on('console', message => { if (process.env.KORVANTA_WEB_VERBOSE) console.log('console:', message.text()); });
  if (language) {
    await page.evaluateOnNewDocument(lang => {
      Object.defineProperty(navigator, 'language', {get: () => lang});
    }, language);
  }
  await page.setViewport({width: 900, height: 720});
  await page.goto(url);
  await waitForStart(page);
  return page;
}

// Waits until the page's program runs frames.
async function waitForStart(page) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.calledRun &&
                                   Module._korvanta_frames_run() > 0, {timeout: 60000});
}

// Runs `use` with a browser of its own, closed afterwards whatever happens.
async function withBrowser(use) {
  const browser = await launch();
  try {
    return await use(browser);
  } finally {
    await browser.close();
  }
}

// Alt and a top menu's access key, then the access keys of the items.
async function menu(page, top, ...items) {
  await page.keyboard.down('Alt');
  await page.keyboard.press(top);
  await page.keyboard.up('Alt');
  for (const item of items) {
    await new Promise(r => setTimeout(r, 300));
    await page.keyboard.press(item);
  }
  await new Promise(r => setTimeout(r, 500));
}

const framesRun = page => page.evaluate(() => Module._korvanta_frames_run());

// Waits until the frame count stays the same for half a second: a game
// opened with ?frames=N has stopped.
async function waitForStop(page) {
  let last = -1;
  for (let i = 0; i < 240; ++i) {
    const now = await framesRun(page);
    if (now === last) return now;
    last = now;
    await new Promise(r => setTimeout(r, 500));
  }
  throw new Error('the game did not stop');
}

// Gives a file through the page's file input; returns once the program
// has taken it (it opens a file in the loop pass that takes it).
async function giveFile(page, file) {
  const count = await page.evaluate(() => Module.korvantaGivenCount);
  const input = await page.$('#korvanta-file');
  await input.uploadFile(file);
  await page.waitForFunction(n => Module.korvantaGivenCount > n && Module.korvantaGiven.length === 0,
                             {timeout: 20000}, count);
}

// Waits until the program has written its storage back since now.
async function waitForStorage(page) {
  const now = await page.evaluate(() => performance.now());
  await page.waitForFunction(t => Module.korvantaSync && Module.korvantaSync.written > t, {timeout: 20000}, now);
}

// The canvas as RGB rows.
async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const context = copy.getContext('2d');
    context.drawImage(canvas, 0, 0);
    return {width: canvas.width, height: canvas.height,
            data: Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data)};
  });
}

// The picture on the canvas (the bottom 256x2 by 224x2 area, the menu bar
// above it), one value per game pixel; null where a 2x2 block is not one colour.
function pictureOf(canvas) {
  const top = canvas.height - 448;
  const pixels = [];
  for (let y = 0; y < 224; ++y) {
    for (let x = 0; x < 256; ++x) {
      const at = (cx, cy) => {
        const i = ((top + cy) * canvas.width + cx) * 4;
        return (canvas.data[i] << 16) | (canvas.data[i + 1] << 8) | canvas.data[i + 2];
      };
      const v = at(2 * x, 2 * y);
      if (at(2 * x + 1, 2 * y) !== v || at(2 * x, 2 * y + 1) !== v || at(2 * x + 1, 2 * y + 1) !== v) return null;
      pixels.push(v);
    }
  }
  return pixels;
}

// Our own PNGs (8-bit RGB, filter 0 rows, as the runner writes them).
function readPng(file) {
  const bytes = fs.readFileSync(file);
  let width = 0, height = 0;
  const idat = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('ascii', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') width = body.readUInt32BE(0), height = body.readUInt32BE(4);
    if (type === 'IDAT') idat.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const pixels = [];
  for (let y = 0; y < height; ++y) {
    if (raw[y * (width * 3 + 1)] !== 0) throw new Error('not one of our PNGs');
    for (let x = 0; x < width; ++x) {
      const i = y * (width * 3 + 1) + 1 + x * 3;
      pixels.push((raw[i] << 16) | (raw[i + 1] << 8) | raw[i + 2]);
    }
  }
  return {width, height, pixels};
}

// The runner's picture after `frames` frames of `game`.
function runnerPicture(game, frames) {
  const shot = path.join(scratch, `runner-${frames}.png`);
  execFileSync('node', ['--no-experimental-fetch', path.join(buildDir, 'korvanta-cli.js'), '-f', String(frames),
                        '-o', shot, game]);
  return readPng(shot).pixels;
}

const rom = name => path.join(buildDir, 'roms', name);
function same(a, b) { return a && b && a.length === b.length && a.every((v, i) => v === b[i]); }
function check(condition, message) { if (!condition) throw new Error(message); }

const cases = {
  async GameFromTheFileInputMatchesTheRunnersFrame(base) {
    await withBrowser(async browser => {
      const page = await open(browser, `${base}/korvanta.html?frames=120`);
      await giveFile(page, rom('game.nes'));
      await waitForStop(page);
      const shown = pictureOf(await canvasPixels(page));
      check(shown, 'the picture is not drawn at twice its size');
      check(same(shown, runnerPicture(rom('game.nes'), 120)), "the canvas differs from the runner's frame 120");
    });
  },

  async DroppedFileOpens(base) {  // and a refused one is not kept
    await withBrowser(async browser => {
      const page = await open(browser, `${base}/korvanta.html?frames=60`);
      // What the browser hands the page when a file is dropped on it.
      const drop = async (name, bytes) => {
        const count = await page.evaluate(() => Module.korvantaGivenCount);
        await page.evaluate((name, data) => {
          const transfer = new DataTransfer();
          transfer.items.add(new File([new Uint8Array(data)], name));
          document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
        }, name, Array.from(bytes));
        await page.waitForFunction(n => Module.korvantaGivenCount > n && Module.korvantaGiven.length === 0,
                                   {timeout: 20000}, count);
      };
      // A file the loader refuses shows its message and is not kept.
      await drop('junk.nes', Buffer.from('not a game at all'));
      check(!(await page.evaluate(() => FS.readdir('/korvanta/files').includes('junk.nes'))), 'the refused file was kept');
      await new Promise(r => setTimeout(r, 300));
      await page.keyboard.press('Enter');  // the message's OK
      await drop('game.nes', fs.readFileSync(rom('game.nes')));
      await waitForStop(page);
      check(same(pictureOf(await canvasPixels(page)), runnerPicture(rom('game.nes'), 60)),
            "the dropped game does not show the runner's frame 60");
    });
  },

  async KeyPressReachesPadOne(base) {
    await withBrowser(async browser => {
      const page = await open(browser, `${base}/korvanta.html`);
      await giveFile(page, rom('pad_echo.nes'));
      await page.focus('#canvas');
      await page.keyboard.down('x');
      await new Promise(r => setTimeout(r, 1000));
      const canvas = await canvasPixels(page);
      await page.keyboard.up('x');
      const picture = pictureOf(canvas);
      const backdrop = picture[100 * 256 + 100];
      // Colour $16 (red) while A is held; $12 (blue) would mean the key was lost.
      check(((backdrop >> 16) & 0xFF) > (backdrop & 0xFF), `backdrop ${backdrop.toString(16)}: the key was lost`);
    });
  },

  async SavAndSlotSurviveAReload(base) {
    // The demo with the battery bit: its cartridge RAM is kept as a SAV.
    const battery = path.join(scratch, 'battery.nes');
    const image = fs.readFileSync(rom('demo.nes'));
    image[6] |= 2;
    fs.writeFileSync(battery, image);
    await withBrowser(async browser => {
      const page = await open(browser, `${base}/korvanta.html?frames=60`);
      await giveFile(page, battery);
      await waitForStop(page);
      await page.keyboard.press('s');  // the save key: the slot and the SAV
      await page.waitForFunction(() => FS.readdir('/korvanta/files').includes('battery.sav'));
      await waitForStorage(page);
      const kept = await page.evaluate(() => FS.readdir('/korvanta/files').filter(n => n.startsWith('battery.')).sort()
          .map(n => [n, Array.from(FS.readFile('/korvanta/files/' + n)).join(',')]));
      check(kept.some(([n]) => n === 'battery.sav') && kept.length >= 3, 'no SAV or slot: ' + kept.map(k => k[0]));

      await page.goto(`${base}/korvanta.html?frames=120`);
      await waitForStart(page);
      const after = await page.evaluate(names => names.map(n => {
        try { return [n, Array.from(FS.readFile('/korvanta/files/' + n)).join(',')]; } catch (e) { return [n, null]; }
      }), kept.map(k => k[0]));
      for (let i = 0; i < kept.length; ++i) check(after[i][1] === kept[i][1], `${kept[i][0]} did not survive the reload`);

      // The game again, run to frame 120, then the slot of frame 60 loaded.
      await giveFile(page, battery);
      await waitForStop(page);
      await page.keyboard.press('u');
      await new Promise(r => setTimeout(r, 500));
      const shown = pictureOf(await canvasPixels(page));
      check(!same(shown, runnerPicture(battery, 120)), 'the slot was not loaded');
      check(same(shown, runnerPicture(battery, 60)) || same(shown, runnerPicture(battery, 61)),
            'the loaded slot shows neither frame 60 nor the frame after it');
    });
  },

  async MenuAndDialogChangeASettingThatSurvivesAReload(base) {
    await withBrowser(async browser => {
      const page = await open(browser, `${base}/korvanta.html`);
      const ini = () => page.evaluate(() => {
        try { return new TextDecoder().decode(FS.readFile('/korvanta/korvanta.ini')); } catch (e) { return ''; }
      });
      // Alt+S opens Settings, O its Sound item; the dialog sits in the
      // middle of the canvas, where "No reverb" and OK are clicked.
      await menu(page, 's', 'o');
      const canvas = await (await page.$('#canvas')).boundingBox();
      const click = async (x, y) => {
        await page.mouse.click(canvas.x + x, canvas.y + y);
        await new Promise(r => setTimeout(r, 300));
      };
      await click(63, 260);  // No reverb: on by default, now off
      await click(99, 333);  // OK
      await waitForStorage(page);
      check(/NoReverb=0/.test(await ini()), 'the dialog did not write the setting: ' + await ini());

      await page.reload();
      await waitForStart(page);
      check(/NoReverb=0/.test(await ini()), 'the setting did not survive the reload');
    });
  },

  async JapaneseMenuDrawsGlyphs(base) {
    // The text's extent along the menu bar: its first and last lit column.
    const barText = language => withBrowser(async browser => {
      const page = await open(browser, `${base}/korvanta.html?frames=1`, language);
      await new Promise(r => setTimeout(r, 500));
      const canvas = await canvasPixels(page);
      const barHeight = canvas.height - 448;
      let first = -1, last = -1;
      for (let x = 0; x < canvas.width; ++x) {
        for (let y = 2; y < barHeight - 2; ++y) {
          const i = (y * canvas.width + x) * 4;
          if (canvas.data[i] > 160 && canvas.data[i + 1] > 160 && canvas.data[i + 2] > 160) {
            if (first < 0) first = x;
            last = x;
            break;
          }
        }
      }
      return {first, last, barHeight};
    });
    const english = await barText('en-US');
    const japanese = await barText('ja-JP');
    console.log(`menu text: English ${english.last - english.first} px, Japanese ${japanese.last - japanese.first} px`);
    // "ファイル(F) 編集(E) 設定(S) ?" in a CJK font is wider than the English
    // titles; as boxes or question marks of the Latin font it would be narrower.
    check(japanese.first >= 0 && japanese.last - japanese.first > (english.last - english.first) * 1.2,
          'the Japanese menu titles are not drawn with their glyphs');
  },

  async FramesPerSecondWithPictureAndSound(base) {
    await withBrowser(async browser => {
      const page = await open(browser, `${base}/korvanta.html`);
      await page.mouse.click(10, 10);  // a gesture, as a player's first click
      const before = await framesRun(page);
      const playedBefore = await page.evaluate(() => Module.korvantaAudio ? Module.korvantaAudio.played : 0);
      await new Promise(r => setTimeout(r, 10000));
      const frames = (await framesRun(page)) - before;
      const audio = await page.evaluate(() => ({state: Module.korvantaAudio && Module.korvantaAudio.context.state,
                                                played: Module.korvantaAudio ? Module.korvantaAudio.played : 0}));
      console.log(`frames per second over 10 s: ${(frames / 10).toFixed(1)}; sound ${audio.state}, ` +
                  `${audio.played - playedBefore} bytes played`);
      check(frames > 0, 'no frames ran');
      check(audio.state === 'running' && audio.played > playedBefore, 'no sound was played');
    });
  },

  async SaveBmpIsOfferedAsADownload(base) {
    await withBrowser(async browser => {
      const page = await open(browser, `${base}/korvanta.html?frames=30`);
      const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
      await waitForStop(page);
      // Alt+F, N, B: File > New > Save BMP; the file chooser proposes the game's
      // name in the page's storage, and Enter saves there.
      await menu(page, 'f', 'n', 'b');
      await page.keyboard.press('Enter');
      const file = path.join(downloads, 'demo.bmp');
      for (let i = 0; i < 40 && !fs.existsSync(file); ++i) await new Promise(r => setTimeout(r, 250));
      check(fs.existsSync(file), 'no demo.bmp was downloaded: ' + fs.readdirSync(downloads));
      const bmp = fs.readFileSync(file);
      check(bmp.toString('ascii', 0, 2) === 'BM' && bmp.readInt32LE(18) === 256, 'the download is not the picture');
    });
  },

  async FinishedMovieIsOfferedAsADownload(base) {
    await withBrowser(async browser => {
      const page = await open(browser, `${base}/korvanta.html`);
      await giveFile(page, rom('game.nes'));
      const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
      // Edit > Movie > Record: the dialog proposes the game's name; Enter
      // records. A second later Edit > Movie > Stop ends it.
      await menu(page, 'e', 'm', 'r');
      await page.keyboard.press('Enter');
      await new Promise(r => setTimeout(r, 1000));
      await menu(page, 'e', 'm', 's');
      const file = path.join(downloads, 'game.kmv');
      for (let i = 0; i < 40 && !fs.existsSync(file); ++i) await new Promise(r => setTimeout(r, 250));
      check(fs.existsSync(file), 'no game.kmv was downloaded: ' + fs.readdirSync(downloads));
      check(fs.statSync(file).size > 64, 'the movie is empty');
    });
  },

  // Not a test: frames per second of the page running a game as fast as it
  // can (every frame drawn), for comparing with the native runner.
  async Benchmark(base) {
    const frames = process.env.KORVANTA_BENCH_FRAMES || '3000';
    const game = process.env.KORVANTA_BENCH_GAME || 'roms/game.nes';
    await withBrowser(async browser => {
      const page = await browser.newPage();
      await page.goto(`${base}/korvanta.html?frames=0&bench=${frames}&game=${encodeURIComponent(game)}`);
      await page.waitForFunction(() => typeof Module !== 'undefined' && Module.korvantaBench, {timeout: 300000});
      const result = await page.evaluate(() => Module.korvantaBench);
      console.log(`page: ${result.frames} frames: ${result.fps.toFixed(1)} fps as the runner runs them, ` +
                  `${result.pageFps.toFixed(1)} fps with each picture converted for the canvas`);
    });
  },
};

(async () => {
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const names = caseName ? [caseName] : Object.keys(cases).filter(name => name !== 'Benchmark');
  let failed = 0;
  for (const name of names) {
    if (!cases[name]) throw new Error('no case ' + name);
    try {
      await cases[name](base);
      console.log('ok', name);
    } catch (error) {
      ++failed;
      console.log('FAILED', name, '-', error.message);
    }
  }
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
  process.exit(failed ? 1 : 0);
})();
