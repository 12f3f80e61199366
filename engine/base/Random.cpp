#include "engine/base/Random.h"

#include <array>

namespace engine {

namespace {

constexpr int kLong = 31;  // the longer lag: the state holds the last 31 values
constexpr int kShort = 3;  // the shorter lag
constexpr int kDropped = 310;

struct Sequence {
    std::array<uint32_t, kLong> state{};
    int front = kShort;  // the value made next: itself plus the one `kShort` places behind
    int rear = 0;

    explicit Sequence(uint32_t seed) { reseed(seed); }

    void reseed(uint32_t seed) {
        if (seed == 0) seed = 1;
        // 16807 * r mod (2^31 - 1), by Schrage's method so nothing overflows.
        int32_t r = static_cast<int32_t>(seed);
        state[0] = seed;
        for (int i = 1; i < kLong; ++i) {
            const int32_t hi = r / 127773, lo = r % 127773;
            r = 16807 * lo - 2836 * hi;
            if (r < 0) r += 2147483647;
            state[i] = static_cast<uint32_t>(r);
        }
        front = kShort;
        rear = 0;
        for (int i = 0; i < kDropped; ++i) step();
    }

    // Each new value is the sum (mod 2^32) of the values 31 and 28 places back, written over
    // the older of the two.
    uint32_t step() {
        state[front] += state[rear];
        const uint32_t value = state[front];
        front = (front + 1) % kLong;
        rear = (rear + 1) % kLong;
        return value;
    }
};

Sequence& sequence() {
    static Sequence s(1);
    return s;
}

}  // namespace

void seedRandom(uint32_t seed) { sequence().reseed(seed); }

int random() { return static_cast<int>(sequence().step() >> 1); }

int randomBelow(int n) { return n > 0 ? random() % n : 0; }

}  // namespace engine
