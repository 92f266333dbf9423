#pragma once
// Small helpers of the lobby's screens: texts, and building a widget whose fields are set
// before its init.
#include <cstddef>
#include <string>
#include <utility>

#include "platform/Layer.h"
#include "platform/Ref.h"

namespace lobbytext {

// Longest name or chat message shown: what the chat field lets a player type.
constexpr std::size_t kMaxChatCharacters = 154;

// Whether the interface reads right to left (Arabic).
bool rightToLeft();
// A caption followed by its value ("Players: 12"). Arabic captions arrive shaped in visual
// order, so there the value goes first (on the left) to read right to left.
std::string withValue(const std::string& caption, const std::string& value);
// A count before its caption ("2 Players"); after it in Arabic.
std::string numbered(const std::string& number, const std::string& caption);
// The sender of a chat line followed by a colon (the colon on the left in Arabic).
std::string speaker(const std::string& name);
// Peer text (names, free chat) as a label draws it: Arabic shaped and in right-to-left order
// (labels draw left to right); other text unchanged.
std::string shown(const std::string& text);
// At most `count` characters (not bytes) of a UTF-8 text.
std::string cut(const std::string& text, std::size_t count = kMaxChatCharacters);

} // namespace lobbytext

namespace plat {
class Label;
class Sprite;
namespace ui {
class TabControl;
}
} // namespace plat

namespace lobbykit {

// A label wider than `width` is shrunk on one line into a box of `width` x `height`
// (vertically centred): a long name or chat line stays in its row.
void shrinkToWidth(plat::Label* label, float width, float height);

// A picture repeated over an area, anchored at its bottom left.
plat::Sprite* tiled(const std::string& file, const plat::Size& area);
// The lobby's background on `parent`: the green tile over the visible size, centred, with the
// radial gradient on top.
void addBackground(plat::Node* parent);

// new T, setup(object), init(args...) and autorelease; null (the object deleted) when init
// fails. The body of the lobby's static create functions.
template <class T, class Setup, class... Args> T* createConfigured(Setup&& setup, Args&&... args) {
    T* object = new T();
    setup(*object);
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

// The lobby screens' tabs: a full-screen layer of colour (0, 0, 0, 30) at z-order 20 on
// `parent`, holding a tab control of `size` at its bottom left with square headers of
// `headerSize` in a row along its top edge from the right, not zoomed when selected.
plat::ui::TabControl* addTabControl(plat::Node* parent, const plat::Size& size, float headerSize);

// A new scene holding a new T built by its init; the scene stays empty when init fails.
template <class T> plat::Scene* sceneHolding() {
    plat::Scene* scene = plat::Scene::create();
    if (auto* layer = plat::createAutoreleased<T>()) scene->addChild(layer);
    return scene;
}

} // namespace lobbykit
