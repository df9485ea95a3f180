// klv started headless in a program folder of its own with the shipped data:
// start-up through KLV.SYS and the configuration table, the start command
// file, the command loop driven by command text and a test script, and the
// session end. Start-up failures end with exit code 1 after their lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kvtest/reference.h"
#include "kvtest/tempdir.h"

extern char** environ;

namespace klv_shell_e2e {

namespace fs = std::filesystem;

const char* const kShipped[] = {"B1MAIN.SRC", "B1MAIN.DAT", "A7TBL.SRC", "A7TBL.DAT", "MESSAGE.KLV",
                                "CONFIG.KLV", "MENU.KLV",   "KLV.SYS",   "COMMAND"};

struct Install {
    fs::path root, program;
};

// A program folder of its own with klv, its libraries and the shipped data,
// and the folders KLV.SYS names beside it.
Install install(const kvtest::TempDir& dir)
{
    Install in{dir.path(), dir.path() / "program"};
    const fs::path from = fs::path(KLV_PROGRAM).parent_path();
    fs::create_directory(in.program);
    fs::copy_file(KLV_PROGRAM, in.program / "klv");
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
    size_t at(const std::string& text) const { return output.find(text); }
};

// Runs the installed klv headless with a test script and further arguments.
KlvRun run(const Install& in, const std::string& script, std::vector<std::string> arguments = {},
        std::vector<std::string> environment = {})
{
    const fs::path scriptPath = in.root / "script.txt";
    writeFile(scriptPath, script);
    KlvRun r;
    const std::string outPath = (in.root / "output.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> args = {(in.program / "klv").string(), "--backend=headless", "--script",
                                     scriptPath.string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const std::string exe = args[0];
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    r.output = readFile(outPath);
    return r;
}

// The shipped program source with test commands put into their programs.
void extendStore(const Install& in, const std::vector<std::string>& tool, const std::vector<std::string>& main,
                 bool withoutAuex = false)
{
    std::string source = readFile(in.program / "B1MAIN.SRC"), out;
    size_t pos = 0;
    bool inTool = false;
    while (pos < source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string::npos) end = source.size();
        const std::string line = source.substr(pos, end - pos);
        pos = end + 1;
        const bool toolLine = line.rfind("B1TOOL ", 0) == 0;
        if (inTool && !toolLine)
            for (const std::string& t : tool) out += t + "\n";
        inTool = toolLine;
        if (withoutAuex && line.rfind("B1AUEX ", 0) == 0) continue;
        out += line + "\n";
    }
    for (const std::string& m : main) out += m + "\n";
    writeFile(in.program / "B1MAIN.SRC", out);
    fs::remove(in.program / "B1MAIN.DAT");
}

size_t filesIn(const fs::path& folder)
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

TEST(KlvShell, ShippedDataStartRunTheStartFileAndEndCleanly)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    writeFile(in.program / "COMMAND", "INT K; K = 808; MESSAGE K, 2; END;\n");
    const KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 808 2")) << r.output;
    const char* steps[] = {"parts databases", "session work database", "stacked sub-windows", "module memory",
                           "display settings", "menu database", "message catalogue", "configuration database",
                           "releases"};
    size_t last = 0;
    for (const char* step : steps) {
        const size_t at = r.at(std::string("B1TERM ") + step);
        ASSERT_NE(at, std::string::npos) << step << "\n" << r.output;
        EXPECT_GT(at, last) << step;
        last = at;
    }
    EXPECT_FALSE(r.has("B1TERM ERROR")) << r.output;
    EXPECT_EQ(filesIn(in.root / "TMP"), 0u) << "no work copy is left";
    EXPECT_TRUE(fs::exists(in.program / "KLV.LOG")) << "the log of KLV.SYS";
}

// With the shipped start file the first wait presses nothing (no drawing is
// made at each wait) and the display menu keeps its two window items, the
// guidance line being a window of its own beside the framed main window; the
// four frame arrangements stay greyed without a drawing.
TEST(KlvShell, TheShippedStartLeavesTheMenusAsTheyAre)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const KlvRun r = run(in, reinterpret_cast<const char*>(u8"menu 表示\n"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("menu 表示(V): ガイダンスメッセージ|キーイン表|~重ねて表示|~上下に並べて表示|~左右に並べて表示|~アイコンの整列\n"))
        << r.output;
    EXPECT_FALSE(r.has("message KLVMAIN")) << r.output;
    EXPECT_EQ(filesIn(in.root / "TMP"), 0u) << "no drawing was made";
}

TEST(KlvShell, WithoutInputTheRunEndsAsCommand107Does)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("B1TERM releases")) << r.output;
    EXPECT_EQ(filesIn(in.root / "TMP"), 0u);
}

TEST(KlvShell, StaleWorkFilesAreClearedButOthersKept)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    writeFile(in.root / "TMP" / "KLV0A1F.TMP", "stale");
    writeFile(in.root / "TMP" / "old.xxx", "stale");
    writeFile(in.root / "TMP" / "keep.txt", "mine");
    fs::create_directory(in.root / "TMP" / "KLVDIR.TMP");
    const KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(fs::exists(in.root / "TMP" / "KLV0A1F.TMP"));
    EXPECT_FALSE(fs::exists(in.root / "TMP" / "old.xxx"));
    EXPECT_TRUE(fs::exists(in.root / "TMP" / "keep.txt"));
    EXPECT_TRUE(fs::is_directory(in.root / "TMP" / "KLVDIR.TMP"));
}

TEST(KlvShell, AnUnknownFileOnTheCommandLineEndsTheStart)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const KlvRun r = run(in, "", {"plan.xyz"});
    EXPECT_EQ(r.status, 1) << r.output;
    const size_t error = r.at("B1INIT1 ERROR =          1\n");
    ASSERT_NE(error, std::string::npos) << r.output;
    EXPECT_GT(r.at("NORIX ERROR =          0\n"), error) << r.output;
    const KlvRun dxf = run(in, "", {"plan.dxf"});
    EXPECT_EQ(dxf.status, 0) << dxf.output;
}

TEST(KlvShell, StartUpFailuresOfTheSystemFiles)
{
    struct Case {
        const char* removed[2];
        const char* line;
        const char* box;
        int code;
    };
    const Case cases[] = {
        {{"CONFIG.KLV", nullptr}, "B1INIT3 ERROR", "box ", 6},
        {{"A7TBL.SRC", "A7TBL.DAT"}, "B1INIT3 ERROR", "box ", 3},
        {{"MENU.KLV", nullptr}, "B1INIT3 ERROR", "box ", 4},
        {{"B1MAIN.SRC", "B1MAIN.DAT"}, "B1INIT2 ERROR", "box ", -1},
    };
    for (const Case& c : cases) {
        kvtest::TempDir dir;
        const Install in = install(dir);
        for (const char* name : c.removed)
            if (name) fs::remove(in.program / name);
        const KlvRun r = run(in, "");
        EXPECT_EQ(r.status, 1) << c.removed[0] << "\n" << r.output;
        const size_t at = r.at(std::string(c.line) + " = ");
        ASSERT_NE(at, std::string::npos) << c.removed[0] << "\n" << r.output;
        if (c.code > 0) {
            const int value = std::stoi(r.output.substr(at + std::strlen(c.line) + 3, 10));
            EXPECT_EQ((value - c.code) % 100, 0) << c.removed[0] << ": callee code x 100 + step " << value;
        }
        EXPECT_TRUE(r.has(c.box)) << r.output;
        EXPECT_TRUE(r.has("NORIX ERROR")) << r.output;
        EXPECT_EQ(filesIn(in.root / "TMP"), 0u) << c.removed[0] << ": work copies of a failed start";
    }
}

TEST(KlvShell, AStoreWithoutTheMainProgramEndsTheStart)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    std::string source = readFile(in.program / "B1MAIN.SRC"), kept;
    size_t pos = 0;
    while (pos < source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string::npos) end = source.size();
        const std::string line = source.substr(pos, end - pos + 1);
        if (line.rfind("KLVMAIN ", 0) != 0) kept += line;
        pos = end + 1;
    }
    writeFile(in.program / "B1MAIN.SRC", kept);
    fs::remove(in.program / "B1MAIN.DAT");
    const KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(r.has("ACFIND ERROR =          0")) << r.output;
    EXPECT_TRUE(r.has("NORIX ERROR")) << r.output;
}

