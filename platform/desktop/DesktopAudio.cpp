/*
 * Turns asset names into full paths and hands them to one Mixer that is open for the life of the
 * object. Playing and preloading go through resolve(), so a name without a file stops there; the
 * other controls forward straight to the mixer.
 */
#include "platform/desktop/DesktopAudio.h"

#include "platform/Files.h"
#include "platform/Log.h"

namespace plat::desktop {

// The result of open() is not looked at here; isDeviceOpen() tells it afterwards.
DesktopAudio::DesktopAudio() { mixer_.open(); }

DesktopAudio::~DesktopAudio() { mixer_.close(); }

std::string DesktopAudio::resolve(const std::string& path) {
    if (path.empty()) return {};
    std::string full = Files::getInstance().fullPathForFilename(path);
    // insert().second is true only for a new name, so a sound asked for in every frame warns once.
    // The lookup runs first each time, so a file that appears later is still found.
    if (full.empty() && missing_.insert(path).second) logWarning("audio: no such sound file: %s", path.c_str());
    return full;
}

void DesktopAudio::playBackgroundMusic(const std::string& path, bool loop) {
    std::string full = resolve(path);
    if (full.empty()) {
        mixer_.stopMusic(); // the old track does not go on in place of the missing one
        return;
    }
    mixer_.playMusic(full, loop);
}

// The release flag has no effect here.
void DesktopAudio::stopBackgroundMusic(bool) { mixer_.stopMusic(); }
void DesktopAudio::pauseBackgroundMusic() { mixer_.pauseMusic(); }
void DesktopAudio::resumeBackgroundMusic() { mixer_.resumeMusic(); }
bool DesktopAudio::isBackgroundMusicPlaying() const { return mixer_.isMusicPlaying(); }
void DesktopAudio::setBackgroundMusicVolume(float volume) { mixer_.setMusicVolume(volume); }
float DesktopAudio::getBackgroundMusicVolume() const { return mixer_.musicVolume(); }

void DesktopAudio::preloadEffect(const std::string& path) {
    std::string full = resolve(path);
    if (!full.empty()) mixer_.preloadEffect(full);
}

void DesktopAudio::unloadEffect(const std::string& path) {
    // Looked up without resolve(), so unloading a missing file neither logs nor uses up its one
    // warning.
    std::string full = Files::getInstance().fullPathForFilename(path);
    if (!full.empty()) mixer_.unloadEffect(full);
}

unsigned DesktopAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    std::string full = resolve(path);
    // 0 stands for no effect started.
    if (full.empty()) return 0;
    return mixer_.playEffect(full, loop, pitch, pan, gain);
}

void DesktopAudio::stopEffect(unsigned id) { mixer_.stopEffect(id); }
void DesktopAudio::stopAllEffects() { mixer_.stopAllEffects(); }
void DesktopAudio::pauseAllEffects() { mixer_.pauseAllEffects(); }
void DesktopAudio::resumeAllEffects() { mixer_.resumeAllEffects(); }
void DesktopAudio::setEffectsVolume(float volume) { mixer_.setEffectsVolume(volume); }
float DesktopAudio::getEffectsVolume() const { return mixer_.effectsVolume(); }

} // namespace plat::desktop
