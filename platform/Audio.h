#pragma once
// Audio: background music and sound effects. The backend installs its implementation with
// setInstance; until then a recording implementation (RecordingAudio) stands in. Engine thread.
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Audio {
public:
    virtual ~Audio() = default;

    static Audio& getInstance();
    // Installs `audio` (null: a new RecordingAudio). Returns the installed one.
    static Audio& setInstance(std::unique_ptr<Audio> audio);

    // ---- background music
    virtual void playBackgroundMusic(const std::string& path, bool loop = true) = 0;
    // Stops it; `release` also frees the loaded data.
    virtual void stopBackgroundMusic(bool release = false) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0; // 0..1
    virtual float getBackgroundMusicVolume() const = 0;

    // ---- effects
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    // Returns the id of the playing effect (never 0 on success; 0 when it could not play).
    virtual unsigned playEffect(
        const std::string& path, bool loop = false, float pitch = 1, float pan = 0, float gain = 1) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0; // 0..1
    virtual float getEffectsVolume() const = 0;
};

// Records every call; plays nothing. The headless backend's audio.
class RecordingAudio : public Audio {
public:
    struct Call {
        std::string op; // the method name, e.g. "playEffect"
        std::string path; // file, when the call has one
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
        float volume = 0; // for the volume setters
        unsigned id = 0; // effect id returned or stopped
    };

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool release) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    const std::vector<Call>& calls() const { return calls_; }
    // The recorded calls of one method.
    std::vector<Call> callsOf(const std::string& op) const;
    // Paths of every playEffect, in order.
    std::vector<std::string> effectsPlayed() const;
    const std::string& currentMusic() const { return music_; }
    void clear() { calls_.clear(); }

private:
    void record(const char* op);
    std::vector<Call> calls_;
    std::string music_;
    bool musicPlaying_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextId_ = 1;
};

} // namespace plat
