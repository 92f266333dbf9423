/*
 * Gives each test its own log capture, temporary folder, key-value store and headless app, and
 * takes them down roughly in reverse. The device and file singletons are reset at both ends, so
 * their state does not carry over between tests.
 */
#include "tests/support/HeadlessHarness.h"

#include <cstdlib>
#include <filesystem>

#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Layer.h"

std::string makeTempDir(const char* prefix) {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/" + prefix + "-XXXXXX";
    std::string buf = pattern;
    // mkdtemp overwrites the X's in place, so it needs a writable buffer.
    if (!mkdtemp(buf.data())) return "";
    return buf + "/";
}

void removeTree(const std::string& path) {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

void HeadlessTest::SetUp() {
    log_ = std::make_unique<plat::LogCapture>();
    dir_ = makeTempDir();
    ASSERT_FALSE(dir_.empty());
    plat::Device::reset();
    plat::Files::getInstance().reset();
    plat::Files::getInstance().setWritablePath(dir_);
    plat::KeyValueStore::getInstance().open(dir_ + "preferences.json");
    app_ = std::make_unique<plat::HeadlessApp>();
}

void HeadlessTest::TearDown() {
    app_.reset();
    plat::KeyValueStore::getInstance().close();
    plat::Files::getInstance().reset();
    plat::Device::reset();
    removeTree(dir_);
    log_.reset();
}

plat::Scene* HeadlessTest::runScene() {
    plat::Scene* scene = plat::Scene::create();
    app_->show(scene);
    return scene;
}

void HeadlessTest::restartApp(plat::Size frameSize) {
    // Resetting first destroys the old app before the new one is built; a plain assignment would
    // have both alive at once.
    app_.reset();
    app_ = std::make_unique<plat::HeadlessApp>(frameSize);
}
