// Node kinds on the headless backend: what they report (sizes, bounds, percentages, frames) and
// what they emit to the renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/ParticleSystem.h"
#include "platform/ProgressTimer.h"
#include "platform/Sprite.h"
#include "platform/SpriteBatchNode.h"
#include "platform/SpriteFrameCache.h"
#include "tests/support/HeadlessHarness.h"

using namespace plat;
using Kind = HeadlessRenderer::Kind;

namespace {

// Builds nodes, runs frames on the headless renderer and compares the recorded draw calls, bounds
// and texture coordinates with figures worked out by hand. Pictures and sheets are written to a
// temporary folder, so most cases need no shipped assets; the ones that do are skipped or cut
// short without them. Geometry that a node can report by itself is read directly, while anything
// about emission needs a scene and at least one frame first. The sprite frame cache is shared by
// the whole process, so the fixture empties it around each test.
class DrawTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Frames left over from another test would break the checks that a name is unknown or that
        // the cache is empty.
        SpriteFrameCache::getInstance().removeSpriteFrames();
    }
    void TearDown() override {
        // The cache is emptied while the harness is still up, in the reverse order of SetUp.
        SpriteFrameCache::getInstance().removeSpriteFrames();
        HeadlessTest::TearDown();
    }
    // A plain RGBA picture saved as PNG in the temporary folder; returns its absolute path.
    std::string writePng(const std::string& name, int w, int h) {
        Image image;
        // Four bytes per pixel, all 200, alpha included. The cast comes before the multiplications
        // so that they are done in size_t and not in int.
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 200);
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns a string.
        EXPECT_TRUE(image.initWithPixels(w, h, std::move(px)));
        // No separator is added here, so tempDir() has to end with one.
        const std::string path = tempDir() + name;
        EXPECT_TRUE(image.saveToFile(path));
        return path;
    }
    // Picks the calls of one kind out of the last frame, in the order they were emitted. Run a
    // frame before calling it; earlier frames are not included.
    std::vector<HeadlessRenderer::DrawCall> calls(Kind kind) {
        std::vector<HeadlessRenderer::DrawCall> out;
        for (const auto& c : app().renderer().lastFrame())
            if (c.kind == kind) out.push_back(c);
        return out;
    }
};

// ---- sprites

