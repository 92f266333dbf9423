/*
 * Plays one music track and many short effects through SDL_mixer, and does nothing audible until
 * open() has succeeded. Effects are decoded once into a cache by path; a changed pitch adds a
 * resampled copy in a second cache, and playEffect() hands the result to a free channel. The id it
 * returns ties the caller to that one playback, and the per-effect calls resolve it through
 * channelOf() first. Volumes may be set while closed: they are stored and applied later. Cached
 * chunks belong to the mixer and are freed by unloadEffect() or close(), after the channels using
 * them are halted.
 */
#include "platform/desktop/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/Log.h"

namespace plat::desktop {
namespace {

// Maps 0..1 to SDL_mixer's 0..128, clamping first: 0.5 gives 64, and 1.7 gives 128.
int toMixVolume(float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// Channel ids: the channel in the low byte, a running number above it, so a stale id never
// stops an effect that later took the same channel.
constexpr unsigned kChannelBits = 8;

} // namespace

Mixer::~Mixer() { close(); }

bool Mixer::open() {
    if (open_) return true;
    // Leaves nothing of its own behind on failure. Shutting down the subsystem it started lets a
    // second call initialise it again, which is when SDL reads SDL_AUDIODRIVER.
    auto start = [this]() {
        if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO)) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
            ownsAudio_ = true;
        }
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            ownsAudio_ = false;
            return false;
        }
        return true;
    };
    if (!start()) {
        logWarning("desktop: no audio device (%s); sound is silent", Mix_GetError());
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!start()) {
            logError("desktop: audio cannot start: %s", Mix_GetError());
            return false;
        }
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    Mix_AllocateChannels(32);
    int freq = 0, ch = 0;
    Uint16 fmt = 0;
    // pitched() depends on these values: chunks are decoded to the device's format, so they tell
    // how to read the raw samples.
    Mix_QuerySpec(&freq, &fmt, &ch);
    frequency_ = freq;
    format_ = fmt;
    channels_ = ch;
    open_ = true;
    // Applies a volume that was set before the device was open.
    setMusicVolume(musicVolume_);
    return true;
}

void Mixer::close() {
    if (!open_) return;
    // Playback stops before anything is freed, and the chunks and music go before the device
    // closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
    for (auto& [k, c] : pitchedChunks_) Mix_FreeChunk(c);
    pitchedChunks_.clear();
    for (auto& [k, c] : chunks_) Mix_FreeChunk(c);
    chunks_.clear();
    channelIds_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    // The subsystem is left running if someone else had started it.
    if (ownsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsAudio_ = false;
    open_ = false;
}

void Mixer::reportOnce(const std::string& path, const char* what) {
    // insert() reports true only the first time, so a path is logged once. chunk() reads the same
    // set to avoid trying a failed file again.
    if (failed_.insert(path).second) logWarning("audio: cannot %s %s: %s", what, path.c_str(), Mix_GetError());
}

void Mixer::playMusic(const std::string& path, bool loop) {
    if (!open_ || path.empty()) return;
    Mix_HaltMusic();
    // The same path keeps its decoded music and only starts again from the beginning.
    if (music_ && musicPath_ != path) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    if (!music_) {
        // By content: Mix_LoadMUS_RW detects the format from the first bytes.
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        if (!rw) {
            reportOnce(path, "open music");
            return;
        }
        // The 1 hands over rw, which is closed even when decoding fails.
        music_ = Mix_LoadMUS_RW(rw, 1);
        if (!music_) {
            reportOnce(path, "decode music");
            return;
        }
        musicPath_ = path;
    }
    Mix_VolumeMusic(toMixVolume(musicVolume_));
    // Music counts passes, so 1 plays it once; Mix_PlayChannel counts extra repeats, so
    // playEffect() passes 0 for the same result.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) reportOnce(path, "play music");
}

void Mixer::stopMusic() {
    if (open_) Mix_HaltMusic();
}
void Mixer::pauseMusic() {
    if (open_) Mix_PauseMusic();
}
void Mixer::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}
// SDL_mixer still counts paused music as playing, hence the second test.
bool Mixer::isMusicPlaying() const { return open_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void Mixer::setMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.f, 1.f);
    if (open_) Mix_VolumeMusic(toMixVolume(musicVolume_));
}

// The cache keeps ownership: the pointer is valid until unloadEffect() or close(). Null means the
// file failed now or earlier.
Mix_Chunk* Mixer::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    if (failed_.count(path)) return nullptr;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        reportOnce(path, "open effect");
        return nullptr;
    }
    Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1); // WAV, MP3, OGG ... by content
    if (!c) {
        reportOnce(path, "decode effect");
        return nullptr;
    }
    chunks_[path] = c;
    return c;
}

