/*
 * Draws the table background, the deck holders and the turn pointers for two themes. The base
 * class does the shared shape drawing, and each theme passes in its own colours. A pointer is
 * built once with an empty fill, then redrawn in place by togglePointer when the player's status
 * changes. Backgrounds are assembled from back to front and marked to be drawn as one picture.
 */
#include "ui/GameTheme.h"

#include "platform/DrawNode.h"
#include "platform/Layer.h"
#include "platform/Sprite.h"
#include "ui/UICommonUtil.h"

using namespace plat;

namespace {

// Passed to the rounded shapes of both the pointers and the discard holders.
constexpr unsigned kSegments = 80;

// A carpet picture tiled over a rectangle of the given size, centred at `center`.
Sprite* tiledCarpet(const Size& size, const Vec2& center) {
    // The source rectangle may be larger than the picture; texture repeat is what fills the rest
    // with copies.
    auto* carpet = Sprite::create("backgrounds/bkg-carpet-2.jpg", Rect(0, 0, size.width, size.height));
    carpet->setTextureRepeat(true);
    carpet->setPosition(center);
    return carpet;
}

Color4F col(const Color4B& c) { return Color4F(c); }

} // namespace

GameTheme::GameTheme(int id_, std::string name_, Size size) : screenSize(size), id(id_), name(std::move(name_)) {}

// The caller owns the result. The argument is not the theme's own id: any non-zero value gives the
// original theme, whose id is 10.
GameTheme* GameTheme::createForId(int themeId, Size visibleSize) {
    if (themeId == 0) return new DefaultGameTheme(visibleSize);
    return new OriginalGameTheme(visibleSize);
}

// Reads cornerRadius and borderWidth when drawing, so changing them shows up at the next build or
// toggle.
void GameTheme::drawPointer(
    DrawNode* node, float width, float height, const Color4F& fill, const Color4F& border) const {
    UICommonUtil::drawRoundedRect(node, Vec2(0, 0), Vec2(width, height), static_cast<float>(cornerRadius), kSegments,
        fill, static_cast<int>(borderWidth), border);
}

// Gives the same look as the Idle status, since both themes pass their borderColor here and as the
// idle border. The size is set explicitly, and the centred anchor lets callers place the pointer
// by its middle.
DrawNode* GameTheme::buildPointer(float width, float height, const Color4F& border) const {
    auto* node = DrawNode::create(2);
    drawPointer(node, width, height, Color4F(0, 0, 0, 0), border);
    node->setContentSize(Size(width, height));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    return node;
}

DrawNode* GameTheme::buildTrashHolder(float size, const Color4F& fill, const Color4F& border) const {
    auto* node = DrawNode::create(2);
    UICommonUtil::drawRoundedRect(node, Vec2(0, 0), Vec2(size, size), 15, kSegments, fill, 2, border);
    node->setContentSize(Size(size, size));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    return node;
}

// Ignores null and nodes that are not a DrawNode. The node keeps the content size it was built
// with, so width and height should be the ones given to buildPointer.
void GameTheme::togglePointer(Node* pointer, float width, float height, PlayerStatus status, const Color4B& idleBorder,
    const Color4B& active, const Color4B& penalized, const Color4B& out) const {
    auto* node = dynamic_cast<DrawNode*>(pointer);
    if (!node) return;
    // Drawing adds to what the node already holds; without clearing, the previous status would
    // remain underneath.
    node->clear();
    Color4F fill(0, 0, 0, 0);
    Color4F border = col(idleBorder);
    switch (status) {
        case PlayerStatus::Idle: break;
        // Active keeps the idle border and changes the fill, while Penalized and Out also switch
        // to a black border.
        case PlayerStatus::Active: fill = col(active); break;
        case PlayerStatus::Penalized:
            fill = col(penalized);
            border = Color4F(0, 0, 0, 1);
            break;
        case PlayerStatus::Out:
            fill = col(out);
            border = Color4F(0, 0, 0, 1);
            break;
    }
    drawPointer(node, width, height, fill, border);
}

// Fill and border are fully transparent: the node marks a place and a size without showing
// anything.
static DrawNode* invisibleMainDeckHolder() {
    auto* node = DrawNode::create(2);
    const std::vector<Vec2> v{Vec2(0, 0), Vec2(216, 0), Vec2(216, 158.6f), Vec2(0, 158.6f)};
    node->drawPolygon(v, Color4F(0, 0, 0, 0), 0, Color4F(0, 0, 0, 0));
    node->setContentSize(Size(224, 158.6f));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    return node;
}

