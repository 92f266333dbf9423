#pragma once
// Reusable small widgets: an option cycler, a currency counter and a menu tile.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Layer.h"

namespace plat {
class Label;
class Sprite;
namespace ui {
class Button;
}
} // namespace plat

class MultiChoiceSelector : public plat::LayerColor {
public:
    std::map<std::string, std::string> options;
    std::vector<std::string> keys;
    std::string label;
    plat::Label* captionLabel = nullptr;
    plat::Label* valueLabel = nullptr;
    float labelRatio = 0.4f;
    std::string currentKey;
    int currentIndex = 0;
    plat::Size size{550, 70};
    bool systemFont = false;
    std::function<void(std::string)> onChanged;

    static MultiChoiceSelector* create(std::string label, std::map<std::string, std::string> options,
        std::string currentKey, std::function<void(std::string)> onChanged, float labelRatio, plat::Size size,
        bool systemFont);
    bool init() override;
    void previous();
    void next();
    // The caption in another colour (on a light form), scaled down to `maxWidth` when longer.
    void setCaptionStyle(const plat::Color4B& colour, float maxWidth);

private:
    void select(int index);
};

class CoinsViewer : public plat::Layer {
public:
    plat::ui::Button* button = nullptr;
    plat::Label* totalLabel = nullptr;
    plat::Label* deltaLabel = nullptr;
    int total = 0;
    std::string currency = "coin";

    static CoinsViewer* create(std::string currency);
    bool init() override;
    // Changes the shown total by `delta` with the floating label; the display only.
    void refreshTotalCoins(int delta);
    // Shows an amount at once, without animation.
    void setTotal(int amount);
};

class ItemBox : public plat::Layer {
public:
    plat::Sprite* background = nullptr;
    plat::ui::Button* button = nullptr;
    plat::Label* titleLabel = nullptr;

    static ItemBox* create(
        std::string title, std::string image, std::string image2, bool enabled, std::function<void()> onClick);
    bool init(std::string title, std::string image, std::string image2, bool enabled, std::function<void()> onClick);
    void enable(bool enabled);
};