// A copy of `base` resampled so it plays `pitch` times faster (higher); 16-bit samples only.
Mix_Chunk* Mixer::pitched(const std::string& path, Mix_Chunk* base, float pitch) {
    // Pitch is cached in hundredths, so 1.004 becomes 100 and plays the base chunk itself.
    const int key = int(std::lround(pitch * 100));
    if (key == 100 || key <= 0) return base;
    auto it = pitchedChunks_.find({path, key});
    if (it != pitchedChunks_.end()) return it->second;
    if ((format_ != AUDIO_S16SYS) || channels_ <= 0) return base;
    const size_t frames = base->alen / (2 * size_t(channels_));
    // Taken from the rounded key, so the copy suits every pitch sharing it. At key 150, 44100
    // frames become 29400.
    const float step = key / 100.f;
    const size_t outFrames = size_t(frames / step);
    // Also catches an empty chunk, for which frames - 1 below would wrap around.
    if (outFrames == 0) return base;
    // Allocated with SDL_malloc because Mix_FreeChunk releases both blocks with SDL's own
    // allocator.
    auto* out = static_cast<int16_t*>(SDL_malloc(outFrames * channels_ * 2));
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!out || !chunk) {
        SDL_free(out);
        SDL_free(chunk);
        return base;
    }
    const auto* in = reinterpret_cast<const int16_t*>(base->abuf);
    for (size_t f = 0; f < outFrames; ++f) {
        const float pos = f * step;
        // Linear interpolation between neighbouring frames: with step 1.5, output frame 1 lies at
        // 1.5 and mixes frames 1 and 2 equally. The limits keep the last frame from reading past
        // the end.
        const size_t i0 = std::min(size_t(pos), frames - 1), i1 = std::min(i0 + 1, frames - 1);
        const float t = pos - float(i0);
        for (int c = 0; c < channels_; ++c)
            out[f * channels_ + c] = int16_t(in[i0 * channels_ + c] * (1 - t) + in[i1 * channels_ + c] * t);
    }
    chunk->allocated = 1; // Mix_FreeChunk frees the samples and the chunk
    chunk->abuf = reinterpret_cast<Uint8*>(out);
    chunk->alen = Uint32(outFrames * channels_ * 2);
    chunk->volume = MIX_MAX_VOLUME;
    pitchedChunks_[{path, key}] = chunk;
    return chunk;
}

// Returns 0 when nothing was started.
unsigned Mixer::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!open_ || path.empty()) return 0;
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    c = pitched(path, c, std::clamp(pitch, 0.25f, 4.f));
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return 0; // every channel busy: the effect is dropped
    const float g = std::clamp(gain, 0.f, 1.f);
    // Remembered per channel so that setEffectsVolume() can rescale effects already playing.
    channelGain_[channel] = g;
    Mix_Volume(channel, toMixVolume(g * effectsVolume_));
    const float p = std::clamp(pan, -1.f, 1.f);
    // The side panned towards stays at full level and the other fades: pan 0 gives 255 and 255,
    // pan 0.5 gives 128 left and 255 right.
    Mix_SetPanning(
        channel, Uint8(std::lround(255 * std::min(1.f, 1 - p))), Uint8(std::lround(255 * std::min(1.f, 1 + p))));
    // Running number 3 on channel 5 gives 3 * 256 + 5 = 773. The 32 channels fit in the low byte.
    const unsigned id = (nextId_++ << kChannelBits) | unsigned(channel);
    channelIds_[channel] = id;
    return id;
}

int Mixer::channelOf(unsigned id) const {
    const int channel = int(id & ((1u << kChannelBits) - 1));
    auto it = channelIds_.find(channel);
    // An entry stays after its effect ends, so an id resolves until its channel is used again;
    // then the stored id differs and -1 comes back.
    if (it == channelIds_.end() || it->second != id) return -1;
    return channel;
}

void Mixer::stopEffect(unsigned id) {
    if (!open_) return;
    int ch = channelOf(id);
    if (ch >= 0 && Mix_Playing(ch)) Mix_HaltChannel(ch);
}
void Mixer::pauseEffect(unsigned id) {
    if (!open_) return;
    int ch = channelOf(id);
    if (ch >= 0) Mix_Pause(ch);
}
void Mixer::resumeEffect(unsigned id) {
    if (!open_) return;
    int ch = channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
}
void Mixer::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}
void Mixer::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}
void Mixer::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void Mixer::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.f, 1.f);
    if (!open_) return;
    // Gain and master volume multiply: 0.5 and 0.5 give 0.25, a mix volume of 32.
    for (auto& [ch, g] : channelGain_) Mix_Volume(ch, toMixVolume(g * effectsVolume_));
}

void Mixer::preloadEffect(const std::string& path) {
    if (open_) chunk(path);
}

void Mixer::unloadEffect(const std::string& path) {
    if (!open_) return;
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    // A chunk still playing must not be freed under the mixer.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
        Mix_Chunk* playing = Mix_GetChunk(ch);
        if (Mix_Playing(ch) && playing) {
            // The channel may be playing a pitched copy rather than the base chunk, so both are
            // compared.
            bool same = playing == it->second;
            for (auto& [k, c] : pitchedChunks_)
                if (k.first == path && c == playing) same = true;
            if (same) Mix_HaltChannel(ch);
        }
    }
    for (auto p = pitchedChunks_.begin(); p != pitchedChunks_.end();) {
        if (p->first.first == path) {
            Mix_FreeChunk(p->second);
            // erase() returns the next entry, so the loop advances itself only when it keeps one.
            p = pitchedChunks_.erase(p);
        } else {
            ++p;
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

} // namespace plat::desktop
