#pragma once
// A clean application state for core tests: a temporary writable folder and key-value store,
// the device hooks reset, the context's records emptied, the engine queue drained.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/ApplicationContext.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Scheduler.h"
#include "tests/support/AppContextReset.h"

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        dir = std::filesystem::temp_directory_path()
            / ("zelto-core-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        plat::Device::reset();
        plat::Files::getInstance().reset();
        plat::Files::getInstance().setWritablePath(dir.string() + "/");
        plat::KeyValueStore::getInstance().open((dir / "store.json").string());
        plat::KeyValueStore::getInstance().clear();
        resetContext();
        pump();
    }

    void TearDown() override {
        pump();
        resetContext();
        plat::KeyValueStore::getInstance().close();
        plat::Files::getInstance().reset();
        plat::Device::reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static void resetContext() { resetApplicationContext(); }

    static void pump() { plat::Scheduler::getInstance().runQueuedFunctions(); }

    // Writes an asset below a folder that is searched before the shipped assets.
    void writeAsset(const std::string& relative, const std::string& text) {
        auto path = dir / "assets" / relative;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(plat::Files::getInstance().writeString(path.string(), text));
        if (!assetsAdded) {
            plat::Files::getInstance().addSearchPath((dir / "assets").string() + "/", true);
            assetsAdded = true;
        }
    }

    // A fixed clock the test moves.
    void useClock(int64_t micros) {
        now = micros;
        plat::Device::setClock([this]() { return now.load(); });
    }

    // Seconds of 2026-12-26 00:00:00 UTC.
    static constexpr int64_t kDay = 1798243200;
    static constexpr int64_t kMicros = 1000000;

    std::filesystem::path dir;
    std::atomic<int64_t> now{0};
    bool assetsAdded = false;
};
