#include "engine/asset/PngWriter.h"

#include <SDL.h>
#include <libdeflate.h>

#include <cstring>
#include <new>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

constexpr int kCompressionLevel = 1;  // libdeflate's fastest

void putU32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

// Writes a chunk's length, type and CRC around `n` bytes of data already in place at
// `start` + 8 (so the big IDAT is compressed straight into the output).
void sealChunk(std::vector<uint8_t>& out, size_t start, const char* type, size_t n) {
    putU32(&out[start], static_cast<uint32_t>(n));
    std::memcpy(&out[start + 4], type, 4);
    putU32(&out[start + 8 + n], static_cast<uint32_t>(libdeflate_crc32(0, &out[start + 4], 4 + n)));
}

// One compressor and one row buffer for each thread that encodes (a capture's own thread,
// the writer's), kept between pictures: a still's rows are 1.8 MB, too big to allocate and
// fault in every time.
struct Encoder {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(kCompressionLevel);
    std::vector<uint8_t> rows;
    Encoder() = default;
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder() { libdeflate_free_compressor(compressor); }
};

// The rows as PNG compresses them, into `rows` (sized for them): each a filter byte (0, none)
// and then R, G, B, the fourth byte of every pixel dropped.
void packRows(SDL_Surface* rgba, uint8_t* rows) {
    const size_t w = static_cast<size_t>(rgba->w), stride = 1 + 3 * w;
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        const uint8_t* from = pixels + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
        uint8_t* to = rows + static_cast<size_t>(y) * stride;
        *to++ = 0;
        for (size_t x = 0; x < w; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
}

}  // namespace

bool encodePng(SDL_Surface* surface, std::vector<uint8_t>& out) {
    out.clear();
    if (!surface || surface->format->BytesPerPixel != 4 || surface->w <= 0 || surface->h <= 0) {
        ELOG_ERROR("png: can only encode 32-bit pictures");
        return false;
    }
    // Bytes in memory are R, G, B, then the unused alpha byte for RGBA32 (ABGR8888 on little
    // endian); other 32-bit layouts are converted first.
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) {
            ELOG_ERROR("png: cannot convert the picture: %s", SDL_GetError());
            return false;
        }
    }
    thread_local Encoder encoder;
    bool ok = encoder.compressor != nullptr;
    if (!ok) ELOG_ERROR("png: no compressor");
    const size_t rowBytes = (1 + 3 * static_cast<size_t>(rgba->w)) * static_cast<size_t>(rgba->h);
    const size_t bound = ok ? libdeflate_zlib_compress_bound(encoder.compressor, rowBytes) : 0;
    const size_t idat = 8 + 12 + 13;  // after the signature and IHDR
    if (ok) {
        try {
            encoder.rows.resize(rowBytes);
            out.resize(idat + 12 + bound + 12);
        } catch (const std::bad_alloc&) {
            ELOG_ERROR("png: no memory to encode a %dx%d picture", rgba->w, rgba->h);
            ok = false;
        }
    }
    if (ok) {
        SDL_LockSurface(rgba);
        packRows(rgba, encoder.rows.data());
        SDL_UnlockSurface(rgba);
        static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::memcpy(out.data(), kSignature, 8);
        uint8_t* header = &out[8 + 8];
        putU32(header, static_cast<uint32_t>(rgba->w));
        putU32(header + 4, static_cast<uint32_t>(rgba->h));
        header[8] = 8;   // bits a channel
        header[9] = 2;   // RGB
        header[10] = 0;  // deflate
        header[11] = 0;  // per-row filters
        header[12] = 0;  // not interlaced
        sealChunk(out, 8, "IHDR", 13);
        const size_t packed = libdeflate_zlib_compress(encoder.compressor, encoder.rows.data(),
                                                       rowBytes, &out[idat + 8], bound);
        ok = packed > 0 && packed <= 0x7FFFFFFF;  // a chunk's length has 31 bits
        if (ok) {
            sealChunk(out, idat, "IDAT", packed);
            const size_t end = idat + 12 + packed;
            sealChunk(out, end, "IEND", 0);
            out.resize(end + 12);
        } else {
            ELOG_ERROR("png: compression failed");
        }
    }
    if (rgba != surface) SDL_FreeSurface(rgba);
    if (!ok) out.clear();
    return ok;
}

bool writeSurfacePng(SDL_Surface* surface, const std::string& fullPath) {
    std::vector<uint8_t> bytes;
    if (!surface) {
        ELOG_ERROR("png: no picture to write to %s", fullPath.c_str());
        return false;
    }
    if (!encodePng(surface, bytes)) {
        ELOG_ERROR("png: cannot encode %s", fullPath.c_str());
        return false;
    }
    return FileUtils::getInstance().writeDataToFile(bytes, fullPath);
}

PngWriter& PngWriter::instance() {
    static PngWriter writer;
    return writer;
}

PngWriter::~PngWriter() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

void PngWriter::write(SDL_Surface* surface, std::string fullPath, Written written,
                      Release release) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads cannot start the writer's thread: it writes here.
    bool ok = writeSurfacePng(surface, fullPath);
    if (release)
        release(surface);
    else
        SDL_FreeSurface(surface);
    if (written) written(ok);
#else
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back({surface, std::move(fullPath), std::move(written), std::move(release)});
        if (!_thread.joinable()) _thread = std::thread([this] { run(); });
    }
    _wake.notify_one();
#endif
}

void PngWriter::waitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && _busy == 0; });
}

size_t PngWriter::pending() const {
    std::lock_guard lock(_mutex);
    return _jobs.size() + _busy;
}

void PngWriter::run() {
    std::unique_lock lock(_mutex);
    while (true) {
        // Stopping still writes what was handed over: a screenshot asked for is not lost.
        _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
        if (_jobs.empty()) return;
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        ++_busy;
        lock.unlock();
        bool ok = writeSurfacePng(job.surface, job.path);
        if (job.release)
            job.release(job.surface);
        else
            SDL_FreeSurface(job.surface);
        if (job.written) job.written(ok);
        job = {};
        lock.lock();
        --_busy;
        if (_jobs.empty() && _busy == 0) _idle.notify_all();
    }
}

}  // namespace engine
