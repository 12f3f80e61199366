/*
 * Tests whether the files each screen says it needs exist and load, and prints what is wrong.
 * Declarations and extra search folders collect in two process-wide lists; runAssetCheck hands the
 * declarations to checkAssets, which narrows file lookup to one folder and goes through scene
 * files, pictures, particles and sounds with one shared FileReader. Failures gather as lines of
 * text, so one bad file does not end the check. Touch targets are an optional second pass with its
 * own narrowing of the lookup. That narrowing changes shared FileUtils state, so other loading
 * must not run meanwhile.
 */
#include "engine/asset/AssetDeclaration.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SdlMixerAudio.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"

namespace engine {
namespace {

std::vector<AssetDeclaration>& registry() {
    // Built at the first call, so add() works even from another file's static initialiser,
    // whatever order those run in.
    static std::vector<AssetDeclaration> declarations;
    return declarations;
}

std::vector<std::string>& folderRegistry() {
    static std::vector<std::string> folders;
    return folders;
}

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

void addUnique(std::vector<std::string>& list, const std::string& entry) {
    // The linear search keeps entries in first-seen order, which a set would lose; lookup folders
    // are an ordered list.
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

// Points the file lookup at one folder for the length of a check and restores it after, so
// nothing outside that folder can make a missing asset look present. Relative search entries
// (the app's search folders) are kept: they now hang off that folder.
class OnlyFolder {
public:
    // The initialisers save the old root and paths before the body changes either. With search
    // paths "/data/x" and "ui" and a registered folder "fx", the check looks through "ui" and then
    // "fx".
    explicit OnlyFolder(const std::string& dir)
        : _root(FileUtils::getInstance().getDefaultResourceRoot()),
          _paths(FileUtils::getInstance().getSearchPaths()) {
        std::vector<std::string> paths;
        for (const std::string& p : _paths)
            if (!isAbsolute(p)) addUnique(paths, p);
        // Tested before the registered folders go in, so when the app has no relative entry the
        // empty one comes ahead of them.
        if (paths.empty()) paths.push_back("");
        for (const std::string& f : folderRegistry()) addUnique(paths, f);
        FileUtils::getInstance().setDefaultResourceRoot(dir);
        FileUtils::getInstance().setSearchPaths(paths);
    }
    ~OnlyFolder() {
        FileUtils::getInstance().setDefaultResourceRoot(_root);
        FileUtils::getInstance().setSearchPaths(_paths);
    }
    // A copy would restore the saved lookup a second time, perhaps in the middle of a later check.
    OnlyFolder(const OnlyFolder&) = delete;
    OnlyFolder& operator=(const OnlyFolder&) = delete;

private:
    std::string _root;
    std::vector<std::string> _paths;
};

// Reads each particle file, picture and sound the way the game does, once per check; each
// answer is "" for a usable file or why it is not.
class FileReader {
public:
    const std::string& particle(const std::string& name) {
        return remembered(_particles, name, [&] {
            // The config is thrown away; the text loadConfig leaves in `problem` is the whole
            // answer.
            ParticleConfig config;
            std::string problem;
            ParticleSystem::loadConfig(name, config, &problem);
            return problem;
        });
    }
    const std::string& picture(const std::string& name) {
        return remembered(_pictures, name, [&] {
            // Goes through the shared texture cache, which also holds the reason when no texture
            // comes back. A picture that fails is left out of the tally.
            Texture* t = TextureCache::getInstance().addImage(name);
            if (t) tally(name, t);
            return t ? std::string() : TextureCache::getInstance().problemOf(name);
        });
    }
    // Counts a decoded picture once, for the check's summary.
    void tally(const std::string& name, const Texture* t) {
        // The same picture can arrive from a screen's own list and from sprites in several scene
        // files; the name decides whether it was counted.
        if (!_tallied.insert(name).second) return;
        ++pictures.count;
        pictures.bytes += t->getByteSize();
        // Strictly greater, so of two pictures of equal size the first one met stays the largest.
        if (t->getByteSize() > pictures.largestBytes) {
            pictures.largestBytes = t->getByteSize();
            pictures.largest = name;
            pictures.largestSize = t->getContentSize();
        }
    }
    PictureTally pictures;
    const std::string& sound(const std::string& name) {
        return remembered(_sounds, name, [&] {
            if (!_decoder) _decoder.emplace();
            // Equal to the starting value of _longestSeconds, so a sound whose length is not
            // filled in cannot become the longest, while one of 0 seconds can.
            double seconds = -1;
            std::string problem =
                _decoder->problem(FileUtils::getInstance().fullPathForFilename(name), &seconds);
            if (seconds > _longestSeconds) {
                _longestSeconds = seconds;
                _longestSound = name;
            }
            return problem;
        });
    }
    // The longest sound read, for the report; "" before any.
    const std::string& longestSound() const { return _longestSound; }
    double longestSeconds() const { return _longestSeconds; }
    // Counts distinct names, unusable sounds included. Missing ones are not in it, as checkFiles
    // tests for existence before it calls sound().
    size_t soundsRead() const { return _sounds.size(); }

private:
    template <class Read>
    const std::string& remembered(std::map<std::string, std::string>& answers,
                                  const std::string& name, Read read) {
        // A failure is remembered like a success, so `read` runs once per name. Map entries do not
        // move when others are added, so the returned reference holds as long as the reader does.
        auto it = answers.find(name);
        if (it == answers.end()) it = answers.emplace(name, read()).first;
        return it->second;
    }

    std::map<std::string, std::string> _particles, _pictures, _sounds;
    std::set<std::string> _tallied;
    std::optional<SoundDecodeCheck> _decoder;  // opened at the first sound
    std::string _longestSound;
    double _longestSeconds = -1;
};

void checkSceneFile(const std::string& screen, const SceneFileNeeds& needs, FileReader& reader,
                    std::vector<std::string>& problems) {
    const std::string where = screen + ": " + needs.file + ": ";
    // A missing file gets one line and ends here; otherwise each child, animation and frame asked
    // of it would add a line with the same cause.
    if (!FileUtils::getInstance().isFileExist(needs.file)) {
        problems.push_back(where + "scene file missing" +
                           FileUtils::getInstance().whyNotFound(needs.file));
        return;
    }
    // A tree that fails to load does not end the function: the timeline is loaded by a separate
    // call and can have problems of its own.
    Node* root = SceneFile::loadNode(needs.file);
    if (!root) {
        problems.push_back(where + "cannot load the node tree (" + SceneFile::lastError() + ")");
    } else {
        // A tree that loaded but left an include empty.
        if (!SceneFile::lastError().empty()) problems.push_back(where + SceneFile::lastError());
        for (const std::string& path : needs.children)
            if (!findNodeByPath(root, path))
                problems.push_back(where + "missing child '" + path + "'");
        // Holds picture and particle names alike, so a file used by 50 nodes of this scene gives
        // one line, naming the first node met. It starts empty for each scene file.
        std::set<std::string> reported;
        root->walk([&](Node* n) {
            auto* sprite = dynamic_cast<Sprite*>(n);
            if (sprite && sprite->getTexture())
                reader.tally(sprite->getPictureName(), sprite->getTexture());
            // A picture name without a texture is the sign of a failed load; a sprite with no name
            // is not reported. The insert comes last, so only names that failed are marked.
            if (sprite && !sprite->getPictureName().empty() && !sprite->getTexture() &&
                reported.insert(sprite->getPictureName()).second) {
                // rfind with position 0 is a "starts with" test. Reasons that begin with "refused"
                // are printed in full, the others become the general wording.
                const std::string why =
                    TextureCache::getInstance().problemOf(sprite->getPictureName());
                problems.push_back(where + "picture '" + sprite->getPictureName() + "' (node '" +
                                   sprite->getName() + "') " +
                                   (why.rfind("refused", 0) == 0 ? why : "missing or unreadable"));
            }
            // The node only knows that it is invalid; the reader loads the file again for the
            // reason, once per name over the whole check.
            auto* particle = dynamic_cast<ParticleSystem*>(n);
            if (particle && !particle->isValid() && reported.insert(particle->getFileName()).second)
                problems.push_back(where + "particle file '" + particle->getFileName() +
                                   "' (node '" + particle->getName() +
                                   "') unusable: " + reader.particle(particle->getFileName()));
            return false;
        });
    }
    // Scene files with no animation or frame asked of them need not have a timeline that loads.
    if (needs.animations.empty() && needs.frames.empty()) return;
    Timeline* timeline = SceneFile::loadTimeline(needs.file);
    if (!timeline) {
        problems.push_back(where + "cannot load the timeline (" + SceneFile::lastError() + ")");
        return;
    }
    for (const std::string& name : needs.animations)
        if (!timeline->hasAnimation(name))
            problems.push_back(where + "missing animation '" + name + "'");
    // Both ends count as inside: with a duration of 60, frames 0 and 60 pass while -1 and 61 are
    // reported.
    const int duration = static_cast<int>(timeline->getDurationInFrames());
    for (int frame : needs.frames)
        if (frame < 0 || frame > duration)
            problems.push_back(where + "frame " + std::to_string(frame) +
                               " outside the timeline (0.." + std::to_string(duration) + ")");
}

// Each file must exist and be usable: `read` says why one that exists is not.
void checkFiles(const std::string& screen, const char* kind, const std::vector<std::string>& names,
                FileReader& reader, const std::string& (FileReader::*read)(const std::string&),
                std::vector<std::string>& problems) {
    for (const std::string& name : names) {
        // Existence comes first, so a missing file gets the lookup's explanation and is not handed
        // to `read`, whose remembered answers cover only files that were found.
        if (!FileUtils::getInstance().isFileExist(name)) {
            problems.push_back(screen + ": " + name + ": " + kind + " missing" +
                               FileUtils::getInstance().whyNotFound(name));
        } else if (const std::string& why = (reader.*read)(name); !why.empty()) {
            problems.push_back(screen + ": " + name + ": " + kind + " unusable: " + why);
        }
    }
}

}  // namespace

void AssetDeclarations::add(AssetDeclaration declaration) {
    registry().push_back(std::move(declaration));
}

// This is the live list, not a copy: add() must not be called while someone loops over it, since
// growing it can move its elements.
const std::vector<AssetDeclaration>& AssetDeclarations::all() { return registry(); }

void AssetDeclarations::addSearchFolders(const std::vector<std::string>& folders) {
    // Takes effect at the next OnlyFolder; one already in place keeps the paths it set.
    for (const std::string& f : folders) addUnique(folderRegistry(), f);
}

const std::vector<std::string>& AssetDeclarations::searchFolders() { return folderRegistry(); }

std::vector<std::string> checkAssets(const std::string& assetDir,
                                     const std::vector<AssetDeclaration>& declarations,
                                     PictureTally* pictures, std::string* soundReport) {
    std::vector<std::string> problems;
    std::error_code ec;
    // The error_code form does not throw, so a path that cannot be examined is reported like a
    // missing folder. Returning here leaves both output arguments untouched.
    if (!std::filesystem::is_directory(assetDir, ec)) {
        problems.push_back("asset folder not found: " + assetDir);
        return problems;
    }
    // Stays in place until the function returns, on any path, and must come before the first
    // lookup.
    OnlyFolder only(assetDir);
    // Shared by all screens: a broken picture declared by two of them is decoded once but reported
    // under both.
    FileReader reader;
    for (const AssetDeclaration& d : declarations) {
        for (const SceneFileNeeds& needs : d.sceneFiles)
            checkSceneFile(d.screen, needs, reader, problems);
        checkFiles(d.screen, "picture", d.pictures, reader, &FileReader::picture, problems);
        checkFiles(d.screen, "particle file", d.particles, reader, &FileReader::particle, problems);
        checkFiles(d.screen, "sound", d.sounds, reader, &FileReader::sound, problems);
    }
    if (pictures) *pictures = reader.pictures;
    // Left untouched when no sound gave a length; the caller tells that by its string still being
    // empty.
    if (soundReport && !reader.longestSound().empty()) {
        char line[512];
        // Cuts the line to fit the buffer if the sound's name is very long.
        std::snprintf(line, sizeof line,
                      "asset check: %zu sounds, the longest %s at %.1f s decoded (at most %g s)",
                      reader.soundsRead(), reader.longestSound().c_str(), reader.longestSeconds(),
                      maxSoundSeconds());
        *soundReport = line;
    }
    return problems;
}

namespace {

// The touch targets' listing, its problems added to `problems`; the overlaps it found.
int reportTouchTargets(const std::string& dir, const std::vector<AssetDeclaration>& declarations,
                       std::vector<std::string>& problems) {
    // Gathered from all the declarations first, so that checkTouchTargets sees every screen in one
    // call and returns totals.
    std::vector<TouchScreen> screens;
    for (const AssetDeclaration& d : declarations)
        screens.insert(screens.end(), d.touch.begin(), d.touch.end());
    TouchCheck check;
    {
        // The inner block puts the normal lookup back before anything is printed; `check` is
        // declared outside it to outlive it.
        OnlyFolder only(dir);
        check = checkTouchTargets(screens);
    }
    for (const std::string& line : check.lines) std::printf("%s\n", line.c_str());
    std::printf(
        "touch targets: %d screens, %d targets; %d under %.0f mm on the phone or the tablet, %d "
        "taking no touch, %d overlaps\n",
        check.screens, check.targets, check.small, kMinTargetMm, check.noArea, check.overlaps);
    for (std::string& p : check.problems) problems.push_back(std::move(p));
    return check.overlaps;
}

}  // namespace

// `problems` may arrive with lines the caller already found; they are printed with the rest and
// fail the check too. The result suits a process exit code: 0 for success, 1 for failure.
int runAssetCheck(const std::string& dir, std::vector<std::string> problems, bool targets) {
    const auto& declarations = AssetDeclarations::all();
    // Nothing declared counts as a failure, so an empty list cannot pass for a good result.
    if (declarations.empty()) {
        std::printf("asset check: no screen has declared its assets; nothing was checked\n");
        return 1;
    }
    PictureTally pictures;
    std::string soundReport;
    // The returned vector lives until the loop ends, so its strings can be moved out instead of
    // copied.
    for (std::string& p : checkAssets(dir, declarations, &pictures, &soundReport))
        problems.push_back(std::move(p));
    const int overlaps = targets ? reportTouchTargets(dir, declarations, problems) : 0;
    // The check runs before any frame: free the trees it built now.
    AutoreleasePool::instance().drain();
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    const PictureLimits& limits = TextureCache::getInstance().getLimits();
    // 1048576 is 1024 * 1024: a picture of 4194304 bytes prints as 4.0 MiB.
    std::printf(
        "asset check: %zu pictures, %.1f MiB decoded; the largest %s, %.0f x %.0f, %.1f MiB "
        "(limits: %u pixels a side, %llu pixels)\n",
        pictures.count, pictures.bytes / 1048576.0,
        pictures.largest.empty() ? "(none)" : pictures.largest.c_str(), pictures.largestSize.width,
        pictures.largestSize.height, pictures.largestBytes / 1048576.0, limits.maxSide,
        static_cast<unsigned long long>(limits.maxPixels));
    if (!soundReport.empty()) std::printf("%s\n", soundReport.c_str());
    size_t files = 0;
    // Counts declarations, not distinct files: a scene file needed by two screens adds two.
    for (const auto& d : declarations) files += d.sceneFiles.size();
    if (problems.empty())
        std::printf("asset check: %zu screens, %zu scene files in %s: no problems\n",
                    declarations.size(), files, dir.c_str());
    else
        std::printf("asset check: %zu problems in %s\n", problems.size(), dir.c_str());
    std::fflush(stdout);
    // Overlaps are tested apart from the problem lines, so a run can print "no problems" and still
    // return 1.
    return problems.empty() && overlaps == 0 ? 0 : 1;
}

}  // namespace engine
