// Key-value store, files, images, device hooks, log capture and the recording audio.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/JsonReader.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Texture.h"
#include "tests/support/HeadlessHarness.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

class ServicesTest : public HeadlessTest {
protected:
    std::string path(const std::string& name) const { return tempDir() + name; }
    static void writeRaw(const std::string& p, const std::string& text) {
        std::ofstream out(p, std::ios::binary);
        out << text;
    }
    static std::string readRaw(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

} // namespace

TEST_F(ServicesTest, StoreTypedValuesWithDefaultsSurviveReopening) {
    std::string file = path("store.json");
    {
        KeyValueStore store(file);
        EXPECT_EQ(store.getInt("missing", 7), 7);
        EXPECT_EQ(store.getString("missing", "dflt"), "dflt");
        store.setBool("preference_music_enabled", true);
        store.setInt("preference_sounds_volume", 3);
        store.setFloat("f", 0.25f);
        store.setDouble("p1_x_last_day_coin", 1735171200000000.0);
        store.setString("guest_user_id", "0123456789abcdef\"quoted\"\n");
        store.setInt64("big", 1LL << 40);
    }
    KeyValueStore store(file);
    EXPECT_TRUE(store.getBool("preference_music_enabled", false));
    EXPECT_EQ(store.getInt("preference_sounds_volume", 0), 3);
    EXPECT_FLOAT_EQ(store.getFloat("f", 0), 0.25f);
    EXPECT_DOUBLE_EQ(store.getDouble("p1_x_last_day_coin", -1), 1735171200000000.0);
    EXPECT_EQ(store.getString("guest_user_id"), "0123456789abcdef\"quoted\"\n");
    EXPECT_EQ(store.getInt64("big"), 1LL << 40);
    // Another type gives the default; numbers convert.
    EXPECT_EQ(store.getInt("guest_user_id", -1), -1);
    EXPECT_FALSE(store.getBool("preference_sounds_volume", false));
    EXPECT_DOUBLE_EQ(store.getDouble("preference_sounds_volume", 0), 3.0);
    EXPECT_EQ(store.getInt("big", -2), -2); // out of int range
    store.removeKey("f");
    EXPECT_FALSE(store.hasKey("f"));
    EXPECT_FALSE(KeyValueStore(file).hasKey("f"));
}

// A crash between writing the temporary file and the rename leaves the old file intact.
TEST_F(ServicesTest, StoreSurvivesACrashBeforeTheRename) {
    std::string file = path("prefs.json");
    {
        KeyValueStore store(file);
        store.setInt("coins", 100);
        store.setString("name", "old");
    }
    std::string before = readRaw(file);
    // What a crash can leave behind: a complete new version, or a truncated one, never renamed.
    for (std::string leftover :
        {std::string("{\"coins\":250,\"name\":\"new\"}"), std::string("{\"coins\":2"), std::string()}) {
        SCOPED_TRACE(leftover);
        writeRaw(file + ".tmp", leftover);
        KeyValueStore store(file);
        EXPECT_EQ(store.getInt("coins", 0), 100);
        EXPECT_EQ(store.getString("name"), "old");
        EXPECT_EQ(readRaw(file), before);
        EXPECT_FALSE(fs::exists(file + ".tmp"));
        EXPECT_FALSE(fs::exists(file + ".broken"));
    }
    // Writing goes through the temporary file and leaves none behind.
    KeyValueStore store(file);
    store.setInt("coins", 300);
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    EXPECT_EQ(KeyValueStore(file).getInt("coins", 0), 300);
}

TEST_F(ServicesTest, UnreadableStoreIsMovedAsideAndStartsEmpty) {
    std::string file = path("bad.json");
    std::string deepObject;
    for (int i = 0; i < 100000; ++i) deepObject += "{\"a\":";
    for (std::string content : {std::string("{\"coins\": 1"), std::string("[1,2]"), std::string("\x01\x02garbage"),
             std::string(200000, '['), deepObject}) {
        SCOPED_TRACE(content.substr(0, 20));
        log().clear();
        writeRaw(file, content);
        KeyValueStore store(file);
        EXPECT_EQ(store.size(), 0u);
        EXPECT_TRUE(fs::exists(file + ".broken"));
        EXPECT_EQ(readRaw(file + ".broken"), content);
        EXPECT_TRUE(log().contains("cannot be read"));
        if (content.size() > 1000) { EXPECT_TRUE(log().contains("nesting deeper than 64")); }
        store.setInt("fresh", 1);
        EXPECT_EQ(KeyValueStore(file).getInt("fresh", 0), 1);
    }
}

// One value the store cannot hold, or of another kind than the key is read as, costs that key
// only: every other account's stamps, counters and pending amounts stay. Only a file that does
// not parse is moved aside.
TEST_F(ServicesTest, AStoredValueOfTheWrongKindIsSkippedAndTheRestKept) {
    const std::string file = path("prefs.json");
    for (const std::string& bad : {std::string("\"abc\""), std::string("null"), std::string("[1,2]"),
             std::string("{\"a\":1}"), std::string("\"\\udc00\""), std::string("\"\xff\xfe\""), std::string("true")}) {
        SCOPED_TRACE(bad);
        log().clear();
        writeRaw(file,
            R"({"p2_alice_last_day_claimed_coin":1798243200.0,"p2_alice_pending_coin":)" + bad
                + R"(,"p3_bob_today_videos_coin":4,"guest_user_id":"abc","p2_alice_total_coin":18446744073709551615})");
        KeyValueStore store(file);
        EXPECT_FALSE(fs::exists(file + ".broken"));
        EXPECT_DOUBLE_EQ(store.getDouble("p2_alice_last_day_claimed_coin", -1), 1798243200.0);
        EXPECT_EQ(store.getInt("p3_bob_today_videos_coin", 0), 4);
        EXPECT_EQ(store.getString("guest_user_id"), "abc");
        // The bad one reads its default, with a line that says why.
        EXPECT_EQ(store.getInt("p2_alice_pending_coin", 0), 0);
        EXPECT_TRUE(log().contains("p2_alice_pending_coin")) << log().text();
        // A number too big for an int is no int either.
        EXPECT_EQ(store.getInt("p2_alice_total_coin", -1), -1);
        EXPECT_TRUE(log().contains("p2_alice_total_coin holds a number, not a number in range"));
        // A read of the wrong kind is logged once, not at every read.
        log().clear();
        EXPECT_EQ(store.getInt("p2_alice_pending_coin", 0), 0);
        EXPECT_FALSE(log().contains("p2_alice_pending_coin"));
        // The next write keeps the good values and leaves the bad one out.
        store.setInt("fresh", 1);
        KeyValueStore again(file);
        EXPECT_EQ(again.getInt("p3_bob_today_videos_coin", 0), 4);
        EXPECT_EQ(again.getInt("fresh", 0), 1);
    }
    // What the JSON parser itself refuses is no JSON text: a key that is not UTF-8, a lone high
    // surrogate, a number beyond a double's range.
    for (const std::string& content :
        {std::string("{\"\xff\":1}"), std::string("{\"a\":\"\\ud800\"}"), std::string("{\"a\":1e999}")}) {
        SCOPED_TRACE(content);
        fs::remove(file + ".broken");
        writeRaw(file, content);
        KeyValueStore store(file);
        EXPECT_EQ(store.size(), 0u);
        EXPECT_TRUE(fs::exists(file + ".broken"));
    }
}

// Every JSON text goes through one reader: nesting is limited, strings must be UTF-8, and a
// failure says why and where.
TEST(JsonReader, DepthLimitStrictTextAndReasons) {
    rapidjson::Document doc;
    std::string error;
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parseJson(nested(kJsonMaxDepth), doc, &error)) << error;
    EXPECT_TRUE(doc.IsArray());
    struct Case {
        std::string text;
        const char* reason;
    } cases[] = {
        {nested(kJsonMaxDepth + 1), "nesting deeper than 64 at offset 64"},
        {std::string(300000, '['), "nesting deeper than 64"},
        {[] {
             std::string t;
             for (int i = 0; i < 1000; ++i) t += "{\"a\":";
             return t;
         }(),
            "nesting deeper than 64"},
        {"{\"a\":1", "Missing a comma or '}' after an object member. at offset 6"},
        {"[1] [2]", "The document root must not be followed by other values."},
        {"\"\xC0\xAF\"", "Invalid encoding in string."},
        {"[\"\\udc00\"]", "a string escape that is not valid UTF-8"},
        {"", "The document is empty."},
    };
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(parseJson(c.text, doc, &error)) << c.text.substr(0, 20);
        EXPECT_TRUE(doc.IsNull());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_FALSE(parseJson(nested(5), doc, nullptr, 4));
    EXPECT_TRUE(parseJson(R"({"k":[{"v":"\u00e9"}]})", doc));
    EXPECT_STREQ(doc["k"][0]["v"].GetString(), "\xC3\xA9");
}

