// Libraries loaded at their first call: none is in the process before it (each test runs in a
// process of its own), the first call loads it and works; a library that is missing fails the
// calls and says why, once.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/platform/LazyLibrary.h"
#include "engine/scene/Texture.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

bool loaded(const char* soname) {
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

struct FirstCall {
    const char* soname;
    std::function<bool()> call;  // whether the library answered as it should
};

TEST(LazyLibraries, EachIsLoadedByItsFirstCallAndNotBefore) {
    const FirstCall cases[] = {
        {"libcurl.so.4",
         [] {
             CURL* easy = curl_easy_init();
             curl_easy_cleanup(easy);
             return easy != nullptr;
         }},
        {"libSDL2_image-2.0.so.0",
         [] {
             // Not a PNG: SDL_image decodes it.
             TempDir dir;
             SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32);
             SDL_SaveBMP(bmp, dir.file("p.bmp").c_str());
             SDL_FreeSurface(bmp);
             std::string problem;
             SDL_Surface* decoded = TextureCache::decodeFile(dir.file("p.bmp"), problem);
             bool ok = decoded && decoded->w == 3 && decoded->h == 2;
             SDL_FreeSurface(decoded);
             return ok;
         }},
        {"libSDL2_ttf-2.0.so.0",
         [] {
             bool ok = TTF_Init() == 0;
             if (ok) TTF_Quit();
             return ok;
         }},
        {"libSDL2_mixer-2.0.so.0",
         [] {
             int frequency = -1, channels = -1;
             Uint16 format = 0;
             return Mix_QuerySpec(&frequency, &format, &channels) == 0;  // no device open
         }},
    };
    for (const FirstCall& c : cases) {
        SCOPED_TRACE(c.soname);
        EXPECT_FALSE(loaded(c.soname));
        EXPECT_TRUE(c.call());
        EXPECT_TRUE(loaded(c.soname));
    }
}

TEST(LazyLibraries, AMissingLibraryFailsItsCallsAndSaysWhyOnce) {
    LogCapture log;
    LazyLibrary missing("libthisgame-nowhere.so.0");
    EXPECT_EQ(missing.symbol("anything"), nullptr);
    EXPECT_EQ(missing.symbol("anything"), nullptr);
    EXPECT_NE(missing.failure().find("libthisgame-nowhere.so.0"), std::string::npos);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("cannot load libthisgame-nowhere.so.0"), std::string::npos);
}

}  // namespace