// ---- the original theme

OriginalGameTheme::OriginalGameTheme(Size size) : GameTheme(10, "ORIGINAL", size), visibleSize(size) {}

Node* OriginalGameTheme::getTableBackground() {
    auto* carpet = tiledCarpet(visibleSize, Vec2(visibleSize.width / 2, visibleSize.height / 2));
    // The carpet covers the whole screen here, so it can carry the gradient as a child; the
    // default theme's smaller carpet cannot.
    carpet->addChild(UICommonUtil::DrawRadialGradient());
    // It never changes: drawn once, then shown in one draw.
    carpet->setDrawnAsPicture(true);
    return carpet;
}

DrawNode* OriginalGameTheme::getTrashDeckHolder(float size) {
    // Alpha 0 leaves the fill invisible, so just the white border shows.
    return buildTrashHolder(size, Color4F(Color4B(9, 80, 84, 0)), Color4F::WHITE);
}

DrawNode* OriginalGameTheme::getMainDeckHolder() { return invisibleMainDeckHolder(); }

DrawNode* OriginalGameTheme::buildTurnPointer(float width, float height) {
    return buildPointer(width, height, col(borderColor));
}

void OriginalGameTheme::toggleTurnPointer(Node* pointer, float width, float height, PlayerStatus status) {
    togglePointer(pointer, width, height, status, borderColor, activeColor, penalizedColor, outColor);
}

// ---- the default theme

DefaultGameTheme::DefaultGameTheme(Size size) : GameTheme(0, "DEFAULT", size), visibleSize(size) {}

Node* DefaultGameTheme::getTableBackground() {
    auto* layer = Layer::create();
    // The table's normalized position is a fraction of this size, so the layer needs it to centre
    // the picture.
    layer->setContentSize(visibleSize);

    auto* table = Sprite::create("backgrounds/tawla-bkg.jpg");
    table->setContentSize(visibleSize);
    table->setNormalizedPosition(Vec2(0.5f, 0.5f));
    layer->addChild(table);

    // On a 1280 x 720 screen the carpet is 1024 x 576, leaving 128 of table at the sides and 72
    // above and below.
    const Size carpetSize(visibleSize.width * 0.8f, visibleSize.height * 0.8f);
    auto* carpet = tiledCarpet(carpetSize, Vec2(visibleSize.width / 2, visibleSize.height / 2));
    auto* left = Sprite::create("backgrounds/deco-half.png");
    // Both halves meet at the carpet's centre. This one is anchored by its left edge and extends
    // to the right; the mirrored one is anchored by its right edge and extends to the left.
    left->setAnchorPoint(Vec2(0, 0.5f));
    left->setNormalizedPosition(Vec2(0.5f, 0.5f));
    carpet->addChild(left);
    auto* right = Sprite::create("backgrounds/deco-half.png");
    right->setAnchorPoint(Vec2(1, 0.5f));
    right->setFlippedX(true);
    right->setNormalizedPosition(Vec2(0.5f, 0.5f));
    carpet->addChild(right);
    auto* frame = DrawNode::create(3);
    // Coordinates are relative to the carpet: an inset of 8 on 1024 x 576 runs from (8, 8) to
    // (1016, 568).
    frame->drawRect(Vec2(8, 8), Vec2(carpetSize.width - 8, carpetSize.height - 8), col(frameColor));
    carpet->addChild(frame);
    layer->addChild(carpet);

    // Added last and to the layer, so the gradient covers the bare table as well as the carpet.
    layer->addChild(UICommonUtil::DrawRadialGradient());
    // Five layers that never change: drawn once, then shown in one draw.
    layer->setDrawnAsPicture(true);
    return layer;
}

DrawNode* DefaultGameTheme::getTrashDeckHolder(float size) {
    // An alpha of 50 out of 255 tints the holder by about a fifth and lets the carpet show
    // through.
    return buildTrashHolder(size, Color4F(Color4B(9, 80, 84, 50)), col(frameColor));
}

DrawNode* DefaultGameTheme::getMainDeckHolder() { return invisibleMainDeckHolder(); }

DrawNode* DefaultGameTheme::buildTurnPointer(float width, float height) {
    return buildPointer(width, height, col(borderColor));
}

void DefaultGameTheme::toggleTurnPointer(Node* pointer, float width, float height, PlayerStatus status) {
    togglePointer(pointer, width, height, status, borderColor, activeColor, penalizedColor, outColor);
}