TEST_F(ServicesTest, DefaultStoreLivesInTheWritableFolder) {
    KeyValueStore& store = KeyValueStore::getInstance();
    store.setString("k", "v");
    EXPECT_TRUE(fs::exists(path("preferences.json")));
}

TEST_F(ServicesTest, FilesFindAssetsAndWriteToTheWritableFolder) {
    Files& files = Files::getInstance();
    EXPECT_EQ(files.getWritablePath(), tempDir());
    std::string assets = path("assets/");
    ASSERT_TRUE(files.createDirectory(assets + "configs"));
    writeRaw(assets + "configs/server.json", "{\"api_url\":\"x\"}");
    files.setSearchPaths({assets});
    EXPECT_TRUE(files.isFileExist("configs/server.json"));
    EXPECT_TRUE(files.isDirectoryExist("configs"));
    EXPECT_EQ(files.fullPathForFilename("configs/server.json"), assets + "configs/server.json");
    EXPECT_EQ(files.readText("configs/server.json").value_or(""), "{\"api_url\":\"x\"}");

    log().clear();
    EXPECT_FALSE(files.readText("configs/missing.json").has_value());
    EXPECT_EQ(files.getStringFromFile("configs/missing.json"), "");
    EXPECT_TRUE(log().contains("configs/missing.json"));
    EXPECT_FALSE(files.isFileExist("configs/missing.json"));

    ASSERT_TRUE(files.writeString("avatars/u1.txt", "hello"));
    EXPECT_TRUE(files.isFileExist(tempDir() + "avatars/u1.txt"));
    EXPECT_EQ(files.readText(tempDir() + "avatars/u1.txt").value_or(""), "hello");
    EXPECT_TRUE(files.removeFile("avatars/u1.txt"));
    EXPECT_FALSE(files.isFileExist(tempDir() + "avatars/u1.txt"));

    // The default search path is the shipped asset folder.
    files.reset();
    EXPECT_EQ(files.getSearchPaths().front(), Files::defaultAssetPath());
    EXPECT_TRUE(files.isDirectoryExist(Files::defaultAssetPath()));
}

