"""Receives one usage report on loopback and decodes it.

usage_report_server.py PORT_FILE OUT_FILE PREFIX SUFFIX: listens on a free
port of 127.0.0.1 (written to PORT_FILE), answers the first GET, and writes
to OUT_FILE the request's path, whether its validation value is one of the
digest's 4-digit windows, and the report's members as JSON.
"""
import base64
import hashlib
import http.server
import json
import sys
import urllib.parse
import zlib

port_file, out_file, prefix, suffix = sys.argv[1:5]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, strict_parsing=True)
        data = query["data"][0]
        digest = hashlib.md5((prefix + data + suffix).encode()).hexdigest()
        windows = {digest[2 * p : 2 * p + 4] for p in range(12)}
        report = json.loads(zlib.decompress(base64.b64decode(data, validate=True)).decode())
        result = {"path": url.path, "valid": query["validate"][0] in windows, "report": report, "raw_query": url.query}
        self.send_response(200)
        self.end_headers()
        self.wfile.write(b"ok")
        with open(out_file + ".tmp", "w") as f:
            json.dump(result, f)
        import os

        os.replace(out_file + ".tmp", out_file)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
server.timeout = 60
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
import os

os.replace(port_file + ".tmp", port_file)
server.handle_request()
