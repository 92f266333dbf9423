/*
 * Fills one scene with samples of the drawing and widget classes, so that their look and input can
 * be checked by eye. Each add function places its nodes straight on the scene at fixed points of a
 * 1600 x 900 area. The gradient lies at depth 0, shapes and pictures at 1 and 2, captions at 3 and
 * the widgets at 4. addCards goes first because it loads the card sheet, and addClipping later
 * takes a card from the frame cache by name.
 */
#include "shell/Showcase.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Action.h"
#include "platform/ClippingNode.h"
#include "platform/Director.h"
#include "platform/DrawNode.h"
#include "platform/Label.h"
#include "platform/Layer.h"
#include "platform/ProgressTimer.h"
#include "platform/Sprite.h"
#include "platform/SpriteFrameCache.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/CheckBox.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/TextField.h"

using namespace plat;

namespace {

const char* const kFont = "fonts/DejaVuSans.ttf";
const char* const kBold = "fonts/DejaVuSans-Bold.ttf";

// "Welcome to Zelto" in Arabic, already shaped (presentation forms) and in drawing order.
const char* const kArabic = "\uFEEE\uFEC4\uFEDF\uFEAF \uFEF2\uFED3 \uFEE2\uFEDC\uFE91 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3";

// `at` is where the anchor point lands, the centre of the text by default. The label is not added
// to anything here; the caller does that.
Label* label(const std::string& text, const char* font, float size, const Color3B& color, const Vec2& at,
    const Vec2& anchor = Vec2(0.5f, 0.5f)) {
    Label* l = Label::createWithTTF(text, font, size);
    l->setColor(color);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    return l;
}

void addCards(Scene* scene) {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile("cards/zelto-def.plist");
    const std::vector<std::string> frames = {"h_1.png", "s_13.png", "d_12.png", "c_11.png", "h_10.png", "c_15.png",
        "s_7_high.png", "back_blue.png", "back_red.png"};
    for (size_t i = 0; i < frames.size(); ++i) {
        Sprite* card = Sprite::createWithSpriteFrameName(frames[i]);
        // Steps from the middle of the row: with nine frames `t` runs from -4 to 4. The first card
        // is turned by -24 degrees at (420, 568), the fifth stands upright at (800, 600), and the
        // last is turned by 24 degrees at (1180, 568), which makes a fan.
        float t = float(i) - float(frames.size() - 1) / 2;
        card->setScale(0.72f);
        card->setRotation(t * 6);
        card->setPosition(Vec2(800 + t * 95, 600 - std::fabs(t) * 8));
        scene->addChild(card, 2);
    }
    // One card turns round and round on its vertical axis.
    Sprite* flip = Sprite::createWithSpriteFrameName("h_15.png");
    flip->setScale(0.6f);
    flip->setPosition(Vec2(1470, 600));
    // Each round is a full turn of 360 degrees in 3 seconds, so the repeat starts where the last
    // one ended, without a jump.
    flip->runAction(RepeatForever::create(RotateAroundYBy::create(3, 360)));
    scene->addChild(flip, 2);
}

void addShapes(Scene* scene) {
    DrawNode* d = DrawNode::create(2);
    // The shapes below are placed relative to this point, so the 420 x 330 backdrop covers x 40 to
    // 460 and y 60 to 390 of the scene. The caption is a child of the scene and uses scene
    // coordinates.
    d->setPosition(Vec2(40, 60));
    // The filled backdrop is drawn before the other shapes so that it lies beneath them.
    d->drawSolidRect(Vec2(0, 0), Vec2(420, 330), Color4F(0.05f, 0.08f, 0.12f, 0.85f));
    d->drawRect(Vec2(0, 0), Vec2(420, 330), Color4F(0, 0.55f, 0.75f, 1));
    const std::vector<Vec2> hexagon = {{110, 200}, {150, 240}, {200, 240}, {240, 200}, {200, 160}, {150, 160}};
    d->drawPolygon(hexagon, Color4F(0.9f, 0.6f, 0.1f, 1), 3, Color4F(1, 1, 1, 1));
    d->drawSolidPoly({{20, 20}, {120, 20}, {70, 120}}, Color4F(0.2f, 0.7f, 0.3f, 1));
    d->drawSolidCircle(Vec2(330, 230), 60, 0, 60, 1.3f, 0.8f, Color4F(0.8f, 0.15f, 0.2f, 1));
    d->drawCircle(Vec2(330, 230), 72, 0, 60, false, Color4F(1, 1, 1, 0.8f));
    d->drawDot(Vec2(200, 80), 18, Color4F(0.3f, 0.5f, 1, 1));
    d->drawSegment(Vec2(250, 40), Vec2(400, 120), 8, Color4F(1, 0.9f, 0.3f, 1));
    d->drawLine(Vec2(20, 300), Vec2(400, 300), Color4F(0.6f, 0.6f, 0.6f, 1));
    scene->addChild(d, 1);
    scene->addChild(label("Draw node", kBold, 24, Color3B(200, 220, 255), Vec2(250, 370)), 3);
}

void addClipping(Scene* scene) {
    // A carpet tile and a card seen through a round window; an inverted clip beside it.
    DrawNode* circle = DrawNode::create();
    // The stencil is drawn around the origin of its clipping node, so moving the node moves the
    // window and its content together. The colour is not seen; only the covered area counts.
    circle->drawSolidCircle(Vec2::ZERO, 130, 0, 80, Color4F(1, 1, 1, 1));
    ClippingNode* clip = ClippingNode::create(circle);
    clip->setPosition(Vec2(650, 230));
    Sprite* carpet = Sprite::create("backgrounds/bkg-carpet-2.jpg");
    // Repeating has to be on for a rectangle larger than the picture to be filled with tiles. The
    // 600 x 600 area covers the round window, which is 260 across.
    carpet->setTextureRepeat(true);
    carpet->setTextureRect(Rect(0, 0, 600, 600));
    clip->addChild(carpet);
    Sprite* card = Sprite::createWithSpriteFrameName("s_1.png");
    card->setRotation(-12);
    clip->addChild(card);
    scene->addChild(clip, 1);

    DrawNode* hole = DrawNode::create();
    hole->drawSolidRect(Vec2(-50, -50), Vec2(50, 50), Color4F(1, 1, 1, 1));
    ClippingNode* inverted = ClippingNode::create(hole);
    // Inverted, the content shows outside the stencil: the 200 x 200 block keeps a frame 50 wide
    // around the 100 x 100 hole.
    inverted->setInverted(true);
    inverted->setPosition(Vec2(950, 230));
    LayerColor* block = LayerColor::create(Color4B(0, 141, 190, 255), 200, 200);
    // A colour layer is placed by its lower left corner, so half its size is taken off to centre
    // it on the hole.
    block->setPosition(Vec2(-100, -100));
    inverted->addChild(block);
    scene->addChild(inverted, 1);
    scene->addChild(label("Clipping (round, inverted)", kBold, 24, Color3B(200, 220, 255), Vec2(780, 400)), 3);
}

void addProgressAndIcons(Scene* scene) {
    Sprite* empty = Sprite::create("controls/progress-empty.png");
    // The empty track and the bar are both anchored at their left middle, so they line up from the
    // left whatever their widths.
    empty->setAnchorPoint(Vec2(0, 0.5f));
    empty->setPosition(Vec2(1120, 400));
    scene->addChild(empty, 1);
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("controls/progress-blue.png"));
    bar->setType(ProgressTimer::Type::Bar);
    // The midpoint at the left and a change rate along x only make the bar grow from left to right
    // at full height; at 65 the left 65 percent shows.
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(65);
    bar->setAnchorPoint(Vec2(0, 0.5f));
    bar->setPosition(Vec2(1121, 400));
    scene->addChild(bar, 2);

