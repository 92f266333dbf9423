/*
 * Holds the state shared by the whole application as static members: user, wallet, statistics,
 * online settings, fonts and display choices. Init resets part of it, applies the saved
 * preference, then reads the server settings and the fonts of the chosen language. The wallet and
 * statistics code computes in 64 bits and clamps to the int range, so extreme values from outside
 * saturate instead of wrapping. Random bytes for hex strings and the starting music index come
 * from random_char.
 */
#include "core/ApplicationContext.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <random>

#include "core/JsonAsset.h"
#include "core/UserDataManager.h"
#include "platform/Device.h"
#include "platform/Log.h"

std::unique_ptr<plat::GamesServices> ApplicationContext::GameServices;
int ApplicationContext::Provider = 0;
// Starts as an empty User, not null, so code that reads it before Init has an object to read.
std::unique_ptr<User> ApplicationContext::CurrentUser = std::make_unique<User>();
OnlineContext ApplicationContext::OnlineState;
WalletContext ApplicationContext::Wallet;
StatsContext ApplicationContext::Stats;
std::map<std::string, GameFontDefinition> ApplicationContext::CurrentFonts;
int ApplicationContext::CurrentThemeId = 0;
int ApplicationContext::CurrentLayoutId = 0;
int ApplicationContext::CurrentMusicIndex = 0;
bool ApplicationContext::BetaDisclaimer = false;
std::string ApplicationContext::CurrentLanguage;
std::string ApplicationContext::ClientVersion;

namespace {

int clampToInt(int64_t v) {
    if (v > INT_MAX) { return INT_MAX; }
    if (v < INT_MIN) { return INT_MIN; }
    return static_cast<int>(v);
}

// Truncates toward zero; not-a-number counts as 0 and the result stays in the int range.
int64_t truncateValue(float value) {
    if (std::isnan(value)) { return 0; }
    double d = std::trunc(static_cast<double>(value));
    // The range is checked before the cast because converting an out-of-range double to an integer
    // is undefined. Infinities end here too, while 2.7 becomes 2 and -2.7 becomes -2.
    if (d >= static_cast<double>(INT_MAX)) { return INT_MAX; }
    if (d <= static_cast<double>(INT_MIN)) { return INT_MIN; }
    return static_cast<int64_t>(d);
}

const char* const kFontRoles[] = {"main", "title", "subtitle", "system", "hand", "currency", "chat", "special"};

} // namespace

// ---------------------------------------------------------------- WalletContext

int WalletContext::getAmount(const std::string& currency) const {
    // Uses find, not operator[], so asking for an unknown currency gives 0 without adding an
    // entry.
    auto it = amounts.find(currency);
    return it == amounts.end() ? 0 : it->second;
}

int WalletContext::getTotalCoins() const { return getAmount("coin"); }

int WalletContext::getTotalTokens() const { return getAmount("token"); }

void WalletContext::incrementCurrency(const std::string& currency, int delta) {
    // The sum is widened before adding, so it can't overflow. A balance never goes below zero: 30
    // with a delta of -50 gives -20, which is stored as 0.
    int64_t sum = static_cast<int64_t>(getAmount(currency)) + delta;
    amounts[currency] = sum < 1 ? 0 : clampToInt(sum);
}

// ---------------------------------------------------------------- StatsContext

void StatsContext::updateStats(const StatsGroups& groups) {
    // Every figure starts again from zero, so values missing from the new groups don't survive
    // from the previous update.
    xp = rank = wins = games = quits = losses = 0;
    if (groups.empty()) { return; }
    // The group with the empty name carries the overall XP and RANK; all other groups are summed
    // below for wins, games and quits.
    auto overall = groups.find(std::string());
    if (overall != groups.end()) {
        for (const auto& item : overall->second) {
            if (item.Name == "XP") {
                xp = clampToInt(truncateValue(item.Value));
            } else if (item.Name == "RANK") {
                rank = clampToInt(truncateValue(item.Value));
            }
        }
    }
    int64_t w = 0, g = 0, q = 0;
    for (const auto& [name, items] : groups) {
        if (name.empty()) { continue; }
        for (const auto& item : items) {
            if (item.Name == "WIN") {
                w += truncateValue(item.Value);
            } else if (item.Name == "GAMES") {
                g += truncateValue(item.Value);
            } else if (item.Name == "QUITS") {
                q += truncateValue(item.Value);
            }
        }
    }
    wins = clampToInt(w);
    games = clampToInt(g);
    quits = clampToInt(q);
    // Taken from the unclamped sums: 10 games with 6 wins give 4 losses. Quits are not subtracted.
    losses = clampToInt(g - w);
}

// Inverse of getXP: solves 100 * l * l + 200 * l = xp for l and drops the fraction. For 300 xp the
// root is 400, and (400 - 200) / 200 gives level 1; 299 xp still gives level 0. Negative xp counts
// as 0.
int StatsContext::getLevel(int xp) {
    double x = xp < 0 ? 0.0 : static_cast<double>(xp);
    return static_cast<int>((std::sqrt(x * 400.0 + 40000.0) - 200.0) / 200.0);
}

// Total xp needed to reach a level: 300 for level 1, 800 for level 2. Level 0 and below need none.
int StatsContext::getXP(int level) {
    if (level <= 0) { return 0; }
    int64_t l = level;
    // (l * 100 + 200) * l overflows 64 bits only far beyond the int range: cut the level first.
    if (l > 1000000) { return INT_MAX; }
    return clampToInt((l * 100 + 200) * l);
}

