#pragma once
// A running scene for the table's overlays: fonts and texts of a language, the card sheet,
// and a full-screen listener underneath that counts the touches nothing above it took.
#include <string>
#include <vector>

#include "core/ApplicationContext.h"
#include "core/LanguageManager.h"
#include "platform/Director.h"
#include "platform/EventDispatcher.h"
#include "platform/Layer.h"
#include "platform/SpriteFrameCache.h"
#include "platform/widgets/Menu.h"
#include "tests/support/AppContextReset.h"
#include "tests/support/HeadlessHarness.h"

class OverlayTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        useLanguage("en");
        plat::SpriteFrameCache::getInstance().addSpriteFramesWithFile("cards/zelto-def.plist");
        scene = runScene();
        auto* below = plat::EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](plat::Touch*, plat::Event*) {
            ++belowTouches;
            return true;
        };
        plat::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(below, scene);
    }

    // Fonts and texts of a language, as a start-up in that language has them.
    static void useLanguage(const std::string& code) { ::useLanguage(code); }

    static plat::Vec2 worldCentre(const plat::Node* n) {
        const plat::Size s = n->getContentSize();
        return n->convertToWorldSpace(plat::Vec2(s.width / 2, s.height / 2));
    }

    // The frame shown by a card sprite (or by a menu item drawn with one).
    static std::string frameOf(const plat::Node* n) {
        if (auto* item = dynamic_cast<const plat::MenuItemSprite*>(n)) n = item->getNormalImage();
        auto* sprite = dynamic_cast<const plat::Sprite*>(n);
        return sprite && sprite->getSpriteFrame() ? sprite->getSpriteFrame()->getName() : std::string();
    }

    template <class T> static void collect(plat::Node* root, std::vector<T*>& out) {
        for (plat::Node* c : root->getChildren()) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
            collect(c, out);
        }
    }
    template <class T> static std::vector<T*> findAll(plat::Node* root) {
        std::vector<T*> out;
        collect(root, out);
        return out;
    }

    plat::Scene* scene = nullptr;
    int belowTouches = 0;
};