TEST(KlvShell, ExtensionLibraryRefusingTheStartEndsItBeforeKlvSys)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    writeFile(in.root / "TMP" / "KLV0001.TMP", "left by KLV.SYS's clean-up only");
    fs::copy_file(fs::path(KV_SHELL_HOOKLIB), in.program / "libhlwue.so");
    const KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(r.has("NORIX ERROR")) << r.output;
    EXPECT_FALSE(r.has("B1INIT2")) << r.output;
    EXPECT_TRUE(fs::exists(in.root / "TMP" / "KLV0001.TMP")) << "KLV.SYS did not run";

    // The same library only on the loader's search path is not the program's.
    fs::remove(in.program / "libhlwue.so");
    fs::create_directory(in.root / "elsewhere");
    fs::copy_file(fs::path(KV_SHELL_HOOKLIB), in.root / "elsewhere" / "libhlwue.so");
    const KlvRun other = run(in, "", {}, {"LD_LIBRARY_PATH=" + (in.root / "elsewhere").string()});
    EXPECT_EQ(other.status, 0) << other.output;
}

TEST(KlvShell, CommandTextDrivesTheDispatch)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    extendStore(in, {}, {"KLVMAIN  T150     150", "KLVMAIN  T604     604", "KLVMAIN  T712     712",
                         "KLVMAIN  T802     802"});
    writeFile(in.program / "COMMAND",
              "T150; NOP; T604; T712; T802;\n"
              "MESSAGE 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21;\n"
              "MESSAGE 808, 20, 3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20;\n"
              "WINFUNC 1, 12, 0;\n"
              "MENUMODE;\n");
    const KlvRun r = run(in, "keyin MESSAGE 3811, 7;\nkeyin\n");
    EXPECT_EQ(r.status, 0) << r.output;
    const size_t unknown = r.at("message KLVMAIN 10025 ");
    ASSERT_NE(unknown, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("message KLVMAIN 10025 ", unknown + 1), std::string::npos) << "only 150 shows it";
    const size_t overflow = r.at("COMMAND OVERFLOW =         21");
    ASSERT_NE(overflow, std::string::npos) << r.output;
    EXPECT_GT(r.at("message KLVMAIN 10019 21"), overflow);
    EXPECT_GT(r.at("message KLVMAIN 808 20"), overflow) << "twenty arguments are taken and the loop goes on";
    EXPECT_GT(r.at("message KLVMAIN 67 1"), r.at("message KLVMAIN 808 20"));
    EXPECT_GT(r.at("message KLVMAIN 3811 7"), r.at("message KLVMAIN 67 1")) << "key-in mode after 801";
    EXPECT_TRUE(r.has("B1TERM releases")) << r.output;
}

TEST(KlvShell, ToolCommandLoop)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    extendStore(in, {"B1TOOL   T150     150"}, {});
    // 150 is outside the tool table: 10025, and the tool loop ends with its text.
    writeFile(in.program / "COMMAND", "B1TOOL; T150;\n");
    KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("message B1TOOL 10025 150")) << r.output;

    // 105 needs a drawing; 804 ends the loop; 202 with a record asks for no pick.
    writeFile(in.program / "COMMAND", "B1TOOL; MEASURE; AYHYO 5; END; MESSAGE 3811, 9; END;\n");
    r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("message B1TOOL 10062 105")) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 3811 9")) << r.output;
}

TEST(KlvShell, AuxiliaryProgramMissingReportsMessageOne)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    extendStore(in, {}, {}, true);
    writeFile(in.program / "COMMAND", "B1AUEX; B1AUEX; END;\n");
    const KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    const size_t first = r.at("message B1AUEX 1 1");
    ASSERT_NE(first, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("message B1AUEX 1 1", first + 1), std::string::npos) << "on every command 612";
}

TEST(KlvShell, ABadTestScriptIsRefused)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const KlvRun r = run(in, "keyin END;\nwobble 3\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(r.has("line 2 of the test script")) << r.output;
}

TEST(KlvShell, AKeyInLineTypedIntoTheKeyInWindow)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    writeFile(in.program / "COMMAND", "MENUMODE;\n");
    const KlvRun r = run(in, "type MESSAGE 3811, 5;\ntype END;\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 3811 5")) << r.output;
}

// The key-in line holds 80 bytes. A line that fills it runs whole, typed or
// handed over; a longer one is refused whole with message 10026 (nothing of
// it runs, as a cut "12345" would run as "1234") and the next line is read.
TEST(KlvShell, AKeyInLineLongerThanEightyBytesRunsNothing)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    writeFile(in.program / "COMMAND", "MENUMODE;\n");
    // Two statements apart by blanks, the line's length in all; the last one
    // ends with the line, so a cut changes its value.
    auto line = [](int first, int second, size_t bytes) {
        const std::string a = "MESSAGE 3811, " + std::to_string(first) + ";";
        const std::string b = "MESSAGE 3811, " + std::to_string(second);
        return a + std::string(bytes - a.size() - b.size(), ' ') + b;
    };
    const KlvRun r = run(in, "keyin " + line(1, 12345, 80) + "\ntype " + line(2, 23456, 80) + "\nkeyin " +
                                 line(3, 34567, 81) + "\ntype " + line(4, 45678, 81) + "\ntype MESSAGE 3811, 5;\n");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* ran : {"message KLVMAIN 3811 1\n", "message KLVMAIN 3811 12345\n", "message KLVMAIN 3811 2\n",
                            "message KLVMAIN 3811 23456\n"})
        EXPECT_TRUE(r.has(ran)) << ran << r.output;
    for (const char* refused : {"3811 3\n", "3811 3456", "3811 4\n", "3811 4567"})
        EXPECT_FALSE(r.has(refused)) << refused << r.output;
    const size_t first = r.at("message KEYIN 10026 80\n");
    ASSERT_NE(first, std::string::npos) << r.output;
    EXPECT_NE(r.output.find("message KEYIN 10026 80\n", first + 1), std::string::npos) << "once for each form";
    EXPECT_GT(r.at("message KLVMAIN 3811 5\n"), first) << "the next line is read";
}

TEST(KlvShell, ToolOpensOnlyPlainDocuments)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    writeFile(in.root / "launch.desktop", "[Desktop Entry]\n");
    writeFile(in.program / "COMMAND", "B1TOOL; SHELLOPN '" + (in.program / "klv").string() + "'; END;\n"
                                      "B1TOOL; SHELLOPN '" + (in.root / "launch.desktop").string() + "'; END;\n"
                                      "B1TOOL; SHELLOPN '" + (in.root / "none.txt").string() + "'; END; END;\n");
    const KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    size_t refused = 0;
    for (size_t at = r.at("box "); at != std::string::npos; at = r.output.find("box ", at + 1)) ++refused;
    EXPECT_EQ(refused, 3u) << r.output;
}

// A listed drawing's entry opens it: its script names the drawing and presses
// the file menu's open item, so the entry comes back to the top.
TEST(KlvShell, ARecentDrawingsEntryOpensItsDrawing)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const auto path = [&](const char* name) { return (in.root / "DB" / name).string(); };
    std::string commands = "INT R;\n";
    for (const char* name : {"a.klv3", "b.klv3"}) commands += "NEW R; SAVEAS R, '" + path(name) + "'; CLOSE R;\n";
    commands += "BNMAV3 'ファイル', 'DB1';\nMESSAGE 9001, 0;\n";
    writeFile(in.program / "COMMAND", commands);
    const KlvRun r = run(in, reinterpret_cast<const char*>(u8"menu ファイル\n"));
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string listed = "menu ファイル(F): 新規作成|開く...|上書き保存|名前を付けて保存...|閉じる|" +
                               path("a.klv3") + "|" + path("b.klv3") + "|-|終了\n";
    EXPECT_TRUE(r.has(listed)) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9001 0")) << r.output;
    EXPECT_FALSE(r.has("message KLVMAIN 10018")) << r.output;  // the open item's "MNEND" is the menu program's
}

