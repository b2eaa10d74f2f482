#!/usr/bin/env python3
"""The hosted frontend as the browser tests see it: a local HTTPS server with a throw-away
certificate.

Usage: tls_server.py ROOT
  Serves ROOT/<host>/<path> (a path ending in "/" serves its "index.html") for any host the
  browser maps to this server. Prints "port <n>" on its first line, then one JSON line per
  request: method, host, path (with query) and the user agent. Ends when standard input closes.
"""
import http.server
import json
import os
import ssl
import subprocess
import sys
import tempfile
import threading


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        # An elliptic-curve key: made in milliseconds, where an RSA key takes a good part of a
        # second of every browser test on a busy machine.
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-days", "2",
         "-subj", "/CN=kandrel-test", "-keyout", key, "-out", cert],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    log_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def record(self):
        entry = {
            "method": self.command,
            "host": (self.headers.get("Host") or "").split(":")[0],
            "path": self.path,
            "user_agent": self.headers.get("User-Agent") or "",
        }
        with self.log_lock:
            sys.stdout.write(json.dumps(entry) + "\n")
            sys.stdout.flush()
        return entry

    def do_GET(self):
        entry = self.record()
        path = entry["path"].split("?")[0]
        if path.endswith("/"):
            path += "index.html"
        file = os.path.normpath(os.path.join(self.root, entry["host"], path.lstrip("/")))
        if not file.startswith(os.path.abspath(self.root)) or not os.path.isfile(file):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(file, "rb") as f:
            body = f.read()
        self.send_response(200)
        kind = "text/html" if file.endswith(".html") else "text/javascript" if file.endswith(".js") else "application/octet-stream"
        self.send_header("Content-Type", kind + "; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)


def main():
    Handler.root = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        cert, key = make_certificate(folder)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
        sys.stdout.write("port %d\n" % server.server_address[1])
        sys.stdout.flush()
        sys.stdin.read()
        server.shutdown()


if __name__ == "__main__":
    main()
