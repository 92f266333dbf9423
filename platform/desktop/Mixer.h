#pragma once
// Sound through SDL_mixer: one looping background-music stream and sound effects on mixing
// channels with gain, pan and pitch (pitch by resampling the decoded effect). File formats are
// recognised from their content. A file that is missing or cannot be decoded is logged once and
// then ignored; nothing here fails the caller.
#include <map>
#include <set>
#include <string>
#include <utility>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace plat::desktop {

class Mixer {
public:
    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;
    ~Mixer();

    // Opens the audio device (falling back to a silent device when there is none).
    bool open();
    void close();
    bool isOpen() const { return open_; }

    // `path` is a full file path.
    void playMusic(const std::string& path, bool loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    bool isMusicPlaying() const;
    void setMusicVolume(float v); // 0..1
    float musicVolume() const { return musicVolume_; }

    // Returns a positive effect id, or 0 when the effect could not play.
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float v); // 0..1, applies to the effects that play from now on and to those playing
    float effectsVolume() const { return effectsVolume_; }
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    // Files that failed to load (each was logged once).
    const std::set<std::string>& failedFiles() const { return failed_; }

private:
    Mix_Chunk* chunk(const std::string& path);
    Mix_Chunk* pitched(const std::string& path, Mix_Chunk* base, float pitch);
    void reportOnce(const std::string& path, const char* what);
    int channelOf(unsigned id) const;

    bool open_ = false;
    bool ownsAudio_ = false;
    int frequency_ = 44100, channels_ = 2;
    unsigned short format_ = 0;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::pair<std::string, int>, Mix_Chunk*> pitchedChunks_; // key: path, pitch in 1/100
    std::map<int, unsigned> channelIds_; // mixing channel -> effect id playing there
    std::map<int, float> channelGain_;
    std::set<std::string> failed_;
    unsigned nextId_ = 1;
};

} // namespace plat::desktop
