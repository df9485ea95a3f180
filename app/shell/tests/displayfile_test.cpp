// The display settings file: key recognition without running the lines, the
// first start with its question and the KANKYOU patch, rewriting by key mask,
// recent-file lines and the screen size.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "db/sheetsettings.h"
#include "drawfiles_fixture.h"
#include "shell/displayfile.h"
#include "shell/envrec.h"
#include "shell/menusettingshooks.h"
#include "window/glformat.h"
#include "window/tables.h"

namespace kvshell_displayfile_test {
namespace {

using kvshell_test::answers;
using kvshell_test::asked;

// Writes small settings and environment files into a scratch folder, lets the shell load, ask or
// save, and compares the resulting state and the exact file bytes. Loading and saving share one
// set of key bits: a load reports the keys it applied, and a save rewrites the keys named in its
// mask, where 0 means every key and -1 every key but the screen size. The environment file is a
// run of int32 records, in which the accelerator answer and the menu layout are changed while the
// remaining bytes must survive. The settings live outside the fixture, so SetUp resets them and
// points the shell at the scratch files.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// The temporary stream closes at the end of the statement, so the text is on disk before the shell
// reads it. Binary mode keeps line ends as given, which the byte comparisons need.
void writeAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Gives the words as they lie in memory. In the sound records used here the first word is the
// record's number and the second counts the pairs of words that follow: {20002, 2, 1, 4, 87, 73}
// holds two pairs and takes 24 bytes.
std::string bytesOf(const std::vector<int32_t>& words)
{
    return std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4);
}

// What a save with -1 writes after a first start answered with yes: the 2 follows from that
// answer, the 300 from the fixture's speed, the rest from the reset settings. The number of blanks
// counts, since the file is compared byte for byte.
const char* const kFirstStart =
    "ACCELERAT 2\nTIMEAUTO  600\nCLICKAUTO 100\nROUNDSPEED  300\nUSERTIMEAUTO  600\n"
    "USERCLICKAUTO 100\nUSERSETTIME  600\nCHECK  1\n";

class DisplayFile : public kvshell_test::DrawingFilesTest {
protected:
    std::string display, env;
    int32_t speed = 300;
    ShellServices services{};

