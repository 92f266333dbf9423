/*
 * Holds the process-wide audio object and implements the version that logs calls instead of making
 * sound. Callers reach the object through getInstance, which reads the same slot that setInstance
 * fills. Playback and volume calls on RecordingAudio append a Call to calls_, and the music and
 * volume ones also update the fields the getters report. Log and state are separate: clear empties
 * the log and leaves the state alone.
 */
#include "platform/Audio.h"

namespace plat {

namespace {
std::unique_ptr<Audio>& slot() {
    // The pointer lives on the heap and is not deleted at exit, so static destructors can still
    // call getInstance.
    static std::unique_ptr<Audio>* s = new std::unique_ptr<Audio>(std::make_unique<RecordingAudio>());
    return *s;
}
} // namespace

void RecordingAudio::record(const char* op) {
    Call c;
    c.op = op;
    calls_.push_back(c);
}

Audio& Audio::getInstance() { return *slot(); }

Audio& Audio::setInstance(std::unique_ptr<Audio> audio) {
    // Assigning destroys the previous object, so a reference taken earlier from getInstance must
    // not be used afterwards.
    slot() = audio ? std::move(audio) : std::make_unique<RecordingAudio>();
    return *slot();
}

void RecordingAudio::playBackgroundMusic(const std::string& path, bool loop) {
    Call c;
    c.op = "playBackgroundMusic";
    c.path = path;
    c.loop = loop;
    calls_.push_back(c);
    music_ = path;
    musicPlaying_ = true;
}

void RecordingAudio::stopBackgroundMusic(bool release) {
    Call c;
    c.op = "stopBackgroundMusic";
    // The release flag is logged in the loop field: loop true on this op means release was
    // requested.
    c.loop = release;
    calls_.push_back(c);
    musicPlaying_ = false;
    if (release) music_.clear();
}

void RecordingAudio::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    musicPlaying_ = false;
}

void RecordingAudio::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    // A stop without release keeps music_, so a later resume reports playing again; after a stop
    // with release the path is empty and only the log changes.
    if (!music_.empty()) musicPlaying_ = true;
}

void RecordingAudio::setBackgroundMusicVolume(float volume) {
    Call c;
    c.op = "setBackgroundMusicVolume";
    c.volume = volume;
    calls_.push_back(c);
    musicVolume_ = volume;
}

void RecordingAudio::preloadEffect(const std::string& path) {
    Call c;
    c.op = "preloadEffect";
    c.path = path;
    calls_.push_back(c);
}

void RecordingAudio::unloadEffect(const std::string& path) {
    Call c;
    c.op = "unloadEffect";
    c.path = path;
    calls_.push_back(c);
}

unsigned RecordingAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    Call c;
    c.op = "playEffect";
    c.path = path;
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    // Ids start at 1 and rise by one per play, so two plays return 1 and 2; clear does not restart
    // the count.
    c.id = nextId_++;
    calls_.push_back(c);
    return c.id;
}

void RecordingAudio::stopEffect(unsigned id) {
    Call c;
    c.op = "stopEffect";
    c.id = id;
    calls_.push_back(c);
}

void RecordingAudio::stopAllEffects() { record("stopAllEffects"); }
void RecordingAudio::pauseAllEffects() { record("pauseAllEffects"); }
void RecordingAudio::resumeAllEffects() { record("resumeAllEffects"); }

void RecordingAudio::setEffectsVolume(float volume) {
    Call c;
    c.op = "setEffectsVolume";
    c.volume = volume;
    calls_.push_back(c);
    effectsVolume_ = volume;
}

std::vector<RecordingAudio::Call> RecordingAudio::callsOf(const std::string& op) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.op == op) out.push_back(c);
    return out;
}

std::vector<std::string> RecordingAudio::effectsPlayed() const {
    std::vector<std::string> out;
    for (const auto& c : calls_)
        if (c.op == "playEffect") out.push_back(c.path);
    return out;
}

} // namespace plat
