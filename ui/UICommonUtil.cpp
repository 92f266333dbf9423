/*
 * Supplies static helpers that build shapes, decorations, labels and effects for the screens; the
 * only state kept here is one random engine. The vertex builders do the geometry alone and return
 * an empty list for too few segments, which the draw helpers take as nothing to draw. Font roles
 * are resolved through ApplicationContext, once for the size and once for the font name. Sprites,
 * clipping nodes and labels are returned without a parent, so the caller has to add them to the
 * scene.
 */
#include "ui/UICommonUtil.h"

#include <cmath>
#include <random>

#include "core/ApplicationContext.h"
#include "platform/Action.h"
#include "platform/Audio.h"
#include "platform/ClippingNode.h"
#include "platform/Device.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"
#include "platform/widgets/Button.h"
#include "rules/Card.h"

using namespace plat;

namespace {

constexpr float kPi = 3.14159265358979323846f;

// The engine is seeded on the first call and then shared by every draw. It has no lock, so draws
// must stay on one thread.
std::mt19937& sharedRandom() {
    static std::mt19937 engine(Device::randomSeed());
    return engine;
}

float uniform(float from, float to) {
    // The negated test also catches a NaN bound, besides an empty or reversed range, none of which
    // the distribution accepts.
    if (!(to > from)) return from;
    std::uniform_real_distribution<float> dist(from, to);
    float v = dist(sharedRandom());
    return v < to ? v : from; // keep the half-open range
}

bool endsWith(const std::string& s, const std::string& suffix) {
    // The size test must come first: the unsigned subtraction would wrap around for a string
    // shorter than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

// Sweeps the angle round once in n - 8 steps, since eight of the n points are the ends of the four
// straight sides. With n = 12 the step is 90 degrees: the right side, four arc points and the top,
// left and bottom pairs make 12.
std::vector<Vec2> UICommonUtil::roundedRectVertices(const Vec2& o, const Vec2& d, float r, unsigned n) {
    std::vector<Vec2> v;
    if (n < 9) return v;
    v.reserve(n);
    const unsigned arcs = n - 8;
    const float step = 360.0f / static_cast<float>(arcs);
    bool top = false, left = false, bottom = false;
    v.emplace_back(d.x, o.y + r);
    v.emplace_back(d.x, d.y - r);
    for (unsigned k = 0; v.size() < n && k < n; ++k) {
        const float angle = static_cast<float>(k) * step;
        // Each pair of side ends goes in once, when the sweep first reaches its quarter, which
        // keeps the outline in order. A coarse sweep can add several pairs in one pass: n = 9 has
        // a step of 360 and adds all three at k = 1.
        if (angle >= 90 && !top) {
            v.emplace_back(d.x - r, d.y);
            v.emplace_back(o.x + r, d.y);
            top = true;
        }
        if (angle >= 180 && !left) {
            v.emplace_back(o.x, d.y - r);
            v.emplace_back(o.x, o.y + r);
            left = true;
        }
        // Strictly above 270, because a point at exactly 270 still belongs to the bottom-left arc
        // and must precede the bottom side.
        if (angle > 270 && !bottom) {
            v.emplace_back(o.x + r, o.y);
            v.emplace_back(d.x - r, o.y);
            bottom = true;
        }
        // The side ends alone may complete the list. With n = 12 the bottom pair at k = 4 takes it
        // from 10 to 12, and an arc point after it would be one too many.
        if (v.size() >= n) break;
        Vec2 c;
        if (angle < 90)
            c = Vec2(d.x - r, d.y - r);
        else if (angle < 180)
            c = Vec2(o.x + r, d.y - r);
        else if (angle <= 270)
            c = Vec2(o.x + r, o.y + r);
        else
            c = Vec2(d.x - r, o.y + r);
        const float rad = angle * kPi / 180.0f;
        v.emplace_back(c.x + std::cos(rad) * r, c.y + std::sin(rad) * r);
    }
    if (v.size() > n) v.resize(n);
    return v;
}

void UICommonUtil::drawRoundedRect(DrawNode* node, const Vec2& origin, const Vec2& destination, float radius,
    unsigned segments, const Color4F& fill, int borderWidth, const Color4F& borderColor) {
    if (!node) return;
    auto v = roundedRectVertices(origin, destination, radius, segments);
    if (v.empty()) return;
    node->drawPolygon(v, fill, static_cast<float>(borderWidth), borderColor);
}

void UICommonUtil::drawSolidRoundedRect(
    DrawNode* node, const Vec2& origin, const Vec2& destination, float radius, unsigned segments, const Color4F& fill) {
    if (!node) return;
    auto v = roundedRectVertices(origin, destination, radius, segments);
    if (v.empty()) return;
    node->drawSolidPoly(v, fill);
}

std::vector<Vec2> UICommonUtil::pieVertices(const Vec2& center, float radius, float angle, unsigned segments) {
    std::vector<Vec2> v;
    if (segments == 0) return v;
    v.reserve(segments + 2);
    v.push_back(center);
    // The angle is in degrees and both ends of the arc are included: 90 degrees in 3 segments
    // gives points at 0, 30, 60 and 90, five vertices with the centre.
    for (unsigned i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) * angle / static_cast<float>(segments) * kPi / 180.0f;
        v.emplace_back(center.x + std::cos(a) * radius, center.y + std::sin(a) * radius);
    }
    return v;
}

void UICommonUtil::drawPie(DrawNode* node, const Vec2& center, float radius, float angle, unsigned segments,
    Color4F fill, float borderWidth, Color4F borderColor) {
    if (!node) return;
    auto v = pieVertices(center, radius, angle, segments);
    if (v.empty()) return;
    node->drawPolygon(v, fill, borderWidth, borderColor);
}

Sprite* UICommonUtil::DrawRadialGradient() {
    const Size vs = Director::getInstance().getVisibleSize();
    auto* sprite = Sprite::create("backgrounds/grad-layer.png");
    sprite->setContentSize(Size(vs.height, vs.height));
    sprite->setPosition(vs.width / 2, vs.height / 2);
    // The content is a square as high as the visible area, so width / height stretches it to the
    // full width and the extra 0.3 goes beyond. For 1600 x 900 the scaled size is about 1870 x
    // 1170.
    sprite->setScaleX(vs.width / vs.height + 0.3f);
    sprite->setScaleY(1.3f);
    return sprite;
}

// Both arguments are half extents: the node measures twice as much each way and its middle is at
// (width, height).
ClippingNode* UICommonUtil::DrawRays(float width, float height) {
    auto* stencil = DrawNode::create();
    const float m = std::min(width, height);
    // A circle of the smaller half extent is scaled into an ellipse that fills the node: 200 x 100
    // gives radius 100 with scales 2 and 1. The test avoids dividing by zero and leaves the
    // stencil empty.
    if (m > 0) { stencil->drawSolidCircle(Vec2(width, height), m, 0, 300, width / m, height / m, Color4F::WHITE); }
    auto* clip = ClippingNode::create(stencil);
    clip->setContentSize(Size(2 * width, 2 * height));
    clip->setAnchorPoint(Vec2(0.5f, 0.5f));
    auto* rays = Sprite::create("backgrounds/rays-512.png");
    rays->setPosition(width, height);
    // A quarter turn every 8 seconds, so a full turn takes 32.
    rays->runAction(RepeatForever::create(RotateBy::create(8, 90)));
    clip->addChild(rays);
    return clip;
}

void UICommonUtil::playFireworks(Node* parent, int zOrder, float window, int count) {
    if (!parent) return;
    for (int i = 0; i < count; ++i) {
        // Bursts start at independent moments from 0 up to the window; a window of 0 or less gives
        // them all a delay of 0.
        const float delay = uniform(0, window);
        // The parent outlives its own timers, so a raw pointer is safe here.
        parent->scheduleOnce(
            [parent, zOrder, i](float) {
                auto* fw = ParticleSystem::create("animations/fireworks1.plist");
                if (!fw) return;
                fw->setAutoRemoveOnFinish(true);
                // Even bursts start on the left and odd ones on the right, so none starts in the
                // middle of the parent, between 0.4 and 0.65 of its width.
                const float x = (i % 2 == 0) ? uniform(0.2f, 0.4f) : uniform(0.65f, 0.85f);
                fw->setNormalizedPosition(Vec2(x, uniform(0.2f, 0.8f)));
                fw->setScale(uniform(0.6f, 1.0f));
                parent->addChild(fw, zOrder);
            },
            delay, "fireworks_" + std::to_string(i));
    }
}

float UICommonUtil::fontSize(const std::string& role, int n) {
    if (n < 1 || n > 5) return 0;
    return static_cast<float>(ApplicationContext::getFont(role).sizes[static_cast<size_t>(n - 1)]);
}

Label* UICommonUtil::createLabel(const std::string& text, const std::string& role, float size) {
    const std::string font = ApplicationContext::getFont(role).font_name;
    if (endsWith(font, ".ttf") || endsWith(font, ".otf") || endsWith(font, ".TTF")) {
        return Label::createWithTTF(text, font, size);
    }
    return Label::createWithSystemFont(text, font, size);
}

Label* UICommonUtil::createSystemLabel(const std::string& text, const std::string& role, float size) {
    return Label::createWithSystemFont(text, ApplicationContext::getFont(role).font_name, size);
}

void UICommonUtil::shrinkToWidth(Label* label, float width, float height) {
    // The width is measured once, so the label needs its final text and font size before this
    // call. A label that already fits keeps its own dimensions and alignment.
    if (label->getContentSize().width <= width) return;
    label->setDimensions(width, height);
    label->setVerticalAlignment(TextVAlignment::Center);
    label->setOverflow(LabelOverflow::Shrink);
    label->enableWrap(false);
}

void UICommonUtil::keepTitleOnButton(ui::Button* button) {
    // The box is taken from the button's present size, so call this after the button has been
    // sized: 200 x 60 gives a title box of 176 x 50.
    const Size size = button->getContentSize();
    Label* title = button->getTitleLabel();
    title->setDimensions(size.width - 24, size.height - 10);
    title->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    title->setOverflow(LabelOverflow::Shrink);
    title->enableWrap(false);
}

Card* UICommonUtil::pickCard(const std::vector<Card*>& row, const Vec2& at) {
    std::vector<Card*> hits;
    for (Card* c : row)
        if (c && c->hasSprite() && c->getSprite()->getBoundingBox().containsPoint(at)) hits.push_back(c);
    if (hits.empty()) return nullptr;
    // The last hit stands when no card's middle lies right of the finger. The loop matters for
    // rows laid out from right to left: with middles at 180, 140 and 100, all under a touch at
    // 150, it picks the card at 180, not the last one.
    Card* picked = hits.back();
    if (hits.size() >= 2)
        for (Card* c : hits)
            if (c->getSprite()->getPositionX() > at.x) picked = c;
    return picked;
}

void UICommonUtil::playClick() { playEffect("sounds/button-click.wav", 0.3f); }

void UICommonUtil::playEffect(const std::string& file, float gain) {
    Audio::getInstance().playEffect(file, false, 1.0f, 0.0f, gain);
}
