#include "engine/platform/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Closes the mixer's sound device. In a browser SDL's close disconnects its audio node but
// leaves the node's handler, which holds the device's address: a buffer request the browser has
// already queued then runs once the next device is open (the handler's own check passes again)
// and writes into the freed one. The handler goes first, so such a request finds nothing.
void closeAudioDevice() {
#if defined(__EMSCRIPTEN__)
    EM_ASM({
        var sdl = Module['SDL2'];
        if (sdl && sdl.audio && sdl.audio.scriptProcessorNode)
            sdl.audio.scriptProcessorNode['onaudioprocess'] = null;
    });
#endif
    Mix_CloseAudio();
}

double g_maxSoundSeconds = kDefaultMaxSoundSeconds;

// The file at `path` for SDL to read, opened through the file check, so a FIFO or a device is
// refused before anything waits on it; null with why in `problem`.
SDL_RWops* openSound(const std::string& path, std::string& problem) {
    int fd = FileUtils::openChecked(path, FileUtils::kMaxFileBytes, problem);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        problem = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) {
        problem = SDL_GetError();
        std::fclose(file);
    }
    return rw;
}

// Why a sound of `seconds` may not be used, "" when it may.
std::string tooLong(double seconds) {
    if (seconds <= g_maxSoundSeconds) return {};
    char text[160];
    std::snprintf(text, sizeof text, "lasts %.1f s decoded, more than the %g s allowed", seconds,
                  g_maxSoundSeconds);
    return text;
}

}  // namespace

void setMaxSoundSeconds(double seconds) { g_maxSoundSeconds = seconds; }
double maxSoundSeconds() { return g_maxSoundSeconds; }

namespace {

// The length of PCM WAV data from its "fmt " and "data" chunks: -1 (why in `problem`) for a
// header no decoder could take, which SDL_mixer must not be handed (a WAV without channels
// makes its length a division by zero), and -2 when `rw` holds no plain PCM WAV.
double pcmWavSeconds(SDL_RWops* rw, std::string& problem) {
    auto u16 = [](const Uint8* b) { return Uint32(b[0]) | Uint32(b[1]) << 8; };
    auto u32 = [&](const Uint8* b) { return u16(b) | u16(b + 2) << 16; };
    Uint8 head[12];
    if (SDL_RWread(rw, head, 1, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return -2;
    const Sint64 end = SDL_RWsize(rw);
    Uint32 format = 0, channels = 0, rate = 0, blockAlign = 0;
    bool haveFormat = false;
    Uint8 chunk[8];
    while (SDL_RWread(rw, chunk, 1, 8) == 8) {
        const Uint32 size = u32(chunk + 4);
        const Sint64 at = SDL_RWtell(rw);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            Uint8 f[16];
            if (SDL_RWread(rw, f, 1, 16) != 16) break;
            format = u16(f);
            channels = u16(f + 2);
            rate = u32(f + 4);
            blockAlign = u16(f + 12);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
            // 1 PCM, 3 float, 0xFFFE the extensible header around either.
            if (format != 1 && format != 3 && format != 0xFFFE) return -2;
            if (channels == 0 || rate == 0 || blockAlign == 0) {
                problem = "does not decode: a WAV header without channels, rate or frame size";
                return -1;
            }
            // A size past the end (a file cut short, or streamed) counts what is there.
            const double bytes = std::min<double>(size, double(end - at));
            return bytes / (double(rate) * blockAlign);
        }
        if (SDL_RWseek(rw, at + size + (size & 1), RW_SEEK_SET) < 0) break;
    }
    return -2;
}

}  // namespace

double soundSeconds(const std::string& path, std::string& problem) {
    SDL_RWops* rw = openSound(path, problem);
    if (!rw) return -1;
    double wav = pcmWavSeconds(rw, problem);
    if (wav != -2) {
        SDL_RWclose(rw);
        return wav;
    }
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    // Music streams: loading it reads the header, not the samples.
    Mix_Music* music = Mix_LoadMUSType_RW(rw, MUS_NONE, 1);
    if (!music) {
        problem = std::string("does not decode: ") + Mix_GetError();
        return -1;
    }
    double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    return seconds > 0 ? seconds : 0;
}

double wavFileSeconds(const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    std::string problem;
    SDL_RWops* rw = openSound(path, problem);
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &bytes)) return -1;
    SDL_FreeWAV(data);
    const double bytesPerSecond =
        double(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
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
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (_music) Mix_FreeMusic(_music);
    for (auto& [name, c] : _chunks)
        if (c) Mix_FreeChunk(c);
    closeAudioDevice();
    if (_ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    if (!_active) return;
    Mix_HaltMusic();
    if (!_music || _musicFile != file) {
        if (_music) Mix_FreeMusic(_music);
        _music = nullptr;
        _musicFile.clear();
        std::string path = _resolve ? _resolve(file) : file;
        // A file that does not exist is already reported by the AudioEngine facade.
        if (path.empty() || _badMusic.count(file)) return;
        // MUS_NONE: detect the format from the content, whatever the extension says.
        std::string problem;
        double seconds = soundSeconds(path, problem);
        if (seconds >= 0) problem = tooLong(seconds);
        SDL_RWops* rw = problem.empty() ? openSound(path, problem) : nullptr;
        _music = rw ? Mix_LoadMUSType_RW(rw, MUS_NONE, 1) : nullptr;
        if (!_music && problem.empty()) problem = Mix_GetError();
        if (!problem.empty()) {
            ELOG_WARN("audio: cannot load music '%s' (%s)", path.c_str(), problem.c_str());
            if (_music) Mix_FreeMusic(_music);
            _music = nullptr;
            _badMusic.insert(file);
            return;
        }
        _musicFile = file;
    }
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
        // The length first: an effect is decoded whole, and a long one would take it all.
        std::string problem;
        double seconds = soundSeconds(path, problem);
        if (seconds >= 0) problem = tooLong(seconds);
        SDL_RWops* rw = problem.empty() ? openSound(path, problem) : nullptr;
        // Mix_LoadWAV_RW detects WAV, OGG, FLAC... from the data, so ".mp3"-named WAVs load.
        if (rw && !(c = Mix_LoadWAV_RW(rw, 1))) problem = Mix_GetError();
        if (!c) ELOG_WARN("audio: cannot load sound '%s' (%s)", path.c_str(), problem.c_str());
    }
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
        // SDL would otherwise turn SIGTERM and SIGINT into quit events nobody reads here,
        // and the check would run on past them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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
        _unavailable = std::string("cannot open the mixer: ") + Mix_GetError();
        return;
    }
    _ownsMixer = true;
}

SoundDecodeCheck::~SoundDecodeCheck() {
    if (_ownsMixer) closeAudioDevice();
    if (_ownsAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SoundDecodeCheck::problem(const std::string& path, double* seconds) const {
    if (!_unavailable.empty()) return "sounds cannot be decoded here (" + _unavailable + ")";
    std::string why;
    // Loading as music is what reads the length: it comes first, so a long sound is refused
    // before it is decoded.
    double length = soundSeconds(path, why);
    if (length < 0) return why;
    if (seconds) *seconds = length;
    if (std::string over = tooLong(length); !over.empty()) return over;
    SDL_RWops* rw = openSound(path, why);
    if (!rw) return why;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) return std::string("does not decode: ") + Mix_GetError();
    Mix_FreeChunk(chunk);
    return {};
}

}  // namespace engine
