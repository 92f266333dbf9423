// Drawing helpers: rounded rectangles, pies, rays and fireworks.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Layer.h"
#include "platform/ParticleSystem.h"
#include "platform/headless/HeadlessApp.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

bool near(const Vec2& a, const Vec2& b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }

} // namespace

TEST(RoundedRect, FiftySegmentsGiveEightEdgeEndsAndFortyTwoArcPoints) {
    const Vec2 o(0, 0), d(200, 100);
    const float r = 12;
    auto v = UICommonUtil::roundedRectVertices(o, d, r, 50);
    ASSERT_EQ(v.size(), 50u);
    // Right edge first, then the arc from angle 0 on the top-right corner.
    EXPECT_TRUE(near(v[0], Vec2(200, 12)));
    EXPECT_TRUE(near(v[1], Vec2(200, 88)));
    EXPECT_TRUE(near(v[2], Vec2(188 + 12, 88))); // angle 0 on the top-right quarter
    int edgeEnds = 0;
    const Vec2 ends[] = {Vec2(200, 12), Vec2(200, 88), Vec2(188, 100), Vec2(12, 100), Vec2(0, 88), Vec2(0, 12),
        Vec2(12, 0), Vec2(188, 0)};
    for (const auto& e : ends) {
        for (const auto& p : v) {
            if (near(p, e)) {
                ++edgeEnds;
                break;
            }
        }
    }
    EXPECT_EQ(edgeEnds, 8);
    // Arc points: every vertex lies on one of the four corner circles or is an edge end;
    // consecutive points on the first corner are 360/42 degrees apart.
    const float step = 360.0f / 42.0f * 3.14159265f / 180.0f;
    const Vec2 c(188, 88);
    const Vec2 p1 = v[3];
    EXPECT_NEAR(std::atan2(p1.y - c.y, p1.x - c.x), step, 1e-4);
    // Top edge ends come right before the first arc point at 90 degrees or more.
    // 90 / (360/42) = 10.5, so points k = 0..10 lie on the top-right corner.
    EXPECT_TRUE(near(v[2 + 11], Vec2(188, 100)));
    EXPECT_TRUE(near(v[2 + 12], Vec2(12, 100)));
}

TEST(RoundedRect, TooFewSegmentsDrawNothing) {
    for (unsigned n : {0u, 1u, 8u}) {
        EXPECT_TRUE(UICommonUtil::roundedRectVertices(Vec2(0, 0), Vec2(10, 10), 2, n).empty()) << n;
    }
    EXPECT_EQ(UICommonUtil::roundedRectVertices(Vec2(0, 0), Vec2(10, 10), 2, 9).size(), 9u);
    HeadlessApp app;
    auto* node = DrawNode::create();
    UICommonUtil::drawRoundedRect(node, Vec2(0, 0), Vec2(10, 10), 2, 4, Color4F::WHITE, 1, Color4F::BLACK);
    UICommonUtil::drawSolidRoundedRect(node, Vec2(0, 0), Vec2(10, 10), 2, 8, Color4F::WHITE);
    EXPECT_TRUE(node->getGeometry().empty());
    UICommonUtil::drawRoundedRect(nullptr, Vec2(0, 0), Vec2(10, 10), 2, 50, Color4F::WHITE, 1, Color4F::BLACK);
    UICommonUtil::drawRoundedRect(node, Vec2(0, 0), Vec2(10, 10), 2, 50, Color4F::WHITE, 1, Color4F::BLACK);
    EXPECT_FALSE(node->getGeometry().empty());
}

TEST(Pie, PointsRunCounterClockwiseForPositiveAngles) {
    auto v = UICommonUtil::pieVertices(Vec2(0, 0), 10, 90, 2);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_TRUE(near(v[0], Vec2(0, 0)));
    EXPECT_TRUE(near(v[1], Vec2(10, 0)));
    EXPECT_TRUE(near(v[3], Vec2(0, 10)));
    auto cw = UICommonUtil::pieVertices(Vec2(0, 0), 10, -90, 2);
    EXPECT_TRUE(near(cw[3], Vec2(0, -10)));
    EXPECT_TRUE(UICommonUtil::pieVertices(Vec2(0, 0), 10, 90, 0).empty());
    UICommonUtil::drawPie(nullptr, Vec2(0, 0), 10, 90, 20, Color4F::GREEN, 1, Color4F::GREEN);
}

TEST(Rays, EllipseOfTheGivenRadii) {
    HeadlessApp app;
    auto* rays = UICommonUtil::DrawRays(200, 100);
    ASSERT_NE(rays, nullptr);
    EXPECT_EQ(rays->getContentSize(), Size(400, 200));
    auto* stencil = dynamic_cast<DrawNode*>(rays->getStencil());
    ASSERT_NE(stencil, nullptr);
    const Rect b = stencil->getDrawnBounds();
    EXPECT_NEAR(b.size.width, 400, 0.5);
    EXPECT_NEAR(b.size.height, 200, 0.5);
    ASSERT_EQ(rays->getChildrenCount(), 1u);
    EXPECT_EQ(rays->getChildren()[0]->getNumberOfRunningActions(), 1u); // the endless turn
}

TEST(Fireworks, BurstsStartWithinTheWindowOnBothSides) {
    HeadlessApp app;
    auto* scene = Scene::create();
    app.show(scene);
    UICommonUtil::playFireworks(scene, 109, 5, 0);
    EXPECT_FALSE(scene->isScheduled("fireworks_0"));

    UICommonUtil::playFireworks(scene, 109, 5, 10);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(scene->isScheduled("fireworks_" + std::to_string(i)));
    // Watch every frame: bursts may finish and remove themselves before the window ends (and a
    // later burst may then reuse the address of a freed one, so a burst seen is marked by tag).
    constexpr int kSeen = 4242;
    int left = 0, right = 0;
    for (int frame = 0; frame < 5 * 60 + 3; ++frame) {
        app.step();
        for (Node* child : scene->getChildren()) {
            if (!dynamic_cast<ParticleSystem*>(child) || child->getTag() == kSeen) continue;
            child->setTag(kSeen);
            EXPECT_EQ(child->getLocalZOrder(), 109);
            const Vec2 p = child->getNormalizedPosition();
            if (p.x >= 0.2f && p.x < 0.4f) ++left;
            if (p.x >= 0.65f && p.x < 0.85f) ++right;
            EXPECT_GE(p.y, 0.2f);
            EXPECT_LT(p.y, 0.8f);
            EXPECT_GE(child->getScale(), 0.6f);
            EXPECT_LT(child->getScale(), 1.0f);
        }
    }
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(scene->isScheduled("fireworks_" + std::to_string(i)));
    EXPECT_EQ(left, 5);
    EXPECT_EQ(right, 5);
}
