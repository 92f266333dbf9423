"""The scripted mouse player of a card table: what both the offline game's player
(table_player.py) and the two online windows' driver (online_player.py) use.

It reads the screen from the probe file the shell keeps up to date (zelto --probe FILE: window
pixels) and plays the local seat with real X input (xdotool, aimed at one window): a click on
the main deck or a drag from the discard pile into the hand, the meld panel opened with its
button and filled by dragging cards onto its holders, cards dragged onto the table's melds (a
joker's place picked in the chooser), and a drag of the card to throw onto the discard pile,
following the computer's advice found in the probe.
"""

import json
import os
import shutil
import subprocess
import threading
import time

SKIP = 77


class Failed(Exception):
    pass


def log(msg, who="table_player"):
    print(f"[{who} {time.strftime('%H:%M:%S')}] {msg}", flush=True)


class Display:
    """An Xvfb of our own, or the display we were given."""

    def __init__(self, own, size):
        self.proc = None
        self.name = os.environ.get("DISPLAY", "")
        if own or not self.name:
            if not shutil.which("Xvfb"):
                raise FileNotFoundError("Xvfb")
            r, w = os.pipe()
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{size[0] + 200}x{size[1] + 200}x24", "-nolisten", "tcp"],
                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(w)
            number = b""
            deadline = time.time() + 10
            while not number.endswith(b"\n") and time.time() < deadline:
                chunk = os.read(r, 16)
                if not chunk:
                    break
                number += chunk
            os.close(r)
            if not number.strip():
                raise Failed("Xvfb did not start")
            self.name = ":" + number.decode().strip()
            log(f"own Xvfb on {self.name}")

    def close(self):
        if self.proc:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()



# One pointer for every window on the display: a click or a drag runs whole before another.
X_INPUT = threading.RLock()


