#include "kvsys/dynlib.h"
#include "kvsys/path.h"
#include "kvsys/stacktrace.h"

#include <gtest/gtest.h>
#include <dlfcn.h>

namespace {

struct FixtureFolder {
    explicit FixtureFolder(std::string folder) : previous(kvsys::setLibraryFolder(std::move(folder))) {}
    ~FixtureFolder() { kvsys::setLibraryFolder(previous); }
    std::string previous;
};

}  // namespace

TEST(DynamicLibrary, NamesMapToAbsolutePathsInTheLibraryFolder) {
    const std::string folder = kvsys::programFolder();
    struct Case { const char* name; std::vector<std::string> paths; };
    const Case kCases[] = {
        {"hlwue.dll", {folder + "/libhlwue.so", folder + "/hlwue.so"}},
        {"UNLHA32.DLL", {folder + "/libUNLHA32.so", folder + "/UNLHA32.so"}},
        {"plain", {folder + "/libplain.so", folder + "/plain.so"}},
        {"", {}},
        {".dll", {folder + "/lib.dll.so", folder + "/.dll.so"}},
        {"sub/hlwue.dll", {}},
        {"..\\hlwue.dll", {}},
        {"/usr/lib/libc.so.6", {}},
    };
    for (const auto& c : kCases) EXPECT_EQ(kvsys::libraryCandidates(c.name), c.paths) << c.name;

    FixtureFolder fixtures("/opt/elsewhere");
    EXPECT_EQ(kvsys::libraryCandidates("x.dll").front(), "/opt/elsewhere/libx.so");
}

TEST(DynamicLibrary, LoadsFromTheFolderOnlyWithOrWithoutPrefix) {
    // Outside the fixture folder nothing of that name exists; the loader's
    // search path must not be consulted.
    EXPECT_EQ(kvsys::loadLibrary("hlwue.dll"), nullptr);
    EXPECT_EQ(kvsys::loadLibrary("c.dll"), nullptr);  // libc.so is on the search path, not here

    FixtureFolder fixtures(KV_FIXTURE_LIBS);
    EXPECT_EQ(kvsys::loadedLibrary("hlwue.dll"), nullptr);  // not loaded yet, and not loaded by asking
    void* hook = kvsys::loadLibrary("HLWUE.DLL");           // found case-insensitively as libhlwue.so
    ASSERT_NE(hook, nullptr);
    EXPECT_NE(kvsys::librarySymbol(hook, "System_Abort"), nullptr);
    EXPECT_EQ(kvsys::librarySymbol(hook, "NoSuchHook"), nullptr);
    void* again = kvsys::loadedLibrary("hlwue.dll");
    EXPECT_EQ(again, hook);
    kvsys::unloadLibrary(again);

    void* profile = kvsys::loadLibrary("klvmain.dll");  // only klvmain.so, without the prefix
    ASSERT_NE(profile, nullptr);
    EXPECT_NE(kvsys::librarySymbol(profile, "m_b1Profile"), nullptr);
    EXPECT_EQ(kvsys::librarySymbol(nullptr, "m_b1Profile"), nullptr);
    kvsys::unloadLibrary(profile);
    kvsys::unloadLibrary(hook);
}

TEST(StackTrace, FramesAndExportedSymbols) {
    FixtureFolder fixtures(KV_FIXTURE_LIBS);
    void* hook = kvsys::loadLibrary("hlwue.dll");
    ASSERT_NE(hook, nullptr);
    const auto start = reinterpret_cast<uintptr_t>(kvsys::librarySymbol(hook, "System_Abort"));
    const auto inside = kvsys::symbolAt(start + 1);
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->name, "System_Abort");
    EXPECT_EQ(inside->start, start);
    EXPECT_NE(inside->module.find("libhlwue.so"), std::string::npos);
    EXPECT_FALSE(kvsys::symbolAt(0).has_value());
    kvsys::unloadLibrary(hook);

    const auto frames = kvsys::captureStack();
    ASSERT_GE(frames.size(), 3u);  // this test, the test runner, main at least
    for (uintptr_t f : frames) EXPECT_NE(f, 0u);
    const auto fewer = kvsys::captureStack(1);
    ASSERT_EQ(fewer.size(), frames.size() - 1);
    EXPECT_EQ(fewer.front(), frames[1]);
    EXPECT_EQ(kvsys::captureStack(0, 2).size(), 2u);
    EXPECT_TRUE(kvsys::captureStack(0, 0).empty());
}
