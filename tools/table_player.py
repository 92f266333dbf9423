#!/usr/bin/env python3
"""Plays a whole offline game in the desktop window with the mouse, as a person would.

Starts `zelto --table --probe FILE` (on the display in $DISPLAY, or on an Xvfb of its own with
--xvfb or when there is no display), chooses the rules on the settings form by clicking its
selectors, presses Start and plays the local seat with real X input (xdotool): a click on the
main deck or a drag from the discard pile into the hand, the meld panel opened with its button
and filled by dragging cards onto its holders, cards dragged onto the table's melds (a joker's
place picked in the chooser), and a drag of the card to throw onto the discard pile. It reads
what is on the screen from the probe file the shell keeps up to date (window pixels) and plays
the computer's advice found there. Exit status: 0 once the winner panel is on screen, 1 when
the game did not get there (a stall, a crash, the time limit), 77 when Xvfb or xdotool is
missing.
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from mouse_player import SKIP, Display, Failed, MousePlayer, log


class Player(MousePlayer):
    """The offline game: the shell started on the settings form, the rules chosen, the game played."""

    # ---- start-up -------------------------------------------------------------------------------
    def start(self, display):
        self.env["DISPLAY"] = display
        tmp = self.tmp = tempfile.mkdtemp(prefix="table-player-")
        self.probe_path = os.path.join(tmp, "probe.json")
        data = os.path.join(tmp, "data")
        w, h = self.args.size
        cmd = [self.args.zelto, "--table", "--probe", self.probe_path, "--seed", str(self.args.seed), "--size",
               f"{w}x{h}", "--speed", str(self.args.speed), "--data", data, "--language", self.args.language]
        log("starting " + " ".join(cmd))
        self.logfile = open(os.path.join(tmp, "zelto.log"), "w")
        self.game = subprocess.Popen(cmd, env=self.env, stdout=self.logfile, stderr=subprocess.STDOUT)
        deadline = time.time() + 30
        while time.time() < deadline and not os.path.exists(self.probe_path):
            self.check_alive()
            time.sleep(0.1)
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.game.pid)], env=self.env,
                             capture_output=True, text=True, timeout=30)
        ids = out.stdout.split()
        if not ids:
            raise Failed("no zelto window found")
        self.window = ids[-1]
        log(f"window {self.window}, probe {self.probe_path}")

    def stop(self):
        if self.game and self.game.poll() is None:
            self.game.send_signal(signal.SIGTERM)
            try:
                self.game.wait(10)
            except subprocess.TimeoutExpired:
                self.game.kill()
                self.game.wait()

    # ---- the settings form ------------------------------------------------------------------------
    def settings(self):
        s = self.wait("the settings form", lambda s: s["scene"] == "settings", 30)
        # Two players, score limit 101, minimum drop 51: a short game (for screenshots the
        # minimum stays 61).
        wanted = [(1, str(self.args.players), "next"), (2, str(self.args.score), "previous")]
        if not self.args.shots:
            wanted.append((3, "51", "previous"))
        for index, key, way in wanted:
            for _ in range(12):
                sel = self.read()["settings"]["selectors"][index]
                if sel["key"] == key:
                    break
                self.click(sel[way])
                self.wait(f"selector {index} to move", lambda s, k=sel["key"]: s["settings"]["selectors"][index]["key"] != k, 5)
            else:
                raise Failed(f"selector {index} never showed {key}")
        s = self.read()
        log("settings: " + ", ".join(x["caption"] for x in s["settings"]["selectors"]))
        self.click(s["settings"]["start"]["at"])
        self.wait("the table", lambda s: s["scene"] == "table", 15)
        log("Start pressed: the table is up")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--zelto", default=os.path.join(os.path.dirname(__file__), "..", "build", "release", "shell", "zelto"))
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--players", type=int, choices=(2, 4), default=2)
    ap.add_argument("--score", type=int, default=101)
    ap.add_argument("--speed", type=float, default=6.0)
    ap.add_argument("--size", default="1280x800", help="window size; not 16:9 so the design area is letterboxed")
    ap.add_argument("--language", default="en")
    ap.add_argument("--xvfb", action="store_true", help="always start an Xvfb of its own")
    ap.add_argument("--lay-rounds", type=int, default=2,
                    help="lay melds and place cards in the first N rounds only (then only draw and throw, "
                    "so that the game ends sooner); -1: in every round")
    ap.add_argument("--shots", help="folder: take screenshots of the meld panel at 29 points and of the joker "
                    "chooser at the table instead of finishing the game")
    ap.add_argument("--shot", action="append", choices=("panel", "chooser"),
                    help="with --shots: only these screenshots (repeatable; default both)")
    ap.add_argument("--timeout", type=float, default=170, help="seconds for the whole game")
    args = ap.parse_args()
    args.size = tuple(int(v) for v in args.size.split("x"))
    args.shot = args.shot or ["panel", "chooser"]

    if not shutil.which("xdotool"):
        print("SKIP: xdotool is not installed (tools/setup.sh installs it)")
        return SKIP
    try:
        display = Display(args.xvfb, args.size)
    except FileNotFoundError:
        print("SKIP: no display and Xvfb is not installed (tools/setup.sh installs it)")
        return SKIP
    player = Player(args)
    started = time.time()
    try:
        player.start(display.name)
        player.settings()
        t = player.play()
        if args.shots:
            log(f"screenshots taken: {sorted(player.shot)}")
            return 0 if player.wanted() <= player.shot else 1
        log(f"winner panel: '{t['winner']['text']}' (winner seat {t['winner']['winnerId']}) after "
            f"{time.time() - started:.0f} s; moves {player.moves}")
        player.keep = False
        return 0
    except Failed as e:
        log(f"FAILED: {e}; moves {player.moves}")
        log("last inputs:\n  " + "\n  ".join(player.inputs))
        if player.last:
            log("last screen: " + json.dumps(player.last)[:3000])
        if player.game:
            player.logfile.flush()
            with open(player.logfile.name) as f:
                tail = f.readlines()[-30:]
            log("zelto's last lines:\n" + "".join(tail))
        return 1
    finally:
        player.stop()
        display.close()
        if player.tmp and not getattr(player, "keep", True):
            shutil.rmtree(player.tmp, ignore_errors=True)  # kept after a failure, for its log


if __name__ == "__main__":
    sys.exit(main())