class MousePlayer:
    """Plays the local seat of the table in one window (`window`: its X id) from its probe file
    (`probe_path`); `args` carries lay_rounds, shots, shot and timeout; `game`, when set, is the
    window's process (its end fails the wait)."""

    def __init__(self, args):
        self.args = args
        self.name = getattr(args, "name", "")
        self.env = dict(os.environ)
        self.window = None
        self.game = None
        self.probe_path = None
        self.tmp = None
        self.last = None
        self.shot = set()
        self.inputs = []
        self.moves = {"deck": 0, "discard": 0, "panel": 0, "melded": 0, "placed": 0, "chooser": 0, "thrown": 0,
                      "skip": 0}

    def say(self, msg):
        log(msg, self.name or "table_player")

    # ---- X input ------------------------------------------------------------------------------
    def note(self, what):
        t = (self.last or {}).get("table") or {}
        self.inputs.append(f"{time.strftime('%H:%M:%S')} {what} [phase {t.get('phase')}, busy {t.get('busy')}, "
                           f"held {t.get('held')}]")
        del self.inputs[:-12]

    def xdo(self, *cmd):
        subprocess.run(["xdotool", *map(str, cmd)], env=self.env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=10)

    def move(self, p):
        self.xdo("mousemove", "--window", self.window, int(p[0]), int(p[1]))

    def click(self, p):
        self.note(f"click {p}")
        with X_INPUT:
            self.xdo("mousemove", "--window", self.window, int(p[0]), int(p[1]), "sleep", "0.03", "click", "1")

    def drag(self, a, b, steps=8, card=None):
        """A drag from a to b; with `card`, only when the press picked that card up (else the
        press is let go where it was and False is answered)."""
        self.note(f"drag {a} -> {b}" + (f" card {card}" if card is not None else ""))
        with X_INPUT:
            return self._drag(a, b, steps, card)

    def _drag(self, a, b, steps, card):
        self.xdo("mousemove", "--window", self.window, int(a[0]), int(a[1]), "sleep", "0.04", "mousedown", "1")
        time.sleep(0.08)
        if card is not None:
            held = (self.read().get("table") or {}).get("held")
            if held != card:
                self.xdo("mouseup", "1")
                self.say(f"the press at {a} picked {held}, not {card}")
                self.settled()
                return False
        # The way to b and the release in one run of xdotool, its moves 20 ms apart.
        path = []
        for i in range(1, steps + 1):
            t = i / steps
            path += ["mousemove", "--window", self.window, int(a[0] + (b[0] - a[0]) * t), int(a[1] + (b[1] - a[1]) * t),
                     "sleep", "0.02"]
        self.xdo(*path, "sleep", "0.06", "mouseup", "1")
        return True

    def drag_card(self, row, cid, to):
        """Drags the card with this id of a row of the probe ("hand" of the table or of the
        panel) to a point, reading the row again when the press picked another card."""
        for _ in range(3):
            s = self.settled()["table"]
            cards = s["panel"]["hand"] if row == "panel" else s["hand"]
            c = self.card(cards, cid)
            if c is None:
                return False
            target = to(s) if callable(to) else to
            if target is None:
                return False
            if self.drag(c["at"], target, card=cid):
                return True
        return False

    # ---- the screen -----------------------------------------------------------------------------
    def read(self):
        for _ in range(20):
            try:
                with open(self.probe_path) as f:
                    self.last = json.load(f)
                return self.last
            except (OSError, ValueError):
                self.check_alive()
                time.sleep(0.05)
        raise Failed("no readable probe file")

    def check_alive(self):
        if self.game and self.game.poll() is not None:
            raise Failed(f"zelto ended with status {self.game.returncode}")

    def wait(self, what, pred, timeout=10.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            self.check_alive()
            s = self.read()
            if pred(s):
                return s
            time.sleep(0.05)
        raise Failed(f"timed out waiting for {what}")

    def settled(self, timeout=10.0):
        """The table once nothing moves (same document for a little while)."""
        deadline = time.time() + timeout
        seq, since = None, time.time()
        while time.time() < deadline:
            self.check_alive()
            s = self.read()
            t = s.get("table")
            quiet = t is not None and not t["busy"] and not (t["panel"]["visible"] and t["panel"].get("busy"))
            if not quiet or s["seq"] != seq:
                seq, since = s["seq"], time.time()
            elif time.time() - since > 0.1:
                return s
            if t and (t["winner"]["visible"] or (t["skip"] and t["skip"]["enabled"])):
                return s
            time.sleep(0.03)
        return self.read()

    # ---- one turn ---------------------------------------------------------------------------------
    @staticmethod
    def card(cards, cid):
        for c in cards:
            if c["id"] == cid:
                return c
        return None

    def hand_point(self, t):
        xs = [c["at"][0] for c in t["hand"]]
        ys = [c["at"][1] for c in t["hand"]]
        return (sum(xs) / len(xs), min(ys) + 10) if xs else t["deck"]["at"]

    def draw(self, t):
        me = t["me"]
        # Every other draw from the discard pile once opened (never twice in a row: two scripted
        # players would hand one card back and forth for ever).
        use_discard = me["hasOpened"] and t["discard"]["count"] > 0 and (self.moves["deck"] + self.moves["discard"]) % 2 == 1
        if use_discard:
            self.drag(t["discard"]["at"], self.hand_point(t))
            self.moves["discard"] += 1
        else:
            self.click(t["deck"]["at"])
            self.moves["deck"] += 1
        try:
            self.wait("the draw", lambda s: s.get("table") and (s["table"]["phase"] != "draw" or s["table"]["winner"]["visible"]), 4)
        except Failed:
            self.say("the draw did not happen; trying again")

    # ---- screenshots of the overlays at the table (--shots DIR) -------------------------------------
    def wanted(self):
        names = {"panel": "table-panel-29.png", "chooser": "table-chooser.png"}
        return {names[k] for k in self.args.shot}

    def screenshot(self, name, folder=None):
        path = os.path.join(folder or self.args.shots, name)
        if os.path.exists(path):
            os.remove(path)
        with open(self.probe_path + ".shot.tmp", "w") as f:
            f.write(os.path.abspath(path) + "\n")
        os.rename(self.probe_path + ".shot.tmp", self.probe_path + ".shot")
        deadline = time.time() + 5
        while time.time() < deadline and not os.path.exists(path):
            self.check_alive()
            time.sleep(0.05)
        self.say(f"screenshot {path}" if os.path.exists(path) else f"no screenshot {path}")
        self.shot.add(name)

    @staticmethod
    def melds_worth(hand, worth):
        """Disjoint runs and groups of natural cards (no aces) from the hand worth exactly `worth`."""
        cards = [c for c in hand if not c["joker"] and c["value"] != 1]
        melds = []
        for suit in {c["suit"] for c in cards}:
            by_value = {}
            for c in cards:
                if c["suit"] == suit:
                    by_value.setdefault(c["value"], c)
            for lo in range(2, 12):
                run = []
                for v in range(lo, 14):
                    if v not in by_value:
                        break
                    run.append(by_value[v])
                    if len(run) >= 3:
                        melds.append(list(run))
        for value in {c["value"] for c in cards}:
            one_each = {}
            for c in cards:
                if c["value"] == value:
                    one_each.setdefault(c["suit"], c)
            if len(one_each) >= 3:
                melds.append(list(one_each.values())[:3])
        points = lambda m: sum(min(c["value"], 10) for c in m)

        def search(i, used, chosen, total):
            if total == worth:
                return chosen
            if i == len(melds) or total > worth:
                return None
            m = melds[i]
            if not any(c["id"] in used for c in m):
                found = search(i + 1, used | {c["id"] for c in m}, chosen + [m], total + points(m))
                if found:
                    return found
            return search(i + 1, used, chosen, total)

        found = search(0, set(), [], 0)
        return [[c["id"] for c in m] for m in found] if found else None

    def panel_shot(self, t):
        """The panel with melds worth 29 against the minimum, red; False when the hand has none."""
        if t["me"]["hasOpened"] or t["minimum"] != 61 or not t["meldButton"] or not t["meldButton"]["enabled"]:
            return False
        melds = self.melds_worth(t["hand"], 29)
        if not melds:
            return False
        self.click(t["meldButton"]["at"])
        self.wait("the meld panel", lambda s: s["table"]["panel"]["visible"], 5)
        for target, meld in enumerate(melds):
            for cid in meld:
                self.drag_card("panel", cid, lambda s, i=target: s["panel"]["newMelds"][i]["at"]
                               if i < len(s["panel"]["newMelds"]) else None)
        p = self.settled()["table"]["panel"]
        time.sleep(0.5)
        if p["total"] == 29:
            self.screenshot("table-panel-29.png")
        else:
            self.say(f"the panel shows {p['label']}, not 29")
        self.click(p["close"]["at"])
        self.wait("the panel to close", lambda s: not s["table"]["panel"]["visible"], 5)
        return True

    def chooser_shot(self, t):
        """A joker of the hand dropped on a table run open at both ends; False when there is none."""
        if not t["me"]["hasOpened"]:
            return False
        joker = next((c for c in t["hand"] if c["joker"]), None)
        if not joker:
            return False
        for m in t["melds"]:
            # A run open at both ends: no ace, a joker could stand above or below it.
            if m["type"] != "run" or 1 in m["values"] or 14 in m["values"] or max(m["values"]) >= 13:
                continue
            if not self.drag_card("hand", joker["id"], m["at"]):
                continue
            s = self.settled()
            if s["table"]["chooser"]["visible"]:
                time.sleep(0.5)
                self.screenshot("table-chooser.png")
                self.chooser(s["table"]["chooser"])
                return True
        return False

    def chooser(self, c):
        button = c["high"] or c["low"]
        if button:
            self.click(button["at"])
            self.moves["chooser"] += 1
            return True
        return False

    def meld_panel(self, t):
        advice = t["advice"]
        self.click(t["meldButton"]["at"])
        s = self.wait("the meld panel", lambda s: s["table"]["panel"]["visible"], 5)
        self.moves["panel"] += 1
        jokers = {c["id"] for c in t["hand"] if c["joker"]}
        for meld in advice["newMelds"]:
            if self.args.shots and "table-chooser.png" not in self.shot:
                # A joker kept back for the chooser's screenshot, where the meld does without it.
                naturals = [cid for cid in meld if cid not in jokers]
                if len(naturals) >= 3:
                    meld = naturals
            p = self.settled()["table"]["panel"]
            target = next((i for i, h in enumerate(p["newMelds"]) if not h["cards"]), None)
            if target is None:
                break
            for cid in meld:
                p = self.settled()["table"]["panel"]
                if p["chooser"]["visible"]:
                    self.chooser(p["chooser"])
                self.drag_card("panel", cid, lambda s, i=target: s["panel"]["newMelds"][i]["at"]
                               if i < len(s["panel"]["newMelds"]) else None)
            p = self.settled()["table"]["panel"]
            for _ in range(3):
                if not p["chooser"]["visible"]:
                    break
                self.chooser(p["chooser"])
                p = self.settled()["table"]["panel"]
        if not t["me"]["hasOpened"]:
            for placement in advice["placements"]:
                for cid in placement["cards"]:
                    self.drag_card("panel", cid, lambda s, m=placement["meld"]: next(
                        (h["at"] for h in s["panel"]["copies"] if h["id"] == m), None))
        p = self.settled()["table"]["panel"]
        self.say(f"panel: {p['label'] or 'opened'} with {sum(1 for h in p['newMelds'] if h['valid'])} valid melds, "
            f"Meld {'enabled' if p['meld']['enabled'] else 'disabled'}")
        if p["meld"]["enabled"]:
            self.click(p["meld"]["at"])
            self.moves["melded"] += 1
        else:
            self.click(p["close"]["at"])
        self.wait("the panel to close", lambda s: not s["table"]["panel"]["visible"], 5)

    def place(self, t):
        """Lays the advised cards on the table's melds; True when one was tried."""
        for placement in t["advice"]["placements"]:
            holder = next((m for m in t["melds"] if m["id"] == placement["meld"]), None)
            for cid in placement["cards"]:
                if (cid, placement["meld"]) in self.tried:
                    continue
                c = self.card(t["hand"], cid)
                if not holder or not c:
                    continue
                self.tried.add((cid, placement["meld"]))
                self.drag_card("hand", cid, lambda s, m=placement["meld"]: next(
                    (h["at"] for h in s["melds"] if h["id"] == m), None))
                s = self.settled()
                if s["table"]["chooser"]["visible"]:
                    self.chooser(s["table"]["chooser"])
                    s = self.settled()
                if not self.card(s["table"]["hand"], cid):
                    self.moves["placed"] += 1
                return True
        return False

    def throw(self, t):
        fold = t["advice"]["fold"]
        hand = sorted(t["hand"], key=lambda c: c["id"] != fold)
        for c in hand:
            if c["id"] in self.thrown:
                continue
            # The rules engine's say, through the probe: a card a meld takes or a joker may
            # have to stay in the hand.
            if not c["throwable"]:
                continue
            self.thrown.add(c["id"])
            if not self.drag_card("hand", c["id"], t["discard"]["at"]):
                return False
            try:
                self.wait("the throw", lambda s: not s.get("table") or s["table"]["winner"]["visible"] or
                          s["table"]["phase"] != "play" or not self.card(s["table"]["hand"], c["id"]), 3)
                self.moves["thrown"] += 1
                return True
            except Failed:
                self.say(f"card {c['id']} at {c['at']} was not thrown: " +
                    json.dumps(self.last["table"]["me"]))
                return False
        # Every card is held back by a rule: let the refusals say which, from the top again.
        self.thrown.clear()
        return False

    def play(self):
        deadline = time.time() + self.args.timeout
        episode = None
        stuck_since = time.time()
        while time.time() < deadline:
            s = self.settled()
            t = s.get("table")
            if not t:
                raise Failed(f"left the table (scene {s['scene']})")
            if t["winner"]["visible"]:
                return t
            if t["skip"] and t["skip"]["enabled"]:
                self.click(t["skip"]["at"])
                self.moves["skip"] += 1
                time.sleep(0.2)
                continue
            if t["panel"]["visible"]:
                self.click(t["panel"]["close"]["at"])
                continue
            if t["chooser"]["visible"]:
                self.chooser(t["chooser"])
                continue
            if t["busy"] or t["phase"] in ("waiting", "over"):
                stuck_since = time.time()
                time.sleep(0.05)
                continue
            if t["phase"] == "draw":
                self.draw(t)
                continue
            # The play phase of this turn.
            key = (t["round"], self.moves["deck"] + self.moves["discard"])
            if key != episode:
                episode = key
                self.tried, self.thrown, self.paneled = set(), set(), False
                stuck_since = time.time()
            if time.time() - stuck_since > 60:
                raise Failed("the local turn does not end: " + json.dumps(t["me"]))
            if self.args.shots and "table-panel-29.png" in self.wanted() - self.shot and not self.paneled \
                    and self.panel_shot(t):
                self.paneled = True
                continue
            if self.args.shots and "table-chooser.png" in self.wanted() - self.shot and self.chooser_shot(t):
                continue
            if self.args.shots and self.wanted() <= self.shot:
                return t
            laying = self.args.shots or self.args.lay_rounds < 0 or t["round"] < self.args.lay_rounds
            if laying and t["advice"]["newMelds"] and t["me"]["canDrop"] and t["meldButton"] and t["meldButton"]["enabled"] \
                    and not self.paneled:
                self.paneled = True
                self.meld_panel(t)
                continue
            if laying and t["me"]["hasOpened"] and self.place(t):
                continue
            self.throw(t)
        raise Failed(f"no winner panel after {self.args.timeout} s")


