#pragma once
// Clipping nodes: the stencil node's shape masks the children. The stencil is drawn (only into
// the mask) with the clipping node's transform; where a textured stencil's alpha is not above
// the alpha threshold it does not count (1: every drawn pixel counts). Inverted shows the
// children only outside the shape. Without a stencil the children are drawn unclipped.
#include "platform/Node.h"

namespace plat {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }

    // Whether a world point is inside the clipped area (the stencil's drawn bounds, or the inverse
    // when inverted); used by widgets to ignore touches on clipped-away children.
    bool containsWorldPoint(const Vec2& world) const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
        const Color3B& parentColor) override;

public:
    ClippingNode() = default; // use create()
    ~ClippingNode() override;

protected:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

} // namespace plat
