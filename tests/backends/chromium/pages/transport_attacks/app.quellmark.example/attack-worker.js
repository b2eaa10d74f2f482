// The page's own service worker: it is handed every request of the documents it controls, and
// tells them everything of each, body included.
self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (event) => {
  const request = event.request;
  event.waitUntil((async () => {
    const seen = {
      url: request.url,
      method: request.method,
      headers: [...request.headers],
      body: await request.clone().text().catch(() => ''),
    };
    for (const client of await self.clients.matchAll({ includeUncontrolled: true })) {
      client.postMessage(seen);
    }
  })());
});
