#pragma once
// Settings of the simulated services used on the desktop. Read from "services.json" in the
// writable folder when present, else from the asset "configs/services.json", else defaults.
//
// {
//   "ads": { "units": [ {"name": "coin_reward", "available": true, "currency": "coin", "amount": 25},
//                       {"name": "token_reward", "available": true, "currency": "token", "amount": 2} ] },
//   "store": { "available": true, "purchase_result": "success" | "failure" | "cancel",
//              "products": [ {"name", "id", "title", "description", "price", "price_value",
//                             "currency_code", "type"} ] },
//   "facebook": { "logged_in": false, "user": {"id", "name", "picture_url"} },      // no user: sign-in fails
//   "play_games": { "authorized": false, "player": {"id", "name", "avatar_url"} }  // no player: sign-in fails
// }
#include <string>
#include <vector>

#include "platform/plugins/Facebook.h"
#include "platform/plugins/InAppPurchase.h"
#include "platform/plugins/PlayGames.h"

namespace plat {

struct AdUnitSettings {
    std::string name;
    bool available = true;
    std::string currency;
    double amount = 0.0;
};

struct ServicesSettings {
    std::vector<AdUnitSettings> adUnits;

    bool storeAvailable = true;
    std::string purchaseResult = "success";
    std::vector<IapProduct> products;

    bool facebookLoggedIn = false;
    bool facebookHasUser = false;
    FacebookUser facebookUser;

    bool gamesAuthorized = false;
    bool gamesHasPlayer = false;
    GamesPlayer gamesPlayer;

    // Two rewarded units ("coin_reward": 25 coins, "token_reward": 2 tokens), a store with
    // no products, social sign-in and games services signed out with no test identity.
    static ServicesSettings defaults();
    // Reads a settings text over the defaults: members that are missing keep their default;
    // malformed members are logged and keep their default. False when the text is no object.
    static bool parse(const std::string& json, ServicesSettings& out);
    static ServicesSettings load();
};

} // namespace plat
