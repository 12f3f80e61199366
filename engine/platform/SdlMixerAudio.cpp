/*
 * Plays music and effects through SDL_mixer, and separately measures WAV files and checks that
 * sounds decode. The constructor sets _active only once the device is open, and the playback
 * methods do nothing without it, though volumes are still remembered. Effects are loaded once into
 * _chunks and played on mixer channels; _channels, indexed by channel number, records which effect
 * id holds each one. Music keeps a single loaded file, replaced when another name is asked for.
 */
#include "engine/platform/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/Log.h"

namespace engine {

double wavFileSeconds(const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes)) return -1;
    // Only the byte count and the format are needed from here on, so the samples can go.
    SDL_FreeWAV(data);
    const double bytesPerSecond =
        double(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    // For 16-bit stereo at 44100 Hz the rate is 176400 bytes a second, so 352800 bytes last 2
    // seconds.
    return bytesPerSecond > 0 ? bytes / bytesPerSecond : -1;
}

SdlMixerAudio::SdlMixerAudio(PathResolver resolve, Options options) : _resolve(std::move(resolve)) {
    if (options.mute) {
        ELOG_INFO("audio: muted, no sound device opened");
        return;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            ELOG_WARN("audio: no audio subsystem (%s); playing silently", SDL_GetError());
            return;
        }
        _ownsAudioSubsystem = true;
    }
    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        ELOG_WARN("audio: cannot open an audio device (%s); playing silently", Mix_GetError());
        // The destructor returns early when inactive, so a subsystem started here has to be shut
        // down here.
        if (_ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _ownsAudioSubsystem = false;
        return;
    }
    int channels = Mix_AllocateChannels(options.mixChannels > 0 ? options.mixChannels : 16);
    // Sized by what the mixer really allocated, so a channel number can serve directly as an
    // index.
    _channels.resize(static_cast<std::size_t>(channels));
    _active = true;
}

SdlMixerAudio::~SdlMixerAudio() {
    if (!_active) return;
    // Playback stops first, then music and chunks are freed, and the device closes last, since the
    // loaded sounds belong to the open mixer.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    for (auto& [name, c] : _chunks)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    if (_ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    if (!_active) return;
    Mix_HaltMusic();
    // Asking for the loaded file again restarts it without reading it from disk.
    if (!_music || _musicFile != file) {
        if (_music) Mix_FreeMusic(_music);
        // Cleared before the early returns below, so neither a later call nor the destructor
        // touches the freed music.
        _music = nullptr;
        _musicFile.clear();
        std::string path = _resolve ? _resolve(file) : file;
        // A file that does not exist is already reported by the AudioEngine facade.
        if (path.empty() || _badMusic.count(file)) return;
        // MUS_NONE: detect the format from the content, whatever the extension says.
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        // The final 1 hands the stream to the mixer, which closes it whether or not the load
        // succeeds.
        _music = rw ? Mix_LoadMUSType_RW(rw, MUS_NONE, 1) : nullptr;
        if (!_music) {
            ELOG_WARN("audio: cannot load music '%s' (%s)", path.c_str(), Mix_GetError());
            _badMusic.insert(file);
            return;
        }
        _musicFile = file;
    }
    // Adding 0.5 rounds to the nearest step: with a maximum of 128, volume 0.7 gives 89.6 and
    // becomes 90, where plain truncation would give 89.
    Mix_VolumeMusic(static_cast<int>(_musicVolume * MIX_MAX_VOLUME + 0.5f));
    if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0)
        ELOG_WARN("audio: cannot play music '%s' (%s)", file.c_str(), Mix_GetError());
}

void SdlMixerAudio::stopBackgroundMusic() {
    if (_active) Mix_HaltMusic();
}

void SdlMixerAudio::pauseBackgroundMusic() {
    if (_active) Mix_PauseMusic();
}

void SdlMixerAudio::resumeBackgroundMusic() {
    if (_active) Mix_ResumeMusic();
}

void SdlMixerAudio::setBackgroundMusicVolume(float volume) {
    _musicVolume = volume;
    if (_active) Mix_VolumeMusic(static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f));
}

bool SdlMixerAudio::isBackgroundMusicPlaying() const {
    // The mixer still counts paused music as playing, hence the second test.
    return _active && Mix_PlayingMusic() && !Mix_PausedMusic();
}

