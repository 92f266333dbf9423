#pragma once

#include <map>
#include <string>
#include <vector>

#include "rapidjson/document.h"

// The game-action record: one action of a game-action message (type 70), with short keys.
struct ZeltoActionItem {
    int T = 0; // ZeltoEvent number
    int C = 0; // card id, 0 = none
    int C2 = 0; // second card id, 0 = none
    int S = 0; // table meld id, 0 = none
    std::map<int, std::vector<int>> SS; // new melds: meld id -> card ids
    std::map<int, int> JV; // jokers: card id -> the value it stands for
    std::map<int, std::vector<int>> PC; // cards laid on table melds: meld id -> card ids
    std::map<std::string, int> EX; // named extra values (the redeal vote)

    ZeltoActionItem() = default;
    ZeltoActionItem(const ZeltoActionItem& other) = default;
    ZeltoActionItem& operator=(const ZeltoActionItem& other) = default;
    virtual ~ZeltoActionItem() = default;

    // Reads one item from a JSON object. Throws std::invalid_argument / std::out_of_range when
    // a meld or card key of SS, PC or JV is not a decimal number that fits an int.
    static ZeltoActionItem parseValue(const rapidjson::Value& value);
};

// The payload of a game-action message: the moves of one player.
struct ZeltoMessageData {
    std::string U; // the acting user's name
    std::vector<ZeltoActionItem> AS;

    ZeltoMessageData() = default;
    ZeltoMessageData(const ZeltoMessageData&) = default;
    ZeltoMessageData& operator=(const ZeltoMessageData&) = default;
    virtual ~ZeltoMessageData() = default;

    // Compact JSON: {"U":..., "AS":[...]} with "AS" left out when empty.
    std::string Serialize() const;
    // Reads the JSON text; text that is not an object gives the defaults. Throws as
    // ZeltoActionItem::parseValue does.
    static ZeltoMessageData parseValue(const std::string& json);
};

// The server's picture of a running game, one entry per seat.
struct ZeltoPlayerState {
    std::string U;
    int TDC = 0;
    bool GO = false;
    bool E = false;
    int PT = 0;
    int SC = 0;
    std::vector<int> H;

    static ZeltoPlayerState parseValue(const rapidjson::Value& value);
};

// One meld on the table as the server keeps it.
struct CardSuitState {
    int ID = 0;
    std::string PID;
    std::vector<int> CS;
    std::map<int, int> JV;

    static CardSuitState parseValue(const rapidjson::Value& value);
};

struct ServerZeltoGameState {
    int CS = 0;
    int CMD = 0;
    int CLN = 0;
    int CRN = 0;
    std::string DID;
    std::string PID;
    bool RIO = false;
    bool GIO = false;
    std::vector<int> T;
    std::vector<int> M;
    std::vector<ZeltoPlayerState> P;
    std::vector<CardSuitState> SS;

    ServerZeltoGameState() = default;
    ServerZeltoGameState(const ServerZeltoGameState&) = default;
    ServerZeltoGameState& operator=(const ServerZeltoGameState&) = default;
    virtual ~ServerZeltoGameState() = default;

    // Reads the JSON text; text that is not an object gives the defaults. Throws as
    // ZeltoActionItem::parseValue does.
    static ServerZeltoGameState parse(const std::string& json);
};
