/*
 * Checks how names become paths, how files are read and replaced, and what happens when either
 * fails, all against real files in temporary directories. A test plants files under a root, asks
 * for them by relative name and compares the answer with the absolute path or the planted content.
 * The FileUtils instance is shared and keeps its search paths, resource root, writable path and
 * cached hits between calls, so the fixture purges it around each test. Failed lookups give empty
 * results and failed writes give false; where a log line is expected, the capture must exist
 * before the call that fails.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using engine::FileUtils;
using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Purging comes first because it also clears the resource root; the other way round, the
        // root set here would be lost.
        files.purge();
        files.setDefaultResourceRoot(root.path());
    }
    void TearDown() override { files.purge(); }

    // A reference to the shared instance, not a copy: whatever a test sets would reach later tests
    // without the purge in TearDown.
    FileUtils& files = FileUtils::getInstance();
    TempDir root;
};

TEST_F(FileUtilsTest, FirstMatchInSearchPathOrderWins) {
    writeFile(root.file("a/same.txt"), "from a");
    writeFile(root.file("b/same.txt"), "from b");
    writeFile(root.file("b/onlyb.txt"), "only b");
    writeFile(root.file("top.txt"), "top");

    // One folder is given with a trailing slash and one without. Both must work, and the list is
    // handed back as it was given.
    files.setSearchPaths({"a", "b/"});
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"a", "b/"}));
    EXPECT_EQ(files.fullPathForFilename("same.txt"), root.file("a/same.txt"));
    EXPECT_EQ(files.getStringFromFile("same.txt"), "from a");
    EXPECT_EQ(files.getStringFromFile("onlyb.txt"), "only b");
    EXPECT_FALSE(files.isFileExist("top.txt"));  // the root is not searched unless listed

    // Changing the paths must not serve the cached hit.
    files.setSearchPaths({"b", "a"});
    // The earlier lookup found the copy in "a", so this fails if a hit outlives a change of the
    // paths.
    EXPECT_EQ(files.getStringFromFile("same.txt"), "from b");
    files.addSearchPath("a", /*front=*/true);
    EXPECT_EQ(files.getStringFromFile("same.txt"), "from a");
    files.addSearchPath("");
    // Traced from {"b", "a"}: adding "a" in front gives {"a", "b", "a"}, and adding "" behind
    // gives the list here. Duplicates are kept, and the empty entry stands for the root itself,
    // which is why top.txt is found now.
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"a", "b", "a", ""}));
    EXPECT_EQ(files.getStringFromFile("top.txt"), "top");
}

TEST_F(FileUtilsTest, DefaultsSearchTheRootThenFoldersAddedBehindIt) {
    // The default list is not empty: its one entry, "", is the root.
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{""}));
    writeFile(root.file("level1.csb"), "root");
    writeFile(root.file("sounds/click.mp3"), "snd");
    files.addSearchPath("sounds");
    EXPECT_EQ(files.fullPathForFilename("level1.csb"), root.file("level1.csb"));
    EXPECT_EQ(files.fullPathForFilename("click.mp3"), root.file("sounds/click.mp3"));
    // A name may carry its folder; it is then found through the root entry and not through
    // "sounds".
    EXPECT_EQ(files.fullPathForFilename("sounds/click.mp3"), root.file("sounds/click.mp3"));

    files.purge();
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{""}));
    EXPECT_EQ(files.getDefaultResourceRoot(), "");
    // This name was found just before, so the purge must forget cached hits as well as the added
    // folder.
    EXPECT_EQ(files.fullPathForFilename("click.mp3"), "");
}

TEST_F(FileUtilsTest, AbsoluteSearchPathsAndNamesAreUsedAsTheyAre) {
    TempDir elsewhere;
    writeFile(elsewhere.file("x.txt"), "abs");
    // An absolute entry is not joined to the resource root.
    files.setSearchPaths({elsewhere.path()});
    EXPECT_EQ(files.fullPathForFilename("x.txt"), elsewhere.file("x.txt"));
    // An absolute name is served here because its folder is among the search paths.
    EXPECT_EQ(files.fullPathForFilename(elsewhere.file("x.txt")), elsewhere.file("x.txt"));
    EXPECT_EQ(files.fullPathForFilename(elsewhere.file("none.txt")), "");
    // A directory is not a file.
    EXPECT_EQ(files.fullPathForFilename(elsewhere.path()), "");
}

