importScripts('/probe.js');
self.onconnect = (event) => {
  const [port] = event.ports;
  port.onmessage = async () => port.postMessage(await probeAppAddress('shared'));
};
