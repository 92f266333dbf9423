#pragma once
// Buttons: normal, pressed and disabled pictures (files or sprite-frame names), or none with a
// content size set by the caller; a title label centred on the button; an optional zoom while
// pressed. The content size follows the normal picture unless ignoreContentAdaptWithSize(false)
// was called (then the pictures stretch over the set size). A missing picture shows the sprite
// placeholder box.
#include <string>

#include "platform/Label.h"
#include "platform/Sprite.h"
#include "platform/widgets/Widget.h"

namespace plat::ui {

class Button : public Widget {
public:
    static constexpr float kDefaultZoomScale = 0.1f;

    // No pictures: set the content size.
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
        TextureResType type = TextureResType::Local);
    bool init() override;
    Button() = default; // use create()

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
        TextureResType type = TextureResType::Local);
    void loadTextureNormal(const std::string& file, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& file, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& file, TextureResType type = TextureResType::Local);
    Sprite* getRendererNormal() const { return normal_.get(); }
    Sprite* getRendererClicked() const { return pressed_.get(); }
    Sprite* getRendererDisabled() const { return disabled_.get(); }

    // ---- title
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    // A font file (".ttf"/".otf") or a system font name.
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleSize_; }
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const { return titleColor_; }
    // The title label (created on first use).
    Label* getTitleLabel();
    Label* getTitleRenderer() { return getTitleLabel(); }
    // Replaces the title label.
    void setTitleLabel(Label* label);

    // ---- press zoom
    void setPressedActionEnabled(bool on) { zoomOnPress_ = on; }
    bool isPressedActionEnabled() const { return zoomOnPress_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    void setContentSize(const Size& size) override;
    void ignoreContentAdaptWithSize(bool ignore) override;

protected:
    void onPressStateChanged() override;
    void onBrightChanged() override;
    void refreshLook();
    void layoutChildren();

    RefPtr<Sprite> normal_, pressed_, disabled_;
    RefPtr<Label> title_;
    std::string titleFont_;
    float titleSize_ = 14;
    Color3B titleColor_ = Color3B::WHITE;
    bool zoomOnPress_ = false;
    float zoomScale_ = kDefaultZoomScale;
    bool userSized_ = false;
};

} // namespace plat::ui
