/*
 * Wraps a frame picture in a layer of the same size, so that children can be placed in the
 * picture's own coordinates; the caller adds the returned panel to its parent.
 */
#include "menus/MenuPanel.h"

#include "platform/Director.h"
#include "platform/Layer.h"
#include "platform/Sprite.h"

plat::Layer* centredPicturePanel(const std::string& picture) {
    const plat::Size vs = plat::Director::getInstance().getVisibleSize();
    auto* frame = plat::Sprite::create(picture);
    const plat::Size ps = frame->getContentSize();
    auto* panel = plat::Layer::create();
    panel->setContentSize(ps);
    panel->setPosition((vs.width - ps.width) * 0.5f, (vs.height - ps.height) * 0.5f);
    frame->setPosition(ps.width / 2, ps.height / 2);
    panel->addChild(frame);
    return panel;
}
