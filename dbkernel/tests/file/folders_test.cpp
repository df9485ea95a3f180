// Folders and paths: the current folder, folder creation level by level,
// full paths, the temporary folder and the user's special folders.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "file_fixture.h"

namespace filetest {
namespace {

namespace fs = std::filesystem;

// The cast gives plain chars even where a u8 literal has the type char8_t, so the name can be
// joined to the paths of the made and notMade lists.
const std::string kHyo = reinterpret_cast<const char*>(u8"表");  // its file-system name

// Sets one environment variable for the life of the object and puts the earlier state back at the
// end of the scope, also when an ASSERT leaves the test early.
class EnvGuard {
public:
    EnvGuard(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv runs, because setenv may invalidate the pointer
        // that getenv returned. had_ keeps a variable that was set but empty apart from one that
        // was not set, which the destructor has to unset again.
        if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~EnvGuard() {
        if (had_) setenv(name_, saved_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::string saved_;
    bool had_ = false;
};

// A part of the path becomes a folder only when a separator follows it: "c\d" makes c and leaves d
// alone. The rows share one folder and run in order, so the fourth meets the levels made by the
// first.
TEST_F(FileLayer, FolderCreationMakesEveryLevelThatEndsWithASeparator) {
    kvtest::ScopedCwd here(dir.path());
    struct Case {
        const char* path;
        int32_t status;
        std::vector<std::string> made;
        std::vector<std::string> notMade;
    } cases[] = {
        {"a\\b\\", 0, {"a", "a/b"}, {}},
        {"c\\d", 0, {"c"}, {"c/d"}},
        {"e/f\\g/", 0, {"e", "e/f", "e/f/g"}, {}},
        {"a\\b\\", 0, {"a/b"}, {}},                 // existing levels are fine
        {"file.txt\\x\\", 1, {}, {"file.txt/x"}},   // a file is in the way
        {"表\\x\\", 0, {kHyo, kHyo + "/x"}, {}},   // 表 ends with the byte 0x5C
    };
    // Has to exist before the loop, since the fifth row expects status 1 from a plain file
    // standing where a folder is wanted.
    write("file.txt", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(m_aicrdir(c.path, -1), c.status);
        for (const std::string& p : c.made) EXPECT_TRUE(fs::is_directory(dir.path() / p)) << p;
        for (const std::string& p : c.notMade) EXPECT_FALSE(fs::exists(dir.path() / p)) << p;
    }
    // The second argument counts the bytes to use, and -1 takes the text up to its NUL. Two bytes
    // of "k\l\" are "k\", so k is made and l is not.
    EXPECT_EQ(m_aicrdir("k\\l\\", 2), 0);  // only "k\" counts
    EXPECT_TRUE(fs::is_directory(dir.path() / "k"));
    EXPECT_FALSE(fs::exists(dir.path() / "k/l"));
    std::string tooLong(261, 'z');
    // 261 bytes are over the limit and give status 2. The next call passes a text of 262 bytes but
    // a count of 260, so the count is what the limit applies to.
    EXPECT_EQ(m_aicrdir(tooLong.c_str(), -1), 2);
    EXPECT_EQ(m_aicrdir((tooLong + "\\").c_str(), 260), 0);  // within 260: nothing ends with a separator
}

TEST_F(FileLayer, CurrentFolderChangesAndReadsBack) {
    kvtest::ScopedCwd here(dir.path());
    fs::create_directory(dir.path() / "sub");
    std::string tooLong(261, 'z');
    azerr = 0;
    // Two failures are told apart: 2 for a path that is too long, 1 for a folder that is not
    // there.
    EXPECT_EQ(m_aichdir(tooLong.c_str(), -1), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(m_aichdir("nowhere", -1), 1);
    // The count of 3 cuts the name to "sub"; no folder called subXYZ exists.
    EXPECT_EQ(m_aichdir("subXYZ", 3), 0);
    char buffer[300];
    int32_t length = 0;
    ASSERT_EQ(m_aigcdir(buffer, sizeof buffer, &length), 0);
    // The system reports the current folder with symbolic links resolved, so the expected path is
    // resolved too; otherwise a temporary folder reached through a link would not compare equal.
    std::string want = fs::canonical(dir.path() / "sub").string();
    EXPECT_EQ(std::string(buffer, length), want);
    // One byte too little room gives status 2, yet length still receives the full size, from which
    // a caller can tell the room it needs.
    EXPECT_EQ(m_aigcdir(buffer, length - 1, &length), 2);
    EXPECT_EQ(length, static_cast<int32_t>(want.size()));
}

TEST_F(FileLayer, FullPathsAreAbsoluteAndNeedRoomForTheirNul) {
    kvtest::ScopedCwd here(dir.path());
    // Read after the change of folder, because the relative rows are completed with it.
    const std::string cwd = fs::current_path().string();
    struct Case {
        std::string path;
        std::string full;
    } cases[] = {
        {"x.dat", cwd + "/x.dat"},
        {"a\\b\\..\\c.dat", cwd + "/a/c.dat"},
        {".\\d\\", cwd + "/d/"},
        {"/tmp/./q//r", "/tmp/q/r"},
        {"\\..\\..\\top", "/top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char buffer[400];
        int32_t length = 0;
        ASSERT_EQ(m_aifull(c.path.c_str(), static_cast<int32_t>(c.path.size()), buffer, sizeof buffer, &length), 0);
        EXPECT_EQ(length, static_cast<int32_t>(c.full.size()));
        EXPECT_STREQ(buffer, c.full.c_str());
        int32_t exact = static_cast<int32_t>(c.full.size());
        // The length means two things. On success it is the text without its NUL; on failure it is
        // the room needed, NUL included. A result of 12 bytes would therefore fail with room 12,
        // report 13, and succeed with room 13.
        EXPECT_EQ(m_aifull(c.path.c_str(), -1, buffer, exact, &length), 1);
        EXPECT_EQ(length, exact + 1);
        EXPECT_EQ(m_aifull(c.path.c_str(), -1, buffer, exact + 1, &length), 0);
    }
    // The limit on the given path is separate from the room for the result: 260 bytes are refused
    // and 259 accepted with the same 600-byte buffer.
    std::string tooLong(260, 'y');
    char buffer[600];
    int32_t length = 0;
    EXPECT_EQ(m_aifull(tooLong.c_str(), 260, buffer, sizeof buffer, &length), 1);
    EXPECT_EQ(m_aifull(tooLong.c_str(), 259, buffer, sizeof buffer, &length), 0);
}

TEST_F(FileLayer, TemporaryFolderComesFromTheEnvironment) {
    EnvGuard tmp("TMPDIR", dir.path().string());
    char buffer[300];
    int32_t length = 0;
    ASSERT_EQ(m_aigtph(buffer, sizeof buffer, &length), 0);
    // TMPDIR is set without a final separator, so the slash expected here is added by the call.
    std::string want = dir.path().string() + "/";
    EXPECT_STREQ(buffer, want.c_str());
    EXPECT_EQ(length, static_cast<int32_t>(want.size()));
    EXPECT_EQ(m_aigtph(buffer, length, &length), 1);  // no room for the NUL
}

TEST_F(FileLayer, TemporaryNamesAreNewEmptyFilesNamedKlvHex) {
    // The folder is given bare, with a slash and with a backslash. In each form the name must hold
    // exactly one separator between folder and leaf, which the size check below relies on.
    for (const std::string& folder : {dir.path().string(), dir.path().string() + "/", dir.path().string() + "\\"}) {
        SCOPED_TRACE(folder);
        char first[260], second[260];
        ASSERT_EQ(m_aigtmp(folder.c_str(), first), 0);
        ASSERT_EQ(m_aigtmp(folder.c_str(), second), 0);
        // The first file already exists when the second name is asked for, so the same name cannot
        // be handed out twice.
        EXPECT_STRNE(first, second);
        for (const char* name : {first, second}) {
            std::string text = name;
            ASSERT_EQ(text.size(), dir.path().string().size() + 1 + 11);
            // The leaf has 11 bytes: "KLV", four hexadecimal digits and ".TMP".
            std::string leaf = text.substr(text.size() - 11);
            EXPECT_EQ(leaf.substr(0, 3), "KLV");
            EXPECT_EQ(leaf.substr(7), ".TMP");
            EXPECT_EQ(leaf.substr(3, 4).find_first_not_of("0123456789ABCDEF"), std::string::npos);
            // Built from the leaf alone, so the check on disk does not depend on which separator
            // the returned name carries.
            fs::path native = dir.path() / leaf;
            EXPECT_TRUE(fs::is_regular_file(native));
            EXPECT_EQ(fs::file_size(native), 0u);
        }
    }
    char name[260];
    EXPECT_EQ(m_aigtmp((dir.path() / "missing").string().c_str(), name), 2);
}

TEST_F(FileLayer, ApplicationDataFolderIsCreatedWithItsSubfolder) {
    EnvGuard data("XDG_DATA_HOME", (dir.path() / "data/home").string());
    char path[260];
    // A null subfolder asks for the data folder itself; a name is appended to it and the whole
    // path is created, although neither data nor data/home exists beforehand.
    ASSERT_EQ(m_aiGetAppDataPath(nullptr, path), 0);
    EXPECT_STREQ(path, (dir.path() / "data/home").c_str());
    ASSERT_EQ(m_aiGetAppDataPath("Kelvane", path), 0);
    EXPECT_STREQ(path, (dir.path() / "data/home/Kelvane").c_str());
    EXPECT_TRUE(fs::is_directory(dir.path() / "data/home/Kelvane"));
    std::string tooLong(300, 's');
    EXPECT_EQ(m_aiGetAppDataPath(tooLong.c_str(), path), 1);
}

// Success is a nonzero result here, unlike the status calls in the other tests. Folder 1 comes
// from the settings file with $HOME filled in, folder 0 has no entry there and falls back to
// Documents under HOME, and folder 2 lies under XDG_DATA_HOME.
TEST_F(FileLayer, SpecialFoldersFollowTheUsersFolderSettings) {
    EnvGuard home("HOME", dir.path().string());
    EnvGuard config("XDG_CONFIG_HOME", (dir.path() / "cfg").string());
    EnvGuard data("XDG_DATA_HOME", (dir.path() / "share").string());
    fs::create_directories(dir.path() / "cfg");
    write("cfg/user-dirs.dirs", "# user folders\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    char path[260];
    EXPECT_NE(m_aigsplpath(1, path), 0);
    EXPECT_STREQ(path, (dir.path() / "Schreibtisch").c_str());
    EXPECT_NE(m_aigsplpath(0, path), 0);
    EXPECT_STREQ(path, (dir.path() / "Documents").c_str());
    EXPECT_NE(m_aigsplpath(2, path), 0);
    EXPECT_STREQ(path, (dir.path() / "share/Favorites").c_str());
    EXPECT_FALSE(fs::exists(dir.path() / "Schreibtisch"));  // not created
    azerr = 0;
    // An unknown folder number gives 0 but leaves azerr at 0, so the result alone tells of the
    // failure.
    EXPECT_EQ(m_aigsplpath(3, path), 0);
    EXPECT_EQ(azerr, 0);
}

}  // namespace
}  // namespace filetest
