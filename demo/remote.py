#!/usr/bin/env python3
"""The demo's remote client: while demo.m shows its world, this program
reads it over HTTP as a web client would and attaches to it over LMP.

It moves the lamp from afar (the host reads the new position once its
figure is gone) and prints the change the host pushes to attached clients.
The LMP side is the protocol client the tests use.
"""

import os
import struct
import sys
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "net"))
import lmp_client as lmp  # noqa: E402


def get(http, path):
    with urllib.request.urlopen("http://127.0.0.1:%d%s" % (http, path), timeout=5) as answer:
        return answer.read().decode("latin-1")


def wait_for_world(http, seconds=30):
    """The world list once it names a world; the server answers only while the module polls."""
    end = time.time() + seconds
    while time.time() < end:
        try:
            page = get(http, "/worldlist.html")
            if "/worlds/1/" in page:
                return page
        except (urllib.error.URLError, ConnectionError, OSError):
            pass
        time.sleep(0.2)
    return None


def main():
    http, lmp_port = int(sys.argv[1]), int(sys.argv[2])
    if wait_for_world(http) is None:
        print("remote: no world was served on port %d" % http)
        return 1
    text = get(http, "/worlds/1/world.wrl")
    print("remote: http://127.0.0.1:%d/worlds/1/world.wrl answers %d lines of VRML97, starting %r"
          % (http, text.count("\n"), text.splitlines()[0]))

    client = lmp.Client(lmp_port, auto_ack=True)
    try:
        client.open(1)
        opened = client.receive()
        if opened is None or opened.type != lmp.OPENED:
            print("remote: LMP open got no answer" if opened is None else "remote: LMP open failed: %r" % opened)
            return 1
        print("remote: LMP attached to %s" % opened.fields[1])
        client.field_event("Lamp", "translation", lmp.SFVEC3F, lmp.vec3f(1.5, 2.5, 0))
        print("remote: moved Lamp to 1.5 2.5 0")
        pushed = None
        end = time.time() + 15
        while pushed is None and time.time() < end:
            message = client.receive(timeout=max(0.1, end - time.time()))
            if message is not None and message.type == lmp.FIELD_CHANGED:
                pushed = message.fields
        if pushed is None:
            print("remote: the host pushed no change")
        else:
            node, field, _, value = pushed
            shown = " ".join("%g" % v for v in struct.unpack(">%df" % (len(value) // 4), value))
            print("remote: the host set %s.%s to %s" % (node, field, shown))
        client.close()
    finally:
        client.shut()
    return 0


if __name__ == "__main__":
    sys.exit(main())
