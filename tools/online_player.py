#!/usr/bin/env python3
"""Two desktop windows play a whole online game against each other with the mouse.

Starts zelto-test-server on free ports (an asset overlay whose configs/server.json points at
them) and two shells, `zelto --lobby --user ann|bob --data DIR --probe FILE`, each with its own
writable folder, side by side on one Xvfb. With real X input aimed at each window (xdotool):
ann creates a two-player table with the shortest score limit and minimum drop, bob finds it in the lobby and
takes its free seat, both tick "ready", and each window then plays its seat with the scripted
player's turns (mouse_player.py, the same as the offline table_player.py) until both show the
end-of-game panel. With --shots DIR it also takes screenshots on the way: the details card, the
chat picker and a bubble, the owner's invitation panel, the game under way and the end panel.

Exit status: 0 once both windows show the end panel, 1 when they do not get there, 77 when
Xvfb or xdotool is missing.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

from mouse_player import SKIP, Display, Failed, MousePlayer, log

W, H = 1600, 900  # the design size: the lobby's points below are design points (y down)
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))


def say(msg):
    log(msg, "online_player")


class Window(MousePlayer):
    """One shell at the online table."""

    def design(self, x, y):
        """A design point (1600 x 900, y down) as a window pixel, the letterbox counted."""
        d = self.read()["design"]
        (l, t), (r, b) = d["topLeft"], d["bottomRight"]
        return (l + x * (r - l) / W, t + y * (b - t) / H)

    def tap(self, x, y, pause=0.5):
        self.click(self.design(x, y))
        time.sleep(pause)

    def online(self):
        return self.read().get("online") or {}


class Game:
    def __init__(self, args):
        self.args = args
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix="online-player-")
        self.windows = {}

    def spawn(self, cmd, name, env=None):
        out = open(os.path.join(self.tmp, name + ".log"), "w")
        p = subprocess.Popen(cmd, env=env, stdout=out, stderr=subprocess.STDOUT)
        self.procs.append(p)
        return p

    def server(self):
        cmd = [self.args.server, "--assets", os.path.join(ROOT, "assets"), "--ws-port", "0", "--api-port", "0",
               "--player", "ann", "--for", str(int(self.args.timeout) + 120)]
        self.spawn(cmd, "server")
        path = os.path.join(self.tmp, "server.log")
        deadline = time.time() + 20
        ws = api = None
        while time.time() < deadline and not (ws and api):
            with open(path) as f:
                text = f.read()
            if "ready" in text:
                ws = re.search(r"ws://\S+", text)
                api = re.search(r"http://\S+", text)
            time.sleep(0.1)
        if not (ws and api):
            raise Failed("zelto-test-server did not start")
        assets = os.path.join(self.tmp, "assets", "configs")
        os.makedirs(assets)
        with open(os.path.join(assets, "server.json"), "w") as f:
            f.write(f'{{"api_url": "{api.group(0)}", "ws_url": "{ws.group(0)}", "ca_cert": ""}}\n')
        say(f"test server: {ws.group(0)} {api.group(0)}")

    def window(self, user, x, display, extra=()):
        env = dict(os.environ, DISPLAY=display)
        probe = os.path.join(self.tmp, user + ".json")
        w, h = self.args.size
        cmd = [self.args.zelto, "--size", f"{w}x{h}", "--lobby", "--user", user, "--data", os.path.join(self.tmp, user),
               "--assets", os.path.join(self.tmp, "assets"), "--language", self.args.language, "--probe", probe, "--speed", str(self.args.speed), *extra]
        say("starting " + " ".join(cmd))
        proc = self.spawn(cmd, user, env)
        wargs = argparse.Namespace(name=user, lay_rounds=self.args.lay_rounds, shots=None, shot=[],
                                   timeout=self.args.timeout)
        w = Window(wargs)
        w.env, w.game, w.probe_path = env, proc, probe
        deadline = time.time() + 30
        while time.time() < deadline and not os.path.exists(probe):
            w.check_alive()
            time.sleep(0.1)
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid)], env=env,
                             capture_output=True, text=True, timeout=30)
        ids = out.stdout.split()
        if not ids:
            raise Failed(f"no window for {user}")
        w.window = ids[-1]
        w.xdo("windowmove", w.window, x, 0)
        time.sleep(1)
        self.windows[user] = w
        return w

    def shot(self, w, name, settle=0.6):
        if not self.args.shots:
            return
        time.sleep(settle)
        w.screenshot(f"{self.args.language}-{name}.png", self.args.shots)

    def lobby(self, display):
        ann = self.window("ann", 0, display, ["--lobby-view", "create"])
        ann.wait("the create view", lambda s: s["scene"] == "other", 20)
        time.sleep(2)
        # Two players, the score limit two steps down from 301 (101, the shortest), the minimum
        # drop one step down from 61 (51), then create.
        ann.tap(1020, 445)
        for _ in range(2):
            ann.tap(668, 595, 0.3)
        ann.tap(1019, 595, 0.3)
        self.shot(ann, "01-create")
        ann.tap(185, 820, 0)
        ann.wait("ann's table", lambda s: s["scene"] == "onlineTable", 20)
        say("ann sits at her table")

        bob = self.window("bob", self.args.size[0], display)
        time.sleep(2)
        # The tables to find, the last page (the world's three tables come first), its free seat.
        bob.tap(400, 460, 1.5)
        for _ in range(3):
            bob.tap(1503, 520, 0.8)
        self.shot(bob, "02-find")
        bob.tap(955, 285, 0)
        bob.wait("bob's seat", lambda s: s["scene"] == "onlineTable", 20)
        ann.wait("two at the table", lambda s: (s.get("online") or {}).get("players") == 2, 20)
        say("bob sits at ann's table")
        return ann, bob

    def extras(self, ann, bob):
        """The details card, the chat picker and a bubble, the invitation panel: screenshots."""
        time.sleep(1.5)
        if ann.online().get("invite"):
            ann.click(ann.online()["invite"]["at"])
            time.sleep(1)
            self.shot(ann, "03-invitations")
            ann.click(ann.online()["invite"]["at"])
            time.sleep(0.5)
        ann.tap(800, 75, 1.5)
        self.shot(ann, "04-details")
        ann.tap(1069, 279, 0.5)
        ann.tap(60, 750, 1)
        self.shot(ann, "05-chat-picker")
        # An emoji's bubble lasts 3 s of the table's time: the shots come right after the tap.
        ann.tap(1105, 303, 0.1)
        self.shot(bob, "06-bubble", 0.2)
        self.shot(ann, "07-bubble-sender", 0)

    def ready(self, ann, bob):
        for w in (ann, bob):
            r = w.wait("the ready panel", lambda s: (s.get("online") or {}).get("ready", {}).get("visible"), 20)
            w.click(r["online"]["ready"]["at"])
            w.wait("the tick", lambda s: s["online"]["ready"].get("checked") or s["online"]["started"], 5)
        for w in (ann, bob):
            w.wait("the game", lambda s: s["online"]["started"] and s.get("table") is not None, 30)
        say("both ready: the game is on")

    def play(self, ann, bob):
        results, errors = {}, {}

        def run(w):
            try:
                results[w.name] = w.play()
            except Exception as e:  # noqa: BLE001 - reported by the main thread
                errors[w.name] = e

        threads = [threading.Thread(target=run, args=(w,), daemon=True) for w in (ann, bob)]
        for t in threads:
            t.start()
        if self.args.shots:
            time.sleep(12)
            self.shot(ann, "08-mid-game")
        for t in threads:
            t.join(self.args.timeout + 30)
        if errors:
            raise Failed("; ".join(f"{k}: {v}" for k, v in errors.items()))
        if len(results) != 2:
            raise Failed("a window's player did not finish")
        for w in (ann, bob):
            w.wait("the end panel", lambda s: s.get("table") and s["table"]["winner"]["visible"], 10)
            self.shot(w, f"09-end-{w.name}")
        return results

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    build = os.path.join(ROOT, "build", "release")
    ap.add_argument("--zelto", default=os.path.join(build, "shell", "zelto"))
    ap.add_argument("--server", default=os.path.join(build, "tools", "zelto-test-server"))
    ap.add_argument("--language", default="en")
    ap.add_argument("--lay-rounds", type=int, default=-1,
                    help="lay melds and place cards in the first N rounds only; -1 (default): in every round "
                    "(a round ends only when one of the two lays down the whole hand)")
    ap.add_argument("--speed", type=float, default=2.0,
                    help="the shells' time runs this much faster (the server's turn clocks do not)")
    ap.add_argument("--shots", help="folder for the screenshots taken on the way")
    ap.add_argument("--timeout", type=float, default=600, help="seconds for the game itself")
    ap.add_argument("--size", default=f"{W}x{H}",
                    help="each window's size (smaller windows cost the software renderer less)")
    args = ap.parse_args()
    try:
        args.size = tuple(int(v) for v in args.size.split("x"))
        if len(args.size) != 2 or min(args.size) < 100:
            raise ValueError
    except ValueError:
        ap.error(f"--size needs WxH, not '{args.size}'")
    if args.shots:
        args.shots = os.path.abspath(args.shots)
        os.makedirs(args.shots, exist_ok=True)

    if not shutil.which("xdotool"):
        print("SKIP: xdotool is not installed (tools/setup.sh installs it)")
        return SKIP
    try:
        display = Display(True, (2 * args.size[0], args.size[1]))
    except FileNotFoundError:
        print("SKIP: Xvfb is not installed (tools/setup.sh installs it)")
        return SKIP
    game = Game(args)
    started = time.time()
    ok = False
    try:
        game.server()
        ann, bob = game.lobby(display.name)
        game.extras(ann, bob)
        game.ready(ann, bob)
        results = game.play(ann, bob)
        for name, t in results.items():
            say(f"{name}: end panel '{t['winner']['text']}' (winner seat {t['winner']['winnerId']}); "
                f"moves {game.windows[name].moves}")
        say(f"both windows show the end panel after {time.time() - started:.0f} s")
        ok = True
        return 0
    except Failed as e:
        say(f"FAILED: {e}")
        for w in game.windows.values():
            say(f"{w.name}: last inputs:\n  " + "\n  ".join(w.inputs))
            if w.last:
                say(f"{w.name}: last screen: " + str(w.last)[:2000])
        say(f"logs kept in {game.tmp}")
        return 1
    finally:
        game.stop()
        display.close()
        if ok:
            shutil.rmtree(game.tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
