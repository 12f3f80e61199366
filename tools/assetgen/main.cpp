// assetgen: turns the sources under assets/ into the asset folder the game loads.
//
//   assetgen SRC_DIR OUT_DIR [--jobs N]
//
// Pictures and sounds are described by manifests (any number of `pictures.manifest.json` and
// `sounds.manifest.json` anywhere under SRC_DIR) and drawn or synthesised here, so the
// repository holds no binary files. Every other source file (scene files, particle files,
// deployment.json, fonts) is copied as is, and the DejaVu fonts are copied into fonts/.
// The manifest format is documented in assets/README.md, which is what authors read; the
// shapes pictures can take live in shapes/, one source per screen or level.
//
// Rebuilds are incremental: OUT_DIR/.manifest-index.json maps every output to its kind, plus a
// hash of the entry that produced each generated file (and the size each label was drawn at).
// A picture or sound is redrawn only when its entry changed or the file is missing; a copy is
// rewritten only when its content differs; outputs that no manifest or source produces any
// more are removed.
//
// Manifest errors are collected for all files, printed as `FILE: entry: message`, and stop the
// run before anything is written, so a broken manifest fails the build loudly.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/assetgen/Files.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Pictures.h"
#include "tools/assetgen/Sounds.h"
#include "tools/assetgen/Text.h"

namespace {

namespace fs = std::filesystem;
using namespace assetgen;

constexpr const char* kPictureManifest = "pictures.manifest.json";
constexpr const char* kSoundManifest = "sounds.manifest.json";

std::string kindForExtension(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".csb") return "scene";
    if (ext == ".plist") return "particle";
    if (ext == ".ttf" || ext == ".otf") return "font";
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return "picture";
    if (ext == ".mp3" || ext == ".wav" || ext == ".ogg") return "sound";
    return "data";
}

// Copies when the destination is missing or differs. Returns true when it wrote the file.
bool copyIfDifferent(const fs::path& from, const fs::path& to, std::string& error) {
    const auto content = readAll(from);
    if (!content) {
        error = "cannot read " + from.string();
        return false;
    }
    if (const auto existing = readAll(to); existing && *existing == *content) return false;
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    error = writeAtomically(to, *content);
    return error.empty();
}

struct Output {
    std::string kind;
    std::string hash;    // generated outputs only
    std::string origin;  // where it comes from, for duplicate messages
    fs::path source;     // copies only
    int picture = -1, sound = -1;
    int textSize = 0;  // labelled pictures: the font size the label was drawn at
};

struct Options {
    fs::path src, out;
    unsigned jobs = 0;
};

struct Sources {
    std::vector<fs::path> pictureManifests, soundManifests, copies;
};

// Walks the sources once: manifests are read, everything else is copied. Names starting with
// '.' and documentation (*.md) are skipped.
bool listSources(const fs::path& src, Sources& s) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(src, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (!name.empty() && name[0] == '.') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        if (name == kPictureManifest)
            s.pictureManifests.push_back(p);
        else if (name == kSoundManifest)
            s.soundManifests.push_back(p);
        else if (p.extension() != ".md")
            s.copies.push_back(p);
    }
    if (ec) {
        std::cerr << src.string() << ": cannot list: " << ec.message() << "\n";
        return false;
    }
    std::sort(s.pictureManifests.begin(), s.pictureManifests.end());
    std::sort(s.soundManifests.begin(), s.soundManifests.end());
    std::sort(s.copies.begin(), s.copies.end());
    return true;
}

// The previous run's index, read leniently: an unreadable one means everything is redrawn.
struct OldIndex {
    json doc = json::object();
    const json* section(const char* name) const {
        const auto it = doc.find(name);
        return it != doc.end() && it->is_object() ? &*it : nullptr;
    }
    std::string hash(const std::string& path) const {
        const json* h = section("hashes");
        const auto it = h ? h->find(path) : json::const_iterator{};
        return h && it != h->end() && it->is_string() ? it->get<std::string>() : std::string();
    }
    int textSize(const std::string& path) const {
        const json* t = section("text");
        const auto it = t ? t->find(path) : json::const_iterator{};
        return t && it != t->end() && it->is_number_integer() ? it->get<int>() : 0;
    }
};