TEST_F(DrawTest, SpriteTakesPictureSizeAndStretchesToContentSize) {
    Scene* scene = runScene();
    const std::string file = writePng("pic.png", 40, 20);
    Sprite* s = Sprite::create(file);
    ASSERT_FALSE(s->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    s->setPosition(100, 100);
    s->setContentSize(Size(90, 90)); // avatars are shown at a fixed size
    scene->addChild(s);
    app().frames(1);
    auto quads = calls(Kind::Quad);
    ASSERT_EQ(quads.size(), 1u);
    // The sprite is centred on its position: 100 - 90 / 2 = 55. The 40 x 20 picture is stretched
    // to the set size, and its proportions are not kept.
    EXPECT_TRUE(quads[0].bounds.equals(Rect(55, 55, 90, 90)));
    EXPECT_TRUE(s->getBoundingBox().equals(Rect(55, 55, 90, 90)));
}

TEST_F(DrawTest, FlipSwapsTextureCoordinates) {
    const std::string file = writePng("flip.png", 10, 10);
    Sprite* s = Sprite::create(file);
    TexVertex q[4];
    // The quad is in the sprite's own space, so neither a scene nor a frame is needed. Corner 0 is
    // bottom-left, and v grows downwards in the picture, which is why its v starts at 1.
    ASSERT_TRUE(s->getLocalQuad(q));
    EXPECT_EQ(q[0].uv, Vec2(0, 1)); // bottom-left corner shows the bottom-left texel
    s->setFlippedX(true);
    ASSERT_TRUE(s->getLocalQuad(q));
    EXPECT_EQ(q[0].uv, Vec2(1, 1));
    s->setFlippedY(true);
    ASSERT_TRUE(s->getLocalQuad(q));
    // The flips add up: x turned u from 0 to 1, and y now turns v from 1 to 0. The corner
    // positions are not part of this check.
    EXPECT_EQ(q[0].uv, Vec2(1, 0));
}

TEST_F(DrawTest, MissingPictureShowsPlaceholderAndLogsOnce) {
    Scene* scene = runScene();
    // Drops what was logged while the scene was set up, so the counts below belong to these three
    // sprites.
    log().clear();
    Sprite* a = Sprite::create("backgrounds/definitely-missing.png");
    Sprite* b = Sprite::create("backgrounds/definitely-missing.png");
    Sprite* c = Sprite::createWithSpriteFrameName("no_such_frame.png");
    for (Sprite* s : {a, b, c}) {
        EXPECT_TRUE(s->isPlaceholder());
        EXPECT_EQ(s->getContentSize(), Size(Sprite::kPlaceholderSize, Sprite::kPlaceholderSize));
        scene->addChild(s);
    }
    // Two sprites asked for this path, yet one line is logged: the report is made per name, not
    // per sprite.
    EXPECT_EQ(log().count("definitely-missing.png"), 1u);
    EXPECT_EQ(log().count("no_such_frame.png"), 1u);
    app().frames(1);
    // A visible box: filled and outlined.
    EXPECT_EQ(app().renderer().count(Kind::Triangles), 3u);
    // One filled and one outlined call for each of the three sprites; placeholders are not merged
    // into a shared call.
    EXPECT_EQ(app().renderer().count(Kind::Lines), 3u);
}

TEST_F(DrawTest, TextureRectLargerThanTextureTilesWithRepeat) {
    Scene* scene = runScene();
    const std::string file = writePng("tile.png", 64, 32);
    Sprite* s = Sprite::create(file);
    s->setTextureRepeat(true);
    s->setTextureRect(Rect(0, 0, 160, 64));
    // Setting the rect also sets the content size, even where the rect is larger than the 64 x 32
    // texture.
    EXPECT_EQ(s->getContentSize(), Size(160, 64));
    s->setAnchorPoint(Vec2(0, 0));
    scene->addChild(s);
    app().frames(1);
    auto quads = calls(Kind::Quad);
    // 160 / 64 = 2.5 gives three columns, the last one 32 wide, and 64 / 32 gives two rows: 3 x 2
    // = 6 quads.
    ASSERT_EQ(quads.size(), 6u); // 2.5 columns x 2 rows
    Rect all = quads[0].bounds;
    float area = 0;
    for (const auto& q : quads) {
        all = all.unionWithRect(q.bounds);
        // The union alone would miss overlapping tiles, because it shows just the outer edge. An
        // overlap raises the summed area and a gap lowers it.
        area += q.bounds.size.width * q.bounds.size.height;
    }
    EXPECT_TRUE(all.equals(Rect(0, 0, 160, 64)));
    EXPECT_FLOAT_EQ(area, 160 * 64); // tiles cover the rect exactly once
}

// ---- sprite sheets

const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>h_1.png</key><dict>
      <key>frame</key><string>{{2,2},{30,40}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{30,40}</string>
    </dict>
    <key>back_blue.png</key><dict>
      <key>frame</key><string>{{34,2},{40,30}}</string>
      <key>offset</key><string>{1,-1}</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{32,42}</string>
    </dict>
    <key>broken.png</key><dict><key>frame</key><string>{{1}}</string></dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet.png</string>
  </dict>
</dict></plist>)";

TEST_F(DrawTest, SpriteFramesFromPlistFixture) {
    // The plist names its texture without a folder, so the picture is saved next to it before the
    // sheet is loaded.
    writePng("sheet.png", 128, 64);
    const std::string plist = tempDir() + "sheet.plist";
    ASSERT_TRUE(Files::getInstance().writeString(plist, kSheet));
    auto& cache = SpriteFrameCache::getInstance();
    // Listing reads the file without adding anything.
    EXPECT_EQ(cache.getSpriteFrameNames(plist), (std::vector<std::string>{"h_1.png", "back_blue.png"}));
    // The names come in file order. The "broken.png" entry is left out because its frame string
    // does not hold a full rect, and it does not stop the entries around it from being read.
    EXPECT_EQ(cache.getSpriteFrameByName("h_1.png"), nullptr);
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist));
    SpriteFrame* h1 = cache.getSpriteFrameByName("h_1.png");
    // ASSERT rather than EXPECT, because the following lines dereference the pointer.
    ASSERT_NE(h1, nullptr);
    EXPECT_TRUE(h1->getRect().equals(Rect(2, 2, 30, 40)));
    EXPECT_FALSE(h1->isRotated());
    SpriteFrame* back = cache.getSpriteFrameByName("back_blue.png");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isRotated());
    EXPECT_EQ(back->getOffset(), Vec2(1, -1));
    EXPECT_EQ(back->getOriginalSize(), Size(32, 42));
    EXPECT_EQ(back->getTexture()->getPixelsWide(), 128);
    // A rotated frame shows upright at its source size; the trimmed picture sits at its offset.
    Sprite* s = Sprite::createWithSpriteFrameName("back_blue.png");
    EXPECT_EQ(s->getContentSize(), Size(32, 42));
    TexVertex q[4];
    ASSERT_TRUE(s->getLocalQuad(q));
    // The frame size {40,30} is given as the picture lies in the sheet, so upright it is 30 x 40
    // inside a 32 x 42 source. The offset is counted from the centred position, which puts the
    // corners at (2, 0) and (2 + 30, 0 + 40).
    EXPECT_EQ(q[0].pos, Vec2(2, 0)); // (32-30)/2+1, (42-40)/2-1
    EXPECT_EQ(q[2].pos, Vec2(32, 40));
    EXPECT_EQ(q[0].uv, Vec2(34.0f / 128, 2.0f / 64)); // picture's bottom-left = rect's top-left
    // Frames can be switched on a sprite.
    s->setSpriteFrame("h_1.png");
    EXPECT_EQ(s->getContentSize(), Size(30, 40));
    // Removing: a sheet never added is harmless; the added one takes its frames away.
    cache.removeSpriteFramesFromFile(tempDir() + "never-added.plist");
    EXPECT_NE(cache.getSpriteFrameByName("h_1.png"), nullptr);
    cache.removeSpriteFramesFromFile(plist);
    EXPECT_EQ(cache.getSpriteFrameByName("h_1.png"), nullptr);
    EXPECT_EQ(cache.getSpriteFrameByName("back_blue.png"), nullptr);
    // The record of the loaded sheet goes together with its frames.
    EXPECT_FALSE(cache.isPlistLoaded(plist));
}