// File > 終了 (and the main window's close, which runs the same item) closes
// the drawing through its save question first: Cancel keeps the program
// running, No ends it without saving, Yes saves and ends it. The script's
// boxes answer the first start's graphics question (7), the save question
// (6 Yes, 7 No, 2 Cancel) and each MESSAGE box (1).
TEST(KlvShell, ExitAsksBeforeAChangedDrawingIsDropped)
{
    struct Case {
        const char* answers;
        bool keptRunning;
        int32_t recordsAfter;
    };
    for (const Case& c : {Case{"box 7\nbox 2\nbox 1\nbox 7\n", true, 0}, Case{"box 7\nbox 6\n", false, 3}}) {
        kvtest::TempDir dir;
        const Install in = install(dir);
        const std::string house = (in.root / "DB" / "house.klv3").string(), library = KLV_RECORDS_DIR "/klvrecords.dll";
        const fs::path definitions = in.root / "records.def";
        writeFile(definitions, "ADDCOM '" + library + "', 'kvrecWrite', 'KLVMAIN', 'WRECS'\n"
                               "ADDCOM '" + library + "', 'kvrecCheck', 'KLVMAIN', 'CRECS'\n");
        const std::string start = "INT R, N, F, S;\nEXTDEF '" + definitions.string() + "';\n";
        writeFile(in.program / "COMMAND", start + "NEW R; SAVEAS R, '" + house + "';\n"
                                                  "N = 3; WRECS N;\n"
                                                  "BNMAV3 'ファイル', '終了';\n"
                                                  "MESSAGE 9001, 0;\n"
                                                  "BNMAV3 'ファイル', '終了';\n"
                                                  "MESSAGE 9002, 0;\n");
        const KlvRun r = run(in, c.answers);
        EXPECT_EQ(r.status, 0) << r.output;
        const std::string question = "question " + house + "  を作業中です。保存しますか？\n";
        const size_t asked = r.at(question);
        ASSERT_NE(asked, std::string::npos) << r.output;
        EXPECT_EQ(r.has("message KLVMAIN 9001 0"), c.keptRunning) << r.output;
        if (c.keptRunning) EXPECT_NE(r.output.find(question, asked + 1), std::string::npos) << r.output;
        EXPECT_FALSE(r.has("message KLVMAIN 9002 0")) << "the last exit ended the program\n" << r.output;
        EXPECT_LT(asked, r.at("B1TERM")) << r.output;

        writeFile(in.program / "COMMAND", start + "OPEN R, '" + house + "'; CRECS F, S; MESSAGE 9003, F;\n"
                                                  "CLOSE R, 2;\n");
        const KlvRun again = run(in, "box 1\n");
        EXPECT_TRUE(again.has("message KLVMAIN 9003 " + std::to_string(c.recordsAfter) + "\n")) << again.output;
    }
}

}  // namespace klv_shell_e2e

namespace klv_shell_e2e {

TEST(KlvShell, TheMainWindowWithItsStatusBarLooksAsItsReference)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const std::string png = (in.root / "main.png").string();
    const KlvRun r = run(in, "snapshot " + png + "\n");
    ASSERT_EQ(r.status, 0) << r.output;
    kvui::Surface shot;
    ASSERT_TRUE(kvui::headless::loadPng(png, &shot)) << r.output;
    EXPECT_TRUE(kvtest::matchesReference(shot, KV_TEST_DATA "/shell-main-window.png", 8, 200));
}

}  // namespace klv_shell_e2e

namespace klv_shell_e2e {

// A command file makes a new drawing, saves it under a name, closes it and
// opens it again; then a read-only open refuses the save with message 40.
TEST(KlvShell, DrawingsAreMadeSavedClosedAndReopenedByCommands)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const std::string house = (in.root / "DB" / "house.klv3").string();
    writeFile(in.program / "COMMAND", "INT R;\n"
                                      "NEW R; MESSAGE 9001, R;\n"
                                      "SAVEAS R, '" + house + "'; MESSAGE 9002, R;\n"
                                      "CLOSE R; MESSAGE 9003, R;\n"
                                      "OPEN R, '" + house + "'; MESSAGE 9004, R;\n"
                                      "OPEN R, '" + house + "'; MESSAGE 9005, R;\n"
                                      "CLOSE R;\n"
                                      "OPENRO R, '" + house + "'; MESSAGE 9006, R;\n"
                                      "SAVE R; MESSAGE 9007, R;\n"
                                      "CLOSE R; MESSAGE 9008, R;\n");
    const auto before = fs::exists(house) ? fs::file_size(house) : 0;
    EXPECT_EQ(before, 0u);
    const KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"message KLVMAIN 9001 0", "message KLVMAIN 9002 0", "message KLVMAIN 9003 0",
                             "message KLVMAIN 9004 0", "message KLVMAIN 9005 -1", "message KLVMAIN 9006 0",
                             "message B1FOSAV 40 0", "message KLVMAIN 9007 0", "message KLVMAIN 9008 0"})
        EXPECT_TRUE(r.has(line)) << line << "\n" << r.output;
    EXPECT_GT(fs::file_size(house), 0u);
    EXPECT_FALSE(fs::exists(in.root / "TMP" / "KLVW01.KLV3")) << "the untitled drawing is gone";
    EXPECT_EQ(filesIn(in.root / "TMP"), 0u) << "no work file is left";
}

TEST(KlvShell, TheToolLoopRunsTheShellsOwnTools)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    // SETTING hands the main-window flags to a variable; LAYSORT without a drawing is refused.
    writeFile(in.program / "COMMAND",
              "INT F; F = 9; B1TOOL; SETTING F; END; MESSAGE 3811, F; B1TOOL; LAYSORT; END; END;\n");
    const KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 3811 0")) << r.output;
    EXPECT_TRUE(r.has("message B1TOOL 10062 149")) << r.output;
}

}  // namespace klv_shell_e2e

namespace klv_shell_e2e {

// Records written by a user library's command into a new drawing are there
// again after the drawing was saved under a name, closed and reopened.
TEST(KlvShell, RecordsOfANewDrawingSurviveSaveAsCloseAndReopen)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const std::string house = (in.root / "DB" / "house.klv3").string(), library = KLV_RECORDS_DIR "/klvrecords.dll";
    const fs::path definitions = in.root / "records.def";
    writeFile(definitions, "ADDCOM '" + library + "', 'kvrecWrite', 'KLVMAIN', 'WRECS'\n"
                           "ADDCOM '" + library + "', 'kvrecCheck', 'KLVMAIN', 'CRECS'\n");
    writeFile(in.program / "COMMAND", "INT R, N, F, S;\n"
                                      "EXTDEF '" + definitions.string() + "';\n"
                                      "NEW R; MESSAGE 9001, R;\n"
                                      "N = 3; WRECS N;\n"
                                      "SAVEAS R, '" + house + "'; MESSAGE 9002, R;\n"
                                      "CLOSE R; MESSAGE 9003, R;\n"
                                      "OPEN R, '" + house + "'; MESSAGE 9005, R;\n"
                                      "CRECS F, S; MESSAGE 9006, F; MESSAGE 9007, S;\n"
                                      "CLOSE R;\n");
    const KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"message KLVMAIN 9001 0", "message KLVMAIN 9002 0", "message KLVMAIN 9003 0",
                             "message KLVMAIN 9005 0", "message KLVMAIN 9006 3",
                             "message KLVMAIN 9007 3006"})
        EXPECT_TRUE(r.has(line)) << line << "\n" << r.output;
    EXPECT_FALSE(fs::exists(in.root / "TMP" / "KLVW01.KLV3")) << "the untitled drawing is gone";
    EXPECT_EQ(filesIn(in.root / "TMP"), 0u) << "no work file is left";
}

}  // namespace klv_shell_e2e

namespace klv_shell_e2e {

// The commands of the test library that write and count records.
std::string recordsPrologue(const Install& in)
{
    const std::string library = KLV_RECORDS_DIR "/klvrecords.dll";
    const fs::path definitions = in.root / "records.def";
    writeFile(definitions, "ADDCOM '" + library + "', 'kvrecWrite', 'KLVMAIN', 'WRECS'\n"
                           "ADDCOM '" + library + "', 'kvrecCheck', 'KLVMAIN', 'CRECS'\n");
    return "INT R, N, F, S;\nEXTDEF '" + definitions.string() + "';\n";
}

size_t workFilesIn(const fs::path& folder)
{
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("KLV", 0) == 0 && e.path().extension() == ".TMP") ++n;
    }
    return n;
}

// Drawings whose names end in W (their backup name would be their own):
// saved under the name, closed and reopened they hold their records, and an
// unchanged open and close keeps their bytes.
TEST(KlvShell, DrawingsNamedLikeTheirBackupKeepTheirRecords)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    for (const char* name : {"houseW", "PLAN.KLW"}) {
        SCOPED_TRACE(name);
        const std::string path = (in.root / "DB" / name).string();
        writeFile(in.program / "COMMAND", recordsPrologue(in) + "NEW R; N = 3; WRECS N;\n"
                                          "SAVEAS R, '" + path + "'; MESSAGE 9001, R;\n"
                                          "CLOSE R; MESSAGE 9002, R;\n"
                                          "OPEN R, '" + path + "'; MESSAGE 9003, R;\n"
                                          "CRECS F, S; MESSAGE 9004, F; MESSAGE 9005, S;\n"
                                          "CLOSE R;\n");
        KlvRun r = run(in, "");
        EXPECT_EQ(r.status, 0) << r.output;
        for (const char* line : {"message KLVMAIN 9001 0", "message KLVMAIN 9002 0", "message KLVMAIN 9003 0",
                                 "message KLVMAIN 9004 3", "message KLVMAIN 9005 3006"})
            EXPECT_TRUE(r.has(line)) << line << "\n" << r.output;
        ASSERT_TRUE(fs::exists(path));
        const std::string saved = readFile(path);
        writeFile(in.program / "COMMAND", "INT R;\nOPEN R, '" + path + "'; MESSAGE 9006, R; CLOSE R;\n");
        r = run(in, "");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(r.has("message KLVMAIN 9006 0")) << r.output;
        EXPECT_FALSE(r.has("question 605")) << r.output;
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(readFile(path), saved);
    }
    EXPECT_EQ(filesIn(in.root / "TMP"), 0u);
}