TEST_F(ServicesTest, ImagesAreSniffedByContentAndSavedAsPng) {
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    Image img;
    ASSERT_TRUE(img.initWithPixels(2, 2, rgba));
    ASSERT_TRUE(img.saveToFile("avatars/pic.jpg")); // the name does not matter
    auto bytes = Files::getInstance().readBytes(tempDir() + "avatars/pic.jpg");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(Image::detectFormat(bytes->data(), bytes->size()), ImageFormat::Png);
    Image back;
    ASSERT_TRUE(back.initWithBytes(*bytes));
    EXPECT_EQ(back.getWidth(), 2);
    EXPECT_EQ(back.getPixels(), rgba);

    // A JPEG is recognised by its signature.
    const uint8_t jpegHead[] = {0xff, 0xd8, 0xff, 0xe0};
    EXPECT_EQ(Image::detectFormat(jpegHead, sizeof jpegHead), ImageFormat::Jpeg);

    // Broken or unknown data is refused with a log line.
    log().clear();
    std::vector<uint8_t> truncated(bytes->begin(), bytes->begin() + 20);
    EXPECT_FALSE(Image().initWithBytes(truncated));
    EXPECT_FALSE(Image().initWithBytes(std::vector<uint8_t>{'<', 'h', 't', 'm', 'l', '>'}));
    EXPECT_FALSE(Image().initWithBytes(jpegHead, sizeof jpegHead));
    EXPECT_EQ(log().count("Image:"), 3u);

    // The texture cache decodes once per key.
    Texture* t = TextureCache::getInstance().addImageData(*bytes, "avatars/pic");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 2);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("avatars/pic"), t);
    EXPECT_EQ(TextureCache::getInstance().addImage(tempDir() + "avatars/pic.jpg")->getPixelsHigh(), 2);
    EXPECT_EQ(TextureCache::getInstance().addImage("no/such.png"), nullptr);
}

