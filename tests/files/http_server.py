"""A local test server for the HTTP tests: 127.0.0.1 only, ends by itself.

usage: http_server.py PORTFILE WORKDIR [CERT KEY]
Writes the chosen port to PORTFILE. /files/NAME serves the file NAME of
WORKDIR. /hold requests wait (bounded) until the
file WORKDIR/release exists and record the most held at once in WORKDIR/max_held.
"""
import http.server, os, ssl, sys, threading, time

port_file, work = sys.argv[1], sys.argv[2]
lock = threading.Lock()
held = [0, 0]  # now, most


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, code, body, extra=()):
        self.send_response(code)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("X-Test", "yes")
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def body(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n else b""

    def handle_any(self):
        data = self.body()
        if self.path == "/hello":
            self.reply(200, b"hello body")
        elif self.path == "/missing":
            self.reply(404, b"not here")
        elif self.path == "/echo":
            self.reply(200, self.command.encode() + b" " + (self.headers.get("X-Custom") or "").encode() + b" " + data)
        elif self.path.startswith("/files/") and "/" not in self.path[7:] and not self.path[7:].startswith("."):
            # A file of WORKDIR, by its plain name.
            try:
                self.reply(200, open(os.path.join(work, self.path[7:]), "rb").read())
            except OSError:
                self.reply(404, b"no such file")
        elif self.path == "/big":
            self.reply(200, b"x" * 300000)
        elif self.path == "/hold":
            with lock:
                held[0] += 1
                held[1] = max(held[1], held[0])
                open(os.path.join(work, "max_held.tmp"), "w").write(str(held[1]))
                os.replace(os.path.join(work, "max_held.tmp"), os.path.join(work, "max_held"))
            end = time.time() + 20
            while not os.path.exists(os.path.join(work, "release")) and time.time() < end:
                time.sleep(0.02)
            with lock:
                held[0] -= 1
            self.reply(200, b"held")
        elif self.path in ("/stall", "/silent"):
            # /stall announces 2,000,000,000 bytes, sends a few and stalls;
            # /silent never answers. Both until WORKDIR/release (bounded).
            if self.path == "/stall":
                self.send_response(200)
                self.send_header("Content-Length", "2000000000")
                self.end_headers()
                self.wfile.write(b"first bytes")
                self.wfile.flush()
            end = time.time() + 20
            while not os.path.exists(os.path.join(work, "release")) and time.time() < end:
                time.sleep(0.05)
            self.close_connection = True
        else:
            self.reply(404, b"unknown")

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = handle_any


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
server.handle_error = lambda *args: None  # refused handshakes are expected
if len(sys.argv) > 4:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[3], sys.argv[4])
    server.socket = context.wrap_socket(server.socket, server_side=True)
stopper = threading.Timer(120, server.shutdown)
stopper.daemon = True
stopper.start()
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(port_file + ".tmp", port_file)
server.serve_forever()