// A save onto a full disk (here a folder whose writes fail) ends with its
// status, without looping and without a fatal stop; the drawing stays open
// with its records, its file keeps its bytes, and a save-as into another
// folder keeps the work.
TEST(KlvShell, AFullDiskFailsTheSaveAndASaveElsewhereKeepsTheWork)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const std::string house = (in.root / "DB" / "house.klv3").string();
    fs::create_directory(in.root / "OTHER");
    const std::string other = (in.root / "OTHER" / "house.klv3").string();
    const std::string prologue = recordsPrologue(in);
    writeFile(in.program / "COMMAND", prologue + "NEW R; N = 3; WRECS N; SAVEAS R, '" + house + "'; CLOSE R;\n");
    ASSERT_EQ(run(in, "").status, 0);
    const std::string saved = readFile(house);

    writeFile(in.program / "COMMAND", prologue + "OPEN R, '" + house + "'; MESSAGE 9001, R;\n"
                                      "N = 2; WRECS N;\n"
                                      "SAVE R; MESSAGE 9002, R;\n"
                                      "CRECS F, S; MESSAGE 9003, F;\n"
                                      "SAVEAS R, '" + other + "'; MESSAGE 9004, R;\n"
                                      "CLOSE R; MESSAGE 9005, R;\n");
    KlvRun r = run(in, "diskfull " + (in.root / "DB").string() + "\n");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"message KLVMAIN 9001 0", "message KLVMAIN 9002 3", "message KLVMAIN 9003 5",
                             "message KLVMAIN 9004 0", "message KLVMAIN 9005 0"})
        EXPECT_TRUE(r.has(line)) << line << "\n" << r.output;
    EXPECT_TRUE(r.has("question 601")) << r.output;
    EXPECT_LT(r.output.size(), 200000u) << "the questions end";
    EXPECT_EQ(readFile(house), saved) << "the drawing file is untouched";
    EXPECT_EQ(workFilesIn(in.root / "TMP"), 0u);

    writeFile(in.program / "COMMAND", prologue + "OPEN R, '" + other + "'; MESSAGE 9006, R;\n"
                                      "CRECS F, S; MESSAGE 9007, F; CLOSE R;\n");
    r = run(in, "");
    EXPECT_TRUE(r.has("message KLVMAIN 9006 0")) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9007 5")) << r.output;
}

// A session that made, saved, closed and opened a drawing and ended with it
// open leaves no work file in the temporary folder.
TEST(KlvShell, TheSessionEndLeavesNoWorkFiles)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const std::string house = (in.root / "DB" / "house.klv3").string();
    writeFile(in.program / "COMMAND", recordsPrologue(in) + "NEW R; N = 3; WRECS N;\n"
                                      "SAVEAS R, '" + house + "'; CLOSE R;\n"
                                      "OPEN R, '" + house + "'; MESSAGE 9001, R; END;\n");
    const KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9001 0")) << r.output;
    EXPECT_EQ(workFilesIn(in.root / "TMP"), 0u);
    EXPECT_EQ(filesIn(in.root / "TMP"), 0u);
    EXPECT_FALSE(fs::exists(in.root / "DB" / "house.klvW")) << "unchanged: no backup";
}

// A session that ends with unsaved changes leaves them in the drawing's
// backup copy, not in the temporary folder; the next open offers them.
TEST(KlvShell, ChangesOpenAtTheSessionEndAreOfferedAtTheNextOpen)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const std::string house = (in.root / "DB" / "house.klv3").string();
    const std::string prologue = recordsPrologue(in);
    writeFile(in.program / "COMMAND", prologue + "NEW R; N = 3; WRECS N;\n"
                                      "SAVEAS R, '" + house + "'; N = 2; WRECS N; END;\n");
    KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(filesIn(in.root / "TMP"), 0u);
    ASSERT_TRUE(fs::exists(in.root / "DB" / "house.klvW"));

    writeFile(in.program / "COMMAND", prologue + "OPEN R, '" + house + "'; MESSAGE 9001, R;\n"
                                      "CRECS F, S; MESSAGE 9002, F; CLOSE R, 2;\n");
    r = run(in, "box 6\nbox 1\n");  // 605 Yes, 608 OK
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("question 605")) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9001 0")) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9002 5")) << r.output;
}

// Every start writes the system defaults; the first start asks the graphics
// board question and writes the display settings file, later starts read it
// and do not ask again.
TEST(KlvShell, StartsWriteTheSystemDefaultsAndTheFirstOneTheDisplaySettings)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    writeFile(in.program / "COMMAND", "END;\n");
    const fs::path sysdef = in.program / "SYSDEF.DAT", display = in.program / "DISPLAY.DAT";
    KlvRun r = run(in, "box 7\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("question ")) << r.output;
    // Written at the first start, then the session end rewrote its own keys at the end.
    const std::string tail = "CLICKAUTO 100\nUSERTIMEAUTO  600\nUSERCLICKAUTO 100\nUSERSETTIME  600\nCHECK  1\n";
    EXPECT_EQ(readFile(display), "ACCELERAT 1\nROUNDSPEED  300\nTIMEAUTO  600\n" + tail);
    ASSERT_TRUE(fs::exists(sysdef));
    EXPECT_GT(fs::file_size(sysdef), 0u);
    EXPECT_EQ(fs::file_size(sysdef) % 8, 0u);
    fs::remove(sysdef);
    writeFile(display, "ACCELERAT 2\nTIMEAUTO  900\n");
    r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(r.has("question ")) << r.output;
    EXPECT_TRUE(fs::exists(sysdef));
    // The keys that were missing are appended, the values found kept.
    EXPECT_EQ(readFile(display), "ACCELERAT 2\nROUNDSPEED  300\nTIMEAUTO  900\n" + tail);
}

}  // namespace klv_shell_e2e

namespace klv_shell_e2e {

// One view record (settings tag 20036) with its fixed part only: function,
// options, rectangle (left, bottom, right, top), extents, eye and axes,
// target and scale.
std::vector<int64_t> viewRecord(int32_t func, const std::array<int32_t, 9>& options, const std::array<int32_t, 4>& rect,
                                const std::array<double, 4>& extents, const std::array<double, 12>& frame,
                                const std::array<double, 3>& target, double scale)
{
    std::vector<int64_t> units(79, 0);
    char* b = reinterpret_cast<char*>(units.data());
    const int32_t head[2] = {20036, 78};
    std::memcpy(b, head, 8);
    std::memcpy(b + 8, &func, 4);
    std::memcpy(b + 12, options.data(), 36);
    std::memcpy(b + 64, rect.data(), 16);
    std::memcpy(b + 80, extents.data(), 32);
    std::memcpy(b + 112, frame.data(), 96);
    std::memcpy(b + 208, target.data(), 24);
    const double depth[2] = {0, -400000}, distance = 100000;
    std::memcpy(b + 232, depth, 16);
    std::memcpy(b + 264, &distance, 8);
    std::memcpy(b + 280, &scale, 8);
    return units;
}

struct Screen {
    std::string windows, types, digest;
};

// The screen information saved in the current drawing, as message lines.
Screen screenLines(const KlvRun& r, int first)
{
    auto line = [&](int number) {
        const std::string key = "message KLVMAIN " + std::to_string(number) + " ";
        const size_t at = r.output.find(key);
        if (at == std::string::npos) return std::string("missing");
        return r.output.substr(at + key.size(), r.output.find('\n', at) - at - key.size());
    };
    return {line(first), line(first + 1), line(first + 2)};
}

// View windows opened from the environment file are saved with the drawing;
// the drawing opened by a fresh start has no window until tool 102 brings
// them back with their functions, view frames and placements, and saving it
// again writes the same windows.
TEST(KlvShell, ToolOneZeroTwoBringsBackTheWindowsSavedWithADrawing)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const std::string house = (in.root / "DB" / "house.klv3").string(),
                      again = (in.root / "DB" / "again.klv3").string(), library = KLV_RECORDS_DIR "/klvrecords.dll";
    const fs::path definitions = in.root / "records.def";
    writeFile(definitions, "ADDCOM '" + library + "', 'kvrecScreen', 'KLVMAIN', 'SCRWIN'\n");
    // Three windows: a plan, a front elevation and a drawing window, then a
    // record of another tag that ends the run of view records.
    const std::array<int32_t, 9> model{1, 3, 3, 2, 1, 2, 1, 1, 0}, flat{1, 2, 3, 2, 1, 2, 0, 0, 0};
    std::vector<int64_t> env;
    for (const auto& r : {viewRecord(1, model, {0, 400, 600, 0}, {-3000, -2000, 3000, 2000},
                                     {1000, 2000, 100000, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {1000, 2000, 0}, 10),
                          viewRecord(2, model, {600, 400, 1000, 0}, {-2000, -2000, 2000, 2000},
                                     {0, -30000, 500, 1, 0, 0, 0, 0, 1, 0, -1, 0}, {0, 0, 500}, 10),
                          viewRecord(11, flat, {0, 700, 500, 400}, {-2500, -1500, 2500, 1500},
                                     {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0}, 20)})
        env.insert(env.end(), r.begin(), r.end());
    env.push_back(int64_t{20049});
    writeFile(in.program / "KANKYOU.ENV", std::string(reinterpret_cast<const char*>(env.data()), env.size() * 8));

    const std::string count = "SCRWIN C, T, D; MESSAGE %1, C; MESSAGE %2, T; MESSAGE %3, D;\n";
    auto counted = [&](int first) {
        std::string text = count;
        for (int k = 0; k < 3; ++k)
            text.replace(text.find("%" + std::to_string(k + 1)), 2, std::to_string(first + k));
        return text;
    };
    writeFile(in.program / "COMMAND", "INT R, C, T, D;\n"
                                      "EXTDEF '" + definitions.string() + "';\n"
                                      "NEW R; MESSAGE 9001, R;\n"
                                      "B1TOOL; ENVFILE 2, 1; END;\n"
                                      "SAVEAS R, '" + house + "'; MESSAGE 9002, R;\n" +
                                      counted(9101) + "CLOSE R;\n");
    KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9002 0")) << r.output;
    const Screen saved = screenLines(r, 9101);
    EXPECT_EQ(saved.windows, "3") << r.output;
    EXPECT_EQ(saved.types, std::to_string(1 * 1 + 2 * 2 + 3 * 11)) << r.output;

    // A fresh start: the drawing opens with no window; tool 102 restores them.
    writeFile(in.program / "COMMAND", "INT R, C, T, D, E;\n"
                                      "EXTDEF '" + definitions.string() + "';\n"
                                      "OPEN R, '" + house + "'; MESSAGE 9003, R;\n"
                                      "B1TOOL; ENVLOAD E; END; MESSAGE 9004, E;\n"
                                      "SAVEAS R, '" + again + "';\n" + counted(9301) + "CLOSE R;\n");
    r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9003 0")) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9004 0")) << r.output;
    const Screen restored = screenLines(r, 9301);
    EXPECT_EQ(restored.windows, saved.windows) << r.output;
    EXPECT_EQ(restored.types, saved.types) << r.output;
    EXPECT_EQ(restored.digest, saved.digest) << r.output;
}

