#pragma once
// Small helpers of the lobby's screens: backgrounds, tabs and scenes.
#include <string>

#include "platform/Layer.h"
#include "platform/Ref.h"

namespace plat {
class Sprite;
namespace ui {
class TabControl;
}
} // namespace plat

namespace lobbykit {

// A picture repeated over an area, anchored at its bottom left.
plat::Sprite* tiled(const std::string& file, const plat::Size& area);
// The lobby's background on `parent`: the green tile over the visible size, centred, with the
// radial gradient on top.
void addBackground(plat::Node* parent);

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
