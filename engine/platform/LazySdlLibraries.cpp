// The calls the engine and the game make into SDL_mixer (sound), SDL_image (pictures that are
// not PNG, and the script player's picture checks) and SDL_ttf (text), each handed on to the
// library, which is loaded at the first of them (LazyLibrary.h). When a library is missing
// the call fails as the library's own would, with SDL's error saying why.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include "engine/platform/LazyLibrary.h"

namespace {

// Constructing these only stores the name. Each library loads separately, so drawing text does not
// bring in the sound library.
engine::LazyLibrary mixer("libSDL2_mixer-2.0.so.0");
engine::LazyLibrary image("libSDL2_image-2.0.so.0");
engine::LazyLibrary ttf("libSDL2_ttf-2.0.so.0");

// The reason is appended only when loading failed. If the library loaded but lacks the function,
// failure() is empty and the message ends after "is not available".
void unavailable(const engine::LazyLibrary& library) {
    SDL_SetError("%s is not available%s%s", library.soname(), library.failure().empty() ? "" : ": ",
                 library.failure().c_str());
}

}  // namespace

// Returns what the library's `function` returns for these arguments, or `fallback` (nothing,
// for a function without a result) when the library cannot be had.
#define FORWARD(library, function, fallback, ...)                                  \
    if (auto real = ENGINE_LAZY_REAL(library, function)) return real(__VA_ARGS__); \
    unavailable(library);                                                          \
    return fallback

extern "C" {

// ---- SDL_mixer
int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    // A failed lookup is remembered as well, so later calls fail the same way and set SDL's error
    // again each time.
    FORWARD(mixer, Mix_OpenAudio, -1, frequency, format, channels, chunksize);
}
// 0 is SDL_mixer's answer for audio that is not open. The three outputs are left unwritten then.
int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    FORWARD(mixer, Mix_QuerySpec, 0, frequency, format, channels);
}
int Mix_AllocateChannels(int numchans) { FORWARD(mixer, Mix_AllocateChannels, 0, numchans); }
Mix_Chunk* Mix_LoadWAV(const char* file) { FORWARD(mixer, Mix_LoadWAV, nullptr, file); }
// Written out instead of using FORWARD because a nonzero `freesrc` hands the stream over even when
// loading fails; without the close here it would leak.
Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* src, int freesrc) {
    if (auto real = ENGINE_LAZY_REAL(mixer, Mix_LoadWAV_RW)) return real(src, freesrc);
    if (freesrc && src) SDL_RWclose(src);
    // Set after the close, so that an error raised while closing cannot replace this one.
    unavailable(mixer);
    return nullptr;
}
double Mix_MusicDuration(Mix_Music* music) { FORWARD(mixer, Mix_MusicDuration, -1.0, music); }
// Same ownership rule as Mix_LoadWAV_RW: the stream is closed on failure only when `freesrc` asks
// for it.
Mix_Music* Mix_LoadMUSType_RW(SDL_RWops* src, Mix_MusicType type, int freesrc) {
    if (auto real = ENGINE_LAZY_REAL(mixer, Mix_LoadMUSType_RW)) return real(src, type, freesrc);
    if (freesrc && src) SDL_RWclose(src);
    unavailable(mixer);
    return nullptr;
}
// The empty fallback turns the macro's last statement into a plain `return`, as a void function
// needs.
void Mix_FreeChunk(Mix_Chunk* chunk) { FORWARD(mixer, Mix_FreeChunk, , chunk); }
void Mix_FreeMusic(Mix_Music* music) { FORWARD(mixer, Mix_FreeMusic, , music); }
// Here 0 is the failure value, unlike the calls that report failure with -1.
int Mix_SetPanning(int channel, Uint8 left, Uint8 right) {
    FORWARD(mixer, Mix_SetPanning, 0, channel, left, right);
}
int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    FORWARD(mixer, Mix_PlayChannel, -1, channel, chunk, loops);
}
int Mix_PlayMusic(Mix_Music* music, int loops) { FORWARD(mixer, Mix_PlayMusic, -1, music, loops); }
int Mix_Volume(int channel, int volume) { FORWARD(mixer, Mix_Volume, 0, channel, volume); }
int Mix_VolumeMusic(int volume) { FORWARD(mixer, Mix_VolumeMusic, 0, volume); }
int Mix_HaltChannel(int channel) { FORWARD(mixer, Mix_HaltChannel, 0, channel); }
int Mix_HaltMusic(void) { FORWARD(mixer, Mix_HaltMusic, 0); }
void Mix_Pause(int channel) { FORWARD(mixer, Mix_Pause, , channel); }
void Mix_Resume(int channel) { FORWARD(mixer, Mix_Resume, , channel); }
// Both the fallback and the argument list are empty; the trailing comma is still needed to mark
// the fallback's place.
void Mix_PauseMusic(void) { FORWARD(mixer, Mix_PauseMusic, ); }
void Mix_ResumeMusic(void) { FORWARD(mixer, Mix_ResumeMusic, ); }
int Mix_PausedMusic(void) { FORWARD(mixer, Mix_PausedMusic, 0); }
// Without the library nothing can be playing, so 0 is also the true answer.
int Mix_PlayingMusic(void) { FORWARD(mixer, Mix_PlayingMusic, 0); }
// Closing calls are forwarded like the rest, so one made before any other mixer call loads the
// library.
void Mix_CloseAudio(void) { FORWARD(mixer, Mix_CloseAudio, ); }

