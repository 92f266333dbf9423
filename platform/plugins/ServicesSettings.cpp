/*
 * Builds the settings of the simulated services by laying a JSON text over built-in defaults.
 * load() picks the text and passes it to parse(), which walks one section per service and changes
 * just the fields it finds in usable form. The small readers at the top check a member's kind
 * before taking its value, so a bad member costs a log line and not the whole text. Lists are the
 * exception to the member-by-member overlay: a list in the text replaces the default list as a
 * whole.
 */
#include "platform/plugins/ServicesSettings.h"

#include <optional>

#include <rapidjson/document.h>

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

namespace plat {

namespace {

using Value = rapidjson::Value;

// Reads member `name` into `out` when it has the kind `is` checks; a member of another kind
// is logged and ignored.
template <class T, class Is, class Get>
void readMember(const Value& obj, const char* name, T& out, const char* kind, Is is, Get get) {
    auto it = obj.FindMember(name);
    if (it == obj.MemberEnd()) { return; }
    // is points to a member function of Value, such as IsString. The check has to come before get,
    // because the rapidjson getters assert on a value of the wrong kind.
    if ((it->value.*is)()) {
        out = get(it->value);
    } else {
        logWarning("services settings: %s is not %s, ignored", name, kind);
    }
}

void readString(const Value& obj, const char* name, std::string& out) {
    // Passing the length keeps texts that contain a zero character whole.
    readMember(obj, name, out, "a text", &Value::IsString,
        [](const Value& v) { return std::string(v.GetString(), v.GetStringLength()); });
}

void readBool(const Value& obj, const char* name, bool& out) {
    readMember(obj, name, out, "a flag", &Value::IsBool, [](const Value& v) { return v.GetBool(); });
}

void readNumber(const Value& obj, const char* name, double& out) {
    // IsNumber accepts integers as well as fractions, so 25 and 25.0 both read as 25.0.
    readMember(obj, name, out, "a number", &Value::IsNumber, [](const Value& v) { return v.GetDouble(); });
}

// Finds a section. An explicit null counts as absent and is not logged, while any other non-object
// is. The pointer leads into the parsed document, so it must not outlive it.
const Value* object(const Value& parent, const char* name) {
    auto it = parent.FindMember(name);
    if (it == parent.MemberEnd() || it->value.IsNull()) { return nullptr; }
    if (!it->value.IsObject()) {
        logWarning("services settings: %s is not an object, ignored", name);
        return nullptr;
    }
    return &it->value;
}

// Unlike object(), a null here is logged like any other wrong kind. The pointer is likewise tied
// to the document's lifetime.
const Value* array(const Value& parent, const char* name) {
    auto it = parent.FindMember(name);
    if (it == parent.MemberEnd()) { return nullptr; }
    if (!it->value.IsArray()) {
        logWarning("services settings: %s is not a list, ignored", name);
        return nullptr;
    }
    return &it->value;
}

// Every sign-in of a test identity is an account of its own: one without a user id (missing,
// empty or not a text) would share the empty id with every other such sign-in, so it is no
// test identity at all and its sign-in fails.
bool hasAnId(const char* who, const std::string& id) {
    if (!id.empty()) { return true; }
    logWarning("services settings: the %s has no user id (a text), so there is none to sign in", who);
    return false;
}

} // namespace

// Sets just the ad units; the other fields start from their member initialisers.
ServicesSettings ServicesSettings::defaults() {
    ServicesSettings s;
    s.adUnits = {{"coin_reward", true, "coin", 25.0}, {"token_reward", true, "token", 2.0}};
    return s;
}

// Both false returns come before the first write to out, so a rejected text leaves it untouched.
// Past them the result is true, even when single members were ignored.
bool ServicesSettings::parse(const std::string& json, ServicesSettings& out) {
    rapidjson::Document doc;
    std::string error;
    if (!parseJson(json, doc, &error)) {
        logError("services settings: not JSON (%s)", error.c_str());
        return false;
    }
    if (!doc.IsObject()) {
        logError("services settings: not a JSON object");
        return false;
    }
    if (const Value* ads = object(doc, "ads")) {
        if (const Value* units = array(*ads, "units")) {
            // Collected aside and moved in at the end: "units": [] therefore leaves no units at
            // all, and a list with one unit drops both default ones. If units is missing or not a
            // list, the defaults stay.
            std::vector<AdUnitSettings> list;
            for (const auto& u : units->GetArray()) {
                if (!u.IsObject()) {
                    logWarning("services settings: ad unit is not an object, skipped");
                    continue;
                }
                AdUnitSettings unit;
                readString(u, "name", unit.name);
                readBool(u, "available", unit.available);
                readString(u, "currency", unit.currency);
                readNumber(u, "amount", unit.amount);
                // A name that is not a text was ignored by readString and is still empty, so it is
                // skipped here too. Two units with the same name are both kept.
                if (unit.name.empty()) {
                    logWarning("services settings: ad unit without a name, skipped");
                    continue;
                }
                list.push_back(unit);
            }
            out.adUnits = std::move(list);
        }
    }
    if (const Value* store = object(doc, "store")) {
        readBool(*store, "available", out.storeAvailable);
        readString(*store, "purchase_result", out.purchaseResult);
        if (const Value* products = array(*store, "products")) {
            std::vector<IapProduct> list;
            for (const auto& p : products->GetArray()) {
                if (!p.IsObject()) {
                    logWarning("services settings: product is not an object, skipped");
                    continue;
                }
                IapProduct product;
                readString(p, "name", product.name);
                readString(p, "id", product.id);
                readString(p, "title", product.title);
                readString(p, "description", product.description);
                readString(p, "price", product.price);
                readNumber(p, "price_value", product.priceValue);
                readString(p, "currency_code", product.currencyCode);
                // readNumber needs a double, so the type takes a detour through one. Exactly 1
                // gives 1 and everything else gives 0: a 2 or a 0.5 in the text ends up as 0.
                double type = product.type;
                readNumber(p, "type", type);
                product.type = type == 1.0 ? 1 : 0;
                if (product.name.empty()) {
                    logWarning("services settings: product without a name, skipped");
                    continue;
                }
                list.push_back(product);
            }
            out.products = std::move(list);
        }
    }
    if (const Value* fb = object(doc, "facebook")) {
        readBool(*fb, "logged_in", out.facebookLoggedIn);
        if (const Value* user = object(*fb, "user")) {
            readString(*user, "id", out.facebookUser.id);
            readString(*user, "name", out.facebookUser.name);
            readString(*user, "picture_url", out.facebookUser.pictureUrl);
            // Decided after the id is read, so a user with just a name or a picture does not count
            // as an identity.
            out.facebookHasUser = hasAnId("facebook user", out.facebookUser.id);
        }
    }
    if (const Value* games = object(doc, "play_games")) {
        readBool(*games, "authorized", out.gamesAuthorized);
        if (const Value* player = object(*games, "player")) {
            readString(*player, "id", out.gamesPlayer.id);
            out.gamesHasPlayer = hasAnId("play games player", out.gamesPlayer.id);
            readString(*player, "name", out.gamesPlayer.name);
            readString(*player, "avatar_url", out.gamesPlayer.avatarUrlIconRes);
            // The text has one avatar address, which serves both picture sizes.
            out.gamesPlayer.avatarUrlHiRes = out.gamesPlayer.avatarUrlIconRes;
        }
    }
    return true;
}

ServicesSettings ServicesSettings::load() {
    ServicesSettings settings = defaults();
    auto& files = Files::getInstance();
    const std::string local = files.getWritablePath() + "services.json";
    std::optional<std::string> text;
    if (files.isFileExist(local)) { text = files.readText(local); }
    // Also reached when the writable file exists but gives no text. A writable file that is read
    // but is not valid JSON does not lead here: the defaults are used then, not the asset.
    if (!text) { text = files.readText("configs/services.json"); }
    // The result can be ignored because a failed parse leaves the defaults in settings.
    if (text) { parse(*text, settings); }
    return settings;
}

} // namespace plat
