/*
 * Passes the game's sound calls to one installed backend, after checking file names and forcing
 * numbers into range. It also holds a backend that plays nothing: it logs each call as an event
 * and models what would be sounding. No timer runs in that model; an effect's end time is worked
 * out when it starts and compared with the clock whenever someone asks. Values are cleaned only in
 * the facade, so calls made straight to the recording backend are stored as given.
 */
#include "engine/platform/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

// There is no default case, so a compiler that checks enum coverage can point out a new kind. "?"
// answers a value that matches no case.
const char* audioEventKindName(AudioEvent::Kind kind) {
    switch (kind) {
        case AudioEvent::Kind::Music:
            return "music";
        case AudioEvent::Kind::StopMusic:
            return "stopMusic";
        case AudioEvent::Kind::PauseMusic:
            return "pauseMusic";
        case AudioEvent::Kind::ResumeMusic:
            return "resumeMusic";
        case AudioEvent::Kind::MusicVolume:
            return "musicVolume";
        case AudioEvent::Kind::Effect:
            return "effect";
        case AudioEvent::Kind::StopEffect:
            return "stopEffect";
        case AudioEvent::Kind::StopAllEffects:
            return "stopAll";
        case AudioEvent::Kind::Preload:
            return "preload";
        case AudioEvent::Kind::EffectsVolume:
            return "effectsVolume";
        case AudioEvent::Kind::PauseAll:
            return "pauseAll";
        case AudioEvent::Kind::ResumeAll:
            return "resumeAll";
    }
    return "?";
}

// ---- RecordingAudio ---------------------------------------------------------------------------

AudioEvent& RecordingAudio::record(AudioEvent::Kind kind) {
    AudioEvent& e = _events.emplace_back();
    e.time = timeNow(_now);
    e.kind = kind;
    return e;
}

// Replaces whatever was current and clears any pause, even when the file is the same.
void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    AudioEvent& e = record(AudioEvent::Kind::Music);
    e.file = file;
    e.loop = loop;
    _music = MusicState{file, loop, false};
}

// The event is logged even when no music is set; the same holds for pausing and resuming.
void RecordingAudio::stopBackgroundMusic() {
    record(AudioEvent::Kind::StopMusic);
    _music.reset();
}

void RecordingAudio::pauseBackgroundMusic() {
    record(AudioEvent::Kind::PauseMusic);
    if (_music) _music->paused = true;
}

void RecordingAudio::resumeBackgroundMusic() {
    record(AudioEvent::Kind::ResumeMusic);
    if (_music) _music->paused = false;
}

void RecordingAudio::setBackgroundMusicVolume(float volume) {
    record(AudioEvent::Kind::MusicVolume).value = volume;
    _musicVolume = volume;
}

bool RecordingAudio::isBackgroundMusicPlaying() const { return _music && !_music->paused; }

unsigned RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                    float gain) {
    AudioEvent& e = record(AudioEvent::Kind::Effect);
    e.file = file;
    e.loop = loop;
    // Ids count upwards and are not reused after a stop, so an old id cannot stop a newer effect.
    e.id = _nextId++;
    e.pitch = pitch;
    e.pan = pan;
    e.value = gain;
    // Stopped one-shots leave the map with their stop; finished ones when the next starts.
    std::erase_if(_activeEffects, [t = e.time](const auto& entry) {
        const ActiveEffect& a = entry.second;
        return !a.loop && !a.paused && a.endsAt >= 0 && t >= a.endsAt;
    });
    // An end of -1 means "until stopped" and covers loops and files of unknown length. A one-shot
    // of 2.5 seconds started at 10 gets 12.5.
    double length = loop ? -1 : lengthOf(file);
    _activeEffects[e.id] = {file, loop, length < 0 ? -1 : e.time + length};
    return e.id;
}

