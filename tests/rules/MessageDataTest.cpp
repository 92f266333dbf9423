/*
 * Pins down the JSON form of the relayed action records and of the server's game state. Records
 * are filled by hand, serialised, compared with the exact text and read back through parseValue;
 * the state is only read, from literal text. Reading is lenient about values, where a wrong type
 * gives the default or is skipped, but strict about the number keys of the maps, where a key that
 * does not start with a number throws. Text that is not JSON at all gives an empty record, not an
 * exception.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"

#include <stdexcept>

#include "rules/ZeltoMessageData.h"

namespace {

TEST(GameActionRecords, WritesOnlyWhatIsSet) {
    ZeltoMessageData empty;
    // U is written even when it is empty, while an empty AS list is left out altogether.
    EXPECT_EQ(empty.Serialize(), R"({"U":""})");
    empty.U = "bob";
    EXPECT_EQ(empty.Serialize(), R"({"U":"bob"})");

    ZeltoMessageData m;
    m.U = "alice";
    ZeltoActionItem draw;
    draw.T = 10;
    draw.C = 0;
    // Zero and negative numbers both count as unset: C 0, C2 -3 and S -1 all vanish and the item
    // is written as {"T":10}.
    draw.C2 = -3;
    draw.S = -1;
    m.AS.push_back(draw);
    ZeltoActionItem lay;
    lay.T = 12;
    // Filled as 10 then 2 on purpose: the text must list meld 2 first, in number order. Sorted as
    // strings, "10" would come before "2".
    lay.SS[10] = {1, 2, 3};
    lay.SS[2] = {4, 5, 53};
    lay.JV[53] = 6;
    lay.PC[1] = {7};
    m.AS.push_back(lay);
    ZeltoActionItem place;
    place.T = 13;
    place.C = 54;
    place.C2 = 9;
    place.S = 2;
    place.JV[54] = 14;
    m.AS.push_back(place);
    ZeltoActionItem vote;
    vote.T = 17;
    vote.EX["b"] = 1;
    // Inside a map a zero is kept, unlike a zero C or S, so a vote of 0 still reaches the reader.
    // Names are sorted by character code, which puts "B" before "a" and "b".
    vote.EX["B"] = 0;
    vote.EX["a"] = 2;
    m.AS.push_back(vote);
    EXPECT_EQ(m.Serialize(),
        R"({"U":"alice","AS":[{"T":10},)"
        R"({"T":12,"SS":{"2":[4,5,53],"10":[1,2,3]},"JV":{"53":6},"PC":{"1":[7]}},)"
        R"({"T":13,"C":54,"C2":9,"S":2,"JV":{"54":14}},)"
        R"({"T":17,"EX":{"B":0,"a":2,"b":1}}]})");

    ZeltoMessageData back = ZeltoMessageData::parseValue(m.Serialize());
    EXPECT_EQ(back.U, "alice");
    ASSERT_EQ(back.AS.size(), 4u);
    EXPECT_EQ(back.AS[1].SS, lay.SS);
    EXPECT_EQ(back.AS[1].JV, lay.JV);
    EXPECT_EQ(back.AS[1].PC, lay.PC);
    EXPECT_EQ(back.AS[2].C2, 9);
    EXPECT_EQ(back.AS[3].EX, vote.EX);
    // The round trip does not bring back the -3 set above: it was not written, so the reader
    // leaves the default 0.
    EXPECT_EQ(back.AS[0].C2, 0);
}

TEST(GameActionRecords, EmptyListsAndCopies) {
    ZeltoActionItem item;
    item.T = 12;
    // The entry for meld 4 has no cards and is dropped, but SS itself is not empty, so an empty
    // "SS":{} is still written. Reading it back gives a map without key 4.
    item.SS[4] = {};
    ZeltoMessageData m;
    m.AS.push_back(item);
    EXPECT_EQ(m.Serialize(), R"({"U":"","AS":[{"T":12,"SS":{}}]})");
    EXPECT_TRUE(ZeltoMessageData::parseValue(m.Serialize()).AS[0].SS.empty());

    ZeltoActionItem full;
    full.T = 12;
    full.SS[1] = {1};
    full.JV[53] = 3;
    full.PC[2] = {2};
    full.EX["x"] = 1;
    ZeltoActionItem copy(full);
    // Changing the source after the copy shows that the lists inside the maps are copied too: the
    // copy still holds only card 1.
    full.SS[1].push_back(9);
    EXPECT_EQ(copy.SS.at(1), std::vector<int>{1});
    EXPECT_EQ(copy.JV.at(53), 3);
    EXPECT_EQ(copy.PC.at(2), std::vector<int>{2});
    EXPECT_EQ(copy.EX.at("x"), 1);
}

TEST(GameActionRecords, TolerantReading) {
    // Floats are not integers; non-arrays under SS are skipped; duplicate keys keep the last,
    // maps included; an item that is not an object reads as defaults and keeps its place.
    ZeltoMessageData m = ZeltoMessageData::parseValue(
        R"({"U":"u","AS":[{"T":13,"C":5,"JV":{"53":7.0,"54":7},"SS":{"3":"x","12abc":[1,2]," 4":[5]}},)"
        R"(7,{"T":9,"T":10,"PC":{"1":[1]},"PC":{"2":[2]}}],"X":1})");
    ASSERT_EQ(m.AS.size(), 3u);
    EXPECT_EQ(m.AS[0].JV, (std::map<int, int>{{54, 7}}));
    // A key is read by its leading number: "12abc" gives 12 and " 4" gives 4. Key 3 is missing
    // because its value is a string, not an array.
    EXPECT_EQ(m.AS[0].SS, (std::map<int, std::vector<int>>{{4, {5}}, {12, {1, 2}}}));
    EXPECT_EQ(m.AS[1].T, 0);
    EXPECT_EQ(m.AS[1].C, 0);
    EXPECT_EQ(m.AS[2].T, 10);
    EXPECT_EQ(m.AS[2].PC, (std::map<int, std::vector<int>>{{2, {2}}}));

    // Valid JSON of the wrong shape is treated like broken text, and a U that is a number reads as
    // empty. The text is streamed into each check to show which input failed.
    for (const char* text : {"", "[]", "not json", "42", "null", R"({"U":5})"}) {
        ZeltoMessageData d = ZeltoMessageData::parseValue(text);
        EXPECT_TRUE(d.U.empty()) << text;
        EXPECT_TRUE(d.AS.empty()) << text;
    }
    EXPECT_TRUE(ZeltoMessageData::parseValue(R"({"U":"a","AS":{}})").AS.empty());
    EXPECT_TRUE(ZeltoMessageData::parseValue(R"({"AS":[{"T":12,"PC":null}]})").AS[0].PC.empty());

    // A meld key that is not a number fails the whole read.
    EXPECT_THROW(ZeltoMessageData::parseValue(R"({"AS":[{"T":12,"SS":{"a1":[1]}}]})"), std::invalid_argument);
    // The key is a number but exceeds the int range (at most 2147483647 for 32 bits), so it throws
    // a different exception type from a key that has no digits.
    EXPECT_THROW(ZeltoMessageData::parseValue(R"({"AS":[{"T":12,"PC":{"99999999999":[1]}}]})"), std::out_of_range);
    EXPECT_THROW(ZeltoMessageData::parseValue(R"({"AS":[{"T":13,"JV":{"":1}}]})"), std::invalid_argument);
}

// Nesting far deeper than any record (300,000 brackets fit in one frame) reads as the
// defaults with a logged reason, without exhausting the stack.
TEST(GameRecords, DeeplyNestedTextReadsAsDefaults) {
    // Must exist before the first parse, since the log lines it gathers are checked at the end.
    plat::LogCapture logs;
    const std::string deep = std::string(300000, '[');
    // U stands before the deep part, so a reader that filled fields as it went would keep "u". The
    // checks below demand an empty U: a failed read leaves nothing half filled.
    const std::string deepInside = R"({"U":"u","AS":[{"SS":{"1":)" + deep + "}]}";
    const std::string deepState = R"({"P":[{"H":)" + deep + "}]}";
    for (const std::string& text : {deep, deepInside}) {
        ZeltoMessageData d = ZeltoMessageData::parseValue(text);
        EXPECT_TRUE(d.U.empty());
        EXPECT_TRUE(d.AS.empty());
    }
    for (const std::string& text : {deep, deepState}) {
        ServerZeltoGameState s = ServerZeltoGameState::parse(text);
        EXPECT_TRUE(s.P.empty());
        EXPECT_TRUE(s.DID.empty());
    }
    EXPECT_TRUE(logs.contains("game action: not JSON (nesting deeper than 64"));
    EXPECT_TRUE(logs.contains("game state: not JSON (nesting deeper than 64"));
}

TEST(GameStateRecords, ServerState) {
    ServerZeltoGameState s = ServerZeltoGameState::parse(
        R"({"CS":4000000000,"CMD":62,"CLN":3,"CRN":2,"DID":"d","PID":"p","RIO":1,"GIO":true,"T":[5,6],"M":[1,2,3],)"
        R"("P":[{"U":"a","TDC":4,"GO":true,"E":1,"PT":2,"SC":120,"H":[9,10]},3,{"U":"b"}],)"
        R"("SS":[{"ID":1,"PID":"a","CS":[1,2,53],"JV":{"53":3}},"junk"]})");
    // 4000000000 is above 2147483647, the largest signed 32-bit value, so the comparison goes
    // through unsigned to match all 32 bits.
    EXPECT_EQ(static_cast<unsigned>(s.CS), 4000000000u);
    EXPECT_EQ(s.CMD, 62);
    EXPECT_EQ(s.CLN, 3);
    EXPECT_EQ(s.CRN, 2);
    EXPECT_EQ(s.DID, "d");
    EXPECT_EQ(s.PID, "p");
    // RIO is sent as the number 1, and only a JSON true counts as true. The same holds for E in
    // the first seat.
    EXPECT_FALSE(s.RIO);
    EXPECT_TRUE(s.GIO);
    EXPECT_EQ(s.T, (std::vector<int>{5, 6}));
    EXPECT_EQ(s.M, (std::vector<int>{1, 2, 3}));
    // A seat that is not an object reads as an empty seat and keeps the seat numbers.
    ASSERT_EQ(s.P.size(), 3u);
    EXPECT_EQ(s.P[1].U, "");
    EXPECT_EQ(s.P[2].U, "b");
    EXPECT_EQ(s.P[0].U, "a");
    EXPECT_EQ(s.P[0].TDC, 4);
    EXPECT_TRUE(s.P[0].GO);
    EXPECT_FALSE(s.P[0].E);
    EXPECT_EQ(s.P[0].PT, 2);
    EXPECT_EQ(s.P[0].SC, 120);
    EXPECT_EQ(s.P[0].H, (std::vector<int>{9, 10}));
    EXPECT_EQ(s.P[2].SC, 0);
    ASSERT_EQ(s.SS.size(), 2u);
    // The "junk" entry keeps its place in the list as a meld without cards, as the non-object seat
    // does above.
    EXPECT_TRUE(s.SS[1].CS.empty());
    EXPECT_EQ(s.SS[0].ID, 1);
    EXPECT_EQ(s.SS[0].PID, "a");
    EXPECT_EQ(s.SS[0].CS, (std::vector<int>{1, 2, 53}));
    EXPECT_EQ(s.SS[0].JV, (std::map<int, int>{{53, 3}}));

    // An object where a list belongs, or a number, gives an empty list and no exception.
    ServerZeltoGameState none = ServerZeltoGameState::parse(R"({"SS":{},"P":5})");
    EXPECT_TRUE(none.P.empty());
    EXPECT_TRUE(none.SS.empty());
    EXPECT_EQ(ServerZeltoGameState::parse("oops").CS, 0);
    EXPECT_THROW(ServerZeltoGameState::parse(R"({"SS":[{"JV":{"x":1}}]})"), std::invalid_argument);
}

} // namespace