TEST_F(FileUtilsTest, OddNamesAreLookedUpLiterally) {
    const std::vector<std::string> names = {
        "with space.txt", "quote'\".txt", "$(touch pwned).txt", "semi;colon&.txt", "back`tick`.txt",
    };
    // Each file holds its own name as content, so a lookup that ends at the wrong file shows when
    // it is read.
    for (const auto& name : names) writeFile(root.file(name), name);
    writeFile(root.file("sub/inner.txt"), "inner");
    // The folder has to exist for the ".." lookup below, because the file system walks through it.
    fs::create_directories(root.file("other"));
    for (const auto& name : names) {
        EXPECT_EQ(files.fullPathForFilename(name), root.file(name)) << name;
        EXPECT_EQ(files.getStringFromFile(name), name);
    }
    // ".." goes through the file system like any other segment.
    EXPECT_EQ(files.getStringFromFile("other/../sub/inner.txt"), "inner");
    // Tidying the path as text would turn this into sub/inner.txt and find it. The file system
    // cannot step through a folder that does not exist, so the lookup fails.
    EXPECT_EQ(files.fullPathForFilename("missing/../sub/inner.txt"), "");
    // One of the names would create this file if a shell ever ran it; both the working directory
    // and the root are checked.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(root.file("pwned")));
}

TEST_F(FileUtilsTest, MissingFileGivesEmptyResultsAndALogLine) {
    LogCapture log;
    EXPECT_EQ(files.fullPathForFilename("nothere.png"), "");
    // The empty name must not resolve to the root directory itself.
    EXPECT_EQ(files.fullPathForFilename(""), "");
    EXPECT_FALSE(files.isFileExist("nothere.png"));
    EXPECT_EQ(files.getStringFromFile("nothere.png"), "");
    EXPECT_TRUE(files.getDataFromFile("nothere.png").empty());
    EXPECT_TRUE(log.contains("nothere.png"));

    // A file created after a miss is found: misses are not cached.
    writeFile(root.file("nothere.png"), "now");
    // The same name has missed several times above.
    EXPECT_EQ(files.getStringFromFile("nothere.png"), "now");
}

TEST_F(FileUtilsTest, BinaryDataIsReadWhole) {
    std::vector<uint8_t> bytes;
    // The multiplier is odd, so the low byte goes through all 256 values; i = 9, for example,
    // gives 279 - 256 = 23. The very first byte is 0, which would end a read that treats the data
    // as text.
    for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<uint8_t>(i * 31));
    ASSERT_TRUE(files.writeDataToFile(bytes, root.file("blob.bin")));
    EXPECT_EQ(files.getDataFromFile("blob.bin"), bytes);
    // The string keeps its full length although its first byte is zero.
    EXPECT_EQ(files.getStringFromFile("blob.bin").size(), bytes.size());
    writeFile(root.file("empty.txt"), "");
    // An empty file and a missing one both read as "", so this check is what tells them apart.
    EXPECT_TRUE(files.isFileExist("empty.txt"));
    EXPECT_EQ(files.getStringFromFile("empty.txt"), "");
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithSlash) {
    std::string nested = root.file("data/deeper");
    // Neither of the two levels exists yet, so both must be created.
    ASSERT_TRUE(files.setWritablePath(nested));
    EXPECT_EQ(files.getWritablePath(), nested + "/");
    EXPECT_TRUE(fs::is_directory(nested));
    ASSERT_TRUE(files.setWritablePath(root.file("other/")));
    // A slash that is already there is not doubled.
    EXPECT_EQ(files.getWritablePath(), root.file("other/"));

    // A path that cannot be a directory is refused and the old one kept.
    writeFile(root.file("afile"), "x");
    LogCapture log;
    // A regular file stands at that path. The refusal must come before the setting changes, or
    // later writes would lose their directory.
    EXPECT_FALSE(files.setWritablePath(root.file("afile")));
    EXPECT_EQ(files.getWritablePath(), root.file("other/"));
    EXPECT_TRUE(log.contains("afile"));
}

TEST_F(FileUtilsTest, WriteReplacesTheFileAtomically) {
    std::string target = root.file("save.json");
    ASSERT_TRUE(files.writeStringToFile("old", target));
    // A second name for the old file: an in-place rewrite would change what it shows, a
    // rename over the target leaves it alone.
    fs::create_hard_link(target, root.file("old-link"));
    ASSERT_TRUE(files.writeStringToFile("new content", target));
    EXPECT_EQ(readFile(target), "new content");
    // The link still names the old content, so the new content went into a new file that took over
    // the target's name.
    EXPECT_EQ(readFile(root.file("old-link")), "old");

    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(root.path())) left.push_back(e.path().filename());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"old-link", "save.json"}));  // no temporaries
}

TEST_F(FileUtilsTest, FailedWriteLeavesNoFileAndLogs) {
    LogCapture log;
    // Writing does not create missing parent folders, unlike setting the writable path.
    EXPECT_FALSE(files.writeStringToFile("x", root.file("no/such/dir/f.txt")));
    EXPECT_TRUE(log.contains("no/such/dir/f.txt"));
    EXPECT_FALSE(fs::exists(root.file("no")));

    // Renaming over a directory fails: the directory stays and no temporary is left.
    fs::create_directories(root.file("adir/keep"));
    EXPECT_FALSE(files.writeStringToFile("x", root.file("adir")));
    EXPECT_TRUE(fs::is_directory(root.file("adir/keep")));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root.path())) ++entries;
    // The one entry is adir. A temporary left beside the target by either failed write would make
    // it more.
    EXPECT_EQ(entries, 1);
}

