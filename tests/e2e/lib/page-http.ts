/**
 * A page script for `HostSession.executeAsync` that fetches through the host's HTTP facility and
 * reads the whole body, one `http.read_body` at a time. Its arguments are the request
 * (`{ url, method?, headers?, body?, maxRedirections? }`), optionally a pause in milliseconds
 * between reads, and the driver's callback, which gets `{ ok: true, value }` or
 * `{ ok: false, error }`.
 *
 * `onChunk` is page code run for each chunk, with `bytes` (the chunk decoded to a byte string),
 * `offset` (where it starts in the body) and `state` (an object kept across chunks) in scope.
 * `result` is the expression the script answers with, with `head` (the fetch's answer), `length`
 * (the body's length) and `state` in scope.
 */
export function pageHttpRead({ onChunk, result }: { onChunk: string; result: string }): string {
  return `
  const done = arguments[arguments.length - 1];
  const request = arguments[0];
  const pauseMs = typeof arguments[1] === 'number' ? arguments[1] : 0;
  const host = window.__ZENTROVA_HOST__;
  const requestId = 'e2e-' + Math.random();
  (async () => {
    const head = await host.invoke('http.fetch', { requestId, ...request });
    const state = {};
    let length = 0;
    for (;;) {
      const chunk = await host.invoke('http.read_body', { requestId });
      if (chunk.done) break;
      const bytes = atob(chunk.data);
      const offset = length;
      ${onChunk}
      length += bytes.length;
      if (pauseMs > 0) await new Promise((r) => setTimeout(r, pauseMs));
    }
    return ${result};
  })().then((value) => done({ ok: true, value }), (e) => done({ ok: false, error: e.message }));`;
}
