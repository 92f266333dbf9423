/*
 * Looks up buttons and labels by exact text or tag through findNode, which gives the first match
 * in depth-first order or null. shown accepts a null node, while centreOf and tap dereference
 * theirs, so a lookup's result has to be checked first.
 */
#include "tests/support/NodeFinder.h"

#include <functional>

#include "platform/Label.h"
#include "platform/headless/HeadlessApp.h"
#include "platform/widgets/Button.h"

namespace testsupport {

plat::ui::Button* findButton(plat::Node* root, const std::string& title) {
    return findNode<plat::ui::Button>(root, [&](plat::ui::Button* b) { return b->getTitleText() == title; });
}

plat::ui::Button* findButtonByTag(plat::Node* root, int tag) {
    return findNode<plat::ui::Button>(root, [&](plat::ui::Button* b) { return b->getTag() == tag; });
}

plat::Label* findLabel(plat::Node* root, const std::string& text) {
    return findNode<plat::Label>(root, [&](plat::Label* l) { return l->getString() == text; });
}

bool shown(const plat::Node* node) { return node && node->isRunning() && node->isVisibleInTree(); }

plat::Vec2 centreOf(const plat::Node* node) {
    const plat::Size s = node->getContentSize();
    return node->convertToWorldSpace(plat::Vec2(s.width / 2, s.height / 2));
}

void tap(plat::HeadlessApp& app, const plat::Node* node) { app.tap(centreOf(node)); }

// Numbers the nodes in drawing order: a root with children of z -1 and z 0 gives the child at -1
// place 0, the root 1 and the other child 2.
int drawPlace(const plat::Node* root, const plat::Node* node) {
    int place = 0, found = -1;
    std::function<void(const plat::Node*)> walk = [&](const plat::Node* n) {
        const auto& children = n->getChildren();
        size_t i = 0;
        // Relies on the children being sorted by z, since it stops at the first one that is not
        // negative.
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) walk(children[i]);
        if (n == node) found = place;
        ++place;
        for (; i < children.size(); ++i) walk(children[i]);
    };
    if (root) walk(root);
    return found;
}

} // namespace testsupport
