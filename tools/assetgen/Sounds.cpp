/*
 * Checks sound entries from the manifest, expands them into specs and synthesises each spec into a
 * WAV file. Expansion settles the kind, tones, duration and volume and hashes them together with
 * the synthesis version. Writing then fills a buffer of doubles according to the kind, scales it
 * to 16-bit samples and puts a WAV header in front. Synthesis relies on the checks made during
 * expansion, such as at least one tone above 0.
 */
#include "tools/assetgen/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "tools/assetgen/Files.h"

namespace assetgen {

const std::set<std::string> kSoundStyleKeys = {"tone", "duration", "kind", "volume", "comment"};

namespace {

// Bump when synthesis changes, so existing sounds are made again.
constexpr const char* kSynthVersion = "2";
// Tones are limited to 11000 Hz on input, just under half this rate, the highest frequency it can
// represent.
constexpr int kSampleRate = 22050;
constexpr double kMaxSoundSeconds = 4.0;

const std::map<std::string, SoundKind> kSoundKinds = {{"chime", SoundKind::Chime},
                                                      {"click", SoundKind::Click},
                                                      {"loop", SoundKind::Loop},
                                                      {"music", SoundKind::Music}};
// Built from kSoundStyleKeys, which therefore has to stay defined above it in this file.
const std::set<std::string> kSoundKeys = [] {
    std::set<std::string> keys = kSoundStyleKeys;
    keys.insert({"path", "pattern", "from", "to"});
    return keys;
}();

double defaultDuration(SoundKind k) {
    switch (k) {
        case SoundKind::Click:
            return 0.08;
        case SoundKind::Chime:
            return 1.0;
        case SoundKind::Loop:
            return 2.0;
        case SoundKind::Music:
            return 4.0;
    }
    return 1.0;
}

// Adds up the partials without regard to level, since the whole buffer is scaled at the end. Needs
// at least one tone above 0: Music divides by the number of tones and bases its drone on the
// lowest.
std::vector<int16_t> synthesise(const SoundSpec& s) {
    const size_t n = static_cast<size_t>(std::lround(s.duration * kSampleRate));
    std::vector<double> buf(n, 0.0);
    // Taken back from the rounded sample count, so that cycles fitted to `dur` end exactly where
    // the buffer does.
    const double dur = static_cast<double>(n) / kSampleRate;
    const double twoPi = 2 * 3.14159265358979323846;
    // Adds one note to the buffer: a linear rise over `attack` seconds times an exponential decay
    // with time constant `tau`. Notes may overlap, and any part past the end is dropped.
    auto addNote = [&](double f, double start, double length, double tau, double attack) {
        const size_t i0 = static_cast<size_t>(start * kSampleRate);
        const size_t i1 = std::min(n, static_cast<size_t>((start + length) * kSampleRate));
        for (size_t i = i0; i < i1; ++i) {
            const double t = static_cast<double>(i - i0) / kSampleRate;
            const double env = std::min(1.0, t / attack) * std::exp(-t / tau);
            const double ph = twoPi * f * t;
            // The third partial is slightly off a whole multiple, so it drifts against the others.
            buf[i] += env * (std::sin(ph) + 0.3 * std::sin(2 * ph) + 0.1 * std::sin(3.01 * ph));
        }
    };
    switch (s.kind) {
        case SoundKind::Chime: {
            // A bright arpeggio; every note rings on to the end of the sound.
            const double step = std::min(0.11, dur / (static_cast<double>(s.tones.size()) + 1));
            // Notes start 0.11 s apart, or closer if the sound is short: four tones in 0.2 s start
            // every 0.04 s, and the last still has 0.08 s to ring. A rest adds nothing but keeps
            // its step.
            for (size_t k = 0; k < s.tones.size(); ++k) {
                const double start = static_cast<double>(k) * step;
                if (s.tones[k] > 0)
                    addNote(s.tones[k], start, dur - start, std::max(0.06, (dur - start) * 0.3),
                            0.004);
            }
            break;
        }
        case SoundKind::Click: {
            // A fixed seed makes the noise, and so the file, the same on every run.
            uint32_t seed = 0x9e3779b9u;
            for (size_t i = 0; i < n; ++i) {
                const double t = static_cast<double>(i) / kSampleRate;
                seed = seed * 1664525u + 1013904223u;
                // The top 24 bits of the state, scaled to the range from -1 up to just below 1.
                const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
                // The noise dies away five times faster than the tones, leaving a sharp tick at
                // the front.
                buf[i] += 0.4 * noise * std::exp(-t / 0.003);
                for (double f : s.tones)
                    if (f > 0) buf[i] += std::sin(twoPi * f * t) * std::exp(-t / 0.015);
            }
            break;
        }
        case SoundKind::Loop: {
            // Every partial has a whole number of cycles in the sound, so it loops without a seam.
            auto whole = [dur](double f) { return std::max(1.0, std::round(f * dur)) / dur; };
            // `whole` moves a frequency to the nearest one that fits: in 2 s, 440.3 Hz makes 880.6
            // cycles, rounded to 881, giving 440.5 Hz. The tremolo needs the same treatment or its
            // level would jump at the seam.
            const double tremolo = whole(3.0);
            for (size_t i = 0; i < n; ++i) {
                const double t = static_cast<double>(i) / kSampleRate;
                double v = 0;
                for (size_t k = 0; k < s.tones.size(); ++k) {
                    if (s.tones[k] <= 0) continue;
                    const double f = whole(s.tones[k]);
                    // Each tone starts k radians further on, so they don't all begin in step; a
                    // constant phase shift doesn't disturb the loop.
                    v += std::sin(twoPi * f * t + static_cast<double>(k)) +
                         0.25 * std::sin(twoPi * 2 * f * t);
                }
                buf[i] = v * (0.75 + 0.25 * std::sin(twoPi * tremolo * t));
            }
            break;
        }
        case SoundKind::Music: {
            // The tones are a melody of equal notes (0 is a rest) over a soft drone; each note
            // fades out inside its slot, so the end meets the start cleanly.
            const double slot = dur / static_cast<double>(s.tones.size());
            // A slot's end is computed just like the next slot's start, so neighbouring notes
            // neither overlap nor leave a gap.
            for (size_t k = 0; k < s.tones.size(); ++k) {
                if (s.tones[k] <= 0) continue;
                const size_t i0 = static_cast<size_t>(static_cast<double>(k) * slot * kSampleRate);
                const size_t i1 = std::min(
                    n, static_cast<size_t>(static_cast<double>(k + 1) * slot * kSampleRate));
                for (size_t i = i0; i < i1; ++i) {
                    const double t = static_cast<double>(i - i0) / kSampleRate;
                    const double left = static_cast<double>(i1 - i) / kSampleRate;
                    // Rises over 15 ms and falls over the last 50 ms of the slot; in between, the
                    // level sinks from 1 towards 0.6, reaching about 0.65 at the slot's end.
                    const double env = std::min({1.0, t / 0.015, left / 0.05}) *
                                       (0.6 + 0.4 * std::exp(-t / (slot * 0.5)));
                    const double ph = twoPi * s.tones[k] * t;
                    buf[i] += env * (std::sin(ph) + 0.2 * std::sin(2 * ph));
                }
            }
            // The drone sits an octave below the lowest tone, rests aside, rounded to whole cycles
            // so that it loops: 165.3 Hz in 4 s gives 82.65 Hz, 330.6 cycles, rounded to 331, or
            // 82.75 Hz.
            double low = 1e9;
            for (double f : s.tones)
                if (f > 0) low = std::min(low, f);
            const double drone = std::max(1.0, std::round(low / 2 * dur)) / dur;
            for (size_t i = 0; i < n; ++i)
                buf[i] += 0.25 * std::sin(twoPi * drone * static_cast<double>(i) / kSampleRate);
            break;
        }
    }
    // Short fades at both ends, except for loops, which must join seamlessly.
    if (s.kind != SoundKind::Loop && s.kind != SoundKind::Music) {
        // The ramp runs back from the last sample, which becomes 0, over 330 samples or a quarter
        // of a shorter sound.
        const size_t fade = std::min(n / 4, static_cast<size_t>(0.015 * kSampleRate));
        for (size_t i = 0; i < fade; ++i) buf[n - 1 - i] *= static_cast<double>(i) / fade;
    }
    // Scaling by the peak makes loudness independent of how many tones were added: at volume 0.7
    // the loudest sample lands near 20643, 63% of full scale. A silent buffer gets gain 0 instead
    // of a division by zero.
    double peak = 0;
    for (double v : buf) peak = std::max(peak, std::fabs(v));
    const double gain = peak > 0 ? s.volume * 0.9 * 32767 / peak : 0;
    std::vector<int16_t> samples(n);
    for (size_t i = 0; i < n; ++i)
        samples[i] =
            static_cast<int16_t>(std::lround(std::clamp(buf[i] * gain, -32767.0, 32767.0)));
    return samples;
}

// Builds the file byte by byte, low byte first as WAV requires, so the result doesn't depend on
// the machine's byte order.
std::string wavBytes(const std::vector<int16_t>& samples) {
    std::string data;
    auto u32 = [&data](uint32_t v) {
        for (int i = 0; i < 4; ++i) data += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&data](uint16_t v) {
        data += static_cast<char>(v & 0xff);
        data += static_cast<char>(v >> 8);
    };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    data += "RIFF";
    // Counts everything after this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
    // then the samples.
    u32(36 + bytes);
    data += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    // Bytes per second, then bytes per sample frame and bits per sample; all three must change
    // along with the sample width or channel count.
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    data += "data";
    u32(bytes);
    for (int16_t v : samples) u16(static_cast<uint16_t>(v));
    return data;
}

}  // namespace

// Appends one spec for a single "path", or one per index for a "pattern". The code after each
// `fail` call relies on it not returning.
void expandSoundEntry(const json& raw, const json& defaults, std::vector<SoundSpec>& out,
                      const std::string& origin) {
    const json e = mergeEntry(raw, defaults, kSoundKeys);
    const bool isSeries = e.contains("pattern");

    SoundSpec base;
    base.origin = origin;
    const std::string kindName = requireString(e, "kind");
    auto kind = kSoundKinds.find(kindName);
    if (kind == kSoundKinds.end()) fail("\"kind\" must be chime, click, loop or music");
    base.kind = kind->second;
    const json& tone = require(e, "tone");
    if (tone.is_number()) {
        base.tones.push_back(tone.get<double>());
    } else if (tone.is_array() && !tone.empty()) {
        for (const auto& t : tone) {
            if (!t.is_number()) fail("\"tone\" must be a frequency or a list of frequencies (Hz)");
            base.tones.push_back(t.get<double>());
        }
    } else {
        fail("\"tone\" must be a frequency or a list of frequencies (Hz)");
    }
    // Rests are allowed among the tones, but a sound made only of rests is refused.
    bool audible = false;
    for (double f : base.tones) {
        if (f < 0 || f > 11000) fail("\"tone\" frequencies must be from 0 (a rest) to 11000 Hz");
        audible = audible || f > 0;
    }
    if (!audible) fail("\"tone\" needs at least one frequency above 0");
    base.duration = getNumber(e, "duration", defaultDuration(base.kind), 0.01, kMaxSoundSeconds);
    base.volume = getNumber(e, "volume", 0.7, 0.01, 1.0);

    auto emit = [&](SoundSpec s) {
        checkOutputPath(s.path);
        // The hash covers what determines the samples, with a series' shifted tones already in
        // place. The path is left out, so renaming a sound keeps its hash; any new setting that
        // affects synthesis has to be added here.
        json key = {{"v", kSynthVersion},
                    {"kind", kindName},
                    {"tones", s.tones},
                    {"duration", s.duration},
                    {"volume", s.volume}};
        s.hash = hexHash(key.dump());
        out.push_back(std::move(s));
    };
    if (!isSeries) {
        SoundSpec s = base;
        s.path = requireString(e, "path");
        if (countPlaceholders(s.path) != 0) fail("\"path\" has a %d placeholder; use \"pattern\"");
        emit(std::move(s));
        return;
    }
    const std::string pattern = requireString(e, "pattern");
    const Series series = parseSeries(e, pattern);
    for (size_t k = 0; k < series.count(); ++k) {
        // Starts from the base tones each time, so the shifts don't accumulate.
        SoundSpec s = base;
        s.path = formatPattern(pattern, series.values(k));
        // Each index a whole tone higher, wrapping at the octave, so neighbours sound different.
        const double ratio = std::pow(2.0, static_cast<double>((k * 2) % 12) / 12.0);
        // Index 0 keeps 440 Hz, index 1 raises it to about 493.9, and index 6 is back at 440.
        // Rests stay 0.
        for (double& f : s.tones) f *= ratio;
        emit(std::move(s));
    }
}

std::string writeSound(const SoundSpec& s, const std::filesystem::path& file) {
    return writeAtomically(file, wavBytes(synthesise(s)));
}

}  // namespace assetgen