// ---- SDL_image
SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc) {
    if (auto real = ENGINE_LAZY_REAL(image, IMG_Load_RW)) return real(src, freesrc);
    if (freesrc && src) SDL_RWclose(src);
    unavailable(image);
    return nullptr;
}
// 0 also means "not a PNG", so only SDL's error tells a missing library apart.
int IMG_isPNG(SDL_RWops* src) { FORWARD(image, IMG_isPNG, 0, src); }
// The result is the set of formats made ready; 0 says none of them.
int IMG_Init(int flags) { FORWARD(image, IMG_Init, 0, flags); }
// There is no `freesrc` in these format loaders, so the stream stays the caller's to close, on
// failure too.
SDL_Surface* IMG_LoadPNG_RW(SDL_RWops* src) { FORWARD(image, IMG_LoadPNG_RW, nullptr, src); }
SDL_Surface* IMG_LoadJPG_RW(SDL_RWops* src) { FORWARD(image, IMG_LoadJPG_RW, nullptr, src); }
SDL_Surface* IMG_LoadBMP_RW(SDL_RWops* src) { FORWARD(image, IMG_LoadBMP_RW, nullptr, src); }
SDL_Surface* IMG_LoadWEBP_RW(SDL_RWops* src) { FORWARD(image, IMG_LoadWEBP_RW, nullptr, src); }

// ---- SDL_ttf
int TTF_Init(void) { FORWARD(ttf, TTF_Init, -1); }
TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    FORWARD(ttf, TTF_OpenFont, nullptr, file, ptsize);
}
int TTF_FontLineSkip(const TTF_Font* font) { FORWARD(ttf, TTF_FontLineSkip, 0, font); }
// On -1 from the fallback `w` and `h` are not written, so callers must check the result before
// using them.
int TTF_SizeUTF8(TTF_Font* font, const char* text, int* w, int* h) {
    FORWARD(ttf, TTF_SizeUTF8, -1, font, text, w, h);
}
// A null surface is the failure result, with the reason in SDL's error.
SDL_Surface* TTF_RenderUTF8_Blended(TTF_Font* font, const char* text, SDL_Color fg) {
    FORWARD(ttf, TTF_RenderUTF8_Blended, nullptr, font, text, fg);
}
void TTF_CloseFont(TTF_Font* font) { FORWARD(ttf, TTF_CloseFont, , font); }
void TTF_Quit(void) { FORWARD(ttf, TTF_Quit, ); }

}  // extern "C"
