// The particle file parser, and a few steps of the emitter it configures.
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/scene/ParticleSystem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine;
    static const bool quiet = (fuzz::silenceLogs(), true);
    (void)quiet;
    ParticleConfig config;
    // The input has no terminating NUL, so its length is passed along; NUL bytes inside it stay
    // part of the text.
    const std::string xml(reinterpret_cast<const char*>(data), size);
    if (ParticleSystem::parseConfig(xml, "fuzz.plist", config)) {
        ParticleSystem* system = ParticleSystem::createWithConfig(config);
        // Four steps of 0.25 s simulate one second, which bounds the cost of an input.
        for (int step = 0; step < 4; ++step) system->update(0.25f);
        for (int i = 0; i < system->getParticleCount(); ++i)
            (void)system->getParticleWorldPosition(system->getParticles()[i]);
    }
    // Runs for rejected input too, so autoreleased objects don't pile up over the many inputs of
    // one process.
    AutoreleasePool::instance().drain();
    return 0;
}
