#!/usr/bin/env python3
"""A stand-in update server on 127.0.0.1, for the tests and for trying the update by hand.

It answers GET requests with the files of a folder:
  ROOT/update.ini                 the update information
  ROOT/download/spacelensVV       the new program file
A path without a file gets a short error page (404). The first line on stdout is the base address
("http://127.0.0.1:PORT"); then one JSON line per request: {"path", "headers"}.

By hand, offering a program file with an update information made for it:
  scripts/update_server.py --port 8080 --offer 9.9.9.9 --program /path/to/new/spacelens
and "UpdateServer=http://127.0.0.1:8080" in ~/.config/Korvane/Spacelens.conf.

Options for the download's edge cases: --no-length sends the body without Content-Length (the end
of the body is the end of the connection); --rate BYTES slows the download to about that many bytes
a second; --delay SECONDS waits before answering /update.ini; --redirect URL answers /update.ini
with a redirect to URL; --cut BYTES ends the connection after that many bytes of a body (the
update information or the program file), its whole length announced unless --no-length."""
import argparse
import hashlib
import http.server
import json
import os
import sys
import threading
import time

ERROR_PAGE = (b"<html>\n<head><title>404 Not Found</title></head>\n"
              b"<body><h1>Not Found</h1><p>The requested URL was not found on this server.</p></body>\n"
              b"</html>\n")


def offer_files(version, program):
    """update.ini and the program file for --offer/--program."""
    data = open(program, "rb").read()
    ini = ("; Korvane update information\n[Spacelens]\nVersion=%s\nSize=%d KB\nSHA256=%s\n"
           % (version, (len(data) + 1023) // 1024, hashlib.sha256(data).hexdigest()))
    return {"/update.ini": ini.encode("ascii"), "/download/spacelensVV": data}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    options = None
    served = {}
    log_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def body_of(self, path):
        if path in self.served:
            return self.served[path]
        root = os.path.realpath(self.options.root or ".")
        target = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if self.options.root and target.startswith(root + os.sep) and os.path.isfile(target):
            with open(target, "rb") as f:
                return f.read()
        return None

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        with self.log_lock:
            print(json.dumps({"path": path, "headers": dict(self.headers.items())}), flush=True)
        if path == "/update.ini" and self.options.delay:
            time.sleep(self.options.delay)
        if path == "/update.ini" and self.options.redirect:
            self.send_response(302)
            self.send_header("Location", self.options.redirect)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        body = self.body_of(path)
        if body is None:
            self.send_response(404)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(ERROR_PAGE)))
            self.end_headers()
            self.wfile.write(ERROR_PAGE)
            return
        download = path.startswith("/download/")
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream" if download else "text/plain")
        if not (download and self.options.no_length):
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        rate = self.options.rate if download else 0
        step = max(1, rate // 20) if rate else 65536
        sent = body if self.options.cut is None else body[:self.options.cut]
        try:
            for at in range(0, len(sent), step):
                self.wfile.write(sent[at:at + step])
                self.wfile.flush()
                if rate:
                    time.sleep(step / rate)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client cancelled


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", help="folder with update.ini and download/")
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--offer", metavar="VERSION", help="version to offer for --program, e.g. 9.9.9.9")
    parser.add_argument("--program", help="program file to offer with --offer")
    parser.add_argument("--no-length", action="store_true", help="send downloads without Content-Length")
    parser.add_argument("--rate", type=int, default=0, help="download speed in bytes a second")
    parser.add_argument("--delay", type=float, default=0, help="seconds before answering /update.ini")
    parser.add_argument("--redirect", metavar="URL", help="answer /update.ini with a redirect to URL")
    parser.add_argument("--cut", type=int, metavar="BYTES", help="end the connection after BYTES of a body")
    options = parser.parse_args()
    if bool(options.offer) != bool(options.program):
        parser.error("--offer and --program go together")
    Handler.options = options
    Handler.served = offer_files(options.offer, options.program) if options.offer else {}
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    server.daemon_threads = True
    print("http://127.0.0.1:%d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
