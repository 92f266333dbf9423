// Particle files and the particle simulation.
#include <gtest/gtest.h>

#include "platform/ParticleEmitter.h"
#include "platform/Plist.h"

namespace plat {
namespace {

// Parses one gravity-mode burst from plist text and checks it at three levels: the plist reader,
// the ParticleConfig built from the parsed values, and the ParticleEmitter stepped with that
// config. The first three tests share this text and parse it anew, so a value changed here has to
// change in their expectations too. The last test fills its config in code and does not depend on
// the text. No harness or frame loop takes part: an emitter advances only when update is called.
const char* kBurst = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>50</integer>
  <key>duration</key><real>0.5</real>
  <key>emitterType</key><real>0</real>
  <key>angle</key><real>90</real><key>angleVariance</key><real>180</real>
  <key>speed</key><real>100</real><key>speedVariance</key><real>20</real>
  <key>particleLifespan</key><real>1</real><key>particleLifespanVariance</key><real>0.2</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>
  <key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>
  <key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>0</real>
  <key>finishColorBlue</key><real>0</real><key>finishColorAlpha</key><real>0</real>
  <key>startParticleSize</key><real>20</real><key>finishParticleSize</key><real>4</real>
  <key>gravityx</key><real>0</real><key>gravityy</key><real>-50</real>
  <key>textureFileName</key><string>particles/spark.png</string>
  <key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>
</dict></plist>)";

TEST(Plist, ReadsTypedValuesAndRejectsMalformedInput) {
    PlistValue v;
    ASSERT_TRUE(PlistValue::parse(kBurst, v));
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v.number("maxParticles"), 50);
    EXPECT_EQ(v.string("textureFileName"), "particles/spark.png");
    // The second argument comes back when the key is absent.
    EXPECT_EQ(v.number("missing", 7), 7);
    std::string error;
    // In turn: no text, a key without a value, text cut off inside a dict, a value without a key,
    // and a plist without a root value.
    for (const char* bad : {"", "<plist><dict><key>a</key></dict></plist>", "<plist><dict><key>a</key><integer>1",
             "<plist><dict><string>x</string></dict></plist>", "<plist></plist>"}) {
        EXPECT_FALSE(PlistValue::parse(bad, v, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    // Nested braces are flattened into one list in reading order.
    EXPECT_EQ(parsePlistNumbers("{{2,4},{30.5,-40}}"), (std::vector<float>{2, 4, 30.5f, -40}));
    EXPECT_TRUE(parsePlistNumbers("{}").empty());
}

TEST(ParticleEmitter, ConfigFromCommonKeys) {
    PlistValue v;
    ASSERT_TRUE(PlistValue::parse(kBurst, v));
    const ParticleConfig c = ParticleConfig::fromPlist(v);
    EXPECT_EQ(c.maxParticles, 50);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    EXPECT_EQ(c.emitterType, ParticleConfig::Emitter::Gravity);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_FLOAT_EQ(c.endSize, 4);
    EXPECT_FLOAT_EQ(c.gravityY, -50);
    EXPECT_EQ(c.textureFile, "particles/spark.png");
    // Derived from the blend pair 770 and 1; no key in the text holds it directly.
    EXPECT_TRUE(c.additive);
}

TEST(ParticleEmitter, RunsOutAfterDurationAndIsDeterministicPerSeed) {
    PlistValue v;
    ASSERT_TRUE(PlistValue::parse(kBurst, v));
    auto run = [&](std::uint32_t seed) {
        ParticleEmitter e(ParticleConfig::fromPlist(v), seed);
        std::vector<float> trace;
        std::size_t peak = 0;
        int frames = 0;
        // The cap of 600 frames, 10 s, makes an emitter that never ends fail the check below
        // instead of hanging the test.
        while (!e.isFinished() && frames < 600) {
            e.update(1.0f / 60);
            peak = std::max(peak, e.particles().size());
            if (!e.particles().empty()) trace.push_back(e.particles()[0].x);
            ++frames;
        }
        EXPECT_TRUE(e.isFinished());
        EXPECT_LE(peak, 50u);
        EXPECT_GT(peak, 5u);
        // Emission stops at 0.5 s and the longest life is 1.2 s.
        EXPECT_LE(frames, static_cast<int>((0.5f + 1.2f) * 60) + 3);
        return trace;
    };
    // The traces are compared float for float, so equal seeds must give exactly equal paths.
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

TEST(ParticleEmitter, ParticlesFallAndFadeInGravityMode) {
    ParticleConfig c;
    // A rate of 1000 would emit about 10 particles in the first 0.01 s; the cap keeps one, so
    // index 0 stays the same particle while it lives.
    c.maxParticles = 1;
    c.emissionRate = 1000;
    c.life = 1;
    c.speed = 0;
    c.gravityY = -100;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 1, 1, 0};
    c.startSize = 10;
    c.endSize = 30;
    ParticleEmitter e(c, 5);
    e.update(0.01f, 100, 200);
    ASSERT_EQ(e.particles().size(), 1u);
    EXPECT_EQ(e.particles()[0].startX, 100);
    for (int i = 0; i < 50; ++i) e.update(0.01f, 100, 200);
    const Particle& p = e.particles()[0];
    // y counts from the start point, not from the emitter's 200: a pull of -100 over about 0.5 s
    // gives roughly -12.5.
    EXPECT_LT(p.y, -5);
    // Half of the 1 s life is over, so alpha is halfway from 1 to 0 and size halfway from 10 to
    // 30.
    EXPECT_NEAR(p.color.a, 0.5f, 0.05f);
    EXPECT_NEAR(p.size, 20, 1.5f);
    // Stopping ends emission only; the living particle finishes its life, which the next 0.6 s
    // carry past 1 s.
    e.stop();
    EXPECT_FALSE(e.isFinished());
    for (int i = 0; i < 60; ++i) e.update(0.01f);
    EXPECT_TRUE(e.isFinished());
}

} // namespace
} // namespace plat
