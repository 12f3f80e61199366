#pragma once
// Libraries loaded at their first call rather than at start-up. libcurl, SDL_mixer, SDL_image
// and SDL_ttf each bring a few dozen libraries of their own (TLS, codecs, font shaping), which
// the dynamic loader would otherwise map and relocate for every process before main(): a
// headless run, a test, `--version`. Nothing links them; the engine defines the functions it
// calls of theirs (LazyCurl.cpp, LazySdlLibraries.cpp), and each definition hands the call on
// to the library's own, found the first time it is needed.
#include <mutex>
#include <string>

namespace engine {

class LazyLibrary {
public:
    explicit LazyLibrary(const char* soname) : _soname(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The library's own definition of `name`, loading the library at the first call; null when
    // the library or the name is missing (logged once for the library). `standIn` is this
    // process's definition of the same name, never returned. Any thread.
    void* symbol(const char* name, const void* standIn = nullptr);
    const char* soname() const { return _soname; }
    // Why the library would not load ("" when it did, or has not been asked for yet).
    const std::string& failure() const { return _failure; }

private:
    const char* _soname;
    std::once_flag _once;
    void* _handle = nullptr;
    std::string _failure;
};

}  // namespace engine

// The library's definition of `function`, looked up once; its type is the declaration's (the
// library's header), which the shim defining `function` shares.
#define ENGINE_LAZY_REAL(library, function)                                           \
    ([]() {                                                                           \
        static const auto resolved = reinterpret_cast<decltype(&::function)>(         \
            (library).symbol(#function, reinterpret_cast<const void*>(&::function))); \
        return resolved;                                                              \
    }())