// The test library's commands for the compaction and older-format runs.
std::string recordCommands(const Install& in)
{
    const std::string library = KLV_RECORDS_DIR "/klvrecords.dll";
    const fs::path definitions = in.root / "records.def";
    std::string text;
    for (const char* c : {"kvrecWrite', 'KLVMAIN', 'WRECS", "kvrecCheck', 'KLVMAIN', 'CRECS",
                          "kvrecBuild', 'KLVMAIN', 'WTREE", "kvrecSurvey', 'KLVMAIN', 'CTREE",
                          "kvrecVersion', 'KLVMAIN', 'DBVER", "kvrecMarkers', 'KLVMAIN', 'CMARK",
                          "kvrecSetMarkers', 'KLVMAIN', 'WMARK"})
        text += "ADDCOM '" + library + "', '" + c + "'\n";
    writeFile(definitions, text);
    return "INT R, N, F, S, T, TS, L, D, V, C, K, A, B, E, O;\nEXTDEF '" + definitions.string() + "';\n";
}

// Reports the survey of the current drawing as messages base .. base + 7:
// chain, its sum, unreached records, set data, set members, their sum, version, cell size.
std::string survey(int base)
{
    auto m = [&](int k, const char* v) { return "MESSAGE " + std::to_string(base + k) + ", " + v + "; "; };
    return "CTREE T, TS, L, D; CRECS F, S; DBVER V, C; " + m(0, "T") + m(1, "TS") + m(2, "L") + m(3, "D") +
           m(4, "F") + m(5, "S") + m(6, "V") + m(7, "C") + "\n";
}

void expectSurvey(const KlvRun& r, int base, const std::vector<int>& values)
{
    for (size_t k = 0; k < values.size(); ++k) {
        const std::string line = "message KLVMAIN " + std::to_string(base + static_cast<int>(k)) + " " +
                                 std::to_string(values[k]) + "\n";
        EXPECT_TRUE(r.has(line)) << line << r.output;
    }
}

// The file format word of a drawing file (format version + 100, page 1 word 4).
int32_t formatWord(const fs::path& path)
{
    const std::string bytes = readFile(path);
    int32_t word = -1;
    if (bytes.size() >= 16) std::memcpy(&word, bytes.data() + 12, 4);
    return word;
}

// A drawing with a chain under the model root, records in a named set, a
// kind-3 set with data and records nothing reaches, saved as house.klv3,
// closed and opened again. The first run only makes it, for its size.
struct Compaction : ::testing::Test {
    kvtest::TempDir dir;
    Install in = install(dir);
    std::string commands = recordCommands(in);
    fs::path house = in.root / "DB" / "house.klv3";
    std::string reopened = commands + "NEW R; N = 3; WRECS N; WTREE N;\n"
                                      "SAVEAS R, '" + house.string() + "'; MESSAGE 9001, R;\n" +
                           survey(9100) + "CLOSE R;\nOPEN R, '" + house.string() + "';\n";
    std::uintmax_t saved = 0;

    void SetUp() override
    {
        writeFile(in.program / "COMMAND", reopened + "CLOSE R;\n");
        const KlvRun r = run(in, "");
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_TRUE(r.has("message KLVMAIN 9001 0")) << r.output;
        // 3 chained (2001..2003), 403 unreached, set data 66, 3 set members (1001..1003), version 21.
        expectSurvey(r, 9100, {3, 6006, 403, 66, 3, 3006, 21});
        saved = fs::file_size(house);
        fs::remove(house);
    }
};

// Command 112 from a command file, its dialog answered with Enter: the
// drawing's own file replaced by the compacted one and reopened from it.
TEST_F(Compaction, OntoItsOwnFileKeepsWhatIsReachedAndDropsTheRest)
{
    writeFile(in.program / "COMMAND", reopened + "COMPACT R; MESSAGE 9002, R;\n" +
                                          survey(9200) + "CLOSE R;\n"
                                                         "OPEN R, '" + house.string() + "'; MESSAGE 9003, R;\n" +
                                          survey(9300) + "CLOSE R;\n");
    const KlvRun r = run(in, "key 107 13\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9002 0")) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9003 0")) << r.output;
    // The chain with its values, the set's data and the members of "E2ERECS",
    // which no root owns: the set is their root. Nothing unreached.
    expectSurvey(r, 9200, {3, 6006, 0, 66, 3, 3006, 21});
    expectSurvey(r, 9300, {3, 6006, 0, 66, 3, 3006, 21});
    EXPECT_LT(fs::file_size(house), saved) << "the same drawing took " << saved << " bytes as saved";
    EXPECT_EQ(filesIn(in.root / "DB"), 1u) << "no temporary file stays beside it";
}

// Onto another name: the new file opened, the own file untouched, the new
// name's stale backup removed.
TEST_F(Compaction, OntoAnotherNameLeavesTheOwnFile)
{
    const fs::path other = in.root / "DB" / "other.klv3", backup = in.root / "DB" / "other.klvW";
    writeFile(backup, "stale backup");
    writeFile(in.program / "COMMAND", reopened + "COMPACT R; MESSAGE 9002, R;\n" +
                                          survey(9200) + "CLOSE R;\n");
    // The path field retyped: to its end, cleared, the new name, Enter.
    const KlvRun r = run(in, "key 107 35\nkey 107 8 200\ntext 107 " + other.string() + "\nkey 107 13\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9002 0")) << r.output;
    expectSurvey(r, 9200, {3, 6006, 0, 66, 3, 3006, 21});
    EXPECT_EQ(fs::file_size(house), saved) << "the drawing's own file is as it was saved";
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(formatWord(other), formatWord(house));
}

