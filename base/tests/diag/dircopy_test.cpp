/*
 * Runs m_aadcopy, which copies the contents of one folder into another that already exists, on
 * real folders below a temporary one. Its results here are 0 for done, 1 for a source that is not
 * there and 3 for a subfolder that cannot be created. makeTree builds a folder from a map of
 * relative paths to contents and tree reads one back in the same form, so a whole copy is checked
 * by comparing two maps.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "hlwaz/dircopy.h"
#include "hlwaz/status.h"
#include "kvtest/tempdir.h"

namespace fs = std::filesystem;

namespace {

// Every file under root with its content, and every folder as "<dir>".
std::map<std::string, std::string> tree(const fs::path& root) {
    // The map sorts by path, so the unspecified order of directory iteration does not affect
    // comparisons.
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        out[rel] = e.is_directory() ? "<dir>" : kvtest::readFile(e.path().string());
    }
    return out;
}

// Parent folders are made on the way, so only an empty folder needs its own "<dir>" entry. Nothing
// is cleared first: files already under root stay unless an entry overwrites them.
void makeTree(const fs::path& root, const std::map<std::string, std::string>& entries) {
    for (const auto& [rel, content] : entries) {
        if (content == "<dir>") {
            fs::create_directories(root / rel);
        } else {
            fs::create_directories((root / rel).parent_path());
            kvtest::writeFile((root / rel).string(), content);
        }
    }
}

class DirCopy : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(src);
        fs::create_directory(dst);
    }
    kvtest::TempDir dir;
    // Both paths are built from dir, which must stay declared above them.
    fs::path src = dir.path() / "src";
    fs::path dst = dir.path() / "dst";
};

}  // namespace

TEST_F(DirCopy, CopiesTheWholeTreeWithWindowsOrNativePaths) {
    // The explicit length 3 keeps the NUL inside "c\0c"; without it the string would end after the
    // first c and the binary case would test nothing.
    const std::map<std::string, std::string> source = {
        {"a.txt", "a"}, {"noext", "n"}, {".hidden", "h"}, {"sub/b.txt", "b"},
        {"sub/deeper/c.bin", std::string("c\0c", 3)}, {"empty", "<dir>"}, {"表.txt", "漢字"},
    };
    makeTree(src, source);
    // The source map implies sub and sub/deeper through their files, but tree reports each folder
    // it meets, so they are added here.
    std::map<std::string, std::string> expected = source;
    expected["sub"] = "<dir>";
    expected["sub/deeper"] = "<dir>";

    struct Case { std::string from, to; };
    // The relative cases below resolve against this folder.
    kvtest::ScopedCwd cwd(dir.path());
    const Case kCases[] = {
        {src.string(), dst.string()},
        {"src\\", "dst\\"},
        {"src/", "dst"},
        {"SRC", "Dst\\"},  // names the program ships are found whatever their case
    };
    for (const auto& c : kCases) {
        // An emptied destination keeps files of the previous case from passing for copied ones.
        fs::remove_all(dst);
        fs::create_directory(dst);
        azerr = 0;
        EXPECT_EQ(m_aadcopy(c.from.c_str(), c.to.c_str(), 0), 0) << c.from;
        EXPECT_EQ(tree(dst), expected) << c.from;
        EXPECT_EQ(azerr, 0);
    }
}

TEST_F(DirCopy, EmptyAndMissingSources) {
    // An empty source folder counts as success, unlike a missing one or an empty path, which both
    // give 1.
    EXPECT_EQ(m_aadcopy(src.string().c_str(), dst.string().c_str(), 1), 0);
    EXPECT_TRUE(tree(dst).empty());
    EXPECT_EQ(m_aadcopy((dir.path() / "none").string().c_str(), dst.string().c_str(), 0), 1);
    EXPECT_EQ(m_aadcopy("", dst.string().c_str(), 0), 1);
}

TEST_F(DirCopy, ExistingFilesKeptOrReplacedByTheFlag) {
    makeTree(src, {{"a.txt", "new a"}, {"b.txt", "new b"}, {"sub/c.txt", "new c"}});
    struct Case { int32_t flag; const char* a; const char* c; };
    const Case kCases[] = {{1, "old a", "old c"}, {-1, "old a", "old c"}, {0, "new a", "new c"}};
    for (const auto& c : kCases) {
        fs::remove_all(dst);
        // sub/c.txt shows that the flag also reaches files in subfolders, and b.txt is left out so
        // that one file is new in each case.
        makeTree(dst, {{"a.txt", "old a"}, {"sub/c.txt", "old c"}});
        EXPECT_EQ(m_aadcopy(src.string().c_str(), dst.string().c_str(), c.flag), 0);
        EXPECT_EQ(kvtest::readFile((dst / "a.txt").string()), c.a) << c.flag;
        EXPECT_EQ(kvtest::readFile((dst / "sub/c.txt").string()), c.c) << c.flag;
        EXPECT_EQ(kvtest::readFile((dst / "b.txt").string()), "new b") << c.flag;  // the copy went on
    }
}

TEST_F(DirCopy, ReadOnlySubfolderAndFileAttributes) {
    // The modes are restricted only after the tree is written, since x.txt could not be created in
    // a read-only folder.
    makeTree(src, {{"ro/x.txt", "x"}});
    ::chmod((src / "ro/x.txt").c_str(), 0444);
    ::chmod((src / "ro").c_str(), 0555);
    // x.txt has to be written into dst/ro, so the 0555 mode of the source folder must not block
    // writing there. That folder gets its write bit back afterwards, because removing its entries
    // needs it.
    EXPECT_EQ(m_aadcopy(src.string().c_str(), dst.string().c_str(), 0), 0);
    ::chmod((src / "ro").c_str(), 0755);
    EXPECT_EQ(kvtest::readFile((dst / "ro/x.txt").string()), "x");
    // The file, unlike the folder, keeps its source mode: 0444 is read for owner, group and
    // others.
    EXPECT_EQ(fs::status(dst / "ro/x.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The created folder is an ordinary one: more can be written into it.
    EXPECT_NE(fs::status(dst / "ro").permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(DirCopy, SubfolderThatCannotBeCreatedStopsTheCopy) {
    // The destination folder itself must exist; only subfolders are created.
    makeTree(src, {{"sub/x.txt", "x"}});
    EXPECT_EQ(m_aadcopy(src.string().c_str(), (dir.path() / "missing").string().c_str(), 0), 3);
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));

    // A nested failure is passed up: dst/sub is a file, so dst/sub/deeper cannot be made.
    fs::remove_all(src);
    makeTree(src, {{"sub/deeper/y.txt", "y"}});
    kvtest::writeFile((dst / "sub").string(), "a file");
    EXPECT_EQ(m_aadcopy(src.string().c_str(), dst.string().c_str(), 0), 3);
    // The file standing in the way is neither replaced nor removed.
    EXPECT_EQ(kvtest::readFile((dst / "sub").string()), "a file");

    // Files alone into a missing destination: each copy fails quietly.
    fs::remove_all(src);
    makeTree(src, {{"z.txt", "z"}});
    // A result of 0 therefore does not prove that each file arrived: z.txt has nowhere to go and
    // the call still returns 0.
    EXPECT_EQ(m_aadcopy(src.string().c_str(), (dir.path() / "missing").string().c_str(), 0), 0);
}

TEST_F(DirCopy, LinksToFoldersAreNotFollowed) {
    makeTree(src, {{"real/r.txt", "r"}, {"f.txt", "f"}});
    fs::create_directory_symlink(src, src / "real" / "loop");  // would recurse for ever
    fs::create_symlink(src / "f.txt", src / "link.txt");
    EXPECT_EQ(m_aadcopy(src.string().c_str(), dst.string().c_str(), 0), 0);
    EXPECT_EQ(kvtest::readFile((dst / "link.txt").string()), "f");  // a link to a file copies the file
    // exists follows links, so this would also fail if the link itself had been recreated in the
    // destination.
    EXPECT_FALSE(fs::exists(dst / "real" / "loop"));
    EXPECT_EQ(kvtest::readFile((dst / "real/r.txt").string()), "r");
}