    void SetUp() override
    {
        DrawingFilesTest::SetUp();
        // Without these resets, values loaded by one test would still be in force in the next.
        b1ResetDisplaySettings();
        ajwResetPixelFormats();
        OpenGlAccelerated = 0;
        display = dir.file("DISPLAY.DAT");
        env = dir.file("KANKYOU.ENV");
        b1SetConfigValue("DISPLAY", 7, display.data(), static_cast<int32_t>(display.size()));
        b1SetConfigValue("KANKYOU", 7, env.data(), static_cast<int32_t>(env.size()));
        static int32_t* speedAt = nullptr;
        // Assigned on every SetUp, not in the initializer: the static is initialized once, but
        // each test has a new fixture object with its own speed. The lambdas go through it because
        // they capture nothing.
        speedAt = &speed;
        services.awRoundSpeed = [] { return *speedAt; };
        services.awSetRoundSpeed = [](int32_t v) { *speedAt = v; };
        setShellServices(&services);
    }
};

TEST_F(DisplayFile, LineKeysAreTheFirstCommandStatementNeverRun)
{
    struct Case {
        const char* line;
        bool found;
        const char* name;
        // kind describes a single literal argument: 1 an integer, 3 a real, a negative number a
        // text of that many bytes. It is 0 when there is no argument, more than one, or one that
        // is no usable literal.
        int32_t arguments, kind;
    };
    const Case cases[] = {
        {"TIMEAUTO  600", true, "TIMEAUTO", 1, 1},
        {"ACCELERATOR 2", true, "ACCELERA", 1, 1},  // names cut to 8
        {"X 345.5", true, "X", 1, 3},
        {"Y 1.5D2", true, "Y", 1, 3},
        {"X=1; TIMEAUTO 5", true, "TIMEAUTO", 1, 1},  // the assignment is skipped, not run
        {"INT K; L1: CHECK -3", true, "CHECK", 1, 1},
        {"/* note */ CLICKAUTO 7 /* more */", true, "CLICKAUT", 1, 1},
        {"FILE 'a;b''c'", true, "FILE", 1, -5},
        {"FILE \"x\"", true, "FILE", 1, -1},
        {"CHECK 1, 2", true, "CHECK", 2, 0},
        {"CHECK", true, "CHECK", 0, 0},
        {"CHECK K", true, "CHECK", 1, 0},          // a variable is no literal
        {"CHECK 99999999999", true, "CHECK", 1, 0},  // out of range
        {"FILE 'open", true, "FILE", 1, 0},
        {"IF (A) X 5", false, "", 0, 0},
        {"A(1) = 2", false, "", 0, 0},
        {"", false, "", 0, 0},
        {"   ;;  ", false, "", 0, 0},
    };
    for (const Case& c : cases) {
        DisplayLineKey key;
        EXPECT_EQ(b1DisplayLineKey(c.line, key), c.found) << c.line;
        // For a line without a command only the return value counts; the key's fields are not
        // looked at.
        if (!c.found) continue;
        EXPECT_EQ(key.name, c.name) << c.line;
        EXPECT_EQ(key.arguments, c.arguments) << c.line;
        EXPECT_EQ(key.kind, c.kind) << c.line;
    }
    DisplayLineKey key;
    ASSERT_TRUE(b1DisplayLineKey("FILE 'a;b''c'", key));
    // The semicolon inside the quotes does not end the statement, and the doubled quote counts
    // once, which makes the 5 bytes behind the kind -5.
    EXPECT_EQ(key.text, "a;b'c");
    ASSERT_TRUE(b1DisplayLineKey("INT K; L1: CHECK -3", key));
    EXPECT_EQ(key.integer, -3);
    ASSERT_TRUE(b1DisplayLineKey("Y 1.5D2", key));
    EXPECT_DOUBLE_EQ(key.real, 150.0);
}

TEST_F(DisplayFile, FirstStartAsksWritesEveryKeyButTheSizeAndPatchesTheEnvironment)
{
    const std::vector<int32_t> sound = {20037, 1, 1, 0};
    // When record 20018 already exists, only its last word goes from 0 to 1 and the word before it
    // stays 0. A newly added record has 1 in both.
    const std::vector<int32_t> withFlag = {20037, 1, 1, 0, 20018, 1, 0, 0, 20019, 1, 5, 0};
    struct Case {
        const char* what;
        bool envExists;
        std::string before, after;
    };
    AutoSelectAttachments = 1;
    // The last record announces 99 pairs but only two words and three bytes follow, so it cannot
    // be stepped over. The new record has to go in front of it, and the tail must come through
    // byte for byte.
    std::string damaged = bytesOf(sound) + bytesOf({30000, 99, 7, 7}) + "xyz";
    std::string damagedAfter = bytesOf(sound) + bytesOf({20018, 1, 1, 1}) + bytesOf({30000, 99, 7, 7}) + "xyz";
    const Case cases[] = {
        {"no environment file", false, "", ""},
        {"empty file", true, "", bytesOf({20018, 1, 1, 1})},
        {"record appended", true, bytesOf(sound), bytesOf(sound) + bytesOf({20018, 1, 1, 1})},
        {"record set in place", true, bytesOf(withFlag), bytesOf({20037, 1, 1, 0, 20018, 1, 0, 1, 20019, 1, 5, 0})},
        {"before a damaged tail", true, damaged, damagedAfter},
    };
    for (const Case& c : cases) {
        // Both files go before each case, so that every round is a first start again and no record
        // is left from the round before.
        std::filesystem::remove(display);
        std::filesystem::remove(env);
        if (c.envExists) writeAll(env, c.before);
        // The reply is queued before the question is put: 1 is yes, 2 is no. asked() collects the
        // question texts.
        answers() = {1};
        asked().clear();
        // Starts at -1 so that the 0 of a first start is seen to be written.
        int32_t mask = -1;
        ASSERT_EQ(b1LoadDisplaySettings(&mask), 1) << c.what;
        EXPECT_EQ(mask, 0);
        EXPECT_EQ(b1AskAccelerator(), 1);
        ASSERT_EQ(asked().size(), 1u);
        EXPECT_NE(asked()[0].text.find("ＯｐｅｎＧＬのアクセラレーター"), std::string::npos);
        // It points to the section of the README that is shipped, not to a file that is not.
        EXPECT_NE(asked()[0].text.find("README.md の「OpenGL acceleration」"), std::string::npos);
        EXPECT_EQ(asked()[0].text.find("Readme.txt"), std::string::npos);
        EXPECT_EQ(ajwGetPixelFormatFlags(), 2);
        EXPECT_EQ(OpenGlAccelerated, 1);
        ASSERT_EQ(b1SaveDisplaySettings(-1), 0);
        EXPECT_EQ(readAll(display), kFirstStart) << c.what;
        // A missing environment file must not be created just to record the answer.
        EXPECT_EQ(std::filesystem::exists(env), c.envExists) << c.what;
        if (c.envExists) {
            EXPECT_EQ(readAll(env), c.after) << c.what;
        }
        // No temporary file may be left beside the environment file.
        EXPECT_FALSE(std::filesystem::exists(env + ".tmp"));
    }
    // No: the software renderer, and the flag recorded as 0.
    answers() = {2};
    EXPECT_EQ(b1AskAccelerator(), 0);
    EXPECT_EQ(ajwGetPixelFormatFlags(), 1);
    EXPECT_EQ(readAll(env), bytesOf(sound) + bytesOf({20018, 1, 1, 0}) + bytesOf({30000, 99, 7, 7}) + "xyz");
    // Put back because this is a global that later tests would see.
    AutoSelectAttachments = 0;
}

TEST_F(DisplayFile, ReadingAppliesTheKeysAndReportsTheirBits)
{
    // The lines mix both kinds of line end, an unknown key, a key given twice and a command behind
    // an assignment. None of them makes the load fail.
    writeAll(display,
             "ACCELERAT 2\r\nTIMEAUTO 900\nCLICKAUTO 12\nROUNDSPEED 450\nUSERTIMEAUTO 1\nUSERCLICKAUTO 2\n"
             "USERSETTIME 3\nCHECK 0\nTIMEAUTO 1.5\nFOO 9\nX=1; CLICKAUTO 5\n");
    int32_t mask = 0;
    ASSERT_EQ(b1LoadDisplaySettings(&mask), 0);
    // The text has no X, Y or FILE line, so the size and file bits are taken out of the expected
    // mask.
    EXPECT_EQ(mask, 0x7DF & ~(kDisplaySize | kDisplayFile));
    const AutoBackupState& b = b1AutoBackupState();
    EXPECT_EQ(ajwGetPixelFormatFlags(), 2);
    EXPECT_EQ(b.timeAuto, 900);  // a real argument is not taken
    // The last usable line wins: 12 is replaced by the 5 that follows the assignment on the final
    // line.
    EXPECT_EQ(b.clickAuto, 5);
    EXPECT_EQ(speed, 450);
    EXPECT_EQ(b.userTimeAuto, 1);
    EXPECT_EQ(b.userClickAuto, 2);
    EXPECT_EQ(b.userSetTime, 3);
    EXPECT_EQ(b1DisplayCheck(), 0);
    EXPECT_EQ(b1DisplaySizeFixed(), 0);

    // A missing or one-byte file is a first start; the short file goes.
    for (const char* content : {"", "\n"}) {
        writeAll(display, content);
        EXPECT_EQ(b1LoadDisplaySettings(&mask), 1);
        EXPECT_FALSE(std::filesystem::exists(display));
    }
    // The load just above removed the file, so this is the missing-file case.
    EXPECT_EQ(b1LoadDisplaySettings(&mask), 1);
    EXPECT_EQ(b1DisplaySizeFixed(), 0);
}

TEST_F(DisplayFile, TheScreenSizeIsAppliedOnlyWithBothKeys)
{
    // Starts from a size that no case uses, so the first case is seen to change it.
    mySetScreenSizeMm(300.0, 200.0);
    struct Case {
        const char* text;
        int32_t sizeBit;
        double width, height;
    };
    // The order matters, because the size applied by the first case stays in force. The other two
    // expect 400.5 by 250 again: one lacks Y, the other has a Y of 0, which also keeps its X 500
    // from being applied.
    const Case cases[] = {
        {"X 400.5\nY 250\n", kDisplaySize, 400.5, 250.0},
        {"X 410\n", 0, 400.5, 250.0},
        {"Y 0\nX 500\n", 0, 400.5, 250.0},
    };
    for (const Case& c : cases) {
        writeAll(display, c.text);
        int32_t mask = 0;
        ASSERT_EQ(b1LoadDisplaySettings(&mask), 0);
        EXPECT_EQ(mask & kDisplaySize, c.sizeBit) << c.text;
        double w = 0, h = 0;
        myScreenSizeMm(&w, &h);
        EXPECT_DOUBLE_EQ(w, c.width) << c.text;
        EXPECT_DOUBLE_EQ(h, c.height) << c.text;
        EXPECT_EQ(b1DisplaySizeFixed(), 1) << c.text;
    }
    // Every key writes the fixed size; every key but the size drops its lines.
    ASSERT_EQ(b1SaveDisplaySettings(0), 0);
    // rfind with position 0 is a test for the beginning of the text. The size comes first, and the
    // 250 read without a fraction is written as 250.0.
    EXPECT_EQ(readAll(display).rfind("X 400.5\nY 250.0\nACCELERAT 1\n", 0), 0u) << readAll(display);
    // The same file saved without the size: its lines disappear and the size no longer counts as
    // fixed.
    ASSERT_EQ(b1SaveDisplaySettings(-1), 0);
    EXPECT_EQ(readAll(display).find("X "), std::string::npos);
    EXPECT_EQ(b1DisplaySizeFixed(), 0);
}

TEST_F(DisplayFile, RewritingOneKeyKeepsEveryOtherLineAndAppendsIt)
{
    // The last line has no line end. The rewrite has to supply one, or the appended key would run
    // on behind CHECK  1.
    writeAll(display, "X 300.0\nFOO 1\nTIMEAUTO  600\n/* note */\nT9 4\nINT K; K = 1\nCHECK  1");
    b1AutoBackupState().timeAuto = 900;
    ASSERT_EQ(b1SaveDisplaySettings(kDisplayTimeAuto), 0);
    // "T9" is classified as TIMEAUTO by the rewrite's first-letter test.
    EXPECT_EQ(readAll(display), "X 300.0\nFOO 1\n/* note */\nINT K; K = 1\nCHECK  1\nTIMEAUTO  900\n");
    // A file that does not exist yet gets the key alone.
    std::filesystem::remove(display);
    ASSERT_EQ(b1SaveDisplaySettings(kDisplayClickAuto | kDisplayCheck), 0);
    EXPECT_EQ(readAll(display), "CLICKAUTO 100\nCHECK  1\n");
    // A folder that does not exist: 1, nothing written.
    const std::string nowhere = dir.file("none/DISPLAY.DAT");
    b1SetConfigValue("DISPLAY", 7, nowhere.data(), static_cast<int32_t>(nowhere.size()));
    // Cleared first, so the 1 below is known to come from this save.
    azerr = 0;
    EXPECT_EQ(b1SaveDisplaySettings(0), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(DisplayFile, RecentFilesKeepFourExistingNamesAndDoubleTheirQuotes)
{
    const std::string quoted = dir.file("it's.klv");
    // The files must really exist, because names of missing files are dropped on loading.
    writeAll(quoted, "d");
    for (const char* name : {"a.klv", "b.klv", "c.klv", "d.klv"}) writeAll(dir.file(name), "d");
    // A name of 259 bytes is taken, one of 260 is not.
    const std::string base = dir.file("a.klv");
    // Leading slashes bring the name to the exact length. The folder's path must leave a.klv at
    // 259 bytes or fewer, since the unsigned subtraction would otherwise wrap to a huge count.
    const std::string longest = std::string(259 - base.size(), '/') + base;
    const std::string tooLong = std::string(260 - base.size(), '/') + base;
    auto fileLine = [](const std::string& name) {
        std::string q;
        for (char c : name) {
            q.push_back(c);
            // Inside a quoted text two quotes stand for one, so it's.klv is written as it''s.klv.
            if (c == '\'') q.push_back(c);
        }
        return "FILE '" + q + "'\n";
    };
    // Traced in order: the name of 260 bytes is dropped, the quoted one is first, the missing one
    // is dropped, the one of 259 is second, the number 12 is no name, b and c are third and
    // fourth, and d finds the list full.
    writeAll(display, fileLine(tooLong) + fileLine(quoted) + fileLine(dir.file("missing.klv")) + fileLine(longest) +
                          "FILE 12\n" + fileLine(dir.file("b.klv")) + fileLine(dir.file("c.klv")) +
                          fileLine(dir.file("d.klv")));
    // The list as the file gives it, not as the file menu's list takes it.
    kv::shell::ShellFileMenuHooks menus{};
    menus.addRecent = [](const char*, int32_t) {};
    kv::shell::setShellFileMenuHooks(&menus);
    int32_t mask = 0;
    ASSERT_EQ(b1LoadDisplaySettings(&mask), 0);
    EXPECT_EQ(mask, kDisplayFile);
    const RecentFileList& r = b1RecentFiles();
    ASSERT_EQ(r.count, 4);
    EXPECT_EQ(std::string(r.paths[0], static_cast<size_t>(r.lengths[0])), quoted);
    // Read without its length, so the stored path must end with a zero byte even at 259 bytes.
    EXPECT_EQ(std::string(r.paths[1]), longest);
    EXPECT_EQ(r.lengths[1], 259);
    EXPECT_EQ(std::string(r.paths[3]), dir.file("c.klv"));  // the fifth existing name is dropped

    ASSERT_EQ(b1SaveDisplaySettings(kDisplayFile), 0);
    // The lines of the skipped entries, FILE 12 among them, are gone from the file as well; only
    // the four names kept in the list are written back.
    EXPECT_EQ(readAll(display), fileLine(quoted) + fileLine(longest) + fileLine(dir.file("b.klv")) +
                                    fileLine(dir.file("c.klv")));
    EXPECT_NE(readAll(display).find("it''s.klv"), std::string::npos);
}

// The menus' layout at the session end goes into the environment file in
// place of the layout records it held (20002, 20023, 20043), where the first
// of them stood, else after the last record and before a damaged tail; the
// other records stay as they were, and without a file nothing is written.
TEST_F(DisplayFile, TheSessionEndKeepsTheMenusLayoutInTheEnvironment)
{
    // Static so that the hook can reach it without a capture.
    static std::vector<int32_t> layout;
    kv::shell::ShellMenuSettingsHooks menus{};
    menus.bnssav = [](int64_t* at, int32_t room, int32_t* written) {
        // Room and result are counted in pairs of 32-bit words: the ten words filled in below make
        // 5 units. The layout must hold an even number of words, or the last would be copied but
        // not counted.
        const auto units = static_cast<int32_t>(layout.size() / 2);
        // Too little room returns 1 before anything is copied.
        if (units > room) return int32_t{1};
        std::memcpy(at, layout.data(), layout.size() * sizeof(int32_t));
        *written = units;
        return int32_t{0};
    };
    kv::shell::setMenuSettingsHooks(&menus);
    const std::vector<int32_t> sound = {20037, 1, 1, 0}, accel = {20018, 1, 0, 1};
    // Older layout records, with contents that differ from the new ones so that a leftover would
    // show.
    const std::vector<int32_t> oldStrip = {20002, 2, 1, 4, 65, 66}, oldDock = {20043, 2, 1, 2, 3, 4},
                               oldFloat = {20023, 1, 5, 0};
    const std::string shown = bytesOf({20002, 2, 1, 4, 87, 73}) + bytesOf({20023, 1, 0, 0});
    struct Case {
        const char* what;
        bool envExists;
        std::string before, after;
    };
    // In the second case the dock record stands first, so both new records go there, right behind
    // the sound record; the strip after it and the float record behind the accelerator are
    // removed, and the accelerator record moves up.
    const Case cases[] = {
        {"no environment file", false, "", ""},
        {"layout records replaced in place", true,
         bytesOf(sound) + bytesOf(oldDock) + bytesOf(oldStrip) + bytesOf(accel) + bytesOf(oldFloat),
         bytesOf(sound) + shown + bytesOf(accel)},
        {"no layout record: after the last", true, bytesOf(sound) + bytesOf(accel),
         bytesOf(sound) + bytesOf(accel) + shown},
        {"before a damaged tail", true, bytesOf(sound) + bytesOf(oldStrip) + bytesOf({30000, 99, 7, 7}) + "xyz",
         bytesOf(sound) + shown + bytesOf({30000, 99, 7, 7}) + "xyz"},
    };
    layout.clear();
    // The same ten words as in shown above, so the hook's output must appear in the file unchanged
    // and in this order.
    for (int32_t w : {20002, 2, 1, 4, 87, 73, 20023, 1, 0, 0}) layout.push_back(w);
    for (const Case& c : cases) {
        std::filesystem::remove(env);
        if (c.envExists) writeAll(env, c.before);
        // Having no environment file is no failure: the result is 0 there too.
        EXPECT_EQ(b1KeepMenuLayout(), 0) << c.what;
        EXPECT_EQ(std::filesystem::exists(env), c.envExists) << c.what;
        if (c.envExists) {
            EXPECT_EQ(readAll(env), c.after) << c.what;
        }
        EXPECT_FALSE(std::filesystem::exists(env + ".tmp")) << c.what;
    }
}

}  // namespace
}  // namespace kvshell_displayfile_test