    ProgressTimer* radial = ProgressTimer::create(Sprite::create("icons/lvl-star-128.png"));
    radial->setType(ProgressTimer::Type::Radial);
    radial->setPercentage(70);
    radial->setPosition(Vec2(1060, 440));
    radial->setScale(0.5f);
    scene->addChild(radial, 2);

    const char* icons[] = {
        "icons/coin-64.png", "icons/token-64.png", "icons/check-64.png", "icons/cross-64.png", "icons/skull-64.png"};
    // The count must match the array. Three icons go in a row: the fifth, i = 4, is in column 1 of
    // row 1, at (1510, 420).
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::create(icons[i]);
        s->setScale(0.7f);
        s->setPosition(Vec2(1460 + (i % 3) * 50, 470 - (i / 3) * 50));
        scene->addChild(s, 2);
    }
    // A picture that does not exist shows the placeholder box.
    Sprite* missing = Sprite::create("icons/no-such-picture.png");
    missing->setScale(0.6f);
    missing->setPosition(Vec2(1530, 400));
    scene->addChild(missing, 2);
    Sprite* avatar = Sprite::create("avatars/bot-2-96.png");
    avatar->setScale(0.6f);
    avatar->setPosition(Vec2(1400, 470));
    avatar->runAction(RepeatForever::create(RotateBy::create(6, 360)));
    scene->addChild(avatar, 2);
}

