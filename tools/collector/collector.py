#!/usr/bin/env python3
"""A local stand-in for the analytics collector and the social service's
activities endpoint, for developers and tests. Loopback only.

  collector.py serve [--http] [--port N] [--db FILE] [--fail 500,drop,stall,...]
  collector.py funnel --db FILE      per-level starts, completes and fails
  collector.py dump --db FILE        accepted events, one JSON object a line

serve listens on 127.0.0.1 over HTTPS with a certificate it makes itself
(cert.pem in --cert-dir; point the game's caFile setting at it) or, with
--http, plain HTTP. It checks the signature of every analytics request,
gunzips, validates each event's fields and answers as the service does:
200, 400 with the reasons, 401, 413. Accepted events go to the SQLite file.
--fail scripts the answers to the next requests, one entry each: 500, drop
(close the connection without an answer) or stall (wait --stall-seconds,
then drop). The first line printed is "listening on <url>".
"""

import argparse
import base64
import gzip
import hashlib
import hmac
import json
import os
import re
import signal
import socket
import sqlite3
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HOST = "127.0.0.1"
MAX_BODY = 1024 * 1024
TIER = r"[A-Za-z0-9 \-_.()!?]{1,64}"
PROGRESSION_ID = re.compile(r"^(Start|Fail|Complete)(:" + TIER + r"){1,3}$")
UUID = re.compile(r"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
FB_EVENT_NAME = re.compile(r"^[0-9a-zA-Z_][0-9a-zA-Z _-]{0,39}$")
CATEGORIES = {"user", "session_end", "progression", "business", "resource", "design", "error"}

# The default annotations every analytics event carries: name -> type.
ANNOTATIONS = {
    "device": str, "v": int, "user_id": str, "client_ts": int, "sdk_version": str,
    "os_version": str, "manufacturer": str, "platform": str, "session_id": str, "session_num": int,
}

SCHEMA = """
CREATE TABLE IF NOT EXISTS events (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  received_at REAL    NOT NULL,
  service     TEXT    NOT NULL,
  category    TEXT    NOT NULL,
  event_id    TEXT,
  score       INTEGER,
  session_id  TEXT,
  payload     TEXT    NOT NULL
);
CREATE TABLE IF NOT EXISTS requests (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  received_at REAL    NOT NULL,
  path        TEXT    NOT NULL,
  status      TEXT    NOT NULL,
  reason      TEXT
);
"""


def is_int(value):
    return isinstance(value, int) and not isinstance(value, bool)


def event_problem(event):
    """Why an analytics event is invalid, or None."""
    if not isinstance(event, dict):
        return "an event is not an object"
    for name, kind in ANNOTATIONS.items():
        if name not in event:
            return f"{name} is missing"
        value = event[name]
        if (kind is int and not is_int(value)) or (kind is str and not isinstance(value, str)):
            return f"{name} is not {'an integer' if kind is int else 'a string'}"
    if event["v"] != 2:
        return "v is not 2"
    if event["sdk_version"] != "rest api v2":
        return "sdk_version is not 'rest api v2'"
    if not UUID.match(event["session_id"]):
        return "session_id is not a lowercase UUID"
    if event["session_num"] < 1:
        return "session_num is below 1"
    if "build" in event and (not isinstance(event["build"], str) or len(event["build"]) > 32):
        return "build is not a string of at most 32 characters"
    category = event.get("category")
    if category not in CATEGORIES:
        return f"category {category!r} is unknown"
    if category == "progression":
        event_id = event.get("event_id")
        if not isinstance(event_id, str) or not PROGRESSION_ID.match(event_id):
            return f"event_id {event_id!r} is not a progression id"
        for name in ("score", "attempt_num"):
            if name in event and not is_int(event[name]):
                return f"{name} is not an integer"
        if "attempt_num" in event and event_id.startswith("Start:"):
            return "attempt_num on a Start"
    if category == "session_end" and (not is_int(event.get("length")) or event["length"] < 0):
        return "length is missing or negative"
    return None


class Store:
    def __init__(self, path):
        self.lock = threading.Lock()
        self.db = sqlite3.connect(path, check_same_thread=False, isolation_level=None)
        self.db.executescript(SCHEMA)

    def add_events(self, service, rows):
        with self.lock:
            self.db.execute("BEGIN")
            for category, event_id, score, session_id, payload in rows:
                self.db.execute(
                    "INSERT INTO events (received_at, service, category, event_id, score, session_id, payload) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                    (time.time(), service, category, event_id, score, session_id, payload))
            self.db.execute("COMMIT")

    def add_request(self, path, status, reason=None):
        with self.lock:
            self.db.execute("INSERT INTO requests (received_at, path, status, reason) VALUES (?, ?, ?, ?)",
                            (time.time(), path, str(status), reason))


class Collector:
    def __init__(self, args):
        self.args = args
        self.store = Store(args.db)
        self.script = [step for step in (args.fail or "").split(",") if step]
        self.script_lock = threading.Lock()

    def next_failure(self):
        with self.script_lock:
            return self.script.pop(0) if self.script else None


class Handler(BaseHTTPRequestHandler):
    server_version = "collector"

    def log_message(self, fmt, *args):
        if self.server.collector.args.verbose:
            sys.stderr.write("collector: " + fmt % args + "\n")

    @property
    def collector(self):
        return self.server.collector

    def answer(self, status, document, reason=None):
        body = json.dumps(document).encode()
        self.collector.store.add_request(self.path, status, reason)
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def drop(self, what):
        self.collector.store.add_request(self.path, what)
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def read_body(self):
        """The raw body, or None after answering 413 or dropping a far too large one."""
        length = int(self.headers.get("Content-Length") or 0)
        limit = self.collector.args.max_body
        if length > 2 * limit:
            self.drop("closed: body over twice the limit")
            return None
        raw = self.rfile.read(length)
        if length > limit:
            self.answer(413, {"error": "body over the size limit"}, "too large")
            return None
        return raw

    def do_POST(self):
        raw = self.read_body()
        if raw is None:
            return
        failure = self.collector.next_failure()
        if failure == "500":
            return self.answer(500, {"error": "scripted failure"}, "scripted 500")
        if failure == "drop":
            return self.drop("dropped")
        if failure == "stall":
            time.sleep(self.collector.args.stall_seconds)
            return self.drop("stalled")
        parts = urllib.parse.urlsplit(self.path).path.strip("/").split("/")
        if len(parts) == 3 and parts[0] == "v2" and parts[2] in ("init", "events"):
            return self.analytics(parts[1], parts[2], raw)
        if len(parts) == 3 and parts[2] == "activities":
            return self.activities(parts[1], raw)
        self.answer(404, {"error": "no such route"}, "no route")

    def analytics(self, game_key, route, raw):
        args = self.collector.args
        expected = base64.b64encode(hmac.new(args.secret_key.encode(), raw, hashlib.sha256).digest()).decode()
        if game_key != args.game_key or not hmac.compare_digest(self.headers.get("Authorization", ""), expected):
            return self.answer(401, {"error": "Authorization could not be verified"}, "unauthorized")
        if self.headers.get("Content-Encoding", "").lower() == "gzip":
            try:
                raw = gzip.decompress(raw)
            except (OSError, EOFError, zlib.error):
                return self.answer(400, {"error": "the body is not gzip"}, "not gzip")
        try:
            document = json.loads(raw)
        except ValueError:
            return self.answer(400, {"error": "not valid JSON"}, "not json")
        if route == "init":
            return self.init(document)
        return self.events(document)

    def init(self, document):
        if not isinstance(document, dict) or not all(isinstance(document.get(k), str)
                                                     for k in ("platform", "os_version", "sdk_version")):
            return self.answer(400, {"error": "init needs platform, os_version and sdk_version"}, "bad init")
        self.answer(200, {"enabled": not self.collector.args.disabled,
                          "server_ts": int(time.time()) + self.collector.args.server_offset, "flags": []})

    def events(self, document):
        if not isinstance(document, list):
            return self.answer(400, {"error": "the JSON data sent was not a list"}, "not a list")
        rows, errors = [], []
        for index, event in enumerate(document):
            problem = event_problem(event)
            if problem:
                errors.append({"index": index, "reason": problem})
                continue
            rows.append((event["category"], event.get("event_id"), event.get("score"), event["session_id"],
                         json.dumps(event, sort_keys=True)))
        # As the service does: the valid events of a batch are kept even when others fail.
        self.collector.store.add_events("gameanalytics", rows)
        if errors:
            return self.answer(400, {"errors": errors}, "; ".join(e["reason"] for e in errors))
        self.answer(200, {})

    def activities(self, app_id, raw):
        args = self.collector.args
        form = urllib.parse.parse_qs(raw.decode("utf-8", "replace"), keep_blank_values=True)
        field = lambda name: form.get(name, [""])[0]
        if app_id != args.fb_app_id or not hmac.compare_digest(field("access_token"),
                                                               f"{args.fb_app_id}|{args.fb_client_token}"):
            # The service answers a bad token with 400 and error code 190.
            return self.answer(400, {"error": {"message": "Invalid OAuth access token.", "type": "OAuthException",
                                               "code": 190}}, "bad token")
        if field("event") != "CUSTOM_APP_EVENTS":
            return self.answer(400, {"error": {"message": "event must be CUSTOM_APP_EVENTS", "code": 100}}, "event")
        try:
            events = json.loads(field("custom_events"))
        except ValueError:
            events = None
        if not isinstance(events, list) or not events:
            return self.answer(400, {"error": {"message": "custom_events is not a list", "code": 100}}, "list")
        for event in events:
            name = event.get("_eventName") if isinstance(event, dict) else None
            if not isinstance(name, str) or not FB_EVENT_NAME.match(name) or not is_int(event.get("_logTime")):
                return self.answer(400, {"error": {"message": "invalid custom event", "code": 100}}, "event")
        self.collector.store.add_events("facebook", [
            ("app_event", e["_eventName"], None, e.get("_session_id"), json.dumps(e, sort_keys=True))
            for e in events])
        self.answer(200, {"success": True})


def make_certificate(directory):
    """A self-signed certificate for 127.0.0.1 and localhost, made once per directory."""
    cert, key = os.path.join(directory, "cert.pem"), os.path.join(directory, "key.pem")
    if not (os.path.exists(cert) and os.path.exists(key)):
        subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-days", "30", "-subj", "/CN=leafgame local collector",
                        "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                        "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert, key


def funnel_rows(db_path):
    db = sqlite3.connect(db_path)
    counts = {}
    for event_id, score in db.execute(
            "SELECT event_id, score FROM events WHERE category = 'progression' ORDER BY id"):
        status = event_id.split(":")[0]
        # The game reports a completion with the number of the level it
        # advanced to; the funnel counts it for the level that was played.
        if status == "Complete" and score is not None:
            score -= 1
        level = counts.setdefault(score, {"Start": 0, "Complete": 0, "Fail": 0})
        level[status] += 1
    return sorted(counts.items(), key=lambda item: (item[0] is None, item[0] or 0))


def print_funnel(db_path, out=sys.stdout):
    rows = funnel_rows(db_path)
    out.write("level  starts  completes  fails\n")
    for level, c in rows:
        out.write(f"{'-' if level is None else level:>5}  {c['Start']:>6}  {c['Complete']:>9}  {c['Fail']:>5}\n")
    if not rows:
        out.write("(no progression events yet)\n")
    out.flush()


def dump(db_path):
    db = sqlite3.connect(db_path)
    for service, payload in db.execute("SELECT service, payload FROM events ORDER BY id"):
        event = json.loads(payload)
        event["_service"] = service
        print(json.dumps(event, sort_keys=True))


def serve(args):
    os.makedirs(os.path.dirname(os.path.abspath(args.db)), exist_ok=True)
    collector = Collector(args)
    server = ThreadingHTTPServer((HOST, args.port), Handler)
    server.daemon_threads = True
    server.collector = collector
    scheme = "http"
    if not args.http:
        cert_dir = args.cert_dir or tempfile.mkdtemp(prefix="collector-")
        os.makedirs(cert_dir, exist_ok=True)
        cert, key = make_certificate(cert_dir)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
        print(f"certificate {cert}")
    print(f"listening on {scheme}://{HOST}:{server.server_address[1]}", flush=True)

    def stop(*_):
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    server.serve_forever()
    try:
        print_funnel(args.db)
    except BrokenPipeError:
        pass  # whoever started us stopped reading


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    s = commands.add_parser("serve")
    s.add_argument("--port", type=int, default=0, help="0 picks a free one")
    s.add_argument("--http", action="store_true", help="plain HTTP instead of HTTPS")
    s.add_argument("--cert-dir", help="where cert.pem and key.pem are made (default: a temporary folder)")
    s.add_argument("--db", default="collector.db")
    s.add_argument("--game-key", default=os.environ.get("LEAFGAME_GA_GAME_KEY", ""))
    s.add_argument("--secret-key", default=os.environ.get("LEAFGAME_GA_SECRET_KEY", ""))
    s.add_argument("--fb-app-id", default=os.environ.get("LEAFGAME_FB_APP_ID", ""))
    s.add_argument("--fb-client-token", default=os.environ.get("LEAFGAME_FB_CLIENT_TOKEN", ""))
    s.add_argument("--fail", help="answers for the next requests: 500, drop or stall, comma-separated")
    s.add_argument("--stall-seconds", type=float, default=30)
    s.add_argument("--max-body", type=int, default=MAX_BODY)
    s.add_argument("--server-offset", type=int, default=0, help="seconds added to the server_ts init answers")
    s.add_argument("--disabled", action="store_true", help="init answers enabled: false")
    s.add_argument("--verbose", action="store_true")
    for name in ("funnel", "dump"):
        commands.add_parser(name).add_argument("--db", default="collector.db")
    args = parser.parse_args()
    if args.command == "serve":
        serve(args)
    elif args.command == "funnel":
        print_funnel(args.db)
    else:
        dump(args.db)


if __name__ == "__main__":
    main()