// The answer is cached per file name, a negative one included, so _length runs once for each name.
double RecordingAudio::lengthOf(const std::string& file) {
    if (!_length) return -1;
    auto it = _lengths.find(file);
    if (it == _lengths.end()) it = _lengths.emplace(file, _length(file)).first;
    return it->second;
}

// An unknown or already finished id is still logged, and the erase then does nothing.
void RecordingAudio::stopEffect(unsigned id) {
    record(AudioEvent::Kind::StopEffect).id = id;
    _activeEffects.erase(id);
}

void RecordingAudio::stopAllEffects() {
    record(AudioEvent::Kind::StopAllEffects);
    _activeEffects.clear();
}

void RecordingAudio::preloadEffect(const std::string& file) {
    record(AudioEvent::Kind::Preload).file = file;
}

void RecordingAudio::setEffectsVolume(float volume) {
    record(AudioEvent::Kind::EffectsVolume).value = volume;
    _effectsVolume = volume;
}

void RecordingAudio::pauseAll() {
    // The event's own time serves for every effect, so all are held from the same moment.
    const double t = record(AudioEvent::Kind::PauseAll).time;
    if (_music) _music->paused = true;
    for (auto& [id, effect] : _activeEffects) {
        // One that had already finished stays finished.
        if (effect.paused || (effect.endsAt >= 0 && t >= effect.endsAt)) continue;
        // Effects already held were skipped above, so a second pauseAll() keeps the first pausedAt
        // and the whole hold is added on resuming.
        effect.paused = true;
        effect.pausedAt = t;
    }
}

// Shifts each held one-shot by the length of its pause. One due to end at 12.5, paused at 11 and
// resumed at 15, now ends at 12.5 + 4 = 16.5, which leaves it the same 1.5 seconds to play.
void RecordingAudio::resumeAll() {
    const double t = record(AudioEvent::Kind::ResumeAll).time;
    // Music has a single pause flag, so this also lifts a pause made by pauseBackgroundMusic().
    if (_music) _music->paused = false;
    for (auto& [id, effect] : _activeEffects) {
        if (!effect.paused) continue;
        effect.paused = false;
        // A one-shot ends as late as it was held.
        if (effect.endsAt >= 0) effect.endsAt += t - effect.pausedAt;
    }
}

// Lists effect starts only, not music or preloads, and includes effects that have since stopped.
std::vector<AudioEvent> RecordingAudio::effectsPlayed(std::size_t since) const {
    std::vector<AudioEvent> out;
    for (std::size_t i = _window.start(since, _events.size()); i < _events.size(); ++i)
        if (_events[i].kind == AudioEvent::Kind::Effect) out.push_back(_events[i]);
    return out;
}

// Asks whether the file was started, not whether it still sounds. A preload alone does not count.
bool RecordingAudio::wasPlayed(const std::string& file, std::size_t since) const {
    for (std::size_t i = _window.start(since, _events.size()); i < _events.size(); ++i) {
        const AudioEvent& e = _events[i];
        if ((e.kind == AudioEvent::Kind::Effect || e.kind == AudioEvent::Kind::Music) &&
            e.file == file)
            return true;
    }
    return false;
}

// Paused music is still named; only a stop, or never having started, gives nullopt.
std::optional<std::string> RecordingAudio::musicNow() const {
    if (!_music) return std::nullopt;
    return _music->file;
}

// Loops held by pauseAll() are included.
std::vector<unsigned> RecordingAudio::loopingEffects() const {
    std::vector<unsigned> out;
    for (const auto& [id, effect] : _activeEffects)
        if (effect.loop) out.push_back(id);
    return out;
}

// An effect counts as ended at exactly endsAt, matching the clean-up in playEffect(). One of
// unknown length counts as playing until it is stopped or paused.
bool RecordingAudio::isEffectPlaying(const std::string& file) const {
    const double now = timeNow(_now);
    for (const auto& [id, effect] : _activeEffects)
        if (effect.file == file && !effect.paused && (effect.endsAt < 0 || now < effect.endsAt))
            return true;
    return false;
}

