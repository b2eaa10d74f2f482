// The callback registry, address conversion and invoke: what host replies and page calls go
// through.
(function () {
  'use strict';
  // The host's platform; on it every custom scheme is reached as <scheme>.localhost.
  const osName = __TEMPLATE_os_name__;
  const protocolScheme = __TEMPLATE_protocol_scheme__;
  const internals = window.__CORVEL_INTERNALS__;
  const callbacks = new Map();

  function define(name, value) {
    Object.defineProperty(internals, name, { value });
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    return `${protocolScheme}://${protocol}.localhost/${encodeURIComponent(filePath)}`;
  }

  // `count` (one or two) identifiers that no callback holds, different from each other, from
  // one draw of the random source: an invoke needs two, and each draw is a call into the engine.
  function newCallbackIds(count) {
    const draw = new Uint32Array(count);
    do {
      crypto.getRandomValues(draw);
    } while (
      callbacks.has(draw[0]) ||
      (count === 2 && (callbacks.has(draw[1]) || draw[1] === draw[0]))
    );
    return draw;
  }

  function register(id, callback, once) {
    callbacks.set(id, (data) => {
      if (once) {
        unregisterCallback(id);
      }
      return callback ? callback(data) : undefined;
    });
    return id;
  }

  function transformCallback(callback, once = false) {
    return register(newCallbackIds(1)[0], callback, once);
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback) {
      return callback(data);
    }
    console.warn(
      `No callback is registered under the id ${id}. The page may have been reloaded while ` +
        'the host was still working on an asynchronous operation.',
    );
    return undefined;
  }

  function invoke(cmd, payload = {}, options) {
    return new Promise((resolve, reject) => {
      const ids = newCallbackIds(2);
      const callback = ids[0];
      const error = ids[1];
      callbacks.set(callback, (reply) => {
        unregisterCallback(callback);
        resolve(reply);
        unregisterCallback(error);
      });
      callbacks.set(error, (failure) => {
        unregisterCallback(error);
        reject(failure);
        unregisterCallback(callback);
      });
      try {
        internals.ipc({ cmd, callback, error, payload, options });
      } catch (failure) {
        unregisterCallback(callback);
        unregisterCallback(error);
        throw failure;
      }
    });
  }

  define('convertFileSrc', convertFileSrc);
  define('transformCallback', transformCallback);
  define('unregisterCallback', unregisterCallback);
  define('runCallback', runCallback);
  define('callbacks', callbacks);
  define('invoke', invoke);
})();