// Command 113 writes a copy for older programs (data version 19, file
// format 0, cell size 16) and leaves the open drawing as it was; the tool
// that loads a drawing's settings brings the copy back to 21 with the
// figure settings' markers of the current layout.
TEST_F(Compaction, OlderFormatCopyAndItsUpgradeBack)
{
    const fs::path old = in.root / "DB" / "old.klv";
    const std::string marks = "CMARK K, A, B, E, O; MESSAGE 9510, K; MESSAGE 9511, A; MESSAGE 9512, B;"
                              " MESSAGE 9513, E; MESSAGE 9514, O;\n";
    writeFile(in.program / "COMMAND",
              reopened + "SAVEOLD R; MESSAGE 9002, R;\n" + survey(9200) +
                  "SAVEOLD R; MESSAGE 9003, R;\n"
                  "CLOSE R, 2;\n"
                  "OPEN R, '" + old.string() + "'; MESSAGE 9004, R;\n" + survey(9300) +
                  // The copy's settings as a drawing of that version holds them.
                  "K = 2; WMARK K;\n" + marks +
                  "B1TOOL; ENVLOAD R; END; MESSAGE 9005, R;\n" + survey(9400) +
                  "MESSAGE 9500, 0;\n" + marks + "CLOSE R, 2;\n");
    // The second 113 offers the drawing's own name first: refused, then cancelled.
    const KlvRun r = run(in, "file " + old.string() + "\nbox 1\nfile " + house.string() + "\nfile-cancel\n");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"message KLVMAIN 9002 0", "message KLVMAIN 9003 0", "message KLVMAIN 9004 0",
                             "message KLVMAIN 9005 0"})
        EXPECT_TRUE(r.has(line)) << line << "\n" << r.output;
    EXPECT_TRUE(r.has("このファイル名は現在使用中です。")) << r.output;
    // The open drawing as it was: version 21, every record.
    expectSurvey(r, 9200, {3, 6006, 403, 66, 3, 3006, 21});
    // The copy: compacted, version 19, cell size 16, file format 0.
    expectSurvey(r, 9300, {3, 6006, 0, 66, 3, 3006, 19, 16});
    EXPECT_EQ(formatWord(old), 100);
    EXPECT_EQ(formatWord(house), 101);
    // Upgraded back: version 21, word 16 = 4 and sizes 1, 4, 1, the other words as they were.
    expectSurvey(r, 9400, {3, 6006, 0, 66, 3, 3006, 21});
    const size_t upgraded = r.at("message KLVMAIN 9500 0");
    ASSERT_NE(upgraded, std::string::npos) << r.output;
    EXPECT_LT(r.at("message KLVMAIN 9510 2\n"), upgraded) << "the copy's markers before the upgrade";
    for (const char* line : {"message KLVMAIN 9510 4\n", "message KLVMAIN 9511 10\n", "message KLVMAIN 9512 40\n",
                             "message KLVMAIN 9513 10\n", "message KLVMAIN 9514 18\n"})
        EXPECT_GT(r.output.find(line, upgraded), upgraded) << line << r.output;
}

}  // namespace klv_shell_e2e

namespace klv_shell_e2e {

// The drawings saved or opened by name are listed in the shown file menu,
// most recent first, above a separator and the exit item: a fifth drawing
// drops the oldest entry, opening a listed drawing brings its entry to the
// top, and rebuilding the entries (RECENT) shows the same list once.
TEST(KlvShell, RecentDrawingsAreListedInTheShownFileMenu)
{
    for (const std::string tail : {"", "RECENT 'ファイル';\n"}) {
        kvtest::TempDir dir;
        const Install in = install(dir);
        const auto path = [&](const char* name) { return (in.root / "DB" / name).string(); };
        std::string commands = "INT R;\n";
        for (const char* name : {"a.klv3", "b.klv3", "c.klv3", "d.klv3", "e.klv3"})
            commands += "NEW R; SAVEAS R, '" + path(name) + "'; CLOSE R;\n";
        commands += "OPEN R, '" + path("b.klv3") + "'; CLOSE R; MESSAGE 9001, R;\n" + tail;
        writeFile(in.program / "COMMAND", commands);
        const KlvRun r = run(in, reinterpret_cast<const char*>(u8"menu ファイル\n"));  // scripts are UTF-8
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(r.has("message KLVMAIN 9001 0")) << r.output;
        const std::string listed = "menu ファイル(F): 新規作成|開く...|~上書き保存|~名前を付けて保存...|~閉じる|" +
                                   path("b.klv3") + "|" + path("e.klv3") + "|" + path("d.klv3") + "|" +
                                   path("c.klv3") + "|-|終了\n";
        EXPECT_TRUE(r.has(listed)) << tail << r.output;
    }
}

}  // namespace klv_shell_e2e

namespace klv_shell_e2e {

// The recent drawings outlive the session: the session end writes them to the
// display settings file, most recent first, and the next start lists them in
// the file menu; a file's own FILE lines are shown too, but a drawing that
// is gone is not.
TEST(KlvShell, RecentDrawingsAreKeptForTheNextStart)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const auto path = [&](const char* name) { return (in.root / "DB" / name).string(); };
    writeFile(in.program / "COMMAND", "INT R;\nNEW R; SAVEAS R, '" + path("a.klv3") + "'; CLOSE R;\n"
                                      "NEW R; SAVEAS R, '" + path("b.klv3") + "'; CLOSE R;\n");
    ASSERT_EQ(run(in, "box 7\n").status, 0);
    writeFile(in.program / "COMMAND", "INT R;\nOPEN R, '" + path("a.klv3") + "'; CLOSE R;\n"
                                      "OPEN R, '" + path("b.klv3") + "'; CLOSE R;\n");
    KlvRun r = run(in, "");
    ASSERT_EQ(r.status, 0) << r.output;
    const fs::path display = in.program / "DISPLAY.DAT";
    const std::string written = readFile(display);
    EXPECT_NE(written.find("FILE '" + path("b.klv3") + "'\nFILE '" + path("a.klv3") + "'\n"), std::string::npos)
        << written;

    writeFile(in.program / "COMMAND", "INT R;\n");
    r = run(in, reinterpret_cast<const char*>(u8"menu ファイル\n"));
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string menu = "menu ファイル(F): 新規作成|開く...|~上書き保存|~名前を付けて保存...|~閉じる|";  // no drawing open
    EXPECT_TRUE(r.has(menu + path("b.klv3") + "|" + path("a.klv3") + "|-|終了\n")) << r.output;

    // Written by hand: a quote doubled, a missing drawing left out.
    const std::string quoted = path("it's.klv3");
    fs::copy_file(path("a.klv3"), quoted);
    writeFile(display, "ACCELERAT 1\nFILE '" + path("none.klv3") + "'\nFILE '" + path("it''s.klv3") +
                           "'\nFILE '" + path("a.klv3") + "'\n");
    r = run(in, reinterpret_cast<const char*>(u8"menu ファイル\n"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has(menu + quoted + "|" + path("a.klv3") + "|-|終了\n")) << r.output;
    EXPECT_NE(readFile(display).find("FILE '" + path("it''s.klv3") + "'\nFILE '" + path("a.klv3") + "'\n"),
              std::string::npos)
        << readFile(display);
}

}  // namespace klv_shell_e2e

namespace klv_shell_e2e {

// 開く with a changed drawing open closes it first with its save question:
// Cancel keeps it open and current; No drops the changes and the dialog
// follows (cancelled, it gives a new drawing, as the open does).
TEST(KlvShell, OpenClosesTheDrawingThatIsOpenFirst)
{
    struct Case {
        const char* answers;
        const char* caption;   // after the item; empty: the drawing's own
    };
    // The first answer is the first start's OpenGL question.
    for (const Case& c : {Case{"box 7\nbox 2\ncaption\n", ""}, Case{"box 7\nbox 7\nfile-cancel\ncaption\n", "新規"}}) {
        kvtest::TempDir dir;
        const Install in = install(dir);
        const std::string house = (in.root / "DB" / "house.klv3").string(), library = KLV_RECORDS_DIR "/klvrecords.dll";
        const fs::path definitions = in.root / "records.def";
        writeFile(definitions, "ADDCOM '" + library + "', 'kvrecWrite', 'KLVMAIN', 'WRECS'\n");
        writeFile(in.program / "COMMAND", "INT R, N;\nEXTDEF '" + definitions.string() + "';\nNEW R; SAVEAS R, '" +
                                              house + "';\nN = 3; WRECS N;\nBNMAV3 'ファイル', '開く';\n"
                                              "MESSAGE 9001, 0;\n");
        const KlvRun r = run(in, c.answers);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(r.has("question " + house + "  を作業中です。保存しますか？\n")) << r.output;
        EXPECT_FALSE(r.has("10123")) << r.output;
        const std::string name = *c.caption ? std::string(c.caption) : house;
        EXPECT_TRUE(r.has("caption Kelvane [ " + name + " ] \n")) << r.output;
    }
}

// The caption names the current drawing: its path once it has one, 新規 for
// a new drawing (never the work file behind it), the title alone with none.
TEST(KlvShell, TheCaptionNamesTheCurrentDrawing)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const std::string house = (in.root / "DB" / "house.klv3").string();
    writeFile(in.program / "COMMAND", "INT R;\nMENUMODE;\n");
    const KlvRun r = run(in, "box 7\ncaption\nkeyin NEW R;\ncaption\nkeyin SAVEAS R, '" + house +
                                 "';\ncaption\nkeyin CLOSE R;\ncaption\nkeyin OPEN R, '" + house +
                                 "';\ncaption\nkeyin CLOSE R; NEW R;\ncaption\n");
    EXPECT_EQ(r.status, 0) << r.output;
    std::vector<std::string> captions;
    for (size_t at = r.at("caption "); at != std::string::npos; at = r.output.find("caption ", at + 1))
        captions.push_back(r.output.substr(at, r.output.find('\n', at) - at));
    const std::vector<std::string> expected = {
        "caption Kelvane ",          "caption Kelvane [ 新規 ] ", "caption Kelvane [ " + house + " ] ",
        "caption Kelvane ",          "caption Kelvane [ " + house + " ] ", "caption Kelvane [ 新規 ] "};
    EXPECT_EQ(captions, expected) << r.output;
}

}  // namespace klv_shell_e2e

