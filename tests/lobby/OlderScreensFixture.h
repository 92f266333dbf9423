#pragma once
// A running scene for the lobby's forms and dialogs (the table overlays' fixture: a language's
// fonts and texts, the card sheet), with helpers to find and tap their parts.
#include <functional>
#include <string>
#include <vector>

#include "platform/Label.h"
#include "tests/table/OverlayFixture.h"

class OlderScreensTest : public OverlayTest {
protected:
    // Adds the node to the running scene and steps one frame.
    template <class T>
    T* show(T* node, int z = 0)
    {
        scene->addChild(node, z);
        app().frames(1);
        return node;
    }

    // A tap at a point given in the node's own coordinates, then one frame.
    void tapAt(const plat::Node* node, plat::Vec2 local)
    {
        app().tap(node->convertToWorldSpace(local));
        app().frames(1);
    }
    void tap(const plat::Node* node)
    {
        app().tap(worldCentre(node));
        app().frames(1);
    }

    static plat::Label* findLabel(plat::Node* root, const std::string& text)
    {
        for (plat::Label* l : findAll<plat::Label>(root))
            if (l->getString() == text)
                return l;
        return nullptr;
    }
    // Whether the node is on the running scene with every ancestor visible.
    static bool shown(const plat::Node* node)
    {
        if (!node || !node->isRunning())
            return false;
        for (const plat::Node* n = node; n; n = n->getParent())
            if (!n->isVisible())
                return false;
        return true;
    }

    size_t clicks() { return played("sounds/button-click.wav"); }
    size_t played(const std::string& effect)
    {
        size_t n = 0;
        for (const auto& call : audio().callsOf("playEffect"))
            if (call.path == effect)
                ++n;
        return n;
    }
};
