// The message encoder: binary values and arrays travel as they are; anything else as JSON, in
// which Maps become plain objects, byte buffers arrays of numbers, and an object with a
// __CORVEL_TO_IPC_KEY__ member whatever that member returns. What it calls is taken when the
// script runs, before the document's own scripts, so that a page replacing JSON.stringify or
// Array.from later cannot decide the shape of the text that the transport completes with the
// key.
(() => {
  'use strict';
  const stringify = JSON.stringify;
  const isView = ArrayBuffer.isView;
  const isArray = Array.isArray;
  const arrayFrom = Array.from;
  const fromEntries = Object.fromEntries;
  const mapEntries = Function.prototype.call.bind(Map.prototype.entries);
  const NativeMap = Map;
  const NativeUint8Array = Uint8Array;
  const NativeArrayBuffer = ArrayBuffer;

  return function processIpcMessage(message) {
    if (message instanceof NativeArrayBuffer || isView(message) || isArray(message)) {
      return { contentType: 'application/octet-stream', data: message };
    }
    const data = stringify(message, (_key, value) => {
      if (value instanceof NativeMap) {
        return fromEntries(mapEntries(value));
      }
      if (value instanceof NativeUint8Array) {
        return arrayFrom(value);
      }
      if (value instanceof NativeArrayBuffer) {
        return arrayFrom(new NativeUint8Array(value));
      }
      if (value !== null && typeof value === 'object' && '__CORVEL_TO_IPC_KEY__' in value) {
        return value['__CORVEL_TO_IPC_KEY__']();
      }
      return value;
    });
    return { contentType: 'application/json', data };
  };
})()
