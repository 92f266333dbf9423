/*
 * Tests how LanguageManager picks a language, loads its JSON file into the texts table and answers
 * lookups. A new manager takes its language from the device, so the tests set the device code
 * before constructing one. The dirty flag marks a table still to be loaded, which the first lookup
 * does. Small English and French files are placed ahead of the shipped assets.
 */
#include "core/ArabicSupport.h"
#include "core/LanguageManager.h"
#include "platform/Log.h"
#include "tests/core/CoreTestEnv.h"

namespace {

class LanguageManagerTest : public CoreTest {
protected:
    // The base SetUp must come first: it creates the temporary folder that writeAsset writes into.
    void SetUp() override {
        CoreTest::SetUp();
        writeAsset("language/en.json", R"({"btn_ok_label": "OK", "only_en": "English only", "shared": "EN"})");
        writeAsset("language/fr.json", R"({"btn_ok_label": "D'accord", "only_fr": "Seulement FR", "shared": "FR",
                                             "bad": 12})");
    }
};

// Codes without a supported language, including an empty one, fall back to English.
TEST_F(LanguageManagerTest, FallBackLanguageFollowsTheDevice) {
    struct Case {
        const char* device;
        const char* language;
    } cases[] = {
        {"ar", "ar"},
        {"fr", "fr"},
        {"en", "en"},
        {"de", "en"},
        {"", "en"},
    };
    for (const auto& c : cases) {
        plat::Device::setLanguageCode(c.device);
        EXPECT_EQ(LanguageManager::getFallBackLanguage(), c.language) << c.device;
    }
}

// The device is French on purpose: an unknown code leads to English, not to the device's language.
TEST_F(LanguageManagerTest, UnknownCodeLoadsEnglish) {
    plat::Device::setLanguageCode("fr");
    LanguageManager m;
    m.setLanguage("de", true);
    EXPECT_EQ(m.language, "en");
    EXPECT_FALSE(m.dirty);
    EXPECT_EQ(m.texts.at("btn_ok_label"), "OK");
}

// The requested language equals the current one and no reload is asked for, so nothing is read
// until getStringForKey finds the table dirty.
TEST_F(LanguageManagerTest, SameLanguageWithoutReloadWaitsForTheFirstLookup) {
    plat::Device::setLanguageCode("en");
    LanguageManager m;
    m.setLanguage("en", false);
    EXPECT_TRUE(m.dirty);
    EXPECT_TRUE(m.texts.empty());
    EXPECT_EQ(m.getStringForKey("only_en"), "English only");
    EXPECT_FALSE(m.dirty);
}

// Loading merges into the table and never overwrites: "shared" stays "EN" after French is loaded,
// while "only_fr" is added. The number under "bad" is logged and left out.
TEST_F(LanguageManagerTest, SecondLanguageOnlyAddsMissingKeys) {
    plat::LogCapture logs;
    plat::Device::setLanguageCode("en");
    LanguageManager m;
    m.reload();
    m.setLanguage("fr", true);
    EXPECT_EQ(m.getStringForKey("btn_ok_label"), "OK");
    EXPECT_EQ(m.getStringForKey("shared"), "EN");
    EXPECT_EQ(m.getStringForKey("only_fr"), "Seulement FR");
    EXPECT_EQ(m.getStringForKey("only_en"), "English only");
    EXPECT_EQ(m.texts.count("bad"), 0u);
    EXPECT_TRUE(logs.contains("value of bad is not a text"));
}

TEST_F(LanguageManagerTest, MissingKeyGivesEmptyTextAndALogLine) {
    plat::LogCapture logs;
    plat::Device::setLanguageCode("en");
    LanguageManager m;
    EXPECT_EQ(m.getStringForKey("no_such_key"), "");
    EXPECT_TRUE(logs.contains("key no_such_key not found in Language document"));
    // The lookup must not insert an empty entry for the missing key, as operator[] on a map would.
    EXPECT_EQ(m.texts.count("no_such_key"), 0u);
}

TEST_F(LanguageManagerTest, MissingOrBrokenFileLeavesTheTable) {
    writeAsset("language/ar.json", "{ not json");
    plat::Device::setLanguageCode("en");
    LanguageManager m;
    m.reload();
    // A copy, not a reference, so the comparison after the failed load sees the old contents.
    const auto before = m.texts;
    m.setLanguage("ar", true);
    EXPECT_EQ(m.texts, before);
    EXPECT_FALSE(m.dirty);
}

// Arabic texts are stored already shaped, in visual order, so a lookup returns glyph forms and not
// the letters of the file.
TEST_F(LanguageManagerTest, ArabicDeviceLoadsShapedTexts) {
    writeAsset("language/ar.json", R"({"btn_ok_label": "موافق", "two_words": "نعم لا"})");
    plat::Device::setLanguageCode("ar");
    LanguageManager m;
    EXPECT_EQ(m.language, "ar");
    const std::string ok = m.getStringForKey("btn_ok_label");
    EXPECT_EQ(ok, ArabicSupport::getInstance()->normalizeText("موافق"));
    // presentation forms from the shipped table, last letter first: final qaf, initial feh
    // (after alef, which does not join), isolated alef (after waw), final waw, initial meem
    EXPECT_EQ(ok, "\xEF\xBB\x96\xEF\xBB\x93\xEF\xBA\x8D\xEF\xBB\xAE\xEF\xBB\xA3");
    const std::string two = m.getStringForKey("two_words");
    // The shaped first word must end exactly where the line ends, so its last occurrence starts at
    // the total size minus its own size.
    EXPECT_EQ(two.rfind(ArabicSupport::getInstance()->normalizeText("نعم")),
        two.size() - ArabicSupport::getInstance()->normalizeText("نعم").size())
        << "the first word ends the line";
}

} // namespace
