#pragma once
// An owned picture: a decoded or drawn surface that frees itself, for code that keeps pictures
// without drawing them (the headless runner's golden checks), so it needs no SDL of its own.
struct SDL_Surface;

namespace engine {

class Picture {
public:
    Picture() = default;
    // Takes ownership of `surface` (null: none).
    explicit Picture(SDL_Surface* surface) : _surface(surface) {}
    ~Picture() { reset(); }
    Picture(Picture&& other) noexcept : _surface(other._surface) { other._surface = nullptr; }
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // A copy of `surface`'s pixels; none when `surface` is null or there is no memory.
    static Picture copyOf(SDL_Surface* surface);

    SDL_Surface* get() const { return _surface; }
    explicit operator bool() const { return _surface != nullptr; }
    // In pixels; 0 without a picture.
    int width() const;
    int height() const;
    // Frees the picture held and takes `surface` instead.
    void reset(SDL_Surface* surface = nullptr);

private:
    SDL_Surface* _surface = nullptr;
};

}  // namespace engine