void addWidgets(Scene* scene) {
    // A list of buttons that scrolls by dragging; each row button counts its clicks.
    ui::ListView* list = ui::ListView::create();
    // Ten rows of 60 with nine gaps of 8 need 672 units in a window 300 high, so there is
    // something to scroll; clipping hides the rows outside it.
    list->setDirection(ui::ScrollView::Direction::Vertical);
    list->setContentSize(Size(300, 300));
    list->setPosition(Vec2(1100, 40));
    list->setItemsMargin(8);
    list->setGravity(ui::ListView::Gravity::CenterHorizontal);
    list->setBackGroundColorType(ui::Layout::BackGroundColorType::Solid);
    list->setBackGroundColor(Color3B(20, 30, 50));
    list->setBackGroundColorOpacity(220);
    list->setClippingEnabled(true);
    list->setScrollBarEnabled(true);
    for (int i = 1; i <= 10; ++i) {
        ui::Button* row = ui::Button::create(
            "controls/btn-blue.png", "controls/btn-blue-selected.png", "controls/btn-blue-disabled.png");
        row->setContentSize(Size(260, 60));
        row->setTitleFontName(kBold);
        row->setTitleFontSize(24);
        row->setTitleText("Row " + std::to_string(i));
        row->setName("row" + std::to_string(i));
        // Each row has a counter of its own, which lives as long as the listener that shares it. A
        // plain int captured by value could not be changed in this lambda, which is not mutable.
        auto clicks = std::make_shared<int>(0);
        // `row` is a plain pointer, because the listener belongs to the row itself. After the
        // first click on row 3 its title reads "Row 3 x1".
        row->addClickEventListener([row, i, clicks](Ref*) {
            row->setTitleText("Row " + std::to_string(i) + " x" + std::to_string(++*clicks));
        });
        list->pushBackCustomItem(row);
    }
    scene->addChild(list, 4);
    scene->addChild(label("List view", kBold, 24, Color3B(200, 220, 255), Vec2(1250, 360)), 3);

    ui::TextField* field = ui::TextField::create("Type here...", kFont, 28);
    // The limit of 24 characters applies only while it is enabled.
    field->setMaxLengthEnabled(true);
    field->setMaxLength(24);
    field->setTextColor(Color4B(255, 255, 255, 255));
    field->setPosition(Vec2(1510, 250));
    DrawNode* box = DrawNode::create();
    // The box is centred on the field at (1510, 250) and lies one depth lower, so the text stays
    // readable on top of it.
    box->drawSolidRect(Vec2(1425, 225), Vec2(1595, 275), Color4F(0, 0, 0, 0.6f));
    box->drawRect(Vec2(1425, 225), Vec2(1595, 275), Color4F(0.6f, 0.6f, 0.6f, 1));
    scene->addChild(box, 3);
    scene->addChild(field, 4);

    ui::CheckBox* check = ui::CheckBox::create("controls/check_box_normal.png", "controls/check_box_normal_press.png",
        "controls/check_box_active.png", "controls/check_box_normal_disable.png",
        "controls/check_box_active_disable.png");
    check->setScale(1.5f);
    // Starts ticked, so the picture of the mark shows without a click.
    check->setSelected(true);
    check->setPosition(Vec2(1450, 170));
    scene->addChild(check, 4);

    // This button has no click listener: it shows the look and the press effect, and a click leads
    // nowhere.
    ui::Button* red =
        ui::Button::create("controls/btn-red.png", "controls/btn-red-selected.png", "controls/btn-red-disabled.png");
    red->setTitleFontName(kBold);
    red->setTitleFontSize(26);
    red->setTitleText("Quit Table");
    red->setPressedActionEnabled(true);
    red->setScale(0.7f);
    red->setPosition(Vec2(1500, 90));
    scene->addChild(red, 4);
}

} // namespace

Scene* createShowcaseScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerGradient::create(Color4B(12, 60, 40, 255), Color4B(8, 20, 45, 255)), 0);
    scene->addChild(
        label("Zelto platform showcase", kBold, 48, Color3B(255, 210, 80), Vec2(40, 860), Vec2(0, 0.5f)), 3);
    // Anchored at its right edge, 40 from the right side, to mirror the title on the left. The
    // text is already in drawing order and must not be reordered again.
    scene->addChild(label(kArabic, kBold, 44, Color3B(255, 255, 255), Vec2(1560, 860), Vec2(1, 0.5f)), 3);
    scene->addChild(label("Sprites from the card sheet, labels in Latin and Arabic, shapes, clipping, progress", kFont,
                        22, Color3B(190, 200, 210), Vec2(40, 805), Vec2(0, 0.5f)),
        3);
    // Keep this before addClipping, which needs a frame of the card sheet loaded here.
    addCards(scene);
    addShapes(scene);
    addClipping(scene);
    addProgressAndIcons(scene);
    addWidgets(scene);
    return scene;
}
