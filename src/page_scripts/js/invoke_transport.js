// Carries every page call to the host: a POST to the custom scheme ipc first; once that has
// failed in this document, the message interface for every later call.
//
// The page may replace any global or prototype after this script has run: accessors on
// Object.prototype, Headers and its methods, fetch, JSON, the methods of strings, arrays and
// promises, window.chrome. None of that may ever see the invoke key. So every value that carries
// the key is made and used only by the engine's own functions, taken here, and the records handed
// to fetch have no prototype for the page to hook.
(function () {
  'use strict';
  const processIpcMessage = (__RAW_process_ipc_message_fn__);
  // The host fills these in with the key. This transport reaches the custom scheme through
  // convertFileSrc, which knows the platform's address form, and sends the channel fetch like
  // any other call, so it needs neither of the two.
  const osName = __TEMPLATE_os_name__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  // Only this closure holds the key: no object that the page can reach or print carries it, and
  // it stands in the source text of no function that the page can get hold of.
  const invokeKey = __TEMPLATE_invoke_key__;

  // method(receiver, ...arguments), with the method fixed now.
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const nativeFetch = Function.prototype.bind.call(fetch, window);
  const then = uncurry(Promise.prototype.then);
  const NativeHeaders = Headers;
  const setHeader = uncurry(Headers.prototype.set);
  const getHeader = uncurry(Headers.prototype.get);
  const forEachHeader = uncurry(Headers.prototype.forEach);
  const headersOf = uncurry(Object.getOwnPropertyDescriptor(Response.prototype, 'headers').get);
  const readJson = uncurry(Response.prototype.json);
  const readText = uncurry(Response.prototype.text);
  const readBytes = uncurry(Response.prototype.arrayBuffer);
  const sliceText = uncurry(String.prototype.slice);
  const indexOfText = uncurry(String.prototype.indexOf);
  const assign = Object.assign;
  const isArray = Array.isArray;
  const NativeUint8Array = Uint8Array;
  const Text = String;
  const Failure = TypeError;
  const warn = Function.prototype.bind.call(console.warn, console);
  const postThroughEngine = window.ipc.postMessage;
  const internals = window.__CORVEL_INTERNALS__;
  // A service worker that controls the document is handed every request the document makes,
  // headers and all. Documents that may have none (not secure, or of an opaque origin) have none.
  let serviceWorkers = null;
  let controllerOf = () => null;
  try {
    if (typeof ServiceWorkerContainer === 'function' && navigator.serviceWorker) {
      serviceWorkers = navigator.serviceWorker;
      controllerOf = uncurry(
        Object.getOwnPropertyDescriptor(ServiceWorkerContainer.prototype, 'controller').get,
      );
    }
  } catch (ignored) {}
  // Set when the custom scheme has failed, or would show the key to a service worker; never
  // reset while the document lives.
  let customProtocolFailed = false;

  function readBody(response, type) {
    const comma = type === null ? -1 : indexOfText(type, ',');
    switch (type === null ? '' : comma < 0 ? type : sliceText(type, 0, comma)) {
      case 'application/json':
        return readJson(response);
      case 'text/plain':
        return readText(response);
      default:
        return readBytes(response);
    }
  }

  function sendThroughMessageInterface(message) {
    const options = assign({ __proto__: null }, message.options, {
      customProtocolIpcBlocked: customProtocolFailed,
    });
    const { data } = processIpcMessage({
      __proto__: null,
      cmd: message.cmd,
      callback: message.callback,
      error: message.error,
      options,
      payload: message.payload,
    });
    // The key is added to the encoded text as its last member, so that nothing the page can
    // hook (a replacer, a toJSON, an instanceof check) ever holds an object carrying it. The key
    // has no character that a JSON string would escape.
    if (typeof data !== 'string' || data[0] !== '{' || data[data.length - 1] !== '}') {
      throw new Failure('the call could not be encoded as a JSON object');
    }
    const keyMember = '"__CORVEL_INVOKE_KEY__":"' + invokeKey + '"}';
    postThroughEngine(data === '{}' ? '{' + keyMember : sliceText(data, 0, -1) + ',' + keyMember);
  }

  function sendThroughCustomProtocol(message) {
    // Everything of the page's is read, and every function of the page's has run, before the
    // key is in play.
    const { contentType, data } = processIpcMessage(message.payload);
    // A plain array of numbers is sent as those bytes, not as its text.
    const body = isArray(data) ? new NativeUint8Array(data) : data;
    const address = internals.convertFileSrc(message.cmd, 'ipc');
    const callback = message.callback;
    const error = message.error;
    const given = message.options && message.options.headers;
    // The key goes in last, into a record that fetch reads as it is: it has no prototype, so no
    // iterator or accessor of the page's is asked for, and a header named __proto__ is only a
    // header.
    let sent;
    if (!given && typeof callback === 'number' && typeof error === 'number') {
      // The usual call: the record is written directly, under the names and with the values
      // that a Headers object would give (a number's text needs no trimming or check).
      sent = {
        __proto__: null,
        'content-type': contentType,
        'corvel-callback': Text(callback),
        'corvel-error': Text(error),
      };
    } else {
      const headers = given ? new NativeHeaders(given) : new NativeHeaders();
      setHeader(headers, 'Content-Type', contentType);
      setHeader(headers, 'Corvel-Callback', Text(callback));
      setHeader(headers, 'Corvel-Error', Text(error));
      sent = { __proto__: null };
      forEachHeader(headers, (value, name) => {
        sent[name] = value;
      });
    }
    sent['corvel-invoke-key'] = invokeKey;
    const request = { __proto__: null, method: 'POST', body, headers: sent };
    const failed = (failure) => {
      warn(
        'The ipc custom scheme failed; this document sends its calls through the message ' +
          'interface from now on.',
        failure,
      );
      customProtocolFailed = true;
      postMessage(message);
    };
    then(
      nativeFetch(address, request),
      (response) => {
        const replyHeaders = headersOf(response);
        const reply = getHeader(replyHeaders, 'Corvel-Response') === 'ok' ? callback : error;
        then(
          readBody(response, getHeader(replyHeaders, 'Content-Type')),
          // Not the failure branch: a callback that throws must not send the call again.
          (value) => {
            internals.runCallback(reply, value);
          },
          failed,
        );
      },
      failed,
    );
  }

  function postMessage(message) {
    if (!customProtocolFailed && controllerOf(serviceWorkers) !== null) {
      warn(
        'This document is controlled by a service worker, which would see the invoke key on ' +
          'the ipc custom scheme; it sends its calls through the message interface from now on.',
      );
      customProtocolFailed = true;
    }
    if (customProtocolFailed) {
      sendThroughMessageInterface(message);
    } else {
      sendThroughCustomProtocol(message);
    }
  }

  Object.defineProperty(internals, 'postMessage', { value: postMessage });
})();
