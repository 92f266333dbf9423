#pragma once
// Test fixture on the headless backend: a fresh director on a 1600 x 900 frame, a temporary
// writable folder holding the key-value store, device hooks reset, and a log capture.
//
//   class MyTest : public HeadlessTest {};
//   TEST_F(MyTest, Something) {
//     auto* scene = runScene();           // an empty running scene
//     scene->addChild(...);
//     app().advance(1.5);                 // 90 frames of 1/60 s
//     app().tap({800, 450});
//     EXPECT_TRUE(log().contains("..."));
//   }
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Audio.h"
#include "platform/Geometry.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessApp.h"

namespace plat {
class Scene;
}

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    plat::HeadlessApp& app() { return *app_; }
    plat::LogCapture& log() { return *log_; }
    plat::RecordingAudio& audio() { return app_->audio(); }
    // The temporary writable folder (ends with '/'), removed after the test.
    const std::string& tempDir() const { return dir_; }
    // Creates, runs and returns an empty scene (one frame is stepped).
    plat::Scene* runScene();
    // Restarts the headless backend on another frame size (scenes are dropped).
    void restartApp(plat::Size frameSize);

private:
    std::unique_ptr<plat::LogCapture> log_;
    std::unique_ptr<plat::HeadlessApp> app_;
    std::string dir_;
};

// Makes a fresh temporary folder (ends with '/').
std::string makeTempDir(const char* prefix = "zelto-test");
// Removes a folder and everything in it.
void removeTree(const std::string& path);
