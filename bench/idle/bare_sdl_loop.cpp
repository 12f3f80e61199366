// The floor for the window's idle cost: a bare SDL program that opens a 960 x 640 window and
// draws a fixed list of pictures 30 times a second, waiting for events in between the way the
// window runner does, and nothing else (no scene graph, no actions, no game).
//
//   bare_sdl_loop LIST
// LIST: one picture a line, "CX CY W H DEGREES ALPHA PATH": its centre and size in window
// pixels (origin top left), its clockwise turn, its opacity (0..255) and its PNG file. Prints
// "ready: SDL's NAME renderer" on stdout after the first frame; ends on SIGTERM, SIGINT or the
// window's close.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Picture {
    SDL_FRect rect;
    double degrees;
    int alpha;
    SDL_Texture* texture;
};

double nowSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_sdl_loop LIST\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_sdl_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bare SDL loop", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 960, 640, SDL_WINDOW_SHOWN);
    // Made as the window runner makes its renderer: accelerated when there is one.
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare_sdl_loop: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    // The runner filters scaled pictures on a GPU and samples the nearest pixel in software.
    const bool software = info.flags & SDL_RENDERER_SOFTWARE;

    std::vector<Picture> pictures;
    std::ifstream list(argv[1]);
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream in(line);
        float cx, cy, w, h;
        Picture p{};
        std::string path;
        if (!(in >> cx >> cy >> w >> h >> p.degrees >> p.alpha) ||
            !std::getline(in >> std::ws, path))
            continue;
        SDL_Surface* s = IMG_Load(path.c_str());
        if (!s) {
            std::fprintf(stderr, "bare_sdl_loop: %s: %s\n", path.c_str(), IMG_GetError());
            continue;
        }
        p.texture = SDL_CreateTextureFromSurface(renderer, s);
        SDL_FreeSurface(s);
        if (!p.texture) continue;
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(p.texture, static_cast<Uint8>(p.alpha));
        SDL_SetTextureScaleMode(p.texture, software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        p.rect = {cx - w / 2, cy - h / 2, w, h};
        pictures.push_back(p);
    }

    const double interval = 1.0 / 30;
    double next = nowSeconds();
    bool quit = false, first = true;
    while (!quit) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Picture& p : pictures)
            SDL_RenderCopyExF(renderer, p.texture, nullptr, &p.rect, p.degrees, nullptr,
                              SDL_FLIP_NONE);
        SDL_RenderPresent(renderer);
        if (first) {
            std::printf("ready: SDL's %s renderer\n", info.name);
            std::fflush(stdout);
            first = false;
        }
        next += interval;
        double wait = next - nowSeconds();
        if (wait < -interval) next = nowSeconds();  // fell behind: do not race to catch up
        if (wait > 0.001) SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000));
    }
    for (const Picture& p : pictures) SDL_DestroyTexture(p.texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
