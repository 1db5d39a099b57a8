#!/usr/bin/env python3
"""A cross-promotion list server on 127.0.0.1 for the scripted runs.

    list_server.py GAME ARG...

Serves /list (three games as JSON, with application/json), /icons/N.png (a 100 x 100 icon
drawn here) and /click/N (the click callbacks), then runs GAME with the arguments, every
"@LIST@" replaced by the list's address, and answers the game's exit status. Each request is
written to the standard error, so the CTest log shows what the game asked for.
"""
import http.server
import json
import math
import struct
import subprocess
import sys
import threading
import zlib

GAMES = [
    ("Cupcake Bakery", (236, 96, 140)),
    ("Pony Caf\u00e9 \"Deluxe\"", (96, 160, 236)),
    ("Garden Tea Party", (110, 196, 120)),
]


def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def icon(n):
    r, g, b = GAMES[n - 1][1]
    size, radius = 100, 22

    def pixel(x, y):
        # A rounded tile, lighter at the top, with n white dots across its middle.
        cx, cy = min(max(x, radius), size - 1 - radius), min(max(y, radius), size - 1 - radius)
        if math.hypot(x - cx, y - cy) > radius:
            return (0, 0, 0, 0)
        shade = 1.25 - 0.5 * y / size
        for k in range(n):
            dx = size * (k + 1) / (n + 1)
            if math.hypot(x - dx, y - size / 2) < 11:
                return (255, 255, 255, 255)
        return (min(255, int(r * shade)), min(255, int(g * shade)), min(255, int(b * shade)), 255)

    return png(size, size, pixel)


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, fmt, *args):
        sys.stderr.write("list server: " + (fmt % args) + "\n")

    def answer(self, body, kind):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        base = "http://127.0.0.1:%d" % self.server.server_address[1]
        if path == "/list":
            apps = [
                {
                    "icon": "%s/icons/%d.png" % (base, n),
                    "name": name,
                    "url": "https://store.example/game%d" % n,
                    "click_callback": "%s/click/%d" % (base, n),
                }
                for n, (name, _) in enumerate(GAMES, 1)
            ]
            self.answer(json.dumps({"apps": apps}).encode(), "application/json; charset=utf-8")
        elif path.startswith("/icons/") and path[7:-4].isdigit() and 1 <= int(path[7:-4]) <= len(GAMES):
            self.answer(icon(int(path[7:-4])), "image/png")
        elif path.startswith("/click/"):
            self.answer(b"ok", "text/plain")
        else:
            self.send_error(404)


def main():
    if len(sys.argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/list?app=sweetcafe" % server.server_address[1]
    args = [a.replace("@LIST@", url) for a in sys.argv[1:]]
    try:
        return subprocess.call(args)
    finally:
        server.shutdown()


if __name__ == "__main__":
    sys.exit(main())