namespace klv_shell_e2e {

// Pages of a drawing's latest generation that hold cells, as its index
// pages name them (every index level in the master column).
std::vector<int32_t> cellPagesOf(const std::string& file)
{
    auto word = [&](int32_t page, int32_t k) {   // both 1-based
        const size_t at = (size_t(page) - 1) * 8192 + (size_t(k) - 1) * 4;
        int32_t v = 0;
        if (page >= 1 && at + 4 <= file.size()) std::memcpy(&v, file.data() + at, 4);
        return v;
    };
    std::vector<int32_t> level{word(word(1, 15 + word(1, 15)), 6)};
    for (int32_t depth = 0; depth < 3; ++depth) {
        std::vector<int32_t> children;
        for (int32_t page : level)
            for (int32_t e = 1; e <= 512; ++e)
                if (const int32_t child = word(page, 512 + e); child > 0) children.push_back(child);
        level = children;
    }
    return level;
}

// A damaged drawing is refused with message 10123, by OPEN when its headers
// or the pages the set-up reads are damaged, else after the first command
// that meets the damage; the drawing is closed unwritten and klv goes on
// with the next line. A damaged backup copy offered for recovery is refused
// with 607 and the drawing opens as saved.
TEST(KlvShell, ADamagedDrawingIsRefusedAndTheProgramGoesOn)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const std::string library = KLV_RECORDS_DIR "/klvrecords.dll";
    const fs::path definitions = in.root / "records.def";
    writeFile(definitions, "ADDCOM '" + library + "', 'kvrecWrite', 'KLVMAIN', 'WRECS'\n"
                           "ADDCOM '" + library + "', 'kvrecCheck', 'KLVMAIN', 'CRECS'\n");
    const auto drawing = [&](const char* name) { return (in.root / "DB" / name).string(); };
    writeFile(in.program / "COMMAND", "INT R, N; EXTDEF '" + definitions.string() + "';\n"
                                      "NEW R; N = 3000; WRECS N; SAVEAS R, '" + drawing("house.klv3") +
                                      "'; CLOSE R; MESSAGE 9001, R;\n");
    ASSERT_EQ(run(in, "").status, 0);
    const std::string good = readFile(drawing("house.klv3"));
    const std::vector<int32_t> cells = cellPagesOf(good);
    ASSERT_GE(cells.size(), 20u);
    const size_t pages = good.size() / 8192;

    struct Case {
        const char* name;
        std::string bytes;
        bool openFails;
    };
    std::string zeroedHeader = good, zeroedCells = good, flipped = good;
    std::fill_n(zeroedHeader.begin() + std::ptrdiff_t((pages - 1) * 8192), 8192, '\0');   // the generation header
    const size_t middle = (size_t(cells[cells.size() / 2]) - 1) * 8192;
    std::fill_n(zeroedCells.begin() + std::ptrdiff_t(middle), 8192, '\0');
    flipped[middle + 7 * 128 + 7] = static_cast<char>(flipped[middle + 7 * 128 + 7] ^ 0x80);   // a cell's second word
    const Case cases[] = {
        {"zeroed.klv3", zeroedHeader, true},
        {"holes.klv3", zeroedCells, false},
        {"flipped.klv3", flipped, false},
    };
    std::string commands = "INT R, F, S; EXTDEF '" + definitions.string() + "';\n";
    for (const Case& c : cases) {
        writeFile(drawing(c.name), c.bytes);
        commands += "OPEN R, '" + drawing(c.name) + "'; MESSAGE 9002, R;\n"
                    "CRECS F, S; MESSAGE 9003, F;\n"
                    "CLOSE R; MESSAGE 9004, R;\n";
    }
    commands += "OPEN R, '" + drawing("house.klv3") + "'; CRECS F, S; MESSAGE 9005, F; MESSAGE 9006, S; CLOSE R;\n";
    writeFile(in.program / "COMMAND", commands);
    const KlvRun r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(r.has("\n* ")) << r.output;
    size_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t opened = r.output.find("message KLVMAIN 9002 ", at);
        ASSERT_NE(opened, std::string::npos) << r.output;
        const size_t refused = r.output.find("message KLVMAIN 10123 ", at);
        ASSERT_NE(refused, std::string::npos) << r.output;
        if (c.openFails) {
            EXPECT_LT(refused, opened);
            EXPECT_EQ(r.output.find("message KLVMAIN 9002 3", at), opened) << r.output;
        } else {
            // Opened, then refused after the command that read the damaged page.
            EXPECT_EQ(r.output.find("message KLVMAIN 9002 0", at), opened) << r.output;
            EXPECT_GT(refused, opened);
            EXPECT_LT(refused, r.output.find("message KLVMAIN 9003 ", opened));
        }
        at = r.output.find("message KLVMAIN 9004 0", opened);
        ASSERT_NE(at, std::string::npos) << r.output;
        EXPECT_EQ(readFile(drawing(c.name)), c.bytes) << "the damaged drawing was written";
    }
    EXPECT_TRUE(r.has("message KLVMAIN 9005 3000")) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9006 7501500")) << r.output;
    EXPECT_EQ(filesIn(in.root / "TMP"), 0u) << "no work file is left";

    // A backup copy that is no save of any drawing: recovered with Yes to 605
    // and 606, it does not open; 607 says so and the drawing opens as saved.
    writeFile(drawing("house.klvW"), std::string(16384, '\x5a'));
    writeFile(in.program / "COMMAND", "INT R, F, S; EXTDEF '" + definitions.string() + "';\n"
                                      "OPEN R, '" + drawing("house.klv3") + "'; MESSAGE 9007, R;\n"
                                      "CRECS F, S; MESSAGE 9008, F; CLOSE R; MESSAGE 9009, R;\n");
    const KlvRun recovery = run(in, "box 6\nbox 6\nbox 1\nbox 1\n");
    EXPECT_EQ(recovery.status, 0) << recovery.output;
    for (const char* line : {"question 605", "question 606", "question 607", "message KLVMAIN 9007 0",
                             "message KLVMAIN 9008 3000", "message KLVMAIN 9009 0"})
        EXPECT_TRUE(recovery.has(line)) << line << "\n" << recovery.output;
    EXPECT_EQ(readFile(drawing("house.klv3")), good);
    EXPECT_FALSE(fs::exists(drawing("house.klvW"))) << "the refused backup is not offered again";
}

}  // namespace klv_shell_e2e

namespace klv_shell_e2e {

// The file and edit menus offer what can be done: with no drawing open the
// save, close and delete items are greyed, and undo and redo while nothing
// can be taken back; an open drawing enables the drawing's items.
TEST(KlvShell, MenuItemsAreGreyedWhileNoDrawingIsOpen)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const std::string drawing = (in.root / "DB" / "a.klv3").string();
    const std::string file = "menu ファイル(F): 新規作成|開く...|";
    const std::string edit = "menu 編集(E): ~元に戻す|~やり直し|";
    struct Case {
        const char* name;
        std::string commands, fileMenu, editMenu;
    };
    const Case cases[] = {
        {"nothing open", "MESSAGE 9001, 0;\n",
         "~上書き保存|~名前を付けて保存...|~閉じる|終了\n",
         "~削除\n"},
        {"a new drawing", "INT R; NEW R; MESSAGE 9001, R;\n",
         "上書き保存|名前を付けて保存...|閉じる|終了\n",
         "削除\n"},
        {"opened and closed again",
         "INT R; NEW R; SAVEAS R, '" + drawing + "'; CLOSE R; OPEN R, '" + drawing + "'; CLOSE R; MESSAGE 9001, R;\n",
         "~上書き保存|~名前を付けて保存...|~閉じる|" + drawing + "|-|終了\n",
         "~削除\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(in.program / "COMMAND", c.commands);
        const KlvRun r = run(in, reinterpret_cast<const char*>(u8"menu ファイル\nmenu 編集\n"));  // scripts are UTF-8
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(r.has("message KLVMAIN 9001 0")) << r.output;
        EXPECT_TRUE(r.has(file + c.fileMenu)) << r.output;
        EXPECT_TRUE(r.has(edit + c.editMenu)) << r.output;
    }
}

// 開く of the file menu asks for the drawing in the file dialog; a file that
// is not a drawing is refused with message 10123, as when it is named.
TEST(KlvShell, OpenFromTheMenuReportsAFileThatIsNotADrawing)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const fs::path text = in.root / "DB" / "notes.klv3";
    writeFile(text, "not a drawing\n");
    writeFile(in.program / "COMMAND", "BNMAV3 'ファイル', '開く';\nMESSAGE 9001, 0;\n");
    const KlvRun r = run(in, "file " + text.string() + "\n" + reinterpret_cast<const char*>(u8"menu ファイル\n"));
    EXPECT_EQ(r.status, 0) << r.output;
    const size_t refused = r.at("message KLVMAIN 10123 ");
    ASSERT_NE(refused, std::string::npos) << r.output;
    EXPECT_LT(refused, r.at("message KLVMAIN 9001 0")) << r.output;
    EXPECT_EQ(r.output.find("message KLVMAIN 10123 ", refused + 1), std::string::npos) << "said once\n" << r.output;
    EXPECT_EQ(readFile(text), "not a drawing\n");
    EXPECT_TRUE(r.has("~上書き保存|")) << r.output;
}

}  // namespace klv_shell_e2e

