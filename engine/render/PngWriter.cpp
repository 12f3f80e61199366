/*
 * Encodes 32-bit surfaces as RGB PNG data in memory and writes them to files, either at once or on
 * a background thread. Queued jobs go through one worker, started by the first write, which takes
 * them in order, encodes and saves each, gives the surface back and then reports the result. The
 * mutex guards the queue, the stop flag and the busy count; encoding, file writing and callbacks
 * run outside it, so callers are not held up by a slow picture.
 */
#include "engine/render/PngWriter.h"

#include <SDL.h>
#include <png.h>
#include <zlib.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}
void flushNothing(png_structp) {}

// libpng reports errors by longjmp; this carries the message out for the log line.
void onError(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message ? message : "unknown";
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

// The libpng calls on their own, holding no C++ object of their own, for libpng's longjmp.
bool encodeRows(png_structp png, png_infop info, SDL_Surface* rgba, std::vector<uint8_t>* out) {
    // An error in any libpng call below lands here a second time with a nonzero value, by way of
    // onError.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    // Only a first guess at the compressed size, 76800 bytes for 960 x 640; the vector grows past
    // it when needed.
    out->reserve(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) / 8);
    png_set_write_fn(png, out, appendBytes, flushNothing);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba->w), static_cast<png_uint_32>(rgba->h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // This must follow png_write_info, which puts the color type the filler setting depends on
    // into the png struct.
    png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the fourth byte of each pixel
    for (int y = 0; y < rgba->h; ++y)
        png_write_row(png, static_cast<png_bytep>(rgba->pixels) + y * rgba->pitch);
    png_write_end(png, info);
    return true;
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
    std::string error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info) {
        SDL_LockSurface(rgba);
        // encodeRows returns normally even after a libpng error, so the unlock and the cleanup
        // below run either way.
        ok = encodeRows(png, info, rgba, &out);
        SDL_UnlockSurface(rgba);
        if (!ok) ELOG_ERROR("png: encoding failed: %s", error.c_str());
    }
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (rgba != surface) SDL_FreeSurface(rgba);
    // A failure midway leaves part of a file in the buffer; callers get an empty one instead.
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
        // Set under the lock, so the worker cannot miss the stop between testing its condition and
        // going to sleep.
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

// Hands the surface to the worker, so the caller must not touch it afterwards. Both callbacks run
// on the worker thread, and neither may call waitIdle, which would wait for the very job it is
// called from.
void PngWriter::write(SDL_Surface* surface, std::string fullPath, Written written,
                      Release release) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back({surface, std::move(fullPath), std::move(written), std::move(release)});
        if (!_thread.joinable()) _thread = std::thread([this] { run(); });
    }
    _wake.notify_one();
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
        // Counted under the same lock as the removal, so waitIdle and pending never miss a job
        // between queue and disk.
        ++_busy;
        lock.unlock();
        // The surface is given back whether or not this succeeds, and before written is called, so
        // written must not use it.
        bool ok = writeSurfacePng(job.surface, job.path);
        if (job.release)
            job.release(job.surface);
        else
            SDL_FreeSurface(job.surface);
        if (job.written) job.written(ok);
        // Destroys whatever the callbacks captured before the job stops counting as busy, and
        // without holding the lock.
        job = {};
        lock.lock();
        --_busy;
        if (_jobs.empty() && _busy == 0) _idle.notify_all();
    }
}

}  // namespace engine
