#pragma once
// Layouts: widgets of a given content size with an optional solid or gradient background
// colour, optionally clipping their children to their rectangle. They take no touches unless
// touch is enabled.
#include "platform/widgets/Widget.h"

namespace plat::ui {

class Layout : public Widget {
public:
    enum class BackGroundColorType { None, Solid, Gradient };

    static Layout* create();
    bool init() override;
    Layout() = default; // use create()

    void setBackGroundColorType(BackGroundColorType type) { bgType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return bgType_; }
    // Also switches the background to Solid when it was None.
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return bgColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { bgOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return bgOpacity_; }

    // Children are drawn (and touched) only inside the layout's rectangle.
    virtual void setClippingEnabled(bool on) { clipping_ = on; }
    bool isClippingEnabled() const { return clipping_; }
    bool clipsChildren() const override { return clipping_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
        const Color3B& parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& toWorld, uint8_t displayedOpacity,
        const Color3B& displayedColor) override;

protected:
    BackGroundColorType bgType_ = BackGroundColorType::None;
    Color3B bgColor_{255, 255, 255};
    Color3B bgEnd_{255, 255, 255};
    uint8_t bgOpacity_ = 255;
    bool clipping_ = false;
};

} // namespace plat::ui
