"""A misbehaving S3 server on loopback, for the client's defences. The bucket names the misdeed:

huge-answer     the location answer claims a gigabyte and keeps sending
trickle-answer  the location answer arrives a byte at a time, slowly
malformed-xml   the location answer is cut-off XML
huge-object     the object claims a gigabyte and keeps sending
endless-object  the object has no length and never ends
trickle-object  the object arrives a byte at a time, slowly
cut-half        the connection closes halfway through the object (or the upload)
stall-half      the object (or the upload) stops halfway and the connection stays open, silent
trickle-forever the location answer has no length and comes a byte at a time, for ever
trickle-forever-object  so does the object
redirect        object requests are sent to another host
header-flood    every answer is a status line followed by header lines without end

A HEAD finds no object, whatever the bucket.

Every request line is logged to hostile.requests. Usage: hostile_server.py STATE_DIR
"""

import os
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

STATE = sys.argv[1]
LOCK = threading.Lock()
LOCATION = (b'<?xml version="1.0" encoding="UTF-8"?>\n'
            b'<LocationConstraint xmlns="http://s3.amazonaws.com/doc/2006-03-01/"/>')
GIGABYTE = 1 << 30
SILENCE = 300  # longer than any client waits


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def log_request_line(self):
        with LOCK, open(os.path.join(STATE, "hostile.requests"), "a") as log:
            log.write(f"{self.command} {self.headers.get('Host')} {self.path}\n")

    def start(self, status, length=None, headers=()):
        self.send_response(status)
        if length is not None:
            self.send_header("Content-Length", str(length))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()

    def flood(self, total):
        block = b"\0" * 65536
        sent = 0
        while total is None or sent < total:
            self.wfile.write(block)
            sent += len(block)

    def trickle(self, data):
        for i in range(len(data)):
            self.wfile.write(data[i:i + 1])
            self.wfile.flush()
            time.sleep(0.2)

    def trickle_forever(self):
        while True:
            self.wfile.write(b"<")
            self.wfile.flush()
            time.sleep(0.1)

    def header_flood(self):
        self.close_connection = True
        self.wfile.write(b"HTTP/1.1 200 OK\r\n")
        block = b"".join(b"X-Flood-%d: %s\r\n" % (i, b"f" * 1000) for i in range(64))
        while True:
            self.wfile.write(block)

    def do_GET(self):
        self.log_request_line()
        bucket, _, rest = self.path.lstrip("/").partition("/")
        location = "?location" in self.path
        bucket = bucket.split("?")[0]
        try:
            if bucket == "header-flood":
                self.header_flood()
            elif location:
                self.answer_location(bucket)
            else:
                self.answer_object(bucket)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            pass

    def answer_location(self, bucket):
        if bucket == "huge-answer":
            self.start(200, GIGABYTE)
            self.flood(GIGABYTE)
        elif bucket == "trickle-answer":
            self.start(200, len(LOCATION))
            self.trickle(LOCATION)
        elif bucket == "trickle-forever":
            self.start(200)
            self.trickle_forever()
        elif bucket == "malformed-xml":
            body = b"<LocationConstraint>us-east-1"
            self.start(200, len(body))
            self.wfile.write(body)
        else:
            self.start(200, len(LOCATION))
            self.wfile.write(LOCATION)

    def answer_object(self, bucket):
        if bucket == "huge-object":
            self.start(200, GIGABYTE)
            self.flood(GIGABYTE)
        elif bucket == "endless-object":
            self.start(200)
            self.flood(None)
        elif bucket == "trickle-object":
            self.start(200, 1000)
            self.trickle(b"x" * 1000)
        elif bucket == "cut-half":
            self.start(200, 2000)
            self.wfile.write(b"y" * 1000)
            self.wfile.flush()
            self.cut()
        elif bucket == "stall-half":
            self.start(200, 2000)
            self.wfile.write(b"y" * 1000)
            self.wfile.flush()
            time.sleep(SILENCE)
        elif bucket == "trickle-forever-object":
            self.start(200)
            self.trickle_forever()
        elif bucket == "redirect":
            self.redirect()
        else:
            body = b"<Error><Code>NoSuchKey"
            self.start(404, len(body))
            self.wfile.write(body)

    def do_HEAD(self):
        # No object is ever there, so that an export goes on to the upload's misdeeds.
        self.log_request_line()
        self.start(404, 0)

    def do_PUT(self):
        self.log_request_line()
        bucket = self.path.lstrip("/").partition("/")[0]
        length = int(self.headers.get("Content-Length", "0"))
        try:
            if bucket == "header-flood":
                self.rfile.read(length)
                self.header_flood()
            elif bucket == "cut-half":
                self.rfile.read(length // 2)
                self.cut()
            elif bucket == "stall-half":
                self.rfile.read(length // 2)
                time.sleep(SILENCE)
            elif bucket == "redirect":
                self.rfile.read(length)
                self.redirect()
            else:
                self.rfile.read(length)
                self.start(200, 0)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            pass

    def redirect(self):
        port = self.server.server_address[1]
        self.start(301, 0, [("Location", f"https://localhost:{port}/redirected/tarnel-auth.backup")])

    def cut(self):
        self.close_connection = True
        self.connection.shutdown(socket.SHUT_RDWR)


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(STATE, "cert.pem"), os.path.join(STATE, "key.pem"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(os.path.join(STATE, "hostile.pid"), "w") as f:
        f.write(str(os.getpid()))
    with open(os.path.join(STATE, "hostile.port"), "w") as f:
        f.write(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