Mix_Chunk* SdlMixerAudio::chunk(const std::string& file) {
    auto it = _chunks.find(file);
    if (it != _chunks.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string path = _resolve ? _resolve(file) : file;
    if (!path.empty()) {
        // Mix_LoadWAV detects WAV, OGG, FLAC... from the data, so ".mp3"-named WAVs load.
        c = Mix_LoadWAV(path.c_str());
        if (!c) ELOG_WARN("audio: cannot load sound '%s' (%s)", path.c_str(), Mix_GetError());
    }
    // A file the resolver cannot find is stored as null too, so it is not looked up again. The map
    // owns the chunks until the destructor, and channels may play them meanwhile.
    _chunks.emplace(file, c);
    return c;
}

int SdlMixerAudio::channelOf(unsigned id) const {
    // Id 0 marks a slot with no effect; searching for it would return the first such channel.
    if (id == 0) return -1;
    for (std::size_t ch = 0; ch < _channels.size(); ++ch)
        if (_channels[ch].id == id) return static_cast<int>(ch);
    return -1;
}

void SdlMixerAudio::applyChannelVolume(int channel) {
    // The effect's own gain and the overall volume multiply: 0.5 and 0.5 give 0.25, which is 32 of
    // 128.
    float v = _channels[static_cast<std::size_t>(channel)].gain * _effectsVolume;
    Mix_Volume(channel, static_cast<int>(v * MIX_MAX_VOLUME + 0.5f));
}

unsigned SdlMixerAudio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                   float gain) {
    // Pitch is accepted for the interface's sake and ignored: SDL_mixer has no resampling
    // effect, and the game only ever asks for 1.0.
    if (!_active) return 0;
    Mix_Chunk* c = chunk(file);
    if (!c) return 0;
    // Here the number counts extra repeats, so 0 plays once, unlike the 1 passed for music.
    // Channel -1 picks a free one.
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || static_cast<std::size_t>(ch) >= _channels.size()) {
        ELOG_DEBUG("audio: no free channel for '%s'", file.c_str());
        return 0;
    }
    unsigned id = _nextId++;
    // Ids skip 0 when the counter wraps, because 0 is what callers get when nothing was played.
    if (_nextId == 0) _nextId = 1;
    // Overwriting the slot retires the id of the effect that last used this channel, so stopping
    // that old id leaves the new sound alone.
    _channels[static_cast<std::size_t>(ch)] = Channel{id, gain};
    applyChannelVolume(ch);
    // Always set, so a channel reused after a panned effect starts centred again.
    Uint8 left = static_cast<Uint8>(255.0f * (pan > 0 ? 1.0f - pan : 1.0f));
    // Panning only turns down the far side: pan 0.5 gives left 127 and right 255, and pan -1 gives
    // left 255 and right 0.
    Uint8 right = static_cast<Uint8>(255.0f * (pan < 0 ? 1.0f + pan : 1.0f));
    Mix_SetPanning(ch, left, right);
    return id;
}

void SdlMixerAudio::stopEffect(unsigned id) {
    if (!_active) return;
    int ch = channelOf(id);
    // A channel that finished may already carry a newer effect; its owner id tells.
    if (ch >= 0) {
        Mix_HaltChannel(ch);
        _channels[static_cast<std::size_t>(ch)].id = 0;
    }
}

void SdlMixerAudio::stopAllEffects() {
    if (!_active) return;
    Mix_HaltChannel(-1);
    for (auto& c : _channels) c.id = 0;
}

void SdlMixerAudio::preloadEffect(const std::string& file) {
    if (_active) chunk(file);
}

void SdlMixerAudio::setEffectsVolume(float volume) {
    _effectsVolume = volume;
    if (!_active) return;
    // Each slot keeps its own gain, so effects already sounding follow the new volume without
    // losing their relative loudness.
    for (std::size_t ch = 0; ch < _channels.size(); ++ch) applyChannelVolume(static_cast<int>(ch));
}

void SdlMixerAudio::pauseAll() {
    if (!_active) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlMixerAudio::resumeAll() {
    if (!_active) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

SoundDecodeCheck::SoundDecodeCheck() {
    if (Mix_QuerySpec(nullptr, nullptr, nullptr)) return;  // a backend has audio open: use it
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        // Override priority makes the dummy driver win over a driver named in the environment. The
        // hint matters only while the subsystem starts, so it is reset straight after.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // back to what the environment says
        if (rc != 0) {
            _unavailable = std::string("no audio subsystem: ") + SDL_GetError();
            return;
        }
        _ownsAudioSubsystem = true;
    }
    // Effects are converted to the open format as they load, so decoding needs one.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        // A subsystem started above stays marked as owned, so the destructor still closes it after
        // this failure.
        _unavailable = std::string("cannot open the mixer: ") + Mix_GetError();
        return;
    }
    _ownsMixer = true;
}

SoundDecodeCheck::~SoundDecodeCheck() {
    // Closes only what the constructor opened, the mixer before the subsystem it runs on.
    if (_ownsMixer) Mix_CloseAudio();
    if (_ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SoundDecodeCheck::problem(const std::string& path) const {
    if (!_unavailable.empty()) return "sounds cannot be decoded here (" + _unavailable + ")";
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return std::string("does not decode: ") + Mix_GetError();
    Mix_FreeChunk(chunk);
    // Effects and music go through separate loaders, so a file that passes the first test can
    // still fail this one.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Music* music = rw ? Mix_LoadMUSType_RW(rw, MUS_NONE, 1) : nullptr;
    if (!music) return std::string("does not load as music: ") + Mix_GetError();
    Mix_FreeMusic(music);
    return {};
}

}  // namespace engine
