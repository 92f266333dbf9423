#pragma once
// Finding and touching nodes of a scene in tests.
#include <functional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Node.h"

namespace plat {
class HeadlessApp;
class Label;
namespace ui {
class Button;
}
} // namespace plat

namespace testsupport {

// Every node of type T below `root` (depth first, `root` included) that passes `pred`.
template <class T> std::vector<T*> findNodes(plat::Node* root, const std::function<bool(T*)>& pred = nullptr) {
    std::vector<T*> out;
    if (!root) return out;
    if (auto* t = dynamic_cast<T*>(root); t && (!pred || pred(t))) out.push_back(t);
    for (plat::Node* child : root->getChildren()) {
        auto more = findNodes<T>(child, pred);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

template <class T> T* findNode(plat::Node* root, const std::function<bool(T*)>& pred = nullptr) {
    auto all = findNodes<T>(root, pred);
    return all.empty() ? nullptr : all.front();
}

plat::ui::Button* findButton(plat::Node* root, const std::string& title);
plat::ui::Button* findButtonByTag(plat::Node* root, int tag);
plat::Label* findLabel(plat::Node* root, const std::string& text);
// Whether the node is on the running scene with every ancestor visible.
bool shown(const plat::Node* node);
// The centre of the node's content in world (design) coordinates.
plat::Vec2 centreOf(const plat::Node* node);
// A tap at the node's centre.
void tap(plat::HeadlessApp& app, const plat::Node* node);
// Where the node is drawn among the nodes under `root`, as the frame draws them (children of
// negative z first, then the node, then its other children, each in z and arrival order): a
// node with a higher place is drawn over one with a lower place. -1 when it is not under root.
int drawPlace(const plat::Node* root, const plat::Node* node);

} // namespace testsupport
