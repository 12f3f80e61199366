// The floor for a headless launch to its first still: a bare SDL2 program that decodes a fixed
// list of pictures with SDL_image, draws them once into a 960 x 640 surface through SDL's
// software renderer and saves that frame, then exits. No scene graph, no store, no game.
//
//   bare_sdl_still LIST OUT
// LIST: one picture a line, "CX CY W H DEGREES ALPHA PATH", as for bare_sdl_loop. OUT ending
// in .png is written by SDL_image (libpng at its default level); any other name gets SDL's
// own uncompressed BMP, the cheapest way SDL has to save a frame.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_sdl_still LIST OUT\n");
        return 2;
    }
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "bare_sdl_still: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    std::ifstream list(argv[1]);
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream in(line);
        float cx, cy, w, h;
        double degrees;
        int alpha;
        std::string path;
        if (!(in >> cx >> cy >> w >> h >> degrees >> alpha) || !std::getline(in >> std::ws, path))
            continue;
        SDL_Surface* picture = IMG_Load(path.c_str());
        if (!picture) {
            std::fprintf(stderr, "bare_sdl_still: %s: %s\n", path.c_str(), IMG_GetError());
            return 1;
        }
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, picture);
        SDL_FreeSurface(picture);
        if (!texture) continue;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha));
        SDL_FRect at{cx - w / 2, cy - h / 2, w, h};
        SDL_RenderCopyExF(renderer, texture, nullptr, &at, degrees, nullptr, SDL_FLIP_NONE);
        SDL_DestroyTexture(texture);
    }
    SDL_RenderPresent(renderer);
    const std::string out = argv[2];
    const bool png = out.size() > 4 && out.compare(out.size() - 4, 4, ".png") == 0;
    if ((png ? IMG_SavePNG(frame, out.c_str()) : SDL_SaveBMP(frame, out.c_str())) != 0) {
        std::fprintf(stderr, "bare_sdl_still: %s\n", SDL_GetError());
        return 1;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
    return 0;
}