// Deletes outputs of earlier runs that nothing produces any more: they would mislead the asset
// checks. Returns how many files went.
int removeStale(const OldIndex& old, const std::map<std::string, Output>& outputs,
                const fs::path& out) {
    int removed = 0;
    const json* files = old.section("files");
    if (!files) return 0;
    std::error_code ec;
    for (const auto& [path, kind] : files->items()) {
        (void)kind;
        if (outputs.count(path)) continue;
        try {
            checkOutputPath(path);
        } catch (const ManifestError&) {
            continue;  // never delete outside the output folder on a tampered index
        }
        fs::path gone = out / path;
        if (fs::remove(gone, ec)) ++removed;
        for (gone = gone.parent_path(); gone != out && fs::is_empty(gone, ec);
             gone = gone.parent_path())
            fs::remove(gone, ec);
    }
    return removed;
}

int run(const Options& opt) {
    std::error_code ec;
    if (!fs::is_directory(opt.src, ec)) {
        std::cerr << opt.src.string() << ": not a folder\n";
        return 1;
    }
    Sources sources;
    if (!listSources(opt.src, sources)) return 1;

    std::vector<std::string> errors;
    std::vector<PictureSpec> pictures;
    std::vector<SoundSpec> sounds;
    for (const auto& m : sources.pictureManifests)
        parseManifest(m, "pictures", kPictureStyleKeys, errors,
                      [&](const json& e, const json& d, const std::string& o) {
                          expandPictureEntry(e, d, pictures, o);
                      });
    resolveIcons(pictures, errors);
    for (const auto& m : sources.soundManifests)
        parseManifest(m, "sounds", kSoundStyleKeys, errors,
                      [&](const json& e, const json& d, const std::string& o) {
                          expandSoundEntry(e, d, sounds, o);
                      });

    std::map<std::string, Output> outputs;
    auto claim = [&](const std::string& path, Output o) {
        auto [it, added] = outputs.emplace(path, o);
        if (!added)
            errors.push_back(o.origin + ": \"" + path + "\" is already produced by " +
                             it->second.origin);
    };
    for (size_t i = 0; i < pictures.size(); ++i)
        claim(pictures[i].path,
              {"picture", pictures[i].hash, pictures[i].origin, {}, static_cast<int>(i), -1});
    for (size_t i = 0; i < sounds.size(); ++i)
        claim(sounds[i].path,
              {"sound", sounds[i].hash, sounds[i].origin, {}, -1, static_cast<int>(i)});
    for (const auto& c : sources.copies) {
        const std::string rel = fs::relative(c, opt.src).generic_string();
        claim(rel, {kindForExtension(c), "", c.string(), c});
    }
    for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const fs::path system = fs::path(kFontDir) / font;
        if (!fs::is_regular_file(system))
            errors.push_back(system.string() + ": font not found (install fonts-dejavu-core)");
        claim(std::string("fonts/") + font, {"font", "", system.string(), system});
    }
    if (!errors.empty()) {
        for (const auto& e : errors) std::cerr << e << "\n";
        std::cerr << "assetgen: " << errors.size() << " error(s), nothing written\n";
        return 1;
    }

    fs::create_directories(opt.out, ec);
    if (ec) {
        std::cerr << opt.out.string() << ": cannot create: " << ec.message() << "\n";
        return 1;
    }
    OldIndex old;
    if (auto text = readAll(opt.out / kIndexName)) {
        try {
            old.doc = json::parse(*text);
        } catch (const json::exception&) {
            old.doc = json::object();
        }
    }

    // Copies run here; drawing and synthesis are spread over worker threads.
    std::vector<std::string> runErrors;
    std::set<std::string> failed;
    int copied = 0;
    struct Job {
        std::string path;
        std::function<std::string()> work;
    };
    std::vector<Job> jobs;
    bool needText = false;
    for (auto& [path, o] : outputs) {
        const fs::path target = opt.out / path;
        if (o.hash.empty()) {
            std::string error;
            if (copyIfDifferent(o.source, target, error)) ++copied;
            if (!error.empty()) {
                runErrors.push_back(path + ": " + error);
                failed.insert(path);
            }
            continue;
        }
        const PictureSpec* picture =
            o.picture >= 0 ? &pictures[static_cast<size_t>(o.picture)] : nullptr;
        const bool labelled = picture && !picture->label.empty();
        o.textSize = labelled ? old.textSize(path) : 0;
        if (old.hash(path) == o.hash && fs::is_regular_file(target) && (!labelled || o.textSize))
            continue;
        fs::create_directories(target.parent_path(), ec);
        if (picture) {
            needText = needText || labelled;
            int* textSize = &o.textSize;
            jobs.push_back({path, [picture, target, textSize] {
                                return drawPicture(*picture, target, *textSize);
                            }});
        } else {
            const SoundSpec* spec = &sounds[static_cast<size_t>(o.sound)];
            jobs.push_back({path, [spec, target] { return writeSound(*spec, target); }});
        }
    }
    if (needText && !openLabelFont()) return 1;

    std::vector<std::string> jobErrors(jobs.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) jobErrors[i] = jobs[i].work();
    };
    const unsigned threads =
        std::max(1u, std::min<unsigned>(opt.jobs, static_cast<unsigned>(jobs.size())));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (jobErrors[i].empty()) continue;
        runErrors.push_back(outputs[jobs[i].path].origin + ": " + jobErrors[i]);
        failed.insert(jobs[i].path);
    }
    closeLabelFont();

    const int removed = removeStale(old, outputs, opt.out);

    json index = {{"format", 1},
                  {"files", json::object()},
                  {"hashes", json::object()},
                  {"text", json::object()},
                  {"labels", json::object()}};
    for (const auto& [path, o] : outputs) {
        if (failed.count(path)) continue;
        index["files"][path] = o.kind;
        if (!o.hash.empty()) index["hashes"][path] = o.hash;
        if (o.textSize) index["text"][path] = o.textSize;
        // What each label says and who it is for, for the check that finds words on screen.
        if (o.picture >= 0) {
            const PictureSpec& p = pictures[static_cast<size_t>(o.picture)];
            if (!p.label.empty()) {
                json entry = {{"text", p.label}};
                if (!p.textRole.empty()) entry["role"] = p.textRole;
                index["labels"][path] = entry;
            }
        }
    }
    const std::string indexText = index.dump(1) + "\n";
    if (readAll(opt.out / kIndexName) != indexText) {
        if (std::string e = writeAtomically(opt.out / kIndexName, indexText); !e.empty())
            runErrors.push_back((opt.out / kIndexName).string() + ": " + e);
    }

    std::cout << "assetgen: " << pictures.size() << " pictures, " << sounds.size() << " sounds, "
              << sources.copies.size() + 2 << " copied files; " << jobs.size() << " generated, "
              << copied << " copied, " << removed << " removed\n";
    for (const auto& e : runErrors) std::cerr << e << "\n";
    return runErrors.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--jobs" && i + 1 < argc) {
            opt.jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (!arg.empty() && arg[0] == '-') {
            positional.clear();
            break;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        std::cerr << "usage: assetgen SRC_DIR OUT_DIR [--jobs N]\n";
        return 2;
    }
    // Without a trailing separator, so the walk up from removed files stops at the folder.
    for (size_t i = 0; i < 2; ++i) {
        fs::path p = fs::path(positional[i]).lexically_normal();
        if (p.filename().empty() && p.has_parent_path()) p = p.parent_path();
        (i == 0 ? opt.src : opt.out) = p;
    }
    if (opt.jobs == 0) opt.jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);

    // PNG support is set up once here; IMG_Init is not safe to race from the workers.
    IMG_Init(IMG_INIT_PNG);
    int rc;
    try {
        rc = run(opt);
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        rc = 1;
    }
    IMG_Quit();
    return rc;
}