// ---------------------------------------------------------------- ApplicationContext

unsigned int ApplicationContext::random_char() {
    // Returns a number from 0 to 255. Each call seeds its own generator, so calls share no state.
    uint32_t seed = 0;
    bool seeded = false;
    try {
        // The constructor throws when the device can't be opened, and the device call can throw
        // too; either way seeded stays false and the fallback below is used.
        std::random_device device("/dev/urandom");
        seed = device();
        seeded = true;
    } catch (const std::exception& e) {
        plat::logError("random device unavailable (%s), using the fallback source", e.what());
    }
    if (!seeded) { seed = plat::Device::randomSeed(); }
    std::mt19937 gen(seed);
    std::uniform_int_distribution<unsigned int> dist(0, 255);
    return dist(gen);
}

// Each random byte gives two lowercase digits, high half first, so n = 16 yields 32 characters and
// byte 0x3c is written "3c".
std::string ApplicationContext::generate_hex(unsigned n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(static_cast<std::size_t>(n) * 2);
    for (unsigned i = 0; i < n; ++i) {
        unsigned int c = random_char() & 0xFF;
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0xF]);
    }
    return out;
}

GameFontDefinition ApplicationContext::getFont(const std::string& role) {
    auto it = CurrentFonts.find(role);
    return it == CurrentFonts.end() ? GameFontDefinition{} : it->second;
}

bool ApplicationContext::loadServerConfig() {
    rapidjson::Document doc;
    if (!JsonAsset::readObject("configs/server.json", doc)) { return false; }
    bool complete = true;
    // A missing key doesn't stop the loop, so the other settings are still read and each missing
    // one is logged.
    for (auto [key, field] : {std::pair<const char*, std::string*>{"api_url", &OnlineState.api_url},
             {"ws_url", &OnlineState.ws_url}, {"ca_cert", &OnlineState.ca_cert}}) {
        if (!JsonAsset::getString(doc, key, *field)) {
            plat::logError("configs/server.json: %s missing or not a text", key);
            complete = false;
        }
    }
    std::string password;
    // The password is optional: when absent or empty, the current one stays and the result isn't
    // affected.
    if (JsonAsset::getString(doc, "login_password", password) && !password.empty()) {
        OnlineState.loginPassword = password;
    }
    return complete;
}

bool ApplicationContext::loadFontDefinitions(const std::string& language) {
    const std::string path = "fonts/font-def-" + language + ".json";
    rapidjson::Document doc;
    if (!JsonAsset::readObject(path, doc)) { return false; }
    for (const char* role : kFontRoles) {
        auto it = doc.FindMember(role);
        if (it == doc.MemberEnd() || it->value.IsNull()) { continue; }
        // A role that is already loaded is kept, so a later call for another language only fills
        // in missing roles.
        if (CurrentFonts.count(role) != 0) { continue; }
        const rapidjson::Value& def = it->value;
        GameFontDefinition font;
        // The lookup needs an object, so other values get a placeholder iterator. The check below
        // tests IsObject first and never compares that placeholder.
        auto sizes = def.IsObject() ? def.FindMember("sizes") : rapidjson::Value::ConstMemberIterator();
        bool ok = def.IsObject() && JsonAsset::getString(def, "font_name", font.font_name) && sizes != def.MemberEnd()
            && sizes->value.IsArray() && sizes->value.Size() >= 5;
        for (rapidjson::SizeType i = 0; ok && i < 5; ++i) {
            const rapidjson::Value& s = sizes->value[i];
            if (s.IsInt()) {
                font.sizes[i] = s.GetInt();
            } else {
                ok = false;
            }
        }
        // One bad role is skipped without failing the load; the return value only tells whether
        // the file could be read as an object.
        if (!ok) {
            plat::logError(
                "%s: font role %s needs a text font_name and five integer sizes, skipped", path.c_str(), role);
            continue;
        }
        CurrentFonts.emplace(role, std::move(font));
    }
    return true;
}

void ApplicationContext::Init() {
    Provider = 0;
    OnlineState = OnlineContext();
    Wallet.amounts.clear();

    auto user = std::make_unique<User>();
    user->DisplayName = "Guest";
    user->avatarFile = "avatars/av-default-96.png";
    CurrentUser = std::move(user);

    CurrentThemeId = 0;
    CurrentLayoutId = 0;
    // Without a saved preference, theme and layout stay 0 and CurrentLanguage keeps the value it
    // had.
    if (auto pref = UserDataManager::getInstance()->loadUserPreference()) {
        CurrentThemeId = pref->themeId;
        CurrentLayoutId = pref->layoutId;
        CurrentLanguage = pref->language;
    }

    ClientVersion = "android:" + plat::Device::getAppVersion();

    // Must follow the reset of OnlineState, which would wipe the loaded settings, and the
    // preference, which sets the language used for the fonts. Both results are ignored, so
    // start-up continues with whatever was loaded.
    loadServerConfig();
    loadFontDefinitions(CurrentLanguage);

    // Reduces the byte to an index from 0 to 20: 200 gives 11.
    CurrentMusicIndex = static_cast<int>(random_char() % 21);
}
