#pragma once
// A particle emitter configured from an XML property list (".plist": a <dict> of <key> with
// <real>/<integer>/<string>/<true/>/<false/> values). The simulation is stepped each frame by
// update(); particles live in a fixed-capacity array sized once from maxParticles, so a
// running system never allocates. rand() drives the variances, so a seeded run repeats.
//
// A missing, malformed or wrong-shaped file logs the file and the problem and leaves an empty,
// inactive system: the node still exists so the game can place, stop and restart it.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

// Everything a particle file can say. Defaults describe an empty, silent emitter.
struct ParticleConfig {
    enum class Emitter { Gravity = 0, Radius = 1 };

    int maxParticles = 0;
    float duration = -1;  // seconds; -1 emits forever
    float lifespan = 0, lifespanVariance = 0;
    float angle = 0, angleVariance = 0;  // degrees, counter-clockwise from +x
    float startSize = 0, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;  // -1: keep the start size
    float startSpin = 0, startSpinVariance = 0, finishSpin = 0, finishSpinVariance = 0;
    float startColor[4] = {1, 1, 1, 1}, startColorVariance[4] = {0, 0, 0, 0};
    float finishColor[4] = {1, 1, 1, 0}, finishColorVariance[4] = {0, 0, 0, 0};
    Vec2 sourcePositionVariance;
    Emitter emitter = Emitter::Gravity;
    // Gravity emitter
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    // Radius emitter
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    // Additive blending (blendFuncDestination == GL_ONE); the renderer reads it.
    bool additive = false;
    int positionType = 0;     // 0 free, 1 relative, 2 grouped (ParticleSystem::PositionType)
    std::string textureFile;  // as written in the file; may be empty
};

class ParticleSystem : public Node {
public:
    // Free: particles stay where they were born in the world (a trail when the emitter moves).
    // Relative: they follow the emitter's parent. Grouped: they move with the emitter.
    enum class PositionType { Free, Relative, Grouped };

    // Read-only state of one live particle for the renderer.
    struct Particle {
        Vec2 pos;     // offset from the birth origin, see getParticleWorldPosition
        Vec2 origin;  // where the emitter was (world for Free, parent space for Relative)
        Vec2 dir;     // gravity emitter: velocity per second
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius emitter
        float color[4] = {1, 1, 1, 1};
        float deltaColor[4] = {0, 0, 0, 0};
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };

    // Never null: a bad file gives an empty, inactive system after a log line.
    static ParticleSystem* create(const std::string& plistFile);
    // An emitter from a config made in code.
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    static ParticleSystem* create() { return createWithConfig(ParticleConfig{}); }
    using Node::init;
    bool init(const std::string& plistFile);
    bool init(const ParticleConfig& config);
    const char* typeName() const override { return "particle"; }

    // Parses a particle file into config. Returns false (after logging the file and the
    // problem, also put in `problem` when given) when the file is missing, not XML, or not a
    // usable particle dictionary. Good files are parsed once and kept (by resolved path) until
    // they change.
    static bool loadConfig(const std::string& plistFile, ParticleConfig& config,
                           std::string* problem = nullptr);
    static void clearConfigCache();
    static std::vector<std::string> cachedConfigPaths();
    // Same for text already in memory; `name` is used in the log lines.
    static bool parseConfig(const std::string& xml, const std::string& name, ParticleConfig& config,
                            std::string* problem = nullptr);

    // Restarts emission from the start (clears live particles).
    void resetSystem();
    // Stops emitting; live particles fade out over their remaining life.
    void stopSystem();
    // True while emission is on (also for a system whose config gives it nothing to emit).
    bool isActive() const { return _active; }
    // True when the system gives birth to particles now: on, with room and a rate to emit at.
    bool isEmitting() const { return _active && _emissionRate > 0 && !_particles.empty(); }
    // True when the file loaded (a bad file leaves a system that never emits).
    bool isValid() const { return _valid; }
    int getParticleCount() const { return _count; }
    int getTotalParticles() const { return static_cast<int>(_particles.size()); }
    const Particle* getParticles() const { return _particles.data(); }
    // The particle's position in world (design) space, following the position type.
    Vec2 getParticleWorldPosition(const Particle& p) const;

    void setAutoRemoveOnFinish(bool remove) { _autoRemove = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }
    float getDuration() const { return _config.duration; }
    void setDuration(float seconds) { _config.duration = seconds; }
    PositionType getPositionType() const { return _positionType; }
    void setPositionType(PositionType t) { _positionType = t; }
    float getEmissionRate() const { return _emissionRate; }
    void setEmissionRate(float perSecond) { _emissionRate = perSecond; }
    const ParticleConfig& getConfig() const { return _config; }
    const std::string& getFileName() const { return _file; }
    // The particle picture, or null (the renderer then draws soft dots).
    Texture* getTexture() const { return _texture; }

    void onEnter() override;
    void update(float dt) override;

    // Upper bound on maxParticles; larger counts in a file are clamped with a log line.
    static constexpr int kMaxParticles = 10000;

protected:
    ~ParticleSystem() override;

private:
    void applyConfig();
    void emitOne();

    ParticleConfig _config;
    std::string _file;
    std::vector<Particle> _particles;  // capacity fixed at load
    int _count = 0;
    float _emissionRate = 0;
    float _emitCounter = 0;
    float _elapsed = 0;
    bool _active = false;
    bool _valid = false;
    bool _autoRemove = false;
    PositionType _positionType = PositionType::Free;
    Texture* _texture = nullptr;
};

}  // namespace engine
