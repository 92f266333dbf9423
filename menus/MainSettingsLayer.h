#pragma once
// The home screen's settings view: sound-effects level, music switch, interface language,
// table layout and table theme. Every change is stored at once; sound, music, layout and theme
// also take effect at once, the language at the next start. Engine thread only.
#include <functional>
#include <memory>

#include "core/UserPreference.h"
#include "platform/Layer.h"

namespace plat {
class MenuItemToggle;
}
class MultiChoiceSelector;

class MainSettingsLayer : public plat::LayerGradient {
public:
    MainSettingsLayer() = default;

    bool init() override;
    void initOptions();
    void initSounds();

    // The level (0 to 3) of a stored sound-effects volume: whole tenths, divided by 3.
    static int soundLevelOf(float volume);
    // What choosing a level does: the effects volume and the stored tenths.
    static void applySoundLevel(int level);
    static void applyMusic(bool on);

    plat::Layer* panel = nullptr;
    std::unique_ptr<UserPreference> preference;
    std::function<void()> onClose;

    plat::MenuItemToggle* soundToggle = nullptr;
    plat::MenuItemToggle* musicToggle = nullptr;
    MultiChoiceSelector* languageSelector = nullptr;
    MultiChoiceSelector* layoutSelector = nullptr;
    MultiChoiceSelector* themeSelector = nullptr;
};
