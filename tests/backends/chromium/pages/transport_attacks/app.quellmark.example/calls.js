// The page's own calls while it attacks: they must still be answered, on the road the document
// is on ("scheme" or "message", also the case name the road log records).
const attackCalls = (() => {
  const { equal, check, rejectsWith } = kandrelTest;
  const internals = window.__CORVEL_INTERNALS__;

  async function ordinary(road, name = `attack-${road}`) {
    const options = { headers: { 'Kandrel-Test-Case': name } };
    equal(await internals.invoke('plugin:window|is_maximized', {}, options), false,
          'is_maximized');
    // With no headers of the page's, the transport writes the headers record itself.
    equal(await internals.invoke('plugin:window|is_maximized'), false,
          'is_maximized with no options');
    // Bytes go as they are on the custom scheme, which is_maximized refuses; by script they are
    // an array of numbers, which it passes over.
    const binary = internals.invoke('plugin:window|is_maximized', [1, 2, 3], options);
    if (road === 'scheme') {
      await refused(binary, 'is_maximized with a binary payload');
    } else {
      equal(await binary, false, 'is_maximized with a binary payload');
    }
    const object = await internals.invoke('kandrel_test_reply', { kind: 'json', size: 64 },
                                          options);
    equal(object.pad.length, 54, 'an answer that is a JSON object');
    const bytes = await internals.invoke('kandrel_test_reply', { kind: 'bytes', size: 16 },
                                         options);
    // Bytes come as an ArrayBuffer on the custom scheme, as an array of numbers by script.
    check(road === 'scheme' ? bytes.byteLength === 16 : bytes.length === 16,
          `an answer of 16 bytes: ${kandrelTest.show(bytes)}`);
    await rejectsWith(internals.invoke('plugin:window|maximize', {}, options),
                      'Command plugin:window|maximize not allowed by ACL', 'a refused call');
  }

  // is_maximized takes no bytes, and says so.
  async function refused(promise, what) {
    let outcome;
    try {
      outcome = `resolved with ${kandrelTest.show(await promise)}`;
    } catch (failure) {
      outcome = String(failure);
    }
    check(outcome.startsWith('invalid args `label` for command `is_maximized`'),
          `${what}: ${outcome}`);
  }

  // A value that records every conversion asked of it and gives `value`.
  function disguised(value) {
    const record = function () {
      attacker.note(this, arguments);
      return value;
    };
    return {
      toString: record,
      valueOf: record,
      toJSON: record,
      [Symbol.toPrimitive]: record,
    };
  }
  // An object that records every question asked of it and answers as `target` would.
  function watched(target) {
    const traps = {};
    for (const name of ['get', 'has', 'ownKeys', 'getOwnPropertyDescriptor', 'getPrototypeOf',
      'set', 'defineProperty']) {
      traps[name] = function (...args) {
        attacker.note(this, args);
        return Reflect[name](...args);
      };
    }
    return new Proxy(target, traps);
  }

  // A call handed to the transport as the page makes it, every part of it hostile: a command
  // that converts itself, a payload with its own conversions, options and
  // headers that watch who reads them, and the message itself a watching proxy.
  function hostile(road, name = `attack-${road}`) {
    const answered = new Promise((resolve, reject) => {
      const callback = internals.transformCallback(resolve, true);
      const error = internals.transformCallback(reject, true);
      const payload = {
        toJSON() {
          attacker.note(this, arguments);
          return { asked: true };
        },
      };
      const array = watched([1, 2, 3]);
      internals.postMessage(watched({
        cmd: disguised('plugin:window|is_maximized'),
        callback,
        error,
        payload: road === 'scheme' ? array : payload,
        options: watched({
          headers: watched({ 'Kandrel-Test-Case': name, 'Kandrel-Other': 'x' }),
        }),
      }));
    });
    // Its bytes on the custom scheme are refused; by script the payload is what toJSON gave.
    return road === 'scheme' ? refused(answered, 'the hostile call')
                             : answered.then((value) => equal(value, false, 'the hostile call'));
  }

  return Object.freeze({ ordinary, hostile });
})();
