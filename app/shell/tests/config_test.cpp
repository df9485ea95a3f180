// The configuration table: built-ins, lookups and setters with their
// statuses, and KLV.SYS run line by line with its set statements stored.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "cmdlang/levels.h"
#include "cmdlang/varstore.h"
#include "kvtest/tempdir.h"
#include "shell_fixture.h"

namespace kvshell_config_test {

using namespace kvshell_test;

// Checks the shared configuration table from two sides: directly through its lookups and setters,
// and through settings files that the tests write and run. The tests count on 19 built-in keys at
// indexes 0 to 18 when they start, so the first new key lands at index 19. The settings file tests
// work in a temporary folder made the current one, which is why relative paths in set statements
// are expected back as full paths under it. Refusals are checked by status, in places also by
// azerr, and by what the table still holds afterwards.
std::string valueOf(const char* key)
{
    char buffer[300];
    int32_t length = -1;
    EXPECT_EQ(system_file_path(key, static_cast<int32_t>(std::strlen(key)), buffer, 300, &length), 0) << key;
    // The length starts at -1, and a negative one is taken as 0, so a failed lookup shows up as a
    // failed check and not as a huge string size.
    return std::string(buffer, static_cast<size_t>(std::max(length, 0)));
}

class Config : public ShellTest {};

TEST_F(Config, BuiltInsStandInOrderWithBlankValuesReadAsEmpty)
{
    const ConfigKeyTable& t = b1ConfigTable();
    EXPECT_EQ(t.capacity, 50);
    EXPECT_EQ(t.keyCount, 19);
    EXPECT_EQ(b1ConfigKeyIndex("CONFIG", 6), 0);
    EXPECT_EQ(b1ConfigKeyIndex("ZAISITU", 7), 18);
    EXPECT_EQ(b1ConfigKeyIndex("config", 6), -1) << "letter case counts";
    EXPECT_EQ(b1ConfigKeyIndex("CONFI", 5), -1) << "no prefix match";
    EXPECT_EQ(valueOf("COMMAND.SRC"), "B1MAIN.SRC");
    EXPECT_EQ(valueOf("TEMPORARY"), "..\\TMP\\");
    EXPECT_EQ(valueOf("WORKDB"), "");
    EXPECT_EQ(valueOf("DISPLAY"), "");
    // LOGFILE is not a built-in key, yet the lookup gives status 0 and length 0, just as for a
    // blank value. Only b1ConfigKeyIndex tells the two apart, with -1 for a missing key.
    EXPECT_EQ(valueOf("LOGFILE"), "") << "a key nobody set reads as empty";
    EXPECT_EQ(t.entries[1].fileNo, 17);
    EXPECT_EQ(t.entries[5].workFileNo, 23);
    char buffer[64];
    int32_t length = 0;
    // The second argument picks the string of the entry: 0 is the value, 1 the work file path.
    ASSERT_EQ(b1ConfigValueAt(0, 1, buffer, 64, &length), 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "..\\TMP\\CONFIGWK.TMP");
}

TEST_F(Config, ValuesThatDoNotFitGiveFiveAndLengthZero)
{
    char buffer[16];
    int32_t length = 7;
    // The value of CONFIG is 10 bytes long. A capacity of 10 is enough, so no room for a
    // terminating zero is asked for; with 9 nothing is cut short, the call fails and sets the
    // length to 0.
    EXPECT_EQ(system_file_path("CONFIG", 6, buffer, 10, &length), 0);
    EXPECT_EQ(length, 10) << "exactly the capacity";
    EXPECT_EQ(system_file_path("CONFIG", 6, buffer, 9, &length), 5);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(azerr, 5);
    EXPECT_EQ(b1ConfigValueAt(0, 0, buffer, 9, &length), 5);
    EXPECT_EQ(b1ConfigValueAt(19, 0, buffer, 16, &length), 5) << "past the table";
}

TEST_F(Config, SettersAppendReplaceAndRefuse)
{
    ConfigKeyTable& t = b1ConfigTable();
    EXPECT_EQ(b1SetConfigValue("LOGFILE", 7, "klv.log", 7), 0);
    EXPECT_EQ(t.keyCount, 20);
    EXPECT_EQ(valueOf("LOGFILE"), "klv.log");
    EXPECT_EQ(b1SetConfigValue("CONFIG", 6, "OTHER.KLV", 9), 0);
    EXPECT_EQ(b1ConfigKeyIndex("CONFIG", 6), 0) << "replaced in place";
    EXPECT_EQ(valueOf("CONFIG"), "OTHER.KLV");
    EXPECT_EQ(b1SetConfigValue("SIXTEENCHARSKEY!", 16, "x", 1), 0);
    EXPECT_EQ(b1SetConfigValue("SEVENTEENCHARKEY!", 17, "x", 1), 2);
    EXPECT_EQ(b1SetConfigValue("", 0, "x", 1), 2);
    const std::string long261(261, 'a');
    // The key is entered before its value is checked, so a refused value of 261 bytes still uses
    // up an entry.
    EXPECT_EQ(b1SetConfigValue("NEWKEY", 6, long261.data(), 261), 2);
    EXPECT_GE(b1ConfigKeyIndex("NEWKEY", 6), 0) << "the new key stays, empty";
    EXPECT_EQ(valueOf("NEWKEY"), "");
    // Each key is named after the current count, so no name repeats and each call adds one entry.
    // A failed call leaves the test through ASSERT_EQ, so the loop cannot run forever.
    while (t.keyCount < 50) {
        const std::string key = "K" + std::to_string(t.keyCount);
        ASSERT_EQ(b1SetConfigValue(key.data(), static_cast<int32_t>(key.size()), "v", 1), 0);
    }
    EXPECT_EQ(b1SetConfigValue("FIFTYFIRST", 10, "v", 1), 3);
    EXPECT_EQ(azerr, 3);
    EXPECT_EQ(b1SetConfigValue("CONFIG", 6, "again", 5), 0) << "a full table still takes known keys";
    EXPECT_EQ(b1SetConfigValueAt(0, 1, long261.data(), 261), 2);
    // Valid indexes end at 49. The setter reports a bad index with 2, where the getter gives 5.
    EXPECT_EQ(b1SetConfigValueAt(50, 0, "x", 1), 2);
}

// Paths are made full from the current folder (the program folder in a run).
class SettingsFile : public ShellTest {
protected:
    kvtest::TempDir dir;
    // Declared after dir because it needs the folder's path when it is built; it is also destroyed
    // first, while the folder still exists.
    InFolder inFolder{dir.path()};
    std::string write(const std::string& text)
    {
        const std::string path = dir.file("KLV.SYS");
        // Binary mode keeps the line ends as given, so the mix of CR LF and LF in the next test
        // reaches the reader unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    int32_t run(const std::string& path) { return b1RunSettingsFile(path.c_str(), static_cast<int32_t>(path.size())); }
};

TEST_F(SettingsFile, SetStatementsInAnyCaseStoreFullPathsAndFileNumbers)
{
    // Three arguments give key, path and file number; exactly five add the work file's path and
    // number. With four or six, what follows the third is ignored: CONFIG gets 44 but keeps its
    // work number 16, and MENUE gets 47 but keeps 18.
    const std::string path = write("SET 'LOGFILE', 'log.txt', 41\r\n"
                                   "Set 'KANKYOU', 'env/a.env', 42, 'wk.tmp', 43\r\n"
                                   "set 'CONFIG', 'CONF2.KLV', 44, 'x', 45, 46\n"
                                   "set 'MENUE', 'M.KLV', 47, 'only4'\n"
                                   "INT NN; NN = 3;\n"
                                   "OTHER 'DISPLAY', 'd', 1\n"
                                   "set 'WORKDB', 12, 1\n");
    ASSERT_EQ(run(path), 0);
    const ConfigKeyTable& t = b1ConfigTable();
    const std::string folder = dir.path().string();
    EXPECT_EQ(valueOf("LOGFILE"), dir.file("log.txt"));
    EXPECT_EQ(t.entries[b1ConfigKeyIndex("LOGFILE", 7)].fileNo, 41);
    const ConfigKey& env = t.entries[b1ConfigKeyIndex("KANKYOU", 7)];
    EXPECT_EQ(env.fileNo, 42);
    EXPECT_EQ(env.workFileNo, 43);
    char work[300];
    int32_t n = 0;
    ASSERT_EQ(b1ConfigValueAt(b1ConfigKeyIndex("KANKYOU", 7), 1, work, 300, &n), 0);
    EXPECT_EQ(std::string(work, static_cast<size_t>(n)), dir.file("wk.tmp"));
    // Six arguments are not the five-argument form: key, path and number only.
    EXPECT_EQ(valueOf("CONFIG"), dir.file("CONF2.KLV"));
    EXPECT_EQ(t.entries[0].fileNo, 44);
    EXPECT_EQ(t.entries[0].workFileNo, 16);
    // Four arguments store key, path and number.
    EXPECT_EQ(valueOf("MENUE"), dir.file("M.KLV"));
    EXPECT_EQ(t.entries[1].fileNo, 47);
    EXPECT_EQ(t.entries[1].workFileNo, 18);
    EXPECT_EQ(valueOf("DISPLAY"), "") << "other statements only run";
    EXPECT_EQ(valueOf("WORKDB"), "") << "a numeric path is skipped";
    void* address = nullptr;
    // The variable exists only if the INT line was run, which shows that lines other than set
    // statements are executed too.
    EXPECT_EQ(acVariableAddress("NN", &address), 0) << "plain statements run in the language";
    (void)folder;
}

TEST_F(SettingsFile, AKeyThatCannotBeStoredEndsTheRunKeepingWhatCameBefore)
{
    // The second key has 17 characters, one too many. The setter's status 2 becomes the result of
    // the run, and the third line is never reached.
    const std::string path = write("set 'LOGFILE', 'a', 1\nset 'SEVENTEENCHARKEY!', 'b', 2\nset 'KANKYOU', 'c', 3\n");
    EXPECT_EQ(run(path), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(valueOf("LOGFILE"), dir.file("a"));
    EXPECT_EQ(valueOf("KANKYOU"), "");
}

// Trailing blanks of a key are not part of it: the padded key of a set
// statement is the key stored, found again, and not added twice; the table's
// own fields before its entries stay as they were.
TEST_F(SettingsFile, AKeyWithTrailingBlanksIsTheKeyWithout)
{
    const std::string path = write("set 'LOGFILE ', 'KLV.LOG', 40\n"
                                   "set 'LOGFILE  ', 'KLV2.LOG', 41, 'LOG.TMP', 42\n"
                                   "set 'CONFIG ', 'C.KLV', 43\n"
                                   "set '   ', 'blank.key', 44\n");
    EXPECT_EQ(run(path), 2) << "a key of blanks only is no key";
    const ConfigKeyTable& t = b1ConfigTable();
    EXPECT_EQ(t.keyCount, 20);
    EXPECT_EQ(t.capacity, 50);
    EXPECT_EQ(std::string(t.settingsFile), "KLV.SYS");
    EXPECT_EQ(t.menuMode, 1);
    const int32_t log = b1ConfigKeyIndex("LOGFILE", 7);
    // Both LOGFILE lines share the one new entry, 19, so the count is 20. The second line wins
    // with its path and the numbers 41 and 42.
    ASSERT_EQ(log, 19);
    EXPECT_EQ(b1ConfigKeyIndex("LOGFILE   ", 10), log);
    EXPECT_EQ(valueOf("LOGFILE"), dir.file("KLV2.LOG"));
    EXPECT_EQ(t.entries[log].fileNo, 41);
    EXPECT_EQ(t.entries[log].workFileNo, 42);
    EXPECT_EQ(valueOf("CONFIG"), dir.file("C.KLV"));
    EXPECT_EQ(t.entries[0].fileNo, 43);
    // Blanks are cut before the length is checked: 17 bytes pass here because 16 remain, while a
    // key of 17 real characters is refused.
    EXPECT_EQ(b1SetConfigValue("SIXTEENCHARSKEY! ", 17, "x", 1), 0) << "sixteen characters and a blank";
    EXPECT_EQ(b1ConfigKeyIndex("SIXTEENCHARSKEY!", 16), 20);
}

TEST_F(SettingsFile, MissingFileGivesOneAndLeavesTheTable)
{
    EXPECT_EQ(run(dir.file("none.sys")), 1);
    EXPECT_EQ(b1ConfigTable().keyCount, 19);
    EXPECT_EQ(b1RunSettingsFile("", 0), 1);
}

TEST_F(SettingsFile, SysdefWithoutAFileHasNothingToReload)
{
    EXPECT_EQ(b1Sysdef(1), 4);
    const std::string empty = dir.file("SYSDEF.DAT");
    std::ofstream(empty).flush();
    ASSERT_EQ(b1SetConfigValue("SYSDEF.DAT", 10, empty.data(), static_cast<int32_t>(empty.size())), 0);
    // An empty file gives the same 4 as no file at all, and the mode stays 0.
    EXPECT_EQ(b1Sysdef(1), 4);
    EXPECT_EQ(b1SysdefMode(), 0);
    int32_t openDb = 0;
    EXPECT_EQ(b1CloseDb(1, 2, &openDb, "CANCEL", " ", 0), 0) << "nothing open: nothing to close";
}

}  // namespace kvshell_config_test
