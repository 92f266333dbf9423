/*
 * Runs the parser of the desktop service settings over good, partly bad and unusable JSON and
 * checks what ends up in the settings object. A test starts from the defaults and parses over
 * them, so a value that still equals its default shows that the input was not taken. Parse answers
 * false when the text as a whole is unusable; a bad member alone costs only itself and leaves a
 * log line. The last test carries the parsed settings on into the Facebook plugin.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "platform/plugins/DesktopServices.h"
#include "platform/plugins/ServicesSettings.h"

namespace {

using plat::ServicesSettings;

TEST(ServicesSettings, DefaultsOfferTheTwoRewardedUnits) {
    ServicesSettings s = ServicesSettings::defaults();
    ASSERT_EQ(s.adUnits.size(), 2u);
    EXPECT_EQ(s.adUnits[0].name, "coin_reward");
    EXPECT_EQ(s.adUnits[0].currency, "coin");
    EXPECT_EQ(s.adUnits[0].amount, 25.0);
    EXPECT_EQ(s.adUnits[1].name, "token_reward");
    EXPECT_EQ(s.adUnits[1].currency, "token");
    EXPECT_EQ(s.adUnits[1].amount, 2.0);
    EXPECT_FALSE(s.facebookHasUser);
    EXPECT_FALSE(s.gamesHasPlayer);
    EXPECT_FALSE(s.gamesAuthorized);
}

TEST(ServicesSettings, DeeplyNestedSettingsAreRefused) {
    plat::LogCapture logs;
    ServicesSettings s = ServicesSettings::defaults();
    // The 200000 open brackets must be stopped by the depth limit of 64; a parser that recursed
    // once per bracket could run out of stack before reporting anything.
    EXPECT_FALSE(ServicesSettings::parse(R"({"ads":)" + std::string(200000, '['), s));
    EXPECT_EQ(s.adUnits.size(), 2u);
    EXPECT_TRUE(logs.contains("services settings: not JSON (nesting deeper than 64"));
}

TEST(ServicesSettings, ParseReadsEachSectionAndKeepsDefaultsForBadMembers) {
    plat::LogCapture logs;
    ServicesSettings s = ServicesSettings::defaults();
    ASSERT_TRUE(ServicesSettings::parse(R"({
        "ads": {"units": [{"name": "coin_reward", "available": false, "currency": "coin", "amount": 40},
                          {"available": true}, 5]},
        "store": {"purchase_result": "cancel", "available": "yes",
                  "products": [{"name": "Pack", "id": "pack1", "price": "$0.99", "price_value": 0.99,
                                "currency_code": "USD", "type": 1}, {"id": "nameless"}]},
        "facebook": {"user": {"id": "fb1", "name": "Test User", "picture_url": "http://127.0.0.1/p.png"}},
        "play_games": {"authorized": true, "player": {"id": "g1", "name": "Player", "avatar_url": "u"}}
    })",
        s));
    // The parsed list replaces the two default units. Of its three entries the second has no name
    // and the third is a number, so one remains.
    ASSERT_EQ(s.adUnits.size(), 1u);
    EXPECT_FALSE(s.adUnits[0].available);
    EXPECT_EQ(s.adUnits[0].amount, 40.0);
    EXPECT_EQ(s.purchaseResult, "cancel");
    // The text "yes" is no flag, so the default stays, and parse still answers true.
    EXPECT_TRUE(s.storeAvailable);
    ASSERT_EQ(s.products.size(), 1u);
    EXPECT_EQ(s.products[0].type, 1);
    EXPECT_EQ(s.products[0].currencyCode, "USD");
    EXPECT_TRUE(s.facebookHasUser);
    EXPECT_EQ(s.facebookUser.pictureUrl, "http://127.0.0.1/p.png");
    EXPECT_TRUE(s.gamesAuthorized);
    EXPECT_EQ(s.gamesPlayer.id, "g1");
    EXPECT_TRUE(logs.contains("available is not a flag"));
    EXPECT_TRUE(logs.contains("ad unit without a name"));

    ServicesSettings untouched = ServicesSettings::defaults();
    // The first text is valid JSON but no object, the second is no JSON; both leave the defaults
    // as they were.
    EXPECT_FALSE(ServicesSettings::parse("[1, 2]", untouched));
    EXPECT_FALSE(ServicesSettings::parse("{oops", untouched));
    EXPECT_EQ(untouched.adUnits.size(), 2u);
}

// A test identity whose user id is no text (or empty) would sign in with the empty id, which
// every such sign-in shares: it is refused as a missing identity is.
TEST(ServicesSettings, ATestIdentityWithoutATextIdIsNoIdentity) {
    // The cases are a number, an empty text, a null and no id member. The comma belongs to the
    // fragment, so the JSON stays valid when the member is absent.
    for (const char* id : {R"("id": 42,)", R"("id": "",)", R"("id": null,)", ""}) {
        SCOPED_TRACE(id);
        plat::LogCapture logs;
        ServicesSettings s = ServicesSettings::defaults();
        // Both sections also claim to be signed in, so a refusal can only come from the id.
        ASSERT_TRUE(ServicesSettings::parse(std::string(R"({"facebook": {"logged_in": true, "user": {)") + id
                + R"( "name": "A"}}, "play_games": {"authorized": true, "player": {)" + id + R"( "name": "B"}}})",
            s));
        EXPECT_FALSE(s.facebookHasUser);
        EXPECT_FALSE(s.gamesHasPlayer);
        EXPECT_TRUE(logs.contains("the facebook user has no user id"));
        EXPECT_TRUE(logs.contains("the play games player has no user id"));
        // Signed in as a missing identity: refused.
        plat::DesktopFacebookPlugin fb(s);
        EXPECT_FALSE(fb.isLoggedIn());
    }
}

} // namespace
