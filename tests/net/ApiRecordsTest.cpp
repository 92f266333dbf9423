// REST account records: exact request JSON, replies read leniently.
#include <gtest/gtest.h>

#include "net/ApiRecords.h"

// Compares the whole text, so a changed order, a renamed member or an extra one fails. Empty
// members are written as empty strings, not left out.
TEST(ApiRecords, RequestsWriteEveryMemberInOrder) {
    EXPECT_EQ(LoginRequestData().Serialize(), R"({"Username":"","Password":"","ClientMAC":"","Provider":""})");
    LoginRequestData l;
    // Assigned from strings, not literals: GCC 12 at -O2 warns falsely on short literals here.
    l.Username = std::string("u1");
    l.Password = std::string("pw");
    l.ClientMAC = std::string("android:1.0.0");
    l.Provider = std::string("Facebook");
    EXPECT_EQ(l.Serialize(), R"({"Username":"u1","Password":"pw","ClientMAC":"android:1.0.0","Provider":"Facebook"})");
    EXPECT_EQ(RegisterRequestData().Serialize(), R"({"Id":"","DisplayName":"","ImageUrl":"","Provider":""})");

    UpdateWalletData w;
    w.Username = "u";
    w.Currency = "coin";
    w.Amount = -25;
    // Reason is the exception among these records: while empty it is left out, and once set it
    // comes last. Amount is a signed number without quotes.
    EXPECT_EQ(w.Serialize(), R"({"Username":"u","Currency":"coin","Amount":-25})");
    w.Reason = "table";
    EXPECT_EQ(w.Serialize(), R"({"Username":"u","Currency":"coin","Amount":-25,"Reason":"table"})");
}

TEST(ApiRecords, TokenReply) {
    TokenResponseData t = TokenResponseData::parse(
        R"({"access_token":"A","expires_in":"3600","token_type":"Bearer","refresh_token":"R"})");
    EXPECT_EQ(t.access_token, "A");
    EXPECT_EQ(t.expires_in, "3600");
    EXPECT_EQ(t.token_type, "Bearer");
    EXPECT_EQ(t.refresh_token, "R");
    // Not an object, missing members or non-text values read as empty.
    for (const char* body : {"", "[]", "null", "{\"access_token\":5,\"expires_in\":3600}", "{\"access_token\":\"x"}) {
        // Numbers are not turned into text: 3600 without quotes reads as empty, while "3600" above
        // is kept. The last body breaks off inside a string, so nothing of it is used.
        TokenResponseData e = TokenResponseData::parse(body);
        EXPECT_EQ(e.access_token, "") << body;
        EXPECT_EQ(e.expires_in, "") << body;
    }
}

TEST(ApiRecords, ProfileReply) {
    UserProfileData p = UserProfileData::parse(
        R"({"Id":"u1","Wallet":{"coin":500,"token":7,"coin":650,"gem":1.5},)"
        R"("Stats":[{"Stats":{"XP":1200,"RANK":3}},{"Game":"zelto","Stats":{"WIN":2.5,"GAMES":10}},)"
        R"({"Game":"zelto","Stats":{}},{"Game":"other","Stats":null},{"Game":"x"},)"
        R"({"Game":"zelto","Stats":{"QUITS":1,"big":18446744073709551615,"s":"n"}},7],)"
        R"("Friends":[{"Id":"f1","DisplayName":"F","ImageUrl":"http://i"},{"Id":5},"x"]})");
    EXPECT_EQ(p.Id, "u1");
    // Of the repeated coin the later value, 650, wins. gem is dropped because 1.5 is not a whole
    // number, which leaves coin and token.
    EXPECT_EQ(p.Wallet.size(), 2u);
    EXPECT_EQ(p.Wallet.at("coin"), 650);
    EXPECT_EQ(p.Wallet.at("token"), 7);
    // The entry without a Game goes under the empty name. Null, missing or empty Stats create no
    // game, and the stray 7 is skipped.
    ASSERT_EQ(p.Stats.size(), 2u);
    ASSERT_EQ(p.Stats.at("").size(), 2u);
    EXPECT_EQ(p.Stats.at("")[0].Name, "XP");
    EXPECT_FLOAT_EQ(p.Stats.at("")[0].Value, 1200.f);
    // The later non-empty list of a repeated game replaces the earlier one.
    ASSERT_EQ(p.Stats.at("zelto").size(), 2u);
    // The earlier list also had two entries, so the name is what shows the replacement. The text
    // member "s" was dropped.
    EXPECT_EQ(p.Stats.at("zelto")[0].Name, "QUITS");
    // The number is the largest unsigned 64-bit value, about 1.8e19; it must not turn negative or
    // be lost.
    EXPECT_GT(p.Stats.at("zelto")[1].Value, 1e19f);
    // Both objects count as friends, even the one whose Id is a number and so reads as empty; the
    // plain string does not.
    ASSERT_EQ(p.Friends.size(), 2u);
    EXPECT_EQ(p.Friends[0].Username, "f1");
    EXPECT_EQ(p.Friends[0].AvatarUrl, "http://i");
    EXPECT_EQ(p.Friends[1].Username, "");

    // A container of the wrong kind is read as empty without spoiling the members beside it.
    UserProfileData wrongKinds = UserProfileData::parse(R"({"Id":"u","Wallet":[1],"Stats":{},"Friends":{"Id":"f"}})");
    EXPECT_EQ(wrongKinds.Id, "u");
    EXPECT_TRUE(wrongKinds.Wallet.empty() && wrongKinds.Stats.empty() && wrongKinds.Friends.empty());
    EXPECT_EQ(UserProfileData::parse("<html>").Id, "");
}
