importScripts('/probe.js');
self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
self.addEventListener('message', (event) => {
  event.waitUntil(probeAppAddress('service').then((seen) => event.source.postMessage(seen)));
});
