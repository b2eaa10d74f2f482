// The page side of the browser tests (page_test_support.hpp): runs a list of cases one after
// the other, each within a time bound, and reports every outcome to the frontend server, whose
// log the test reads. The harness puts `kandrelTestKey`, the run's invoke key, in front of this
// text.

const kandrelTest = (() => {
  'use strict';

  const documentName = location.host + location.pathname;
  const ipcPrefix = 'http://ipc.localhost/';

  const show = (value) => {
    if (value === undefined) {
      return 'undefined';
    }
    if (value instanceof ArrayBuffer) {
      return `ArrayBuffer(${value.byteLength})`;
    }
    if (value instanceof Error) {
      return `${value.name}: ${value.message}`;
    }
    try {
      return JSON.stringify(value);
    } catch (ignored) {
      return String(value);
    }
  };
  const describe = (value) => (typeof value === 'string' ? value : show(value));

  const report = (data) =>
    fetch('/report?' + encodeURIComponent(JSON.stringify({ document: documentName, ...data })), {
      cache: 'no-store',
    }).then(
      () => {},
      () => {},
    );
  const note = (key, value) => report({ kind: 'note', key, value });

  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  const within = (promise, ms, what) => {
    let timer;
    const late = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what}: no outcome within ${ms} ms`)), ms);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  };
  async function until(test, what, ms = 10000) {
    const end = Date.now() + ms;
    for (;;) {
      const value = await test();
      if (value) {
        return value;
      }
      if (Date.now() > end) {
        throw new Error(`timed out after ${ms} ms waiting for ${what}`);
      }
      await sleep(50);
    }
  }

  function fail(what) {
    throw new Error(what);
  }
  function check(condition, what) {
    if (!condition) {
      fail(what);
    }
  }
  function equal(actual, expected, what) {
    const got = show(actual);
    const wanted = show(expected);
    if (typeof actual !== typeof expected || got !== wanted) {
      fail(`${what}: expected ${wanted}, got ${got}`);
    }
  }
  async function rejectsWith(promise, text, what) {
    let value;
    try {
      value = await promise;
    } catch (error) {
      equal(error, text, `${what} rejected with`);
      return;
    }
    fail(`${what}: resolved with ${show(value)} instead of rejecting with ${show(text)}`);
  }

  // Announces the names, then runs each case: a function, its outcome awaited. A case passes
  // unless it throws or rejects.
  async function run(cases, bound = 20000) {
    await report({ kind: 'plan', names: cases.map(([name]) => name) });
    for (const [name, body] of cases) {
      let outcome = { passed: true };
      try {
        await within(Promise.resolve().then(body), bound, name);
      } catch (error) {
        outcome = { passed: false, detail: describe(error) };
      }
      await report({ kind: 'case', name, ...outcome });
    }
  }

  // A page call of our own, with the run's key, that needs none of the shell's page scripts:
  // how a run ends even when they are missing.
  const rawCall = (command) =>
    fetch(ipcPrefix + encodeURIComponent(command), {
      method: 'POST',
      body: '{}',
      headers: {
        'Content-Type': 'application/json',
        'Corvel-Callback': '1',
        'Corvel-Error': '2',
        'Corvel-Invoke-Key': kandrelTestKey,
      },
    });
  async function finish() {
    await report({ kind: 'done' });
    await rawCall('plugin:window|close').catch(() => {});
  }

  // The commands this document sent through the custom scheme so far, in order, from the
  // browser's own record of its requests.
  performance.setResourceTimingBufferSize(100000);
  const ipcCommands = () =>
    performance
      .getEntriesByType('resource')
      .map((entry) => entry.name)
      .filter((name) => name.startsWith(ipcPrefix))
      .map((name) => decodeURIComponent(name.slice(ipcPrefix.length)));

  // Mouse input that the browser raises itself (trusted events), at a point of the top page.
  let released = null;
  window.addEventListener(
    'mouseup',
    (event) => {
      if (event.isTrusted) {
        released = event;
      }
    },
    true,
  );
  // Waits for the release to reach this document; a point over a frame of another origin
  // reaches that frame instead, so `wait: false` leaves the waiting to it.
  async function click(x, y, { button = 'left', clickCount = 1, wait = true } = {}) {
    released = null;
    window.chrome.webview.postMessage(
      'kandrel-test-input:' + JSON.stringify({ x, y, button, clickCount }),
    );
    if (wait) {
      await until(() => released !== null, 'the mouse release', 5000);
    }
  }
  const mouseReleased = () => until(() => released !== null, 'the mouse release', 5000);
  const center = (element) => {
    const box = element.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  };
  const corner = (element) => {
    const box = element.getBoundingClientRect();
    return { x: box.left + 5, y: box.top + 5 };
  };

  // Questions between frames of any origin: a frame serves handlers and says it is ready; the
  // page waits for that and asks.
  const ready = new Set();
  window.addEventListener('message', (event) => {
    if (event.data && event.data.kandrelReady === true) {
      ready.add(event.source);
    }
  });
  function serve(handlers) {
    window.addEventListener('message', async (event) => {
      const asked = event.data;
      if (!asked || asked.kandrelAsk === undefined) {
        return;
      }
      let answer;
      try {
        answer = { ok: true, value: await handlers[asked.what](asked.argument) };
      } catch (error) {
        answer = { ok: false, value: describe(error) };
      }
      event.source.postMessage({ kandrelAnswer: asked.kandrelAsk, ...answer }, '*');
    });
    window.parent.postMessage({ kandrelReady: true }, '*');
  }
  const frameReady = (frame) =>
    until(() => ready.has(frame.contentWindow), `the frame ${frame.src}`, 15000);
  let questions = 0;
  function ask(frame, what, argument) {
    const id = ++questions;
    const answered = new Promise((resolve, reject) => {
      const listen = (event) => {
        const answer = event.data;
        if (!answer || answer.kandrelAnswer !== id) {
          return;
        }
        window.removeEventListener('message', listen);
        (answer.ok ? resolve : reject)(answer.ok ? answer.value : new Error(answer.value));
      };
      window.addEventListener('message', listen);
      frame.contentWindow.postMessage({ kandrelAsk: id, what, argument }, '*');
    });
    return within(answered, 15000, `"${what}" of the frame ${frame.src}`);
  }

  return Object.freeze({
    report,
    note,
    sleep,
    within,
    until,
    fail,
    check,
    equal,
    rejectsWith,
    run,
    rawCall,
    finish,
    ipcCommands,
    click,
    mouseReleased,
    center,
    corner,
    serve,
    frameReady,
    ask,
    show,
  });
})();
