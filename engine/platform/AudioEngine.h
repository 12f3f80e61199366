#pragma once
// Background music and sound effects.
//
// The game talks to the static `AudioEngine` facade; the runner installs the backend that fits
// (SDL_mixer in a window, `RecordingAudio` headless and in tests, `NullAudio` by default).
// File names pass through exactly as the game spelled them; it is the backend's job to find
// the file. All calls belong to the main thread.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Recording.h"

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // Volumes are 0..1; values outside are clamped by the facade.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;

    // Returns an id for stopEffect; 0 means "nothing is playing" (no device, no free channel).
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                                float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

    // Music and effects together, for the app going to the background and coming back.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

// Plays nothing; remembers the volumes so that getters answer what was set.
class NullAudio : public AudioBackend {
public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void setBackgroundMusicVolume(float v) override { _musicVolume = v; }
    float getBackgroundMusicVolume() const override { return _musicVolume; }
    bool isBackgroundMusicPlaying() const override { return false; }
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void preloadEffect(const std::string&) override {}
    void setEffectsVolume(float v) override { _effectsVolume = v; }
    float getEffectsVolume() const override { return _effectsVolume; }
    void pauseAll() override {}
    void resumeAll() override {}

private:
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
};

struct AudioEvent {
    enum class Kind {
        Music,  // playBackgroundMusic: file, loop
        StopMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume,  // value
        Effect,       // playEffect: file, loop, id, pitch, pan, value = gain
        StopEffect,   // id
        StopAllEffects,
        Preload,        // file
        EffectsVolume,  // value
        PauseAll,
        ResumeAll,
    };
    double time = 0;
    Kind kind = Kind::Music;
    std::string file;
    bool loop = false;
    unsigned id = 0;
    float value = 0;
    float pitch = 1;
    float pan = 0;
};

const char* audioEventKindName(AudioEvent::Kind kind);

// Records every call with its virtual time and keeps the state a real player would have
// (current music, volumes, which effects are still going), so that tests and scripts can ask
// what the game asked for.
class RecordingAudio : public AudioBackend {
public:
    struct MusicState {
        std::string file;
        bool loop = false;
        bool paused = false;
    };

    // The length of a sound file in seconds, negative when it cannot be known.
    using SoundLength = std::function<double(const std::string& file)>;

    explicit RecordingAudio(TimeSource now = {}) : _now(std::move(now)) {}
    void setTimeSource(TimeSource now) { _now = std::move(now); }
    // Lets a one-shot effect end by itself when its length has passed; without it (or for a
    // length it cannot tell) a one-shot counts as going until it is stopped.
    void setSoundLength(SoundLength length) { _length = std::move(length); }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return _musicVolume; }
    bool isBackgroundMusicPlaying() const override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return _effectsVolume; }
    void pauseAll() override;
    void resumeAll() override;

    const std::vector<AudioEvent>& events() const { return _events; }
    // Starts a new window for the `since` queries and returns its first event index.
    std::size_t mark() { return _window.mark(_events.size()); }
    std::size_t markIndex() const { return _window.current(); }

    // Effects started since the mark (or since the given event index), in order.
    std::vector<AudioEvent> effectsPlayed(std::size_t since = kSinceMark) const;
    // An effect or background music with exactly this file name was started in the window.
    bool wasPlayed(const std::string& file, std::size_t since = kSinceMark) const;
    // The background music now asked for: the last playBackgroundMusic not stopped since;
    // nothing when music was never asked for or was stopped.
    const std::optional<MusicState>& currentMusic() const { return _music; }
    std::optional<std::string> musicNow() const;
    float volume() const { return _musicVolume; }
    // Looped effects started and not stopped yet.
    std::vector<unsigned> loopingEffects() const;
    // An effect with exactly this file name is going now: started, not stopped, not paused, and
    // looped or still within its length (see setSoundLength; a pause adds its length).
    bool isEffectPlaying(const std::string& file) const;
    // The same, or the background music is this file and not paused.
    bool isPlaying(const std::string& file) const;

private:
    struct ActiveEffect {
        std::string file;
        bool loop = false;
        double endsAt = -1;   // virtual time a one-shot ends; negative: not known
        bool paused = false;  // by pauseAll, until resumeAll
        double pausedAt = 0;
    };

    AudioEvent& record(AudioEvent::Kind kind);
    double lengthOf(const std::string& file);

    TimeSource _now;
    SoundLength _length;
    std::map<std::string, double> _lengths;  // asked once per file
    std::vector<AudioEvent> _events;
    MarkWindow _window;
    std::optional<MusicState> _music;
    std::map<unsigned, ActiveEffect> _activeEffects;  // by id
    unsigned _nextId = 1;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
};

// Process-wide audio entry point, forwarding to the installed backend.
class AudioEngine {
public:
    using FileExists = std::function<bool(const std::string& file)>;

    // Takes ownership; a null pointer installs NullAudio.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& backend();
    // Optional asset check: a file it denies is reported once per name (ELOG_WARN) and still
    // handed to the backend, so a recording shows what the game asked for.
    static void setFileExists(FileExists exists);
    // NullAudio, no file check, the "already reported" list forgotten.
    static void reset();

    static void playBackgroundMusic(const std::string& file, bool loop = true);
    static void stopBackgroundMusic();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
    static bool isBackgroundMusicPlaying();
    static unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                               float pan = 0.0f, float gain = 1.0f);
    static void stopEffect(unsigned id);
    static void stopAllEffects();
    static void pauseAll();
    static void resumeAll();
    static void preloadEffect(const std::string& file);
    static void setEffectsVolume(float volume);
    static float getEffectsVolume();

private:
    static void checkFile(const std::string& file);
};

}  // namespace engine
