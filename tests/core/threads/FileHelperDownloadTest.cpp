// Downloads against a local scripted HTTP server: the client and the server run threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/FileHelper.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "tests/support/NetPump.h"
#include "tests/support/ScriptedServers.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScriptedRestServer;

// A file that cannot be opened reads as empty text, so comparing with non-empty content also
// proves that the file exists.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileHelperDownload : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path()
            / ("zelto-dl-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name depends only on the seed and the test, so a later run can meet the directory of
        // an earlier one that did not clean up.
        fs::remove_all(dir);
        fs::create_directories(dir);
        plat::Image img;
        // Four pixels of four bytes each need 16 bytes. The picture goes through the engine's own
        // encoder, so the server hands out a PNG that the engine can read back.
        ASSERT_TRUE(img.initWithPixels(2, 2, std::vector<uint8_t>(16, 200)));
        ASSERT_TRUE(img.saveToFile((dir / "src.png").string()));
        png = readFile(dir / "src.png");
        ASSERT_FALSE(png.empty());
        server.on("GET", "pic.png", ScriptedRestServer::Reply{200, png, {}, 0, false});
        // The paths cover distinct failures: an error status with a page as its body, and a
        // success status whose body is no picture.
        server.on("GET", "error.png", ScriptedRestServer::Reply{404, "<html>not found</html>", {}, 0, false});
        server.on("GET", "text.png", ScriptedRestServer::Reply{200, "this is not a picture", {}, 0, false});
        server.on("GET", "blob.bin", ScriptedRestServer::Reply{200, "raw bytes", {}, 0, false});
        server.on("GET", "fail.bin", ScriptedRestServer::Reply{500, "server error", {}, 0, false});
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of TearDown.
        fs::remove_all(dir, ec);
    }
    std::string url(const std::string& path) const { return server.baseUrl() + path; }
    // SetUp does not create the avatars directory, so a download into it succeeds only if the
    // downloader makes the directory itself.
    std::string target(const std::string& name) const { return (dir / "avatars" / name).string(); }

    ScriptedRestServer server;
    fs::path dir;
    std::string png;
};

TEST_F(FileHelperDownload, ImageIsDecodedAndSaved) {
    bool done = false;
    std::string error;
    FileHelper::downloadAndSaveImage(
        url("pic.png"), target("u1.png"), [&] { done = true; }, [&](const std::string& e) { error = e; });
    // Waits for either outcome, so a failed download ends the wait at once and its message is
    // printed below.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return done || !error.empty(); }));
    EXPECT_TRUE(done) << error;
    plat::Image back;
    EXPECT_TRUE(back.initWithFile(target("u1.png")));
    EXPECT_EQ(back.getWidth(), 2);
    // No partial file may stay beside the finished picture.
    EXPECT_FALSE(fs::exists(target("u1.png") + ".part"));
}

TEST_F(FileHelperDownload, ErrorPagesAndNonImagesSaveNothingAndReportFailure) {
    plat::LogCapture logs;
    // The directory must exist before the old picture is written. The block around the stream
    // closes it, so the content is on disk before the download starts.
    fs::create_directories(dir / "avatars");
    { std::ofstream(target("old.png")) << "previous picture"; }
    for (const char* path : {"error.png", "text.png"}) {
        bool done = false;
        std::string error;
        FileHelper::downloadAndSaveImage(
            url(path), target("old.png"), [&] { done = true; },
            [&](const std::string& e) { error = e.empty() ? "?" : e; });
        ASSERT_TRUE(testsupport::pumpUntil([&] { return done || !error.empty(); })) << path;
        EXPECT_FALSE(done) << path;
        // text.png comes with status 200, so only a check of the content itself can keep it from
        // replacing the old picture.
        EXPECT_EQ(readFile(target("old.png")), "previous picture") << path;
    }
    EXPECT_TRUE(logs.contains("error while downloading image: " + target("old.png")));
}

TEST_F(FileHelperDownload, FileDownloadKeepsTheOldFileOnError) {
    plat::LogCapture logs;
    bool done = false;
    FileHelper::downloadAndSaveFile(url("blob.bin"), target("b.bin"), [&] { done = true; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return done; }));
    EXPECT_EQ(readFile(target("b.bin")), "raw bytes");

    std::string error;
    FileHelper::downloadAndSaveFile(
        url("fail.bin"), target("b.bin"), [&] { done = false; },
        [&](const std::string& e) { error = e.empty() ? "?" : e; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !error.empty(); }));
    EXPECT_TRUE(done) << "the success callback did not run";
    EXPECT_EQ(readFile(target("b.bin")), "raw bytes");
    EXPECT_TRUE(logs.contains("error while saving image: test"));

    // Without a callback the file is still saved.
    FileHelper::downloadAndSaveFile(url("blob.bin"), target("c.bin"), nullptr);
    // Without a callback the log line is the only sign of the end, so the file must be complete by
    // the time that line is written.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return logs.contains("onSuccessCallback not defined"); }));
    EXPECT_EQ(readFile(target("c.bin")), "raw bytes");
}

// The refusal has to arrive through the error callback with a message, since an empty one would
// never end the wait, and no target file may appear.
TEST_F(FileHelperDownload, OtherSchemesAreRefused) {
    std::string error;
    FileHelper::downloadAndSaveFile(
        "file:///etc/hostname", target("x.bin"), [] {}, [&](const std::string& e) { error = e; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !error.empty(); }));
    EXPECT_FALSE(fs::exists(target("x.bin")));
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