namespace klv_shell_e2e {

// The shortcut files the build ships beside the program folder, copied into
// the DB folder of an installation (the folder of key SHORTCUT).
void installShortcutFiles(const Install& in)
{
    const fs::path shipped = fs::path(KLV_PROGRAM).parent_path().parent_path() / "DB";
    for (const char* name : {"STANDARD.KEY", "FUNCKEYS.KEY"})
        fs::copy_file(shipped / name, in.root / "DB" / name);
}

// The start runs the shortcut files of the SHORTCUT folder, whatever the
// start file: each shipped key runs its menu item when pressed in the main
// window (F1 finds no help pages here and says so); an unbound key runs
// nothing.
TEST(KlvShell, TheStartLoadsTheShippedShortcutFiles)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    installShortcutFiles(in);
    writeFile(in.program / "COMMAND", "MESSAGE 9001, 0;\n");
    const KlvRun r = run(in, "press ^N\npress ^Z\npress ^Y\npress ^O\nfile-cancel\npress F2\nfile-cancel\n"
                             "press F1\npress ^Q\npress SF12\n");
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* line : {"press ^N 0\n", "press ^Z 0\n", "press ^Y 0\n", "press ^O 0\n", "press F2 0\n",
                             "press F1 0\n", "press ^Q 1\n", "press SF12 1\n"})
        EXPECT_TRUE(r.has(line)) << line << r.output;
    EXPECT_LT(r.at("message KLVMAIN 9001 0"), r.at("press ^N")) << "the keys are there before the first wait";
    EXPECT_TRUE(r.has("box " + std::string("ヘルプファイルがありません。"))) << r.output;
    EXPECT_FALSE(r.has("10123")) << "a cancelled file dialog is no failed open\n" << r.output;
}

// Beside the shipped files: a damaged file is run as far as it goes and the
// start goes on, a name ending in ".key" counts, a folder so named does not.
TEST(KlvShell, ShortcutFilesBesideTheShippedOnes)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    installShortcutFiles(in);
    std::string damaged = "KEY '^";
    for (int i = 0; i < 600; ++i) damaged += static_cast<char>((i * 37 + 11) % 256);
    writeFile(in.root / "DB" / "AAA.KEY", damaged);
    writeFile(in.root / "DB" / "more.key", "KEY '^R', 12\nKEY 'F9', 99999\nKEY '^Q'\n");
    fs::create_directory(in.root / "DB" / "DIR.KEY");
    writeFile(in.program / "COMMAND", "MESSAGE 9001, 0;\n");
    const KlvRun r = run(in, "press ^R\npress ^S\npress F9\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9001 0")) << r.output;
    for (const char* line : {"press ^R 0\n", "press ^S 0\n", "press F9 1\n"}) EXPECT_TRUE(r.has(line)) << line << r.output;
}

// Ctrl+S saves a changed drawing that has a name: its file takes the
// change. Without the shortcut files the key runs nothing and the file
// keeps its bytes; a text that names no key is no directive.
TEST(KlvShell, CtrlSSavesAChangedDrawing)
{
    for (const bool shipped : {true, false}) {
        SCOPED_TRACE(shipped ? "with the shortcut files" : "without them");
        kvtest::TempDir dir;
        const Install in = install(dir);
        if (shipped) installShortcutFiles(in);
        const std::string house = (in.root / "DB" / "house.klv3").string(), library = KLV_RECORDS_DIR "/klvrecords.dll";
        const fs::path definitions = in.root / "records.def";
        writeFile(definitions, "ADDCOM '" + library + "', 'kvrecWrite', 'KLVMAIN', 'WRECS'\n");
        const std::string start = "INT R, N;\nEXTDEF '" + definitions.string() + "';\n";
        writeFile(in.program / "COMMAND", start + "NEW R; SAVEAS R, '" + house + "'; CLOSE R;\n");
        ASSERT_EQ(run(in, "").status, 0);
        const std::string before = readFile(house);
        ASSERT_FALSE(before.empty());

        writeFile(in.program / "COMMAND", start + "OPEN R, '" + house + "'; N = 3; WRECS N;\n");
        const KlvRun r = run(in, "press ^S\n");
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(r.has(shipped ? "press ^S 0\n" : "press ^S 1\n")) << r.output;
        EXPECT_EQ(readFile(house) != before, shipped) << r.output;
    }
    kvtest::TempDir dir;
    const KlvRun bad = run(install(dir), "press ^\n");
    EXPECT_EQ(bad.status, 1) << bad.output;
    EXPECT_TRUE(bad.has("line 1 of the test script")) << bad.output;
}

// A script's key-in lines reach a program that its start file leaves in menu
// mode: the script runner switches to key-in mode first, as a user would.
TEST(KlvShell, KeyInLinesSwitchAProgramInMenuModeToKeyIn)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const KlvRun r = run(in, "keyin MESSAGE 3811, 5;\ntype MESSAGE 3811, 6;\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 3811 5")) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 3811 6")) << r.output;
    EXPECT_LT(r.at("message KLVMAIN 3811 5"), r.at("message KLVMAIN 3811 6")) << r.output;
}

// 上書き保存 (command 103, as the menu item runs it) twenty times on a
// drawing that did not change leaves its file byte for byte; twenty saves
// that each add records keep every record, and the file takes the pages
// its last save left free instead of growing by each save.
TEST(KlvShell, SavingAnUnchangedDrawingLeavesItsFile)
{
    kvtest::TempDir dir;
    const Install in = install(dir);
    const std::string house = (in.root / "DB" / "house.klv3").string();
    // A first start writes the display settings, which a drawing saved
    // before them takes in at its next save.
    writeFile(in.program / "COMMAND", "INT R;\n");
    KlvRun r = run(in, "");
    writeFile(in.program / "COMMAND", "INT R;\nNEW R; SAVEAS R, '" + house + "'; MESSAGE 9001, R;\nCLOSE R;\n");
    r = run(in, "");
    ASSERT_TRUE(r.has("message KLVMAIN 9001 0")) << r.output;
    const std::string saved = readFile(house);
    EXPECT_EQ(saved.size(), 6u * 8192) << "page 1, a cell page, three index pages and a header";

    std::string saves;
    for (int i = 0; i < 20; ++i) saves += "SAVE R; MESSAGE 9002, R;\n";
    writeFile(in.program / "COMMAND", "INT R;\nOPEN R, '" + house + "';\n" + saves + "CLOSE R;\n");
    r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    size_t done = 0;
    for (size_t at = r.at("message KLVMAIN 9002 0"); at != std::string::npos;
         at = r.output.find("message KLVMAIN 9002 0", at + 1))
        ++done;
    EXPECT_EQ(done, 20u) << r.output;
    EXPECT_TRUE(readFile(house) == saved) << "the file keeps its " << saved.size() << " bytes";

    std::string edits;
    for (int i = 0; i < 20; ++i) edits += "N = 2; WRECS N; SAVE R; MESSAGE 9003, R;\n";
    writeFile(in.program / "COMMAND", recordsPrologue(in) + "OPEN R, '" + house + "';\n" + edits +
                                          "CLOSE R;\nOPEN R, '" + house +
                                          "';\nCRECS F, S; MESSAGE 9004, F; MESSAGE 9005, S;\nCLOSE R;\n");
    r = run(in, "");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(r.has("message KLVMAIN 9003 -")) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9004 40")) << r.output;
    EXPECT_TRUE(r.has("message KLVMAIN 9005 40060")) << r.output;
    // Each save used to add at least five pages: 20 saves, 868,352 bytes.
    EXPECT_LE(fs::file_size(house), 3 * saved.size());
    EXPECT_EQ(filesIn(in.root / "TMP"), 0u) << "no work file is left";
}

}  // namespace klv_shell_e2e
