#pragma once
// The window runner's audio backend, on SDL2_mixer.
//
// Files are found through a resolver (the asset lookup), which returns the full path or "" when
// the file does not exist. The format is detected from the content, not the extension, so the
// WAV data the game ships under ".mp3" names plays as WAV. Without an audio device, or when
// muted, the backend logs once and behaves like NullAudio.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// Seconds of sound in a WAV file (the data the game ships, whatever its extension), read
// without an audio device; negative when the file is missing or not WAV data.
double wavFileSeconds(const std::string& path);

// A sound longer than this is refused, by the game (one log line, the sound stays silent) and
// by the asset check: an effect is decoded whole, some 10 MB a minute at the mixer's rate.
// The deployment may set another limit (Deployment's maxSoundSeconds).
inline constexpr double kDefaultMaxSoundSeconds = 300;
void setMaxSoundSeconds(double seconds);
double maxSoundSeconds();
// The decoded length of the sound at `path` in seconds, from its header without decoding it
// (the mixer must be open); negative with why in `problem` when it does not load as sound,
// and 0 when its format does not tell.
double soundSeconds(const std::string& path, std::string& problem);

class SdlMixerAudio : public AudioBackend {
public:
    using PathResolver = std::function<std::string(const std::string& file)>;

    struct Options {
        bool mute = false;  // never open the device
        int frequency = 44100;
        int mixChannels = 16;  // effects that can sound at once
    };

    SdlMixerAudio(PathResolver resolve, Options options);
    explicit SdlMixerAudio(PathResolver resolve) : SdlMixerAudio(std::move(resolve), Options{}) {}
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // True when a device is open and sound really plays.
    bool active() const { return _active; }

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

private:
    Mix_Chunk* chunk(const std::string& file);
    int channelOf(unsigned id) const;
    void applyChannelVolume(int channel);

    PathResolver _resolve;
    bool _active = false;
    bool _ownsAudioSubsystem = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;

    Mix_Music* _music = nullptr;
    std::string _musicFile;
    // Music files that would not load: reported once, not re-read on every screen.
    std::set<std::string> _badMusic;
    // Loaded effects by the game's file name; a null entry remembers a file that failed, so
    // it is reported once and not re-read on every play.
    std::map<std::string, Mix_Chunk*> _chunks;
    struct Channel {
        unsigned id = 0;
        float gain = 1.0f;
    };
    std::vector<Channel> _channels;
    unsigned _nextId = 1;
};

// Decodes sound files the way SdlMixerAudio loads them, for the asset check: on SDL's dummy
// audio driver when no audio is open yet, so it needs no sound device.
class SoundDecodeCheck {
public:
    SoundDecodeCheck();
    ~SoundDecodeCheck();
    SoundDecodeCheck(const SoundDecodeCheck&) = delete;
    SoundDecodeCheck& operator=(const SoundDecodeCheck&) = delete;

    // "" when the file at `path` is no longer than maxSoundSeconds(), decodes as an effect and
    // loads as music; else why not. `seconds` (when given) gets its decoded length.
    std::string problem(const std::string& path, double* seconds = nullptr) const;

private:
    std::string _unavailable;  // why nothing can be decoded here, "" when all is well
    bool _ownsAudioSubsystem = false;
    bool _ownsMixer = false;
};

}  // namespace engine
