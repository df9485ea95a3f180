// klv headless restores the view windows of an environment file: each gets
// a frame (sub-window 400 + n) with its strip and a GL canvas, is cleared
// and listed in the 表示 menu.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kvtest/reference.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewrecord.h"
#include "kvui/headless.h"

// Builds a private program folder, writes an environment file and a command script into it, runs
// klv headless as a child process and judges the run by its exit code, captured text and a PNG
// snapshot. The steps share one temporary directory: the program sits in a subfolder, while
// script, output, environment file and picture lie in its root. The installation has to come
// first, because the test then replaces the installed COMMAND file with its own. The exit code is
// checked before the text or picture is looked at.
extern char** environ;

namespace klv_view_e2e {

namespace fs = std::filesystem;

const char* const kShipped[] = {"B1MAIN.SRC", "B1MAIN.DAT", "A7TBL.SRC", "A7TBL.DAT", "MESSAGE.KLV",
                                "CONFIG.KLV", "MENU.KLV",   "KLV.SYS",   "COMMAND"};

struct Install {
    fs::path root, program;
};

// The data folders go beside the program folder, not inside it. A shipped file that is absent
// makes copy_file throw, which fails the test before klv starts.
Install install(const kvtest::TempDir& dir)
{
    Install in{dir.path(), dir.path() / "program"};
    const fs::path from = fs::path(KLV_PROGRAM).parent_path();
    fs::create_directory(in.program);
    fs::copy_file(KLV_PROGRAM, in.program / "klv");
    // extension() sees just the last suffix, so a name such as libx.so.1 would not be copied.
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().extension() == ".so") fs::copy_file(entry.path(), in.program / entry.path().filename());
    for (const char* name : kShipped) fs::copy_file(from / name, in.program / name);
    for (const char* folder : {"TMP", "DB", "DX", "BUHIN", "TEXBMP", "ZAISITU"}) fs::create_directory(dir.path() / folder);
    return in;
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct KlvRun {
    int status = -1;
    std::string output;
    bool has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

KlvRun run(const Install& in, const std::string& script)
{
    const fs::path scriptPath = in.root / "script.txt";
    writeFile(scriptPath, script);
    KlvRun r;
    const std::string outPath = (in.root / "output.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Has to follow the open of descriptor 1: actions run in order, and error output is to join
    // the file, not the parent's stdout.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> args = {(in.program / "klv").string(), "--backend=headless", "--script",
                                     scriptPath.string()};
    std::vector<char*> argv;
    // The pointers refer into the strings of args, so args must stay unchanged until the spawn;
    // argv needs the closing null.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Stays -1 when the spawn fails or a signal ends klv, so neither passes for exit code 0.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    r.output = readFile(outPath);
    return r;
}

// The extents span 10000 by 7500, the same 4:3 shape as the callers' rectangles: 410 - 10 = 400
// wide, 340 - 40 = 300 high, the larger vertical value first. A frame is a point followed by three
// unit axes.
ViewRecordFields view(int32_t func, const std::array<int32_t, 4>& rect, const std::array<double, 12>& frame,
                      const std::array<double, 3>& target)
{
    ViewRecordFields v;
    v.func = func;
    v.options = {1, 3, 3, 2, 1, 2, 1, 1, 0};
    v.displayInts = {1, 1, 0};
    v.pixelRect = rect;
    v.extents = {-5000, -3750, 5000, 3750};
    v.frame = frame;
    v.target = target;
    v.depth = {0, -400000};
    v.range = {1e300, -1e300};
    v.scale = 0.01;
    return v;
}

// A plan (window 1) and an axonometric view (window 2) side by side, from
// an environment file picked in the file dialog of ENVFILE 2, 0.
TEST(KlvViews, AnEnvironmentFileBringsUpFramedClearedViewsListedInTheViewMenu)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    std::vector<int64_t> env;
    for (const ViewRecordFields& v :
         {view(1, {10, 340, 410, 40}, {0, 0, 100000, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}),
          view(6, {430, 340, 830, 40},
               {-48000, -55000, 68415, 0.7534246575342465, -0.6575342465753425, 0, 0.4491103555704716,
                0.5146056157578319, 0.7303978017148376, -0.48026156825085214, -0.550299713620768, 0.6830219990967588},
               {0, 0, 1500})}) {
        const std::vector<int64_t> r = kvtest::encodeViewRecord(v);
        env.insert(env.end(), r.begin(), r.end());
    }
    // One closing word after the last record.
    env.push_back(int64_t{20049});
    const fs::path envPath = in.root / "views.env";
    writeFile(envPath, std::string(reinterpret_cast<const char*>(env.data()), env.size() * 8));
    // Opening truncates, so this replaces the copied COMMAND; written before install, it would
    // make copy_file throw on the existing target.
    writeFile(in.program / "COMMAND", "INT R; NEW R; B1TOOL; ENVFILE 2, 0; END;\n");
    const std::string png = (in.root / "views.png").string();
    // The u8 literal is char8_t text in C++20 and needs the cast to join a std::string; its bytes
    // stay UTF-8.
    const KlvRun r = run(in, "file " + envPath.string() + "\nsnapshot " + png + "\n" +
                                 reinterpret_cast<const char*>(u8"menu 表示\n"));
    ASSERT_EQ(r.status, 0) << r.output;
    const size_t menu = r.output.find("menu 表示(V): ");
    // Must stop here, since substr throws when its start is npos.
    ASSERT_NE(menu, std::string::npos) << r.output;
    const std::string entries = r.output.substr(menu, r.output.find('\n', menu) - menu);
    // Entries count from 0: the first record shows as 0, the second as 1.
    EXPECT_NE(entries.find("|平面 0"), std::string::npos) << entries;
    EXPECT_NE(entries.find("|アクソメ 1"), std::string::npos) << entries;
    kvui::Surface shot;
    ASSERT_TRUE(kvui::headless::loadPng(png, &shot)) << r.output;
    EXPECT_TRUE(kvtest::matchesReference(shot, KV_TEST_DATA "/two-views.png", 2, 0));
}

}  // namespace klv_view_e2e