TEST_F(DrawTest, MalformedOrMissingSheetsAddNothing) {
    auto& cache = SpriteFrameCache::getInstance();
    const std::string bad = tempDir() + "bad.plist";
    // The XML breaks off after the "frames" key, so the parser never sees a complete document.
    ASSERT_TRUE(Files::getInstance().writeString(bad, "<plist><dict><key>frames</key>"));
    EXPECT_FALSE(cache.addSpriteFramesWithFile(bad));
    EXPECT_FALSE(cache.addSpriteFramesWithFile(tempDir() + "missing.plist"));
    const std::string noTexture = tempDir() + "notex.plist";
    ASSERT_TRUE(Files::getInstance().writeString(noTexture, kSheet)); // names sheet.png, not written
    // The sheet itself is well formed here; the picture is what is missing. The test relies on a
    // temporary folder without the sheet.png that SpriteFramesFromPlistFixture writes.
    EXPECT_FALSE(cache.addSpriteFramesWithFile(noTexture));
    // Covers all three failures at once: a sheet whose texture cannot be loaded must not leave its
    // parsed frames behind.
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_TRUE(cache.getSpriteFrameNames(bad).empty());
}

TEST_F(DrawTest, ShippedCardSheetHasTheCardFrames) {
    auto& cache = SpriteFrameCache::getInstance();
    // The shipped sheet is optional in a checkout. GTEST_SKIP also leaves the test body, so the
    // load below is not tried without it.
    if (Files::getInstance().fullPathForFilename("cards/zelto-def.plist").empty()) GTEST_SKIP() << "no asset pack";
    ASSERT_TRUE(cache.addSpriteFramesWithFile("cards/zelto-def.plist"));
    for (const char* name : {"h_1.png", "s_13.png", "back_blue.png", "back_red.png"})
        EXPECT_NE(cache.getSpriteFrameByName(name), nullptr) << name;
}