// A picture's texture knows its size from the header and decodes its pixels when first asked;
// once released (a GPU has them) they are decoded again on demand, and a texture whose pixels
// were replaced keeps them.
TEST_F(ServicesTest, PictureTexturesDecodeWhenFirstUsedAndMayLetTheirPixelsGo) {
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    Image img;
    ASSERT_TRUE(img.initWithPixels(2, 2, rgba));
    ASSERT_TRUE(img.saveToFile("pic.png"));
    TextureCache& cache = TextureCache::getInstance();
    Texture* t = cache.addImage(tempDir() + "pic.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 2);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    EXPECT_FALSE(t->hasPixelsInMemory());
    EXPECT_EQ(t->getPixels(), rgba);
    EXPECT_TRUE(t->hasPixelsInMemory());
    t->releasePixels();
    EXPECT_FALSE(t->hasPixelsInMemory());
    EXPECT_EQ(t->getPixels(), rgba);
    const uint32_t revision = t->getRevision();
    std::vector<uint8_t> other(16, 7);
    t->updatePixels(other);
    EXPECT_GT(t->getRevision(), revision);
    t->releasePixels(); // no longer the file's pixels: they stay
    EXPECT_EQ(t->getPixels(), other);

    // A picture whose header reads but whose data does not decode is drawn transparent.
    auto bytes = Files::getInstance().readBytes(tempDir() + "pic.png");
    ASSERT_TRUE(bytes.has_value());
    std::string broken(bytes->begin(), bytes->begin() + 40);
    writeRaw(path("broken.png"), broken);
    log().clear();
    Texture* b = cache.addImage(tempDir() + "broken.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getPixels(), std::vector<uint8_t>(16, 0));
    EXPECT_TRUE(log().contains("could not be decoded"));
    EXPECT_EQ(cache.addImage(tempDir() + "missing.png"), nullptr);
    cache.removeTextureForKey(tempDir() + "pic.png");
    cache.removeTextureForKey(tempDir() + "broken.png");
}

TEST_F(ServicesTest, DeviceHooks) {
    Device::setLanguageCode("ar");
    EXPECT_EQ(Device::getLanguageCode(), "ar");
    Device::setLanguageCode("");
    EXPECT_EQ(Device::getLanguageCode().size(), 2u);
    Device::setAppVersion("2.3.4");
    EXPECT_EQ(Device::getAppVersion(), "2.3.4");

    int64_t real = Device::nowMicros();
    EXPECT_GT(real, 1600000000LL * 1000000);
    Device::setClock([] { return int64_t(86400) * 1000000 * 20000; });
    EXPECT_EQ(Device::nowMicros(), int64_t(86400) * 1000000 * 20000);
    Device::setClockOffset(int64_t(86400) * 1000000); // the next UTC day
    EXPECT_EQ(Device::nowMicros(), int64_t(86400) * 1000000 * 20001);

    Device::setRandomSource([](uint8_t* out, size_t n) {
        for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(i + 1);
    });
    EXPECT_EQ(Device::randomSeed(), 0x04030201u);

    Device::vibrate(0.2f);
    Device::vibrate(0.5f);
    EXPECT_EQ(Device::vibrations(), (std::vector<float>{0.2f, 0.5f}));
    Device::reset();
    EXPECT_TRUE(Device::vibrations().empty());
    EXPECT_NE(Device::getAppVersion(), "2.3.4");
}

TEST_F(ServicesTest, LogCapturesLevelsTagsAndArguments) {
    log().clear();
    const char* untrusted = "%s%n%x";
    logError("download failed: %s", untrusted);
    logTagged(LogLevel::Warning, "GameServerProxy", "status %d", 503);
    plat::log("plain");
    auto records = log().records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].level, LogLevel::Error);
    EXPECT_EQ(records[0].message, "download failed: %s%n%x");
    EXPECT_EQ(records[1].tag, "GameServerProxy");
    EXPECT_EQ(records[1].message, "status 503");
    EXPECT_EQ(records[2].level, LogLevel::Info);
}

