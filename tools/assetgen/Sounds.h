#pragma once
// Sound entries of `sounds.manifest.json` and their synthesis into 16-bit mono WAV files.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tools/assetgen/Manifest.h"

namespace assetgen {

// Keys that shape a sound (allowed in "defaults" too).
extern const std::set<std::string> kSoundStyleKeys;

enum class SoundKind { Chime, Click, Loop, Music };

struct SoundSpec {
    std::string path;
    SoundKind kind = SoundKind::Chime;
    std::vector<double> tones;
    double duration = 1;
    double volume = 0.7;
    std::string hash;
    std::string origin;
};

void expandSoundEntry(const json& raw, const json& defaults, std::vector<SoundSpec>& out,
                      const std::string& origin);

// Synthesises the sound and writes it. Returns an error message, empty on success.
std::string writeSound(const SoundSpec& s, const std::filesystem::path& file);

}  // namespace assetgen