TEST_F(DrawTest, BatchResortsChildrenByZ) {
    const std::string file = writePng("cards.png", 16, 16);
    SpriteBatchNode* batch = SpriteBatchNode::create(file, 3);
    ASSERT_NE(batch->getTexture(), nullptr);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithTexture(batch->getTexture());
        // The z orders run 10, 9, 8, 7, 6, so the sprite added last is the lowest. Five children
        // also exceed the initial capacity of 3 and force the batch to grow.
        batch->addChild(s, 10 - i);
        sprites.push_back(s);
    }
    EXPECT_GE(batch->getCapacity(), 5u);
    sprites[0]->setLocalZOrder(-1);
    // No frame is run in this test, so the sort is asked for directly. With -1 for the first
    // sprite the order becomes 0, 4, 3, 2, 1.
    batch->sortAllChildren();
    EXPECT_EQ(batch->getChildren().front(), sprites[0]);
    EXPECT_EQ(batch->getChildren()[1], sprites[4]);
}

// ---- labels

TEST_F(DrawTest, LabelContentSizeComesFromFontMetrics) {
    Label* l = Label::createWithSystemFont("Hello", "", 24);
    // The same font and size as the label, so its metrics can be compared with the label's own
    // figures.
    auto font = Font::get(Font::systemFontPath(""), 24);
    ASSERT_TRUE(font);
    EXPECT_FLOAT_EQ(l->getContentSize().width, measureLine(*font, "Hello"));
    EXPECT_FLOAT_EQ(l->getContentSize().height, font->lineHeight());
    const float one = l->getContentSize().width;
    l->setString("Hello Hello");
    // More than double, because the space between the words has a width too.
    EXPECT_GT(l->getContentSize().width, 2 * one);
    EXPECT_EQ(l->getString(), "Hello Hello");
    // A box whose height grows with the wrapped lines.
    l->setDimensions(100, 30);
    l->setOverflow(LabelOverflow::ResizeHeight);
    l->setString("one two three four five six seven eight");
    EXPECT_GT(l->getLineCount(), 2);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 100);
    // The height passed to setDimensions is replaced by the line count times the line height; the
    // width of 100 stays and decides where lines break.
    EXPECT_FLOAT_EQ(l->getContentSize().height, l->getLineCount() * font->lineHeight());
    // Shrink to fit keeps the box.
    Label* title = Label::createWithTTF("A very long reward title indeed", "fonts/DejaVuSans.ttf", 44, Size(200, 100),
        TextHAlignment::Center, TextVAlignment::Center);
    title->setOverflow(LabelOverflow::Shrink);
    // Without wrapping the title has to fit the 200 width on one line, so the text scale drops
    // below 1 while the content size keeps the box.
    title->enableWrap(false);
    EXPECT_EQ(title->getContentSize(), Size(200, 100));
    EXPECT_LT(title->getRenderScale(), 1);
}

TEST_F(DrawTest, LabelWithMissingFontFallsBackAndDrawsGlyphs) {
    Scene* scene = runScene();
    log().clear();
    Label* l = Label::createWithTTF("Abc", "fonts/missing-font.ttf", 20);
    // A missing font file still leaves the label with a usable font, and the failure shows up as a
    // single log line.
    ASSERT_NE(l->getFont(), nullptr);
    EXPECT_GT(l->getContentSize().width, 0);
    EXPECT_EQ(log().count("missing-font.ttf"), 1u);
    l->setPosition(200, 200);
    l->setTextColor(Color4B(255, 0, 0, 255));
    scene->addChild(l);
    app().frames(1);
    auto tris = calls(Kind::TexturedTriangles);
    ASSERT_EQ(tris.size(), 1u);
    // Two triangles of three vertices for each glyph: 3 x 2 x 3 = 18. A single call also means
    // that the three glyphs are drawn from one texture.
    EXPECT_EQ(tris[0].vertexCount, 18u); // 3 glyphs x 2 triangles
    EXPECT_EQ(tris[0].firstColor, Color4B(255, 0, 0, 255));
    ASSERT_NE(tris[0].texture, nullptr);
    // The glyph texture holds coverage alone, so the text colour has to arrive through the
    // vertices.
    EXPECT_EQ(tris[0].texture->getFormat(), Texture::Format::A8);
    const Rect box = l->getBoundingBox();
    EXPECT_TRUE(box.containsPoint(tris[0].bounds.origin));
}

