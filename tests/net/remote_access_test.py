#!/usr/bin/env python3
"""The module's servers end to end.

lmhost runs the module on ports of its own; curl and raw sockets speak HTTP
to it and the LMP client in lmp_client.py attaches to its worlds. The host
programs wait at input() lines, so each step of a test happens while the
module polls, and the test says when the program goes on.
"""

import argparse
import os
import queue
import re
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import lmp_client as lmp

ARGS = None

WORLD = "#VRML V2.0 utf8\nDEF T Transform { translation 1 2 3 }\n"


def free_port(kind):
    s = socket.socket(socket.AF_INET, kind)
    s.bind(("", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Session:
    """lmhost running a program; its output lines arrive through a thread."""

    def __init__(self, program, directory, **prefs):
        path = os.path.join(directory, "program.m")
        with open(path, "w") as f:
            f.write(program)
        command = [ARGS.lmhost]
        for name, value in prefs.items():
            command += ["--pref", "%s=%s" % (name, value)]
        env = dict(os.environ)
        env.pop("KALDOR_PREFERENCES", None)
        self.process = subprocess.Popen(command + [path], cwd=directory, env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.output = []
        self._lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self._lines.put(line.rstrip("\n"))
        self._lines.put(None)

    def expect(self, line, timeout=30):
        """Waits for the program to print line; answers the lines before it."""
        seen = []
        end = time.monotonic() + timeout
        while True:
            try:
                got = self._lines.get(timeout=max(0.0, end - time.monotonic()))
            except queue.Empty:
                raise AssertionError("no %r from lmhost; it printed %r" % (line, self.output))
            if got is None:
                raise AssertionError("lmhost ended before %r; it printed %r" % (line, self.output))
            self.output.append(got)
            if got == line:
                return seen
            seen.append(got)

    def go(self):
        self.process.stdin.write("\n")
        self.process.stdin.flush()

    def finish(self):
        self.go()
        self.process.stdin.close()
        status = self.process.wait(timeout=60)
        while True:
            line = self._lines.get(timeout=10)
            if line is None:
                self.process.stdout.close()
                return status
            self.output.append(line)


# ---- HTTP ----

DATE = re.compile(rb"Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                  rb"\d{4} \d\d:\d\d:\d\d GMT\r\n")


def mask_date(response):
    masked, n = DATE.subn(b"Date: <date>\r\n", response, count=1)
    return masked if n == 1 else response


def response(status, headers, body):
    out = b"HTTP/1.1 " + status + b"\r\n"
    for h in headers:
        if h == b"Content-length":
            out += b"Content-length: %d\r\n" % len(body)
        elif h == b"Date":
            out += b"Date: <date>\r\n"
        else:
            out += h + b"\r\n"
    return out + b"Connection: close\r\n\r\n" + body


def error_response(status, message, extra=()):
    return response(status, [b"Content-length", b"Date", b"Content-type: text/html", *extra],
                    b"<html><head><title>" + status + b"</title></head>\r\n<body><h1>" + status + b"</h1><p>" +
                    message + b"</p></body>\r\n")


def not_found(shown):
    return error_response(b"404 Not Found", b"The file you requested, <em>" + shown + b"</em>, was not found.")


def applet(world, port):
    return (b'<applet code="com.corvanta.toolbox.lm.client.AppLM" archive="../../lmclient.jar" width="0" '
            b'height="0" mayscript>\r\n\t\t<param name="world" value="%d">\r\n\t\t<param name="port" value="%d">'
            b"\r\nSorry, your browser does not support Java.\r\n</applet>" % (world, port))


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


class HttpAnswers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="lmhttp")
        d = cls.tmp.name
        os.makedirs(os.path.join(d, "worlds", "sub dir"))
        for name, data in [("worlds/robot.wrl", WORLD), ("worlds/photo.JPG", "jpeg bytes"),
                           ("worlds/sub dir/a.txt", "spaced"), ("secret.txt", "outside")]:
            with open(os.path.join(d, name), "w") as f:
                f.write(data)
        os.symlink(os.path.join(d, "secret.txt"), os.path.join(d, "worlds", "link.txt"))
        cls.http, cls.lmp = free_port(socket.SOCK_STREAM), free_port(socket.SOCK_DGRAM)
        cls.session = Session(
            "w = lmqfunc('LMX3LoadScene', '%s/worlds/robot.wrl');\n"
            "lmqfunc('SetSceneProperty', w, 'Description', 'Robot & <friends>');\n"
            "lmqfunc('LMX3SceneOpen', w);\n"
            "lmqfunc('SaveScene', w, '%s/saved.wrl');\n"
            "u = lmqfunc('LMX3LoadScene', '%s/worlds/later.wrl');\n"
            "disp('ready')\n"
            "input('');\n" % (d, d, d), d, HttpPort=cls.http, LmPort=cls.lmp)
        cls.session.expect("ready")

    @classmethod
    def tearDownClass(cls):
        status = cls.session.finish()
        cls.tmp.cleanup()
        # No warning came: both servers started and no poll failed.
        assert cls.session.output == ["ready"], cls.session.output
        assert status == 0, status

    def curl(self, path, *options):
        r = subprocess.run(["curl", "-sS", "-i", "--raw", "--path-as-is", "--http1.1", "--max-time", "20", *options,
                            "http://127.0.0.1:%d%s" % (self.http, path)], capture_output=True)
        return r.returncode, mask_date(r.stdout)

    def connect(self):
        return socket.create_connection(("127.0.0.1", self.http), timeout=20)

    def test_routes_answer_byte_for_byte(self):
        world_list = (b"<html><body>\r\n<p>Worlds currently available:<ul>\r\n"
                      b'<li><a href="/worlds/1/index.html" target="_top">Robot &amp; &lt;friends&gt;</a></li>\r\n'
                      b'<li><a href="/worlds/2/index.html" target="_top"></a></li>\r\n'
                      b"</ul></p></body></html>\r\n")
        template = read_file(os.path.join(ARGS.mainpage, "worldpage.html"))
        self.assertIn(b"<lumoratoolboxclient>", template)
        page = template.replace(b"<lumoratoolboxclient>", applet(1, self.lmp), 1)
        cases = [
            ("/", [], error_response(b"301 Moved Permanently",
                                     b'File was moved to <a href="index.html">index.html</a>.',
                                     [b"Location: index.html"])),
            ("/worldlist.html", [], response(b"200 OK", [b"Content-type: text/html", b"Content-length", b"Date"],
                                             world_list)),
            ("/worlds/1/world.wrl", [], response(b"200 OK", [b"Content-type: model/vrml", b"Date",
                                                             b"Content-length"],
                                                 read_file(os.path.join(self.tmp.name, "saved.wrl")))),
            ("/worlds/1/index.html", [], response(b"200 OK", [b"Content-type: text/html", b"Content-length",
                                                              b"Date"], page)),
            ("/index.html", [], response(b"200 OK", [b"Date", b"Content-length", b"Content-type: text/html"],
                                         read_file(os.path.join(ARGS.mainpage, "index.html")))),
            ("/worlds/1/photo.JPG", [], response(b"200 OK", [b"Date", b"Content-length",
                                                             b"Content-type: application/octet-stream"],
                                                 b"jpeg bytes")),
            ("/worlds/1/sub%20dir/a.txt", [], response(b"200 OK", [b"Date", b"Content-length",
                                                                   b"Content-type: text/plain"], b"spaced")),
            ("/worlds/9/index.html", [], not_found(b"/worlds/9/index.html")),
            ("/worlds/1", [], not_found(b"/worlds/1")),
            ("/worldlist.html", ["-X", "POST", "-d", "a=b"],
             error_response(b"501 Not Implemented", b"Specified feature is not supported by this server.")),
        ]
        for path, options, expected in cases:
            with self.subTest(path=path, options=options):
                self.assertEqual(self.curl(path, *options), (0, expected))
        # A world that was never opened answers the text of an empty world.
        status, unopened = self.curl("/worlds/2/world.wrl")
        self.assertEqual(status, 0)
        body = unopened.split(b"\r\n\r\n", 1)[1]
        self.assertTrue(body.startswith(b"#VRML V2.0 utf8"), body)
        self.assertNotIn(b"Transform", body)

    def test_nothing_outside_the_world_or_the_root_is_served(self):
        for path in ["/worlds/1/../secret.txt", "/worlds/1/%2e%2e/secret.txt", "/worlds/1/..%5csecret.txt",
                     "/%2E%2E/%2E%2E/%2E%2E/etc/passwd", "/../../../../etc/passwd", "/etc/passwd",
                     "/worlds/1//etc/passwd", "/worlds/1/link.txt"]:
            with self.subTest(path=path):
                self.assertEqual(self.curl(path), (0, not_found(path.encode())))

    def test_a_megabyte_request_line_gets_no_answer(self):
        c = self.connect()
        try:
            c.sendall(b"GET /" + b"a" * (1 << 20) + b" HTTP/1.1\r\n\r\n")
            answer = c.recv(65536)
        except (ConnectionResetError, BrokenPipeError):
            answer = b""
        c.close()
        self.assertEqual(answer, b"")
        self.assertEqual(self.curl("/worlds/1")[1], not_found(b"/worlds/1"))

    def test_a_slow_client_sending_a_byte_per_poll_is_answered(self):
        c = self.connect()
        for byte in b"GET /worlds/1/photo.JPG HTTP/1.1\r\nUser-Agent: slow\r\n\r\n":
            c.send(bytes([byte]))
            time.sleep(0.025)  # longer than a poll period
        answer = b""
        while True:
            chunk = c.recv(65536)
            if not chunk:
                break
            answer += chunk
        c.close()
        self.assertEqual(mask_date(answer), self.curl("/worlds/1/photo.JPG")[1])

    def test_the_server_answers_after_200_abandoned_connections(self):
        for i in range(200):
            c = self.connect()
            if i % 2:
                c.send(b"GET /worldlist")
            c.close()
        time.sleep(0.2)
        self.assertEqual(self.curl("/worlds/9/index.html"), (0, not_found(b"/worlds/9/index.html")))


# ---- LMP ----

class LmpSession(unittest.TestCase):
    def test_a_client_follows_a_world_and_sends_into_it(self):
        with tempfile.TemporaryDirectory(prefix="lmlmp") as d:
            with open(os.path.join(d, "robot.wrl"), "w") as f:
                f.write(WORLD)
            port = free_port(socket.SOCK_DGRAM)
            session = Session(
                "w = lmqfunc('LMX3LoadScene', 'robot.wrl');\n"
                "lmqfunc('LMX3SceneOpen', w);\n"
                "disp('ready'), input('');\n"
                "n = lmqfunc('GetRemoteCount', w)\n"
                "lmqfunc('LMX3SetField', w, {'T'}, {'translation'}, {single([1 2 3])});\n"
                "disp('pushed'), input('');\n"
                "v = lmqfunc('LMX3GetField', w, {'T'}, {'translation'})\n"
                "lmqfunc('LMX3SetField', w, {'T'}, {'translation'}, {single([7 8 9])});\n"
                "lmqfunc('SetWatch', w, 'T', 'translation', 1);\n"
                "lmqfunc('AddNode', w, '', 'children', 'N', 'Group');\n"
                "lmqfunc('Reload', w);\n"
                "n = lmqfunc('GetRemoteCount', w)\n"
                "disp('done'), input('');\n",
                d, HttpPort=free_port(socket.SOCK_STREAM), LmPort=port, TransportTimeout=2)
            a = lmp.Client(port, auto_ack=True)
            lost, silent = lmp.Client(port), lmp.Client(port)
            try:
                self.run_session(session, a, lost, silent)
            finally:
                for c in (a, lost, silent):
                    c.shut()
                status = session.finish()
            self.assertEqual(session.output, ["ready", "n = double 1x1 [1]", "pushed",
                                              "v = cell 1x1 {single 1x3 [4 5 6]}", "n = double 1x1 [1]", "done"])
            self.assertEqual(status, 0)

    def run_session(self, session, a, lost, silent):
        session.expect("ready")
        a.open(1)
        opened = a.receive()
        self.assertEqual((opened.sequence, opened.type, opened.fields),
                         (1, lmp.OPENED, (lmp.SERVER_ID, "/worlds/1/world.wrl")))
        lost.open(7)
        failed = lost.receive()
        self.assertEqual((failed.sequence, failed.type, failed.fields), (1, lmp.FAILED, ("No such world",)))
        lost.ack(1)
        lost.close()
        # The list answer also shows that the close before it was handled.
        a.list_worlds()
        listed = a.receive()
        self.assertEqual((listed.sequence, listed.type, listed.fields),
                         (2, lmp.WORLD_LIST, ((1, "", "/worlds/1/world.wrl"),)))
        session.go()

        self.assertEqual(session.expect("pushed"), ["n = double 1x1 [1]"])
        changed = a.receive()
        self.assertEqual(changed.raw, lmp.datagram(lmp.FIELD_CHANGED, lmp.string("T") + lmp.string("translation") +
                                                   bytes([lmp.SFVEC3F]) + lmp.vec3f(1, 2, 3), sequence=3))
        a.field_event("T", "translation", lmp.SFVEC3F, lmp.vec3f(4, 5, 6))
        # Every type cut short, lengths past the end, counts no datagram
        # holds, a wrong value type, types no one knows: all ignored.
        whole = [lmp.datagram(lmp.ACK, struct.pack(">I", 3)), lmp.datagram(lmp.OPEN, b"\0\0\0\0" + lmp.string("1")),
                 lmp.datagram(lmp.CLOSE), lmp.datagram(lmp.LIST),
                 lmp.datagram(lmp.FIELD_EVENT, lmp.string("T") + lmp.string("translation") + bytes([11]) +
                              lmp.vec3f(6, 6, 6))]
        for d in whole:
            for n in range(len(d)):
                a.send_raw(d[:n])
        for d in [lmp.datagram(lmp.OPEN, b"\0\0\0\0\xff\xff1"), lmp.datagram(lmp.FIELD_EVENT, b"\xff\xffT"),
                  lmp.datagram(lmp.FIELD_EVENT, lmp.string("T") + lmp.string("children") + b"\x86" +
                               struct.pack(">I", 0x7fffffff)),
                  lmp.datagram(lmp.FIELD_EVENT, lmp.string("T") + lmp.string("translation") + bytes([3]) +
                               struct.pack(">f", 9)),
                  lmp.datagram(0), lmp.datagram(255, b"\xff" * 60000), b"\0" * 3]:
            a.send_raw(d)
        # The silent client's time runs from the module's answer to its open,
        # which comes after this (the module's clock counts milliseconds).
        started = time.monotonic()
        silent.open(1)  # never acknowledges
        a.list_worlds()  # its answer shows that all of the above was handled
        self.assertEqual(a.receive().sequence, 4)
        self.assertEqual(silent.receive().sequence, 1)
        session.go()

        self.assertEqual(session.expect("done"), ["v = cell 1x1 {single 1x3 [4 5 6]}", "n = double 1x1 [1]"])
        # The first push waited for the silent client, then dropped it.
        self.assertGreaterEqual(time.monotonic() - started, 2.0 - 0.002)
        dropped = silent.receive()
        self.assertEqual((dropped.sequence, dropped.type, dropped.fields), (2, lmp.FAILED, ("Timeout",)))
        got = [a.receive() for _ in range(4)]
        self.assertEqual([(m.sequence, m.type) for m in got],
                         [(5, lmp.FIELD_CHANGED), (6, lmp.WATCH), (7, lmp.NODE_ADDED), (8, lmp.RELOADED)])
        self.assertEqual(got[0].fields, ("T", "translation", lmp.SFVEC3F, lmp.vec3f(7, 8, 9)))
        self.assertEqual(got[1].fields, ("T", "translation", 1))
        self.assertEqual(got[2].fields, ("", "children", "N", "Group"))
        self.assertEqual(got[3].fields, ("world.wrl",))
        self.assertIsNone(a.receive(timeout=0.2))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--lmhost", required=True)
    parser.add_argument("--mainpage", required=True, help="the module's document root")
    ARGS, rest = parser.parse_known_args()
    ARGS.lmhost, ARGS.mainpage = os.path.abspath(ARGS.lmhost), os.path.abspath(ARGS.mainpage)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
