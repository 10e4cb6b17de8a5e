"""The board as a screen reader reads it, over AT-SPI from the real program.

The program hosts a game (its welcome window driven with xdotool), this
script joins as a raw peer on the game port, and then reads the accessible
tree: the 64 squares with their texts, the turn marker, the clock, the
history list and the chat log. A move sent by the peer must change exactly
two squares' texts, each with a name-change event a reader hears, and put
the history line on the status line.
"""

import os
import re
import socket
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

SQUARE = re.compile(r"^[A-H][1-8], ")


def fail(what):
    print("FAIL: " + what)
    sys.exit(1)


def pump():
    ctx = GLib.MainContext.default()
    while ctx.pending():
        ctx.iteration(False)


def within(seconds, what, test):
    end = time.monotonic() + seconds
    while True:
        pump()
        try:
            got = test()
        except Exception:  # the tree may change under us while windows open
            got = None
        if got:
            return got
        if time.monotonic() > end:
            fail(what)
        time.sleep(0.05)  # a poll interval, not a wait for something to happen


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def app_of(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.name == name:
            return a
    return None


def frame(app, title):
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and re.match(title, w.name or ""):
            return w
    return None


def squares(win):
    named = {}
    for node in walk(win):
        if node.name and SQUARE.match(node.name):
            named[node.name.split(",")[0]] = node.name
    return named


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


def main():
    tavlo = sys.argv[1]
    work = tempfile.mkdtemp()
    peer = None
    proc = None
    renamed = []
    try:
        # The accessibility bus and its registry are up before the program
        # starts (listening starts them), so that it finds them at once
        # rather than racing their start on a slow machine.
        pyatspi.Registry.registerEventListener(
            lambda e: renamed.append(e.source_name if hasattr(e, "source_name") else e.source.name),
            "object:property-change:accessible-name")
        within(60, "the accessibility registry does not answer", lambda: pyatspi.Registry.getDesktop(0) is not None)
        proc = subprocess.Popen([tavlo], cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        app = within(60, "the program does not show on the accessibility bus", lambda: app_of("tavlo"))
        print("-- on the bus as", app.name)

        # The splash goes on a click; the welcome window comes.
        def visible(pattern):
            out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(proc.pid),
                                  "--name", pattern], capture_output=True, text=True).stdout.split()
            return out[0] if out else None
        splash = within(10, "no splash", lambda: visible(""))
        xdotool("mousemove", "--window", splash, "150", "100", "click", "1")
        welcome = within(10, "no welcome window", lambda: visible("^Tavlo$"))
        xdotool("mousemove", "--window", welcome, "48", "40", "click", "1")
        xdotool("mousemove", "--window", welcome, "108", "89", "click", "1")
        xdotool("windowfocus", "--sync", welcome, "key", "ctrl+a", "type", "--delay", "20", "Hank")
        xdotool("mousemove", "--window", welcome, "215", "28", "click", "1")

        def joined():
            s = socket.create_connection(("127.0.0.1", 2948), timeout=1)
            return s
        peer = within(10, "the program does not listen on 2948", joined)
        peer.sendall(b"2Raw")
        peer.settimeout(5)
        if peer.recv(64) != b"2Hank":
            fail("the host did not answer with its nickname")
        board = within(10, "no board window on the bus", lambda: frame(app, r"^Tavlo - Hank"))
        print("-- board window:", board.name)

        before = within(10, "the board does not show 64 named squares",
                        lambda: (lambda s: s if len(s) == 64 else None)(squares(board)))
        want = {"A1": "A1, black castle", "E1": "E1, black king", "E2": "E2, black pawn",
                "E3": "E3, empty", "E7": "E7, white pawn", "D8": "D8, white queen", "E5": "E5, empty"}
        for place, text in want.items():
            if before[place] != text:
                fail("square %s reads %r, not %r" % (place, before[place], text))
        print("-- 64 squares read, e.g.", before["E7"], "/", before["E3"])

        tool = within(10, "no tool window", lambda: next(
            (w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
             if w is not None and any((n.name or "").endswith(" to move") for n in walk(w))), None))
        names = [n.name for n in walk(tool) if n.name]
        if "Hank to move" not in names:
            fail("the tool window does not say whose turn it is: %r" % names)
        if not any(re.match(r"^\d+:\d\d", n) for n in names):
            fail("no clock text in the tool window: %r" % names)
        print("-- tool window:", [n for n in names if n.endswith(" to move")][0])

        renamed.clear()
        peer.sendall(b"15236")
        within(10, "E5 never reads 'E5, white pawn'", lambda: squares(board).get("E5") == "E5, white pawn")
        after = squares(board)
        changed = sorted(p for p in after if after[p] != before[p])
        if changed != ["E5", "E7"]:
            fail("the move changed %r, not exactly E5 and E7" % changed)
        if after["E7"] != "E7, empty":
            fail("E7 reads %r after the move" % after["E7"])
        within(5, "no name-change events for the two squares",
               lambda: "E5, white pawn" in renamed and "E7, empty" in renamed)
        line = "Raw: E7 - E5 (white pawn)"
        within(5, "the received move is not announced", lambda: line in renamed)
        hist = [n for n in walk(tool) if n.getRole() == pyatspi.ROLE_LIST]
        if not hist or not any(c.name == line for c in walk(hist[0])):
            fail("the history list does not read %r" % line)
        print("-- the move changed", changed, "and announced", repr(line))

        peer.sendall(b"0good luck")
        log = within(5, "the chat log does not read the peer's line", lambda: next(
            (n for n in walk(board) if n.getRole() == pyatspi.ROLE_TEXT and "good luck" in text_of(n)), None))
        print("-- chat log reads", repr(text_of(log).strip()))
        print("PASS: the board, the tool window and the chat log read over AT-SPI")
    finally:
        if peer:
            peer.close()
        if proc:
            proc.kill()
            proc.wait()


if __name__ == "__main__":
    main()