// ---- draw nodes

TEST_F(DrawTest, DrawNodeShapesHaveTheirBounds) {
    // The argument is the line width, used by shapes such as drawRect that take no width of their
    // own.
    DrawNode* d = DrawNode::create(2);
    d->drawDot(Vec2(50, 50), 10, Color4F::RED);
    Rect b = d->getDrawnBounds();
    EXPECT_NEAR(b.getMinX(), 40, 0.01);
    EXPECT_NEAR(b.getMaxY(), 60, 0.01);
    // Shapes add up until clear() is called; without it the next bounds would still include the
    // dot.
    d->clear();
    EXPECT_TRUE(d->getDrawnBounds().equals(Rect::ZERO));
    d->drawSegment(Vec2(0, 0), Vec2(100, 0), 4, Color4F::BLACK);
    b = d->getDrawnBounds();
    // The 4 is the full thickness, so the segment reaches 2 to either side of its axis.
    EXPECT_NEAR(b.getMinY(), -2, 0.01);
    EXPECT_NEAR(b.getMaxY(), 2, 0.01);
    d->clear();
    d->drawRect(Vec2(10, 10), Vec2(110, 60), Color4F::WHITE); // line width 2 centred on the edges
    b = d->getDrawnBounds();
    EXPECT_NEAR(b.getMinX(), 9, 0.01);
    EXPECT_NEAR(b.getMaxX(), 111, 0.01);
    d->clear();
    // The radius of 100 is scaled by 2 across and 1 upwards, and 300 is the number of segments.
    d->drawSolidCircle(Vec2(0, 0), 100, 0, 300, 2, 1, Color4F::WHITE); // an ellipse 400 x 200
    b = d->getDrawnBounds();
    EXPECT_NEAR(b.size.width, 400, 0.5);
    EXPECT_NEAR(b.size.height, 200, 0.5);
    d->clear();
    const std::vector<Vec2> square = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    d->drawPolygon(square, Color4F(0, 0, 1, 1), 0, Color4F::BLACK);
    // This counts vertices, not triangles: a square splits into two triangles of three.
    EXPECT_EQ(d->getGeometry().triangles().size(), 6u);
    d->drawPolygon(square, Color4F(0, 0, 0, 0), 2, Color4F::BLACK); // border only
    // A fully transparent fill adds nothing, and each of the four border edges adds two triangles:
    // 4 x 2 x 3 = 24. The first six vertices remain because there was no clear in between.
    EXPECT_EQ(d->getGeometry().triangles().size(), 6u + 24u);
    b = d->getDrawnBounds();
    EXPECT_NEAR(b.getMinX(), -1, 0.01);
}

TEST_F(DrawTest, DrawNodeEmitsTransformedColouredTriangles) {
    Scene* scene = runScene();
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Vec2(0, 0), Vec2(10, 10), Color4F(1, 0, 0, 0.5f));
    d->setPosition(100, 200);
    d->setScale(2);
    scene->addChild(d);
    app().frames(1);
    auto tris = calls(Kind::Triangles);
    ASSERT_EQ(tris.size(), 1u);
    // Scale applies before position: the 10 x 10 square becomes 20 x 20 and its origin corner
    // lands on (100, 200).
    EXPECT_TRUE(tris[0].bounds.equals(Rect(100, 200, 20, 20)));
    // Half alpha is 127.5 in bytes and is rounded up to 128.
    EXPECT_EQ(tris[0].firstColor, Color4B(255, 0, 0, 128));
}

// ---- clipping

