#!/usr/bin/env python3
"""Writes the seed corpora of the game-record and game-server fuzz targets under
tests/fuzz/corpus/<target>/ (the shared seeds in tests/fuzz/corpus/ go to every target).

A game-server seed is a first byte (which reply resets the client, 0 for none) followed by
frames separated by the byte 0x1E.

Usage: python3 tools/fuzz_seeds.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fuzz", "corpus")


def env(kind, ref, data):
    return json.dumps({"MessageType": kind, "Token": "", "ReferenceId": ref,
                       "Data": data if isinstance(data, str) else json.dumps(data, separators=(",", ":"))},
                      separators=(",", ":"))


def user(name, ready=False):
    return {"Username": name, "DisplayName": "D" + name, "AvatarUrl": "", "IsReady": ready}


def room(rid, lobby, players=None):
    return {"Id": rid, "Seed": 11, "Game": "zelto", "LobbyId": lobby, "OwnerId": "o", "MaxParticipants": 4,
            "MaxWatchers": 0, "Speed": 2, "IsPrivate": False, "IsOpen": True, "AllowChat": True, "IsSolo": False,
            "Cost": 250, "Players": players or {}}


ACTION = {"U": "a", "AS": [{"T": 12, "SS": {"1": [5, 6, 7], "2": [40, 41, 106]}, "JV": {"106": 42}},
                           {"T": 13, "C": 8, "S": 1}, {"T": 14, "C": 42, "C2": 106, "S": 2},
                           {"T": 15, "C": 9}, {"T": 9, "EX": {"vote": 1}}]}
STATE = {"CS": 3, "CMD": 61, "CLN": 2, "CRN": 1, "DID": "a", "PID": "b", "RIO": True, "GIO": False,
         "T": [1, 2, 3], "M": [4, 5],
         "P": [{"U": "a", "TDC": 2, "GO": False, "E": True, "PT": 1, "SC": 40, "H": [10, 11, 12]},
               {"U": "b", "H": []}],
         "SS": [{"ID": 1, "PID": "a", "CS": [5, 6, 7], "JV": {"106": 42}}]}

LOBBY = [env(11, "", {"IsSuccess": True, "RefMessage": "", "Lobbies": [{"Id": "lobby-1", "Name": "Main",
                                                                          "MaxParticipants": 200}]}),
         env(21, "lobby-1", {"IsSuccess": True, "OnlineUsers": 5, "TotalRooms": 3, "AvailableRooms": 1,
                             "RoomId": "t0", "Participants": [user("a"), user("b")]})]

SEQUENCES = {
    "lobby": (0, LOBBY + [env(22, "lobby-1", {"Participants": [user("c"), user("a")], "Friends": ["a"]}),
                          env(25, "lobby-1", {"Participants": [user("a")], "Friends": ["a"]}),
                          env(27, "lobby-1", {"Id": "lobby-1", "Items": {"TotalRooms": "9", "OnlineUsers": "12"}})]),
    "table": (3, LOBBY + [env(31, "", {"IsSuccess": True, "Room": room("t1", "lobby-1")}),
                          env(34, "", {"IsSuccess": True, "RoomId": "t1", "Position": 1,
                                       "Room": room("t1", "lobby-1", {"0": user("me"), "1": user("a")})}),
                          env(35, "", {"ReferenceId": "t1", "Value": "2", "User": user("c")}),
                          env(61, "", {"ReferenceId": "t1", "User": user("c", True)}),
                          env(38, "", {"ReferenceId": "t1", "User": user("c")}),
                          env(37, "", {"IsSuccess": True, "RefMessage": "t1"})]),
    "search": (2, LOBBY + [env(41, "", {"IsSuccess": True, "ActiveRooms": [room("t2", "lobby-1")]}),
                           env(43, "t2", room("t2", "lobby-1")),
                           env(32, "", room("t3", "lobby-1"))]),
    "friends": (1, LOBBY + [env(45, "", user("f")), env(46, "f", "true"), env(47, "f", ""),
                            env(48, "f", {"Id": "f", "Value": "hello", "Items": {}})]),
    "rewards": (0, LOBBY + [env(55, "me", {"Items": {"xp": "200", "coin": "50", "token": "2"}}),
                            env(12, "", "server_notice_key"), env(12, "", "line\nbreak \u001b[2J")]),
    "game": (4, LOBBY + [env(62, "t1", ""), env(70, "t1", ACTION), env(72, "t1", STATE), env(51, "t1", {"Message": "hi"}),
                         env(42, "t1", "")]),
    "refused": (1, [env(11, "", {"IsSuccess": False, "RefMessage": "", "ErrorCode": "INVALID_CLIENT_VERSION"}),
                    env(21, "lobby-1", {"IsSuccess": False, "ErrorCode": "X"})]),
}


def main():
    server = os.path.join(ROOT, "game_server_fuzz")
    records = os.path.join(ROOT, "game_records_fuzz")
    os.makedirs(server, exist_ok=True)
    os.makedirs(records, exist_ok=True)
    for name, (reset, frames) in SEQUENCES.items():
        with open(os.path.join(server, name), "wb") as fh:
            fh.write(bytes([reset]) + "\x1e".join(frames).encode("utf-8"))
    seeds = {"action.json": ACTION, "state.json": STATE,
             "values.json": [ACTION["AS"][0], STATE["P"][0], STATE["SS"][0], 7, None],
             "empty-action.json": {"U": "", "AS": [{}]}}
    for name, value in seeds.items():
        with open(os.path.join(records, name), "w", encoding="utf-8") as fh:
            json.dump(value, fh, separators=(",", ":"))


if __name__ == "__main__":
    main()
