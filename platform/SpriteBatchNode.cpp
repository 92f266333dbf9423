/*
 * Groups sprites of one texture under a node and warns when a child does not fit, without refusing
 * it. Both create paths end in createWithTexture, and addChild runs checkChild before Node stores
 * the child.
 */
#include "platform/SpriteBatchNode.h"

#include "platform/Log.h"
#include "platform/Sprite.h"

namespace plat {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, size_t capacity) {
    return createWithTexture(TextureCache::getInstance().addImage(file), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture, size_t capacity) {
    SpriteBatchNode* batch = createAutoreleased<SpriteBatchNode>();
    if (!batch) return nullptr;
    batch->texture_ = texture;
    batch->capacity_ = capacity > 0 ? capacity : kDefaultCapacity;
    batch->children_.reserve(batch->capacity_);
    return batch;
}

bool SpriteBatchNode::init() { return Node::init(); }

void SpriteBatchNode::checkChild(Node* child) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        logWarning("SpriteBatchNode: a child that is not a sprite was added");
    } else if (texture_ && sprite->getTexture() && sprite->getTexture() != texture_.get()) {
        logWarning("SpriteBatchNode: a sprite of another texture was added");
    }
    // Runs before the child is stored, hence the + 1. The thirtieth child of a default batch
    // raises 29 to 29 * 4 / 3 + 1 = 39.
    if (children_.size() + 1 > capacity_) capacity_ = capacity_ * 4 / 3 + 1;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder) {
    if (!child) return;
    checkChild(child);
    Node::addChild(child, localZOrder);
}

void SpriteBatchNode::sortAllChildren() { sortChildren(); }

} // namespace plat
