importScripts('/probe.js');
self.onmessage = async () => self.postMessage(await probeAppAddress('dedicated'));
