#include "engine/scene/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spng.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/base/Log.h"

namespace engine {

Texture::~Texture() {
    if (rendererHandle && releaseHandle) releaseHandle(rendererHandle);
    if (_surface) SDL_FreeSurface(_surface);
}

size_t Texture::getByteSize() const {
    return _surface ? static_cast<size_t>(_surface->pitch) * static_cast<size_t>(_surface->h) : 0;
}

namespace {

// The largest picture accepted, so a damaged or hostile file cannot ask for gigabytes.
constexpr uint32_t kMaxSide = 8192;

// PNGs through libspng, anything else (the promotion feed's JPEGs) through SDL_image. Every
// chunk's CRC-32 is checked, which already covers every compressed byte; the zlib stream's
// own Adler-32 over the inflated pixels is not, as it was a fifth of the decoding time. So a
// picture decodes in about half the time SDL_image's libpng path takes.
SDL_Surface* decodePng(const std::vector<uint8_t>& bytes, std::string& problem) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
    if (!ctx) {
        problem = "out of memory";
        return nullptr;
    }
    SDL_Surface* out = nullptr;
    spng_ihdr ihdr{};
    size_t size = 0;
    int rc = spng_set_image_limits(ctx, kMaxSide, kMaxSide);
    if (rc == 0) rc = spng_set_png_buffer(ctx, bytes.data(), bytes.size());
    if (rc == 0) rc = spng_get_ihdr(ctx, &ihdr);
    if (rc == 0) rc = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
    if (rc == 0) {
        out = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(ihdr.width),
                                             static_cast<int>(ihdr.height), 32,
                                             SDL_PIXELFORMAT_RGBA32);
        if (!out || static_cast<size_t>(out->pitch) * static_cast<size_t>(out->h) != size) {
            problem = out ? "unexpected row layout" : SDL_GetError();
            SDL_FreeSurface(out);
            out = nullptr;
        } else {
            rc = spng_decode_image(ctx, out->pixels, size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        }
    }
    if (rc != 0) {
        problem = spng_strerror(rc);
        SDL_FreeSurface(out);
        out = nullptr;
    }
    spng_ctx_free(ctx);
    return out;
}

}  // namespace

SDL_Surface* TextureCache::decodeFile(const std::string& path, std::string& problem) {
    static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(path);
    if (bytes.size() >= sizeof kPngSignature &&
        std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin()))
        return decodePng(bytes, problem);
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        problem = "file too large";
        return nullptr;
    }
    SDL_Surface* loaded =
        IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded) {
        problem = IMG_GetError();
        return nullptr;
    }
    // Most pictures decode straight to RGBA; only the others pay for a conversion.
    if (loaded->format->format == SDL_PIXELFORMAT_RGBA32) return loaded;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) problem = SDL_GetError();
    return rgba;
}

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = _index.find(name); it != _index.end()) {
        _entries.splice(_entries.begin(), _entries, it->second);
        return it->second->texture;
    }
    if (_missing.count(name)) return nullptr;
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        ELOG_WARN("picture not found: %s%s", name.c_str(),
                  FileUtils::getInstance().whyNotFound(name).c_str());
        _missing.insert(name);
        return nullptr;
    }
    // Stamped before decoding: a file replaced meanwhile then counts as changed.
    FileUtils::Stamp stamp = FileUtils::stampOf(path);
    std::string problem;
    SDL_Surface* rgba = decodeFile(path, problem);
    if (!rgba) {
        ELOG_WARN("picture unreadable: %s (%s)", path.c_str(), problem.c_str());
        _missing.insert(name);
        return nullptr;
    }
    return insert(name, rgba, std::move(path), stamp);
}

Texture* TextureCache::addSurface(const std::string& name, SDL_Surface* surface) {
    if (!surface) return nullptr;
    return insert(name, surface, {}, {});
}

Texture* TextureCache::insert(const std::string& name, SDL_Surface* surface, std::string path,
                              FileUtils::Stamp stamp) {
    auto* t = new Texture();
    t->_name = name;
    t->_surface = surface;
    t->_size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    if (auto it = _index.find(name); it != _index.end()) drop(it->second);
    _entries.push_front({t, std::move(path), stamp});
    _index[name] = _entries.begin();
    _held += t->getByteSize();
    _missing.erase(name);
    // The picture just asked for stays, whatever it weighs.
    evictOverBudget(true);
    return t;
}

TextureCache::Entries::iterator TextureCache::drop(Entries::iterator it) {
    Texture* t = it->texture;
    _held -= t->getByteSize();
    _index.erase(t->getName());
    t->release();
    return _entries.erase(it);
}

void TextureCache::evictOverBudget(bool keepNewest) {
    auto it = _entries.end();
    while (_held > _budget && it != _entries.begin()) {
        --it;
        if (keepNewest && it == _entries.begin()) break;
        bool unused = it->texture->getReferenceCount() == 1;
        if (unused && !it->path.empty()) it = drop(it);
    }
}

void TextureCache::setBudget(size_t bytes) {
    _budget = bytes;
    evictOverBudget(false);
}

void TextureCache::trimToBudget() {
    _missing.clear();
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (!it->path.empty() && FileUtils::stampOf(it->path) != it->stamp)
            it = drop(it);
        else
            ++it;
    }
    evictOverBudget(false);
}

std::vector<std::string> TextureCache::getFilePaths() const {
    std::vector<std::string> paths;
    for (const Entry& e : _entries)
        if (!e.path.empty()) paths.push_back(e.path);
    return paths;
}

void TextureCache::removeAll() {
    for (Entry& e : _entries) e.texture->release();
    _entries.clear();
    _index.clear();
    _missing.clear();
    _held = 0;
}

}  // namespace engine
