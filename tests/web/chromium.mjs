// Headless Chromium driven over its DevTools protocol, on the pipe that
// --remote-debugging-pipe opens (file descriptors 3 and 4, one JSON message
// per NUL-terminated chunk), with nothing but Node's own modules.
//
// The browser starts with an empty profile, without the background
// services that would reach the network, with every host name resolving to
// nothing; every request a page makes is recorded, and every one but the
// page's own file (and what a test serves itself, see Page.serve) is
// failed before it leaves.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

// The browser: $EGACOLORS_CHROMIUM, or the first of the usual names on PATH.
export function findChromium() {
  if (process.env.EGACOLORS_CHROMIUM) return process.env.EGACOLORS_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    for (const folder of (process.env.PATH || '').split(path.delimiter)) {
      if (!folder) continue;
      const candidate = path.join(folder, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no Chromium found: install the Debian package chromium or set EGACOLORS_CHROMIUM');
}

export class Browser {
  // `extraArguments`: more of Chromium's switches.
  static async launch(extraArguments = []) {
    const profile = mkdtempSync(path.join(tmpdir(), 'egacolors-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--no-first-run', '--no-default-browser-check',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--disable-extensions', '--metrics-recording-only',
      '--host-resolver-rules=MAP * ~NOTFOUND',
      `--user-data-dir=${profile}`, '--remote-debugging-pipe', ...extraArguments,
    ];
    // Chromium's sandbox refuses to run as root.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const child = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    await browser.send('Target.getBrowserContexts');
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = false;
    child.stderr.on('data', (chunk) => { this.stderr += chunk; });
    let buffered = '';
    child.stdio[4].on('data', (chunk) => {
      buffered += chunk.toString('utf8');
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        this.dispatch(JSON.parse(buffered.slice(0, end)));
        buffered = buffered.slice(end + 1);
      }
    });
    child.on('exit', (code, signal) => {
      this.exited = true;
      for (const { reject } of this.pending.values()) {
        reject(new Error(`Chromium exited (${code ?? signal}): ${this.stderr.slice(-2000)}`));
      }
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      if (!waiting) return;
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) {
      if (listener.method === message.method && listener.sessionId === message.sessionId) {
        listener.handler(message.params);
      }
    }
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.exited) return Promise.reject(new Error('Chromium has exited'));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(method, handler, sessionId = undefined) {
    this.listeners.push({ method, handler, sessionId });
  }

  // A new tab, attached: its commands and events go through the returned page.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.watch();
    return page;
  }

  async close() {
    if (!this.exited) {
      const exited = new Promise((resolve) => this.child.once('exit', resolve));
      this.send('Browser.close').catch(() => {});
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}

// data: and blob: URLs are read from the page itself and never leave it.
export function isInsideThePage(url) { return /^(data|blob):/.test(url); }

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.allowedUrl = null;
    this.served = new Map();  // URL -> { body, headers }
    this.contexts = new Map();  // frame id -> the id of its page's own JavaScript context
    this.requests = [];  // every URL the page asked for
    this.problems = [];  // errors and warnings it logged, exceptions it threw
    this.loaded = null;
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }
  on(method, handler) { this.browser.on(method, handler, this.sessionId); }

  async watch() {
    this.on('Network.requestWillBeSent', ({ request }) => this.requests.push(request.url));
    this.on('Runtime.executionContextCreated', ({ context }) => {
      if (context.auxData?.isDefault) this.contexts.set(context.auxData.frameId, context.id);
    });
    this.on('Fetch.requestPaused', ({ requestId, request }) => {
      const served = this.served.get(request.url);
      if (served) {
        this.send('Fetch.fulfillRequest', {
          requestId, responseCode: 200, body: Buffer.from(served.body).toString('base64'),
          responseHeaders: Object.entries(served.headers).map(([name, value]) => ({ name, value })),
        }).catch(() => {});
      } else if (request.url === this.allowedUrl || isInsideThePage(request.url)) {
        this.send('Fetch.continueRequest', { requestId }).catch(() => {});
      } else {
        this.send('Fetch.failRequest', { requestId, errorReason: 'BlockedByClient' }).catch(() => {});
      }
    });
    this.on('Runtime.consoleAPICalled', ({ type, args }) => {
      if (type === 'error' || type === 'warning' || type === 'assert') {
        this.problems.push(`console.${type}: ${args.map((a) => a.value ?? a.description).join(' ')}`);
      }
    });
    this.on('Runtime.exceptionThrown', ({ exceptionDetails }) => {
      this.problems.push(`exception: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    });
    this.on('Log.entryAdded', ({ entry }) => {
      if (entry.level === 'error' || entry.level === 'warning') this.problems.push(`log ${entry.level}: ${entry.text}`);
    });
    await this.send('Network.enable');
    await this.send('Fetch.enable', { patterns: [{ urlPattern: '*' }] });
    await this.send('Runtime.enable');
    await this.send('Log.enable');
    await this.send('Page.enable');
  }

  // Answers a request for `url` with `body` (a string or bytes) and the
  // response `headers`, as a web server would, without any network.
  serve(url, body, headers = { 'Content-Type': 'text/html; charset=utf-8' }) {
    this.served.set(url, { body, headers });
  }

  // Opens `url`, which is the only request let through besides what is
  // served; resolves once it has loaded.
  async open(url) {
    this.allowedUrl = url;
    const loaded = new Promise((resolve) => this.on('Page.loadEventFired', resolve));
    await this.send('Page.navigate', { url });
    await loaded;
  }

  // The id of the frame named `name` (its name attribute) in the page.
  async frameNamed(name) {
    const { frameTree } = await this.send('Page.getFrameTree');
    const found = (frameTree.childFrames ?? []).find(({ frame }) => frame.name === name);
    if (!found) throw new Error(`no frame named ${name}`);
    return found.frame.id;
  }

  // The value of `expression` in the page (or in the frame `frameId`),
  // awaited if it is a promise.
  async evaluate(expression, frameId = undefined) {
    const context = frameId ? { contextId: this.contexts.get(frameId) } : {};
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression, awaitPromise: true, returnByValue: true, ...context,
    });
    if (exceptionDetails) {
      throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    }
    return result.value;
  }
}