// Text arguments come from peers: each is cut after kLogArgumentLimit bytes (never inside a
// UTF-8 sequence) and its control characters are escaped, so a line stays one short line.
TEST_F(ServicesTest, LogArgumentsAreEscapedAndCapped) {
    struct Case {
        std::string argument;
        std::string message;
    } cases[] = {
        {"two\nlines\r\tand \x1b[2Jclear", "[two\\nlines\\r\\tand \\x1b[2Jclear]"},
        {std::string(5000, 'x'), "[" + std::string(kLogArgumentLimit, 'x') + "...]"},
        {std::string(kLogArgumentLimit - 1, 'x') + "\xD8\xA8tail",
            "[" + std::string(kLogArgumentLimit - 1, 'x') + "...]"},
        {"\xD8\xA8 ok \x7f", "[\xD8\xA8 ok \\x7f]"},
    };
    for (const auto& c : cases) {
        log().clear();
        logInfo("[%s]", c.argument.c_str());
        EXPECT_EQ(log().records().back().message, c.message);
    }
    log().clear();
    logInfo(
        "%d|%5.2f|%zu|%lld|%x|%c|%.3s|%*d|%%|%u", -7, 3.14159, size_t(9), 1LL << 40, 255, '\n', "abcdef", 4, 2, 42u);
    EXPECT_EQ(log().records().back().message, "-7| 3.14|9|1099511627776|ff|\\n|abc|   2|%|42");
}

TEST_F(ServicesTest, RecordingAudioKeepsEveryCall) {
    Audio& a = Audio::getInstance();
    a.playBackgroundMusic("sounds/music/2.mp3", true);
    a.setBackgroundMusicVolume(0.5f);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.preloadEffect("sounds/button-click.wav");
    unsigned id = a.playEffect("sounds/button-click.wav", false, 1, 0, 0.3f);
    EXPECT_NE(id, 0u);
    a.stopEffect(id);
    a.setEffectsVolume(0.25f);
    a.stopBackgroundMusic(true);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());

    RecordingAudio& rec = audio();
    EXPECT_EQ(rec.effectsPlayed(), std::vector<std::string>{"sounds/button-click.wav"});
    auto plays = rec.callsOf("playEffect");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].gain, 0.3f);
    EXPECT_EQ(rec.callsOf("stopEffect")[0].id, id);
    EXPECT_FLOAT_EQ(rec.getEffectsVolume(), 0.25f);
    EXPECT_EQ(rec.calls().size(), 7u);
}
