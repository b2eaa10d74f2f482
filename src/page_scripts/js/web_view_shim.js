// window.ipc: the page's way to the engine's message interface. Frozen and held in a read-only
// property, so a page can neither replace it nor reroute what goes through it. The engine's
// function is taken now, bound to its object, before any script of the document runs:
// window.chrome is the page's to replace, and the texts posted here carry the invoke key.
(function () {
  'use strict';
  const engine = window.chrome && window.chrome.webview;
  const post =
    engine && typeof engine.postMessage === 'function'
      ? Function.prototype.bind.call(engine.postMessage, engine)
      : undefined;
  const Failure = TypeError;
  Object.defineProperty(window, 'ipc', {
    value: Object.freeze({
      postMessage(message) {
        if (post === undefined) {
          throw new Failure('this document has no message interface of the web view');
        }
        post(message);
      },
    }),
  });
})();
