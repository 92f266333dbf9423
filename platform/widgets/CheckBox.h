#pragma once
// Check boxes: a background picture, a pressed background, a cross shown while selected, and
// disabled pictures for both; a tap toggles the state and runs the callback.
#include <functional>
#include <string>

#include "platform/Sprite.h"
#include "platform/widgets/Widget.h"

namespace plat::ui {

class CheckBox : public Widget {
public:
    enum class EventType { Selected, Unselected };
    using Callback = std::function<void(Ref*, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
        const std::string& cross, const std::string& backgroundDisabled, const std::string& crossDisabled,
        TextureResType type = TextureResType::Local);
    static CheckBox* create(
        const std::string& background, const std::string& cross, TextureResType type = TextureResType::Local);
    bool init() override;
    CheckBox() = default; // use create()

    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
        const std::string& backgroundDisabled, const std::string& crossDisabled,
        TextureResType type = TextureResType::Local);
    // Changes the state without running the callback.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void addEventListener(Callback callback) { onEvent_ = std::move(callback); }

protected:
    void onClicked() override;
    void onPressStateChanged() override { refreshLook(); }
    void onBrightChanged() override { refreshLook(); }
    void refreshLook();

    RefPtr<Sprite> background_, backgroundSelected_, cross_, backgroundDisabled_, crossDisabled_;
    bool selected_ = false;
    Callback onEvent_;
};

} // namespace plat::ui
