/*
 * Masks a node's children with the shape of a separate stencil node. The stencil is held in
 * stencil_ rather than added as a child, so enter, exit, cleanup and drawing are forwarded to it
 * by hand here. visit draws the stencil into the renderer's mask and then the node's own content
 * through it, while containsWorldPoint answers the same inside-or-outside question geometrically
 * for a single point.
 */
#include "platform/ClippingNode.h"

#include <functional>

#include "platform/DrawNode.h"
#include "platform/Renderer.h"

namespace plat {

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = create();
    if (node) node->setStencil(stencil);
    return node;
}

ClippingNode::~ClippingNode() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
}

bool ClippingNode::init() { return Node::init(); }

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil) return;
    // The old stencil must exit before the assignment below, which may drop the last reference to
    // it.
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    // The stencil leaves before the node does, the reverse of the order in onEnter.
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

bool ClippingNode::containsWorldPoint(const Vec2& world) const {
    if (!stencil_) return true;
    // The stencil's shape in the clipping node's space: draw-node geometry or content rectangle.
    std::function<bool(const Node*, const AffineTransform&)> inside = [&](const Node* n,
                                                                          const AffineTransform& toWorld) {
        // An invisible node hides its whole subtree from the test, since its children are not
        // reached.
        if (!n->isVisible()) return false;
        const Vec2 local = toWorld.inverse().apply(world);
        if (auto* dn = dynamic_cast<const DrawNode*>(n)) {
            const auto& tris = dn->getGeometry().triangles();
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                const Vec2 a(tris[i].x, tris[i].y), b(tris[i + 1].x, tris[i + 1].y), c(tris[i + 2].x, tris[i + 2].y);
                // Each value tells on which side of one edge the point lies; mixed signs mean
                // outside, whatever the winding, and zero (on an edge) counts as inside. With
                // a(0,0), b(4,0), c(0,4), the point (1,1) gives 4, 8, 4 and is inside, while (5,1)
                // gives 4, -8, 4 and is outside.
                const float d1 = (local.x - b.x) * (a.y - b.y) - (a.x - b.x) * (local.y - b.y);
                const float d2 = (local.x - c.x) * (b.y - c.y) - (b.x - c.x) * (local.y - c.y);
                const float d3 = (local.x - a.x) * (c.y - a.y) - (c.x - a.x) * (local.y - a.y);
                const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
                if (!(neg && pos)) return true;
            }
        } else if (n->getContentSize().width > 0 && n->getContentSize().height > 0) {
            if (Rect(Vec2(), n->getContentSize()).containsPoint(local)) return true;
        }
        for (const Node* child : n->getChildren())
            if (inside(child, toWorld * child->getNodeToParentTransform())) return true;
        return false;
    };
    // The stencil is placed as if it were a child of this node, matching the transform that visit
    // hands it.
    const AffineTransform stencilToWorld = getNodeToWorldTransform() * stencil_->getNodeToParentTransform();
    const bool in = inside(stencil_.get(), stencilToWorld);
    return inverted_ ? !in : in;
}

void ClippingNode::visit(
    Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity, const Color3B& parentColor) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(renderer, parentToWorld, parentOpacity, parentColor);
        return;
    }
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    // The order matters: what is drawn between pushClip and beginClippedContent forms the mask,
    // and what follows until popClip is masked by it.
    renderer.pushClip(alphaThreshold_, inverted_);
    // Full opacity and white are passed instead of the parent's values, so a fading or tinted
    // parent does not alter the mask.
    stencil_->visit(renderer, toWorld, 255, Color3B::WHITE);
    renderer.beginClippedContent();
    Node::visit(renderer, parentToWorld, parentOpacity, parentColor);
    renderer.popClip();
}

} // namespace plat
