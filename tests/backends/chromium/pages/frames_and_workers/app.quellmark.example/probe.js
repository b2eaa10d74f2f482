// What a worker asks of the application's own address: both schemes, each with a path of its
// own, the outcome as the worker saw it; then a request to its own site, whose user agent the
// test reads.
async function probeAppAddress(kind) {
  const seen = {};
  for (const address of [`http://corvel.localhost/${kind}`, `https://corvel.localhost/${kind}-https`]) {
    try {
      const response = await fetch(address, { cache: 'no-store' });
      seen[address] = `${response.status} ${await response.text()}`;
    } catch (error) {
      seen[address] = String(error);
    }
  }
  await fetch(`/agent/${kind}`, { cache: 'no-store' }).catch(() => {});
  return seen;
}