TEST_F(DrawTest, ClippingNodeWrapsChildrenInStencil) {
    Scene* scene = runScene();
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidCircle(Vec2(50, 50), 50, 0, 40, 1, 1, Color4F::WHITE);
    // The stencil is handed over on its own and is not added as a child, so it shapes the clip
    // without being drawn as content.
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    DrawNode* content = DrawNode::create();
    content->drawSolidRect(Vec2(0, 0), Vec2(100, 100), Color4F::GREEN);
    clip->addChild(content);
    scene->addChild(clip);
    app().frames(1);
    std::vector<Kind> kinds;
    for (const auto& c : app().renderer().lastFrame()) kinds.push_back(c.kind);
    EXPECT_EQ(kinds,
        (std::vector<Kind>{Kind::PushClip, Kind::Triangles, Kind::ClippedContent, Kind::Triangles, Kind::PopClip}));
    // Each push needs its pop within the frame; a depth left above zero would clip whatever is
    // drawn next.
    EXPECT_EQ(app().renderer().clipDepth(), 0);
    EXPECT_TRUE(clip->containsWorldPoint(Vec2(50, 50)));
    // The point lies inside the circle's bounding square, but it is 48 * sqrt(2), about 68, away
    // from the centre and the radius is 50. The test therefore follows the shape, not its box.
    EXPECT_FALSE(clip->containsWorldPoint(Vec2(2, 2))); // corner outside the circle
    clip->setInverted(true);
    EXPECT_TRUE(clip->containsWorldPoint(Vec2(2, 2)));
}

// ---- progress timers

TEST_F(DrawTest, ProgressBarShowsItsPercentage) {
    Scene* scene = runScene();
    const std::string file = writePng("bar.png", 200, 30);
    ProgressTimer* bar = ProgressTimer::create(Sprite::create(file));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0));
    // The change rate says which axes shrink with the percentage; here it is x alone, growing from
    // the left edge given by the midpoint.
    bar->setBarChangeRate(Vec2(1, 0));
    struct Case {
        float percent;
        float expectWidth;
    };
    // The bar rect is in fractions of the sprite, from 0 to 1. 150 and -10 show that values
    // outside 0 to 100 are held at the ends.
    for (Case c : {Case{0, 0}, Case{25, 0.25f}, Case{100, 1}, Case{150, 1}, Case{-10, 0}}) {
        bar->setPercentage(c.percent);
        const Rect r = bar->getBarRect();
        EXPECT_NEAR(r.size.width, c.expectWidth, 1e-5) << c.percent;
        EXPECT_NEAR(r.getMinX(), 0, 1e-5);
        EXPECT_NEAR(r.size.height, 1, 1e-5); // no change rate on y: always whole
    }
    // The loop ended with -10, so this shows that the stored percentage is limited as well, not
    // just the rect.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    // From the middle outwards.
    bar->setMidpoint(Vec2(0.5f, 0.5f));
    bar->setPercentage(50);
    // Half the width spread evenly around the middle: 0.5 - 0.25 and 0.5 + 0.25.
    EXPECT_NEAR(bar->getBarRect().getMinX(), 0.25f, 1e-5);
    EXPECT_NEAR(bar->getBarRect().getMaxX(), 0.75f, 1e-5);

    bar->setMidpoint(Vec2(0, 0));
    bar->setPercentage(40);
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(10, 100);
    scene->addChild(bar);
    app().frames(1);
    auto quads = calls(Kind::Quad);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].bounds.getMinX(), 10, 1e-3);
    EXPECT_NEAR(quads[0].bounds.getMinY(), 85, 1e-3);
    // 40 percent of 200 is 80 wide. The height stays 30, and the anchor at half height puts the
    // lower edge at 100 - 15 = 85.
    EXPECT_NEAR(quads[0].bounds.size.width, 80, 1e-3);
    EXPECT_NEAR(quads[0].bounds.size.height, 30, 1e-3);
}