TEST_F(FileUtilsTest, RemoveFileDropsItFromLookups) {
    writeFile(root.file("tmp.png"), "x");
    ASSERT_TRUE(files.isFileExist("tmp.png"));  // now cached
    EXPECT_TRUE(files.removeFile(root.file("tmp.png")));
    // The file was found a moment ago, so the removal must also drop the remembered hit; otherwise
    // the name would still seem to exist.
    EXPECT_FALSE(files.isFileExist("tmp.png"));
    LogCapture log;
    // Removing a file that is already gone counts as a failure and is logged.
    EXPECT_FALSE(files.removeFile(root.file("tmp.png")));
    EXPECT_TRUE(log.contains("tmp.png"));
}

}  // namespace

// Every kind of path that is not a readable asset inside the folder: found by nothing, read by
// nothing, and the direct check names why, without waiting on a FIFO or reading a device.
TEST_F(FileUtilsTest, OnlyRegularFilesInsideTheFolderUnderTheCapAreRead) {
    TempDir outside;
    writeFile(outside.file("secret.txt"), "secret");
    writeFile(root.file("real.txt"), "real");
    // Opening a FIFO for reading waits for a writer, and there is none here, so its type has to be
    // judged before a plain open.
    ASSERT_EQ(::mkfifo(root.file("fifo.png").c_str(), 0644), 0);
    // This device never reaches an end of file. The link also leads out of the folder, but the
    // reason expected below is the device, so the type is reported ahead of the place.
    fs::create_symlink("/dev/zero", root.file("zero.png"));
    fs::create_directories(root.file("dir.png"));
    fs::create_symlink(root.file("nothing.png"), root.file("dangling.png"));
    fs::create_symlink(outside.file("secret.txt"), root.file("out.txt"));
    // The target is an absolute path, but it lies inside the root, and that is what counts.
    fs::create_symlink(root.file("real.txt"), root.file("in.txt"));
    fs::create_directories(root.file("sub"));
    {
        // Sparse: no disk taken for a size past the cap.
        std::ofstream big(root.file("big.png"));
    }
    // One byte over the cap, the smallest size that must be refused.
    fs::resize_file(root.file("big.png"), FileUtils::kMaxFileBytes + 1);

    struct Case {
        std::string name;
        const char* why;  // "" when it must not be found at all
    };
    // Climbs from the root into the neighboring temporary directory by name, so the file really
    // exists and the refusal is about where it lies.
    const std::string toOutside =
        "../" + fs::path(outside.path()).filename().string() + "/secret.txt";
    const Case cases[] = {
        {"fifo.png", "a FIFO, not a regular file"},
        {"zero.png", "a device, not a regular file"},
        {"dir.png", "a directory, not a regular file"},
        {"dangling.png", "a link to nothing"},
        {"big.png", "larger than"},
        {"out.txt", "outside its folder"},
        {toOutside, "outside its folder"},
        {"sub/../" + toOutside, "outside its folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The oversized file is left out of the lookup check: its case is about reading, where the
        // size counts.
        const bool lookedUpAway = std::string(c.why) != "larger than";
        if (lookedUpAway) {
            EXPECT_EQ(files.fullPathForFilename(c.name), "");
        }
        EXPECT_TRUE(files.getDataFromFile(c.name).empty());
        EXPECT_TRUE(log.contains(c.name)) << "the miss is logged with the name";
        // Starts with text so that the check below can see it cleared: a refused read must not
        // leave old content in the caller's buffer.
        std::string out = "untouched", problem;
        EXPECT_FALSE(FileUtils::readChecked(root.file(c.name), FileUtils::kMaxFileBytes, out,
                                            problem, root.path()));
        EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
        EXPECT_EQ(out, "");
    }
    // A link that stays inside the folder is followed; an absolute name outside every folder
    // the game uses is not served.
    EXPECT_EQ(files.getStringFromFile("in.txt"), "real");
    // The file exists and is readable, but its directory is neither the root nor a search path in
    // this test.
    EXPECT_EQ(files.fullPathForFilename(outside.file("secret.txt")), "");
    // A caller's own cap counts the same way.
    std::string out, problem;
    // The file holds 4 bytes, so a cap of 3 refuses it and the cap of 4 below accepts it: the
    // limit is inclusive. No folder is passed here, in contrast to the calls in the loop.
    EXPECT_FALSE(FileUtils::readChecked(root.file("real.txt"), 3, out, problem));
    EXPECT_NE(problem.find("larger than 3 bytes"), std::string::npos) << problem;
    EXPECT_TRUE(FileUtils::readChecked(root.file("real.txt"), 4, out, problem)) << problem;
    EXPECT_EQ(out, "real");
}