bool RecordingAudio::isPlaying(const std::string& file) const {
    return isEffectPlaying(file) || (_music && !_music->paused && _music->file == file);
}

// ---- AudioEngine facade -----------------------------------------------------------------------

namespace {

// The backend is never null: setBackend() and reset() put a NullAudio in its place, and backend()
// relies on that when it dereferences. An empty `exists` turns the file check off.
struct AudioState {
    std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudio>();
    AudioEngine::FileExists exists;
    std::set<std::string> reportedMissing;
};

AudioState& state() {
    static AudioState s;
    return s;
}

// Volumes and gains live in 0..1; a NaN would reach SDL as garbage, so it becomes silence.
float unit(float v, const char* what) {
    // Tested before the clamp, which would let a NaN through because its comparisons are all
    // false. Otherwise 1.7 becomes 1 and -0.2 becomes 0.
    if (std::isnan(v)) {
        ELOG_WARN("audio: %s is not a number, using 0", what);
        return 0.0f;
    }
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// The old backend is destroyed here. Effect ids come from the backend that played them, so drop
// the ones you hold when switching.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    state().backend = backend ? std::move(backend) : std::make_unique<NullAudio>();
}

AudioBackend& AudioEngine::backend() { return *state().backend; }

void AudioEngine::setFileExists(FileExists exists) { state().exists = std::move(exists); }

// Goes further than setBackend(nullptr): it also removes the file check and forgets which names
// were reported, so a missing file is warned about again.
void AudioEngine::reset() {
    AudioState& s = state();
    s.backend = std::make_unique<NullAudio>();
    s.exists = nullptr;
    s.reportedMissing.clear();
}

// Only warns; the caller passes the file to the backend either way. The set's insert succeeds once
// per name, so a missing sound played repeatedly logs one line.
void AudioEngine::checkFile(const std::string& file) {
    AudioState& s = state();
    if (!s.exists || s.exists(file)) return;
    if (s.reportedMissing.insert(file).second)
        ELOG_WARN("audio: sound file not found: '%s'%s", file.c_str(),
                  FileUtils::getInstance().whyNotFound(file).c_str());
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    checkFile(file);
    backend().playBackgroundMusic(file, loop);
}

void AudioEngine::stopBackgroundMusic() { backend().stopBackgroundMusic(); }
void AudioEngine::pauseBackgroundMusic() { backend().pauseBackgroundMusic(); }
void AudioEngine::resumeBackgroundMusic() { backend().resumeBackgroundMusic(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    backend().setBackgroundMusicVolume(unit(volume, "music volume"));
}

float AudioEngine::getBackgroundMusicVolume() { return backend().getBackgroundMusicVolume(); }
bool AudioEngine::isBackgroundMusicPlaying() { return backend().isBackgroundMusicPlaying(); }

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    checkFile(file);
    // The negated test catches NaN as well as zero and negative pitch. All of these, and infinity,
    // fall back to normal pitch 1.
    if (!(pitch > 0.0f) || std::isinf(pitch)) pitch = 1.0f;
    // NaN becomes the centre, and -3 becomes -1.
    pan = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    return backend().playEffect(file, loop, pitch, pan, unit(gain, "effect gain"));
}

void AudioEngine::stopEffect(unsigned id) { backend().stopEffect(id); }
void AudioEngine::stopAllEffects() { backend().stopAllEffects(); }
void AudioEngine::pauseAll() { backend().pauseAll(); }
void AudioEngine::resumeAll() { backend().resumeAll(); }

// Shares the one warning per name, so a file found missing here is not reported again when it is
// played.
void AudioEngine::preloadEffect(const std::string& file) {
    checkFile(file);
    backend().preloadEffect(file);
}

void AudioEngine::setEffectsVolume(float volume) {
    backend().setEffectsVolume(unit(volume, "effects volume"));
}

float AudioEngine::getEffectsVolume() { return backend().getEffectsVolume(); }

}  // namespace engine
