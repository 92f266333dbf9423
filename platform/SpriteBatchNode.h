#pragma once
// Sprite batches: a parent for many sprites of one texture (card sheets). Children draw in
// z order like any node; backends merge their quads since they share one texture.
// sortAllChildren() re-sorts the children by z on demand (after a hand is laid out).
#include <string>

#include "platform/Node.h"
#include "platform/Texture.h"

namespace plat {

class SpriteBatchNode : public Node {
public:
    static constexpr size_t kDefaultCapacity = 29;

    // The texture of a picture file (a missing file gives a batch without texture, logged by the
    // texture cache; its sprites then show their placeholders).
    static SpriteBatchNode* create(const std::string& file, size_t capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture* texture, size_t capacity = kDefaultCapacity);
    bool init() override;

    Texture* getTexture() const { return texture_.get(); }
    void setTexture(Texture* texture) { texture_ = texture; }
    // The number of sprites room is kept for; adding more grows it.
    size_t getCapacity() const { return capacity_; }

    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    // Re-sorts the children by z order (then by insertion).
    void sortAllChildren();

public:
    SpriteBatchNode() = default; // use create()

protected:
    void checkChild(Node* child);
    RefPtr<Texture> texture_;
    size_t capacity_ = kDefaultCapacity;
};

} // namespace plat
