#!/usr/bin/env python3
"""A cross-promotion list server on 127.0.0.1 for the scripted runs.

    list_server.py [--mode MODE] [--max-requests N] [--max-bytes N] GAME ARG...

Serves /list (three games as JSON, with application/json), /icons/N.png (a 100 x 100 icon
drawn here) and /click/N (the click callbacks), then runs GAME with the arguments, every
"@LIST@" replaced by the list's address, and answers the game's exit status. Each request is
written to the standard error, so the CTest log shows what the game asked for.

A mode makes the server hostile, to measure what it can cost the game:
    failing        /list answers 500
    redirect-loop  /list sends the client round a loop of redirects without end
    huge-icons     every icon is 40 MB
    many-games     the list holds 5,000 games
At the end the server writes how many requests it served and how many bytes it sent; past
--max-requests or --max-bytes it answers failure even when the game succeeded.
"""
import argparse
import http.server
import json
import math
import socket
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


MANY_GAMES = 5000
HUGE_ICON_BYTES = 40 << 20


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, fmt, *args):
        sys.stderr.write("list server: " + (fmt % args) + "\n")

    def count(self, sent):
        with self.server.lock:
            self.server.sent += sent

    def answer(self, body, kind):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.count(len(body))

    def huge(self):
        # Sent piece by piece until the client hangs up; only what the socket took is counted,
        # through a small send buffer so that the count is close to what the client read.
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 65536)
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.send_header("Content-Length", str(HUGE_ICON_BYTES))
        self.end_headers()
        piece = b"\0" * 65536
        try:
            for _ in range(HUGE_ICON_BYTES // len(piece)):
                self.wfile.write(piece)
                self.count(len(piece))
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_GET(self):
        with self.server.lock:
            self.server.requests += 1
        path = self.path.split("?", 1)[0]
        base = "http://127.0.0.1:%d" % self.server.server_address[1]
        mode = self.server.mode
        if mode == "failing" and path == "/list":
            self.send_error(500)
        elif mode == "redirect-loop" and path in ("/list", "/loop"):
            self.send_response(302)
            self.send_header("Location", "%s/%s" % (base, "loop" if path == "/list" else "list"))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/list":
            games = GAMES if mode != "many-games" else [("Game %d" % n, None) for n in range(1, MANY_GAMES + 1)]
            apps = [
                {
                    "icon": "%s/icons/%d.png" % (base, n),
                    "name": name,
                    "url": "https://store.example/game%d" % n,
                    "click_callback": "%s/click/%d" % (base, n),
                }
                for n, (name, _) in enumerate(games, 1)
            ]
            self.answer(json.dumps({"apps": apps}).encode(), "application/json; charset=utf-8")
        elif path.startswith("/icons/") and path[7:-4].isdigit() and mode == "huge-icons":
            self.huge()
        elif path.startswith("/icons/") and path[7:-4].isdigit() and mode == "many-games":
            self.answer(icon(1 + int(path[7:-4]) % len(GAMES)), "image/png")
        elif path.startswith("/icons/") and path[7:-4].isdigit() and 1 <= int(path[7:-4]) <= len(GAMES):
            self.answer(icon(int(path[7:-4])), "image/png")
        elif path.startswith("/click/"):
            self.answer(b"ok", "text/plain")
        else:
            self.send_error(404)


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--mode", choices=["failing", "redirect-loop", "huge-icons", "many-games"])
    parser.add_argument("--max-requests", type=int)
    parser.add_argument("--max-bytes", type=int)
    parser.add_argument("game", nargs=argparse.REMAINDER)
    opts = parser.parse_args()
    if not opts.game:
        sys.stderr.write(__doc__)
        return 2
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.mode, server.lock, server.requests, server.sent = opts.mode, threading.Lock(), 0, 0
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = "http://127.0.0.1:%d/list?app=sweetcafe" % server.server_address[1]
    args = [a.replace("@LIST@", url) for a in opts.game]
    try:
        status = subprocess.call(args)
    finally:
        server.shutdown()
    with server.lock:
        requests, sent = server.requests, server.sent
    sys.stderr.write("list server: %d requests, %d bytes sent\n" % (requests, sent))
    if opts.max_requests is not None and requests > opts.max_requests:
        sys.stderr.write("list server: more than %d requests\n" % opts.max_requests)
        status = status or 1
    if opts.max_bytes is not None and sent > opts.max_bytes:
        sys.stderr.write("list server: more than %d bytes sent\n" % opts.max_bytes)
        status = status or 1
    return status


if __name__ == "__main__":
    sys.exit(main())