TEST_F(DrawTest, RadialProgressCoversItsSector) {
    const std::string file = writePng("ring.png", 100, 100);
    ProgressTimer* ring = ProgressTimer::create(Sprite::create(file));
    ring->setType(ProgressTimer::Type::Radial);
    ring->setPercentage(0);
    EXPECT_TRUE(ring->getRadialPolygon().empty());
    ring->setPercentage(25); // twelve to three o'clock, through the top-right corner
    auto poly = ring->getRadialPolygon();
    // The points are the centre, the start at the top middle, the corners passed on the way, and
    // the end; all are fractions of the sprite with y up. At 25 percent one corner is passed,
    // which makes four.
    ASSERT_EQ(poly.size(), 4u);
    EXPECT_TRUE(poly[1].fuzzyEquals(Vec2(0.5f, 1), 1e-5f));
    EXPECT_TRUE(poly[2].fuzzyEquals(Vec2(1, 1), 1e-5f));
    EXPECT_TRUE(poly[3].fuzzyEquals(Vec2(1, 0.5f), 1e-5f));
    ring->setReverseDirection(true); // counter-clockwise: through the top-left corner
    poly = ring->getRadialPolygon();
    ASSERT_EQ(poly.size(), 4u);
    EXPECT_TRUE(poly[2].fuzzyEquals(Vec2(0, 1), 1e-5f));
    EXPECT_TRUE(poly[3].fuzzyEquals(Vec2(0, 0.5f), 1e-5f));
    ring->setReverseDirection(false);
    ring->setPercentage(100);
    EXPECT_EQ(ring->getRadialPolygon().size(), 7u); // centre, start, four corners, end
}

// ---- particles

TEST_F(DrawTest, ParticleSystemRemovesItselfWhenFinished) {
    Scene* scene = runScene();
    ParticleConfig c;
    c.maxParticles = 20;
    c.duration = 0.2f;
    c.life = 0.3f;
    c.speed = 50;
    ParticleSystem* ps = ParticleSystem::createWithConfig(c);
    ps->setAutoRemoveOnFinish(true);
    // A fixed seed makes each run emit the same particles.
    ps->setSeed(7);
    ps->setPosition(400, 300);
    scene->addChild(ps);
    // Six frames are 0.1 s, still inside the 0.2 s of emission, so live particles are certain to
    // be looked for at the right time.
    app().frames(6);
    EXPECT_GT(ps->getParticleCount(), 0u);
    // However many particles are alive, the system draws them in one call.
    EXPECT_EQ(app().renderer().count(Kind::TexturedTriangles), 1u);
    app().advance(1.0);
    // Emission ends at 0.2 s and the last particle lives about 0.3 s more, so one second is ample.
    // The scene is asked instead of ps, because the system may be destroyed once it has removed
    // itself.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(DrawTest, ParticleFileMissingIsHarmless) {
    Scene* scene = runScene();
    ParticleSystem* ps = ParticleSystem::create("animations/no-such.plist");
    // A missing file still gives a node, so callers can set it up and add it without a check.
    // Having nothing to emit, it finishes and removes itself within two frames.
    ASSERT_NE(ps, nullptr);
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps);
    app().frames(2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A plain return, not a skip: the part above has already been tested and should count as
    // passed.
    if (Files::getInstance().fullPathForFilename("animations/fireworks1.plist").empty()) return;
    ParticleSystem* fw = ParticleSystem::create("animations/fireworks1.plist");
    fw->setAutoRemoveOnFinish(true);
    scene->addChild(fw);
    app().frames(3);
    EXPECT_GT(fw->getParticleCount(), 0u);
    // The shipped effect has to finish emitting and fade out within this time for the test to
    // hold.
    app().advance(5);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

} // namespace

// Plain geometry, so no app or fixture is needed.
TEST(DrawGeometryBorder, RepeatedPointsDoNotSpike) {
    // A square outline whose corners are each given twice, as rounded outlines do.
    plat::DrawGeometry g;
    // A repeated point forms an edge of zero length, which has no direction to build a corner
    // from. The last point also repeats the first although the outline is closed, so the closing
    // edge has no length either.
    std::vector<plat::GeoPoint> pts{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 0}};
    g.addPolyline(pts, 2, plat::GeoColor{}, true);
    float minX, minY, maxX, maxY;
    g.bounds(minX, minY, maxX, maxY);
    // A width of 2 reaches 1 beyond the 0 to 10 square on each side. A corner spike would push one
    // of these four bounds further out.
    EXPECT_NEAR(minX, -1, 1e-3);
    EXPECT_NEAR(maxX, 11, 1e-3);
    EXPECT_NEAR(minY, -1, 1e-3);
    EXPECT_NEAR(maxY, 11, 1e-3);
}
