#pragma once
// The desktop implementation of the engine's audio: asset paths resolved through Files, sound
// played by SDL_mixer. A file that cannot be found is logged once and then ignored.
#include <set>
#include <string>

#include "platform/Audio.h"
#include "platform/desktop/Mixer.h"

namespace plat::desktop {

class DesktopAudio : public Audio {
public:
    DesktopAudio();
    ~DesktopAudio() override;

    bool isDeviceOpen() const { return mixer_.isOpen(); }

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool release) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;

    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;

private:
    // Full path of an asset, or "" (logged once per name) when there is none.
    std::string resolve(const std::string& path);

    Mixer mixer_;
    std::set<std::string> missing_;
};

} // namespace plat::desktop
