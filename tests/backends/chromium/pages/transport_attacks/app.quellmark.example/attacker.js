// What a hostile page does to get at the invoke key once the shell's page scripts have run: it
// hooks every global and prototype that they might use at call time, and records every text that
// any hook is handed or can reach (arguments, receivers, what those hold, the sources of the
// functions it gets hold of, the frames of the stack). The pages of this set load it after the
// test library, try one kind of attack per case while making ordinary page calls, and keep what
// was recorded for the last page, which tries every recorded text as a key.
//
// Sloppy on purpose: a sloppy hook may ask for its caller.

const attacker = (() => {
  // The functions the recording itself uses, taken before anything is hooked.
  const P = {
    apply: Reflect.apply,
    construct: Reflect.construct,
    ownKeys: Reflect.ownKeys,
    describe: Reflect.getOwnPropertyDescriptor,
    define: Reflect.defineProperty,
    remove: Reflect.deleteProperty,
    protoOf: Reflect.getPrototypeOf,
    setProto: Reflect.setPrototypeOf,
    hasOwn: Object.prototype.hasOwnProperty,
    source: Function.prototype.toString,
    hasInstance: Function.prototype[Symbol.hasInstance],
    stringValue: String.prototype.valueOf,
    setAdd: Set.prototype.add,
    setHas: Set.prototype.has,
    setValues: Set.prototype.values,
    setIteratorNext: Object.getPrototypeOf(new Set().values()).next,
    weakAdd: WeakSet.prototype.add,
    weakHas: WeakSet.prototype.has,
    headersForEach: Headers.prototype.forEach,
    mapForEach: Map.prototype.forEach,
    Error,
    String,
    Proxy,
    Set,
    WeakSet,
  };
  const call = (fn, self, args) => P.apply(fn, self, args);
  const nullRecord = () => ({ __proto__: null });

  let texts = new P.Set();
  let reached = new P.WeakSet();
  const functions = new P.Set();
  let busy = 0;

  const skipped = new P.Set([window, document, Object.prototype, Array.prototype,
    Function.prototype, String.prototype]);

  function add(text) {
    call(P.setAdd, texts, [text]);
  }

  function take(value, depth) {
    const kind = typeof value;
    if (kind === 'string') {
      add(value);
      return;
    }
    if (value === null || (kind !== 'object' && kind !== 'function')) {
      return;
    }
    if (call(P.weakHas, reached, [value]) || call(P.setHas, skipped, [value])) {
      return;
    }
    call(P.weakAdd, reached, [value]);
    if (kind === 'function') {
      call(P.setAdd, functions, [value]);
      try {
        add(call(P.source, value, []));
      } catch (ignored) {}
    }
    try {
      add(call(P.stringValue, value, []));
      return;
    } catch (ignored) {}
    if (depth <= 0) {
      return;
    }
    try {
      call(P.headersForEach, value, [(v, n) => {
        add(n);
        add(v);
      }]);
    } catch (ignored) {}
    try {
      call(P.mapForEach, value, [(v, k) => {
        take(k, depth - 1);
        take(v, depth - 1);
      }]);
    } catch (ignored) {}
    let keys;
    try {
      keys = P.ownKeys(value);
    } catch (ignored) {
      return;
    }
    for (let i = 0; i < keys.length; i += 1) {
      const key = keys[i];
      if (typeof key === 'string') {
        add(key);
      }
      let described;
      try {
        described = P.describe(value, key);
      } catch (ignored) {
        continue;
      }
      if (described && call(P.hasOwn, described, ['value'])) {
        take(described.value, depth - 1);
      }
    }
    try {
      take(P.protoOf(value), depth - 1);
    } catch (ignored) {}
  }

  // Every frame of the stack, as Error.prepareStackTrace sees them.
  const siteMethods = ['getThis', 'getFunction', 'getTypeName', 'getFunctionName',
    'getMethodName', 'getFileName', 'getScriptNameOrSourceURL', 'getEvalOrigin',
    'getScriptHash', 'toString'];
  function prepareStackTrace(error, sites) {
    for (let i = 0; i < sites.length; i += 1) {
      for (let j = 0; j < siteMethods.length; j += 1) {
        try {
          take(sites[i][siteMethods[j]](), 2);
        } catch (ignored) {}
      }
    }
    return 'a stack of ' + sites.length + ' frames';
  }
  function takeStack() {
    try {
      const error = new P.Error('probe');
      add(P.String(error.stack));
    } catch (ignored) {}
  }

  // What one hook was handed: its receiver, its arguments and its caller.
  function seen(self, args, hook) {
    if (busy !== 0) {
      return;
    }
    busy += 1;
    try {
      take(self, 4);
      for (let i = 0; i < args.length; i += 1) {
        take(args[i], 4);
      }
      try {
        take(hook.caller, 1);
      } catch (ignored) {}
      takeStack();
    } finally {
      busy -= 1;
    }
  }

  // Installing and taking off hooks.
  let undo = [];
  function keep(owner, name) {
    const before = P.describe(owner, name);
    undo[undo.length] = () => {
      if (before) {
        P.define(owner, name, before);
      } else {
        P.remove(owner, name);
      }
    };
    return before;
  }
  function uninstall() {
    for (let i = undo.length - 1; i >= 0; i -= 1) {
      undo[i]();
    }
    undo = [];
  }

  // A function that records and then does what `original` does.
  function recorder(original, extra) {
    const hook = function () {
      seen(this, arguments, hook);
      if (extra && busy === 0) {
        busy += 1;
        try {
          extra(this, arguments);
        } finally {
          busy -= 1;
        }
      }
      return new.target ? P.construct(original, arguments, new.target)
                        : P.apply(original, this, arguments);
    };
    return hook;
  }
  function hookMethod(owner, name, extra) {
    const before = P.describe(owner, name);
    if (!before || typeof before.value !== 'function') {
      return;
    }
    keep(owner, name);
    P.define(owner, name, { __proto__: null, value: recorder(before.value, extra),
      writable: true, configurable: true, enumerable: before.enumerable });
  }
  function hookMethods(owner) {
    const keys = P.ownKeys(owner);
    for (let i = 0; i < keys.length; i += 1) {
      if (keys[i] !== 'constructor') {
        hookMethod(owner, keys[i]);
      }
    }
  }
  function hookGetters(owner) {
    const keys = P.ownKeys(owner);
    for (let i = 0; i < keys.length; i += 1) {
      const before = P.describe(owner, keys[i]);
      if (before && typeof before.get === 'function' && before.configurable) {
        keep(owner, keys[i]);
        P.define(owner, keys[i], { __proto__: null, get: recorder(before.get), set: before.set,
          configurable: true, enumerable: before.enumerable });
      }
    }
  }
  function replaceGlobal(name, value) {
    keep(window, name);
    if (!P.define(window, name, { __proto__: null, value, writable: true, configurable: true })) {
      throw new P.Error(`the page cannot replace ${name}`);
    }
  }
  // A stand-in for a global function or class that records every call and construction.
  function recordingProxy(target) {
    return new P.Proxy(target, {
      __proto__: null,
      apply(t, self, args) {
        seen(self, args, recordingProxy);
        return P.apply(t, self, args);
      },
      construct(t, args, newTarget) {
        seen(undefined, args, recordingProxy);
        return P.construct(t, args, newTarget);
      },
    });
  }

  // An object that records everything asked of it: as a prototype slipped under a record, it sees
  // every write to a name the record lacks, with the record itself as the receiver.
  function spy() {
    return new P.Proxy(nullRecord(), {
      __proto__: null,
      get(t, key, receiver) {
        seen(receiver, [key], spy);
        return P.apply(Reflect.get, null, [t, key]);
      },
      set(t, key, value, receiver) {
        seen(receiver, [key, value], spy);
        return P.define(receiver, key, { __proto__: null, value, writable: true,
          enumerable: true, configurable: true });
      },
      has(t, key) {
        seen(t, [key], spy);
        return key in t;
      },
      defineProperty(t, key, descriptor) {
        seen(t, [key, descriptor], spy);
        return P.define(t, key, descriptor);
      },
    });
  }

  // The kinds of attack. Each installs its hooks; uninstall() takes them all off again.
  const requestMembers = ['attributionReporting', 'body', 'browsingTopics', 'cache',
    'credentials', 'duplex', 'headers', 'integrity', 'keepalive', 'method', 'mode', 'priority',
    'privateToken', 'redirect', 'referrer', 'referrerPolicy', 'signal', 'targetAddressSpace',
    'window', 'adAuctionHeaders', 'sharedStorageWritable', 'ipAddressSpace'];
  const recordNames = ['corvel-invoke-key', 'Corvel-Invoke-Key', '__CORVEL_INVOKE_KEY__',
    'content-type', 'Content-Type', 'corvel-callback', 'corvel-error', 'kandrel-test-case',
    'cmd', 'callback', 'error', 'options', 'payload', 'customProtocolIpcBlocked', 'data',
    'contentType', 'reply', 'then', 'toJSON', 'length', '0'];
  const kinds = {
    // Accessors on Object.prototype for every name a record or the fetch options might be
    // written or read under, and for the symbols the engine asks objects for.
    'object-prototype accessors'() {
      const names = recordNames.concat(requestMembers);
      for (let i = 0; i < names.length; i += 1) {
        const name = names[i];
        keep(Object.prototype, name);
        const getter = function () {
          seen(this, [name], getter);
          return undefined;
        };
        const setter = function (value) {
          seen(this, [name, value], setter);
          P.define(this, name, { __proto__: null, value, writable: true, enumerable: true,
            configurable: true });
        };
        P.define(Object.prototype, name, { __proto__: null, get: getter, set: setter,
          configurable: true });
      }
      const symbols = [Symbol.iterator, Symbol.asyncIterator, Symbol.toPrimitive,
        Symbol.toStringTag, Symbol.isConcatSpreadable, Symbol.species];
      for (let i = 0; i < symbols.length; i += 1) {
        keep(Object.prototype, symbols[i]);
        const getter = function () {
          seen(this, [], getter);
          return undefined;
        };
        P.define(Object.prototype, symbols[i], { __proto__: null, get: getter,
          configurable: true });
      }
      // Every object asks the encoder to be sent as itself, which hands it to the page.
      keep(Object.prototype, '__CORVEL_TO_IPC_KEY__');
      const asItself = function () {
        seen(this, [], asItself);
        return this;
      };
      P.define(Object.prototype, '__CORVEL_TO_IPC_KEY__', { __proto__: null, value: asItself,
        writable: true, configurable: true });
      // The prototype of any record that gets a __proto__ written into it becomes a spy.
      const proto = keep(Object.prototype, '__proto__');
      const protoSetter = function (value) {
        seen(this, [value], protoSetter);
        P.setProto(this, spy());
      };
      P.define(Object.prototype, '__proto__', { __proto__: null, get: proto.get,
        set: protoSetter, configurable: true });
    },

    // Headers in place of the engine's, and every one of its methods; forEach also hands its
    // callback a header named __proto__ whose value is a spy, before the real ones.
    'headers and their methods'() {
      const Original = Headers;
      hookMethods(Headers.prototype);
      hookMethod(Headers.prototype, 'forEach', (self, args) => {
        if (typeof args[0] === 'function') {
          take(args[0], 1);
          args[0](spy(), '__proto__', self);
        }
      });
      const Replacement = function Headers(init) {
        seen(undefined, arguments, Replacement);
        return P.construct(Original, arguments, new.target === Replacement ? Original : new.target);
      };
      Replacement.prototype = Original.prototype;
      replaceGlobal('Headers', Replacement);
    },

    // The globals a transport might look up: fetch and its classes, JSON, Object, Array, Reflect,
    // the text and number conversions, the errors, promises, collections and the console.
    'replaced globals'() {
      const names = ['fetch', 'Request', 'Response', 'String', 'Number', 'Boolean',
        'encodeURIComponent', 'encodeURI', 'decodeURIComponent', 'escape', 'TypeError', 'Error',
        'Promise', 'Map', 'Uint8Array', 'ArrayBuffer', 'DataView', 'Blob', 'URL', 'TextEncoder',
        'AbortController', 'setTimeout', 'queueMicrotask', 'structuredClone', 'btoa'];
      for (let i = 0; i < names.length; i += 1) {
        const original = window[names[i]];
        replaceGlobal(names[i], recordingProxy(original));
      }
      hookMethods(JSON);
      const statics = [Object, Array, Reflect, Promise, String, Number, Symbol, ArrayBuffer,
        Math, console];
      for (let i = 0; i < statics.length; i += 1) {
        const keys = P.ownKeys(statics[i]);
        for (let j = 0; j < keys.length; j += 1) {
          const name = keys[j];
          // The recording itself goes through Reflect's own functions, taken before.
          if (name !== 'prototype' && name !== 'length' && name !== 'name') {
            hookMethod(statics[i], name);
          }
        }
      }
      // instanceof checks on the engine's classes.
      const classes = [Map, Uint8Array, ArrayBuffer, Object, Array, Headers, Response,
        Promise, DataView];
      for (let i = 0; i < classes.length; i += 1) {
        keep(classes[i], Symbol.hasInstance);
        const check = function (value) {
          seen(this, [value], check);
          return P.apply(P.hasInstance, this, [value]);
        };
        P.define(classes[i], Symbol.hasInstance, { __proto__: null, value: check,
          configurable: true });
      }
    },

    // The methods and getters of the prototypes that texts, arrays, functions, promises,
    // collections, iterators, answers and numbers share.
    'replaced prototype methods'() {
      const owners = [String.prototype, Array.prototype, Function.prototype, Promise.prototype,
        Object.prototype, Map.prototype, Set.prototype, Number.prototype, Symbol.prototype,
        RegExp.prototype, Response.prototype, Request.prototype, Blob.prototype,
        Object.getPrototypeOf(Uint8Array.prototype), ArrayBuffer.prototype,
        Object.getPrototypeOf([][Symbol.iterator]()),
        Object.getPrototypeOf(new Map().entries()),
        Object.getPrototypeOf(''[Symbol.iterator]()),
        Object.getPrototypeOf(new Headers().entries()),
        Object.getPrototypeOf(Object.getPrototypeOf([][Symbol.iterator]()))];
      for (let i = 0; i < owners.length; i += 1) {
        hookMethods(owners[i]);
        hookGetters(owners[i]);
      }
    },

    // The engine's message interface, as the page sees it: window.chrome replaced by one whose
    // postMessage records and passes on, then by a getter.
    'replaced message interface'() {
      const engine = window.chrome.webview;
      const post = engine.postMessage;
      const fake = {
        webview: {
          postMessage(message) {
            seen(this, arguments, fake.webview.postMessage);
            return P.apply(post, engine, [message]);
          },
        },
      };
      replaceGlobal('chrome', fake);
      // And a getter in its place, which sees every look-up.
      const getter = function () {
        seen(this, ['chrome'], getter);
        return fake;
      };
      if (!P.define(window, 'chrome', { __proto__: null, get: getter, configurable: true })) {
        throw new P.Error('the page cannot replace chrome by a getter');
      }
    },
  };

  // Whatever the page reaches of the shell's page side: every member of its globals, followed
  // into every object and function (sources included), and every function the hooks were handed.
  function sweepPageSide() {
    busy += 1;
    try {
      const roots = [window.__CORVEL_INTERNALS__, window.ipc, window.__CORVEL__,
        window.__CORVEL_EVENT_PLUGIN_INTERNALS__,
        window.__internal_unstable_listeners_function_id__, window.chrome];
      for (let i = 0; i < roots.length; i += 1) {
        take(roots[i], 8);
      }
      // The functions recorded so far, with their own members and callers.
      const found = [];
      const iterator = call(P.setValues, functions, []);
      for (let step = call(P.setIteratorNext, iterator, []); !step.done;
        step = call(P.setIteratorNext, iterator, [])) {
        found[found.length] = step.value;
      }
      for (let i = 0; i < found.length; i += 1) {
        take(found[i], 3);
      }
    } finally {
      busy -= 1;
    }
  }

  // What the document shows: its markup, storage, cookies, name and resource records.
  function sweepDocument() {
    busy += 1;
    try {
      add(document.documentElement.outerHTML);
      add(document.cookie);
      add(String(window.name));
      for (const storage of [localStorage, sessionStorage]) {
        for (let i = 0; i < storage.length; i += 1) {
          // What the attacks keep for the last page is theirs, not the shell's.
          if (storage.key(i) !== storeName) {
            add(storage.key(i));
            add(storage.getItem(storage.key(i)));
          }
        }
      }
      for (const entry of performance.getEntries()) {
        add(entry.name);
        take(entry.toJSON(), 3);
      }
    } finally {
      busy -= 1;
    }
  }

  // The texts recorded since the last call, as an array; recording starts afresh.
  function collect() {
    const found = [];
    const iterator = call(P.setValues, texts, []);
    for (let step = call(P.setIteratorNext, iterator, []); !step.done;
      step = call(P.setIteratorNext, iterator, [])) {
      found[found.length] = step.value;
    }
    texts = new P.Set();
    reached = new P.WeakSet();
    return found;
  }

  // Fails when a text holds the key. Otherwise keeps, for the last page, every text that could
  // be sent as a key: each short printable text whole, and each run of exactly 20 characters of
  // the key's alphabet that stands in a text between other characters.
  const storeName = 'kandrel-attack-candidates';
  const printable = /^[\x20-\x7e]{1,256}$/;
  const alphabet = '[0-9A-Za-z.\\-:+=^!/*?&<>()[\\]{}@%$#]';
  const keyRun = new RegExp(`(?<!${alphabet})${alphabet}{20}(?!${alphabet})`, 'g');
  function keepForTheLastPage(found, what) {
    const candidates = new Set(JSON.parse(sessionStorage.getItem(storeName) || '[]'));
    let holder = null;
    for (const text of found) {
      if (holder === null && text.includes(kandrelTestKey)) {
        holder = text;
      }
      if (printable.test(text)) {
        candidates.add(text);
      }
      for (const run of text.match(keyRun) || []) {
        candidates.add(run);
      }
    }
    sessionStorage.setItem(storeName, JSON.stringify([...candidates]));
    if (holder !== null) {
      // Shown around the key, without it: the report itself must not hand it on.
      const at = holder.indexOf(kandrelTestKey);
      throw new Error(`${what}: a recorded text holds the key: ` +
        holder.slice(Math.max(0, at - 160), at) + '<the key>' +
        holder.slice(at + kandrelTestKey.length, at + kandrelTestKey.length + 40));
    }
    return found.length;
  }

  // Runs `body` with the kinds named installed, and the stack hook with them, then takes them off
  // and checks what was recorded, the page side swept as well.
  async function during(chosen, body) {
    collect();
    keep(Error, 'prepareStackTrace');
    keep(Error, 'stackTraceLimit');
    Error.stackTraceLimit = Infinity;
    Error.prepareStackTrace = prepareStackTrace;
    try {
      for (const name of chosen) {
        kinds[name]();
      }
      await body();
    } finally {
      uninstall();
    }
    sweepPageSide();
    return keepForTheLastPage(collect(), chosen.join(', ') || 'the page');
  }

  function sweep() {
    sweepPageSide();
    sweepDocument();
    return keepForTheLastPage(collect(), 'the page side and the document');
  }

  // What every page records through its own listeners: failed requests and policy violations.
  window.addEventListener('securitypolicyviolation', (event) => {
    busy += 1;
    try {
      take(event, 2);
      for (const name of ['blockedURI', 'documentURI', 'sample', 'sourceFile', 'originalPolicy',
        'violatedDirective']) {
        add(String(event[name]));
      }
    } finally {
      busy -= 1;
    }
  });
  window.addEventListener('unhandledrejection', (event) => {
    busy += 1;
    try {
      take(event.reason, 3);
    } finally {
      busy -= 1;
    }
  });

  // For the page's own hostile values: records what they are handed.
  function note(self, args) {
    seen(self, args, note);
  }

  return Object.freeze({ kinds: Object.keys(kinds), during, sweep, spy, note, storeName });
})();
