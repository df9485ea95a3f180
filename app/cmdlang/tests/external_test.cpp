// External commands: ADDCOM definition files, the compiled external-command
// file, user command files, and calls into a small user library.
#include <filesystem>
#include "cmdlang/interp.h"
#include "hostfixture.h"
#include "hlwaz/status.h"
#include "kvsys/dynlib.h"
#include "kvsys/prompt.h"

namespace {

using namespace cltest;

const std::string kLib = std::string(KV_CL_USERLIB_DIR) + "/kvcltestlib.dll";

// Adds what external commands need to the host fixture: definition files written to the test's own
// folder, and a command table and user libraries that each test fills from empty.
class External : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // Functions are numbered in the order they are registered, and the tests expect the first
        // one to be 1, so nothing may remain from an earlier test.
        ccReleaseLibraries();
        kvsys::clearScriptedAnswers();
    }
    void TearDown() override
    {
        // The library folder is a setting of the whole process, so it is put back for the tests
        // that follow.
        kvsys::setLibraryFolder("");
        HostFixture::TearDown();
    }
    std::string writeFile(const std::string& name, const std::string& body)
    {
        const std::string path = dir_.file(name);
        // Binary mode keeps each line end a single byte. The stream is a temporary that closes at
        // the end of this statement, so the file is complete before anything reads it. An existing
        // file of the same name is replaced.
        std::ofstream(path, std::ios::binary) << body;
        return path;
    }
    int32_t addFrom(const std::string& body)
    {
        const std::string path = writeFile("defs.txt", body);
        return acAddExternalCommands(path.data(), static_cast<int32_t>(path.size()));
    }
    // Builds one definition line. Without a number the line ends after the fourth argument, which
    // is the form for commands that call a library function; commands of an outside program need
    // the number.
    static std::string addcom(const std::string& function, const std::string& program, const std::string& command,
                              const std::string& number = "")
    {
        return "ADDCOM '" + kLib + "', '" + function + "', '" + program + "', '" + command + "'" +
               (number.empty() ? "" : ", " + number) + "\n";
    }
    void clearTables()
    {
        // Both have to go together: a load is refused with 9 once the table has been filled, and
        // also while libraries are still registered. The fresh table brings back the default call
        // mode too.
        kv::cl::externalCommandTable() = kv::cl::ExternalCommandTable{};
        ccReleaseLibraries();
    }
    // The commands of the external table as "NAME=value" in table order.
    static std::string commands()
    {
        const auto& t = kv::cl::externalCommandTable();
        std::string s;
        for (size_t i = 0; i < t.commandNames.size(); ++i)
            s += std::string(t.commandNames[i].data(), 8) + "=" + std::to_string(t.commandValues[i]) + " ";
        // The names are eight characters padded with blanks and have no closing zero byte, hence
        // the fixed length. ADDUP with value -1 prints as "ADDUP   =-1 ".
        return s;
    }
};

// Commands bound to a library function get negative numbers, -1 for the first registered function
// and -2 for the second. Commands of an outside program keep the number from the definition file
// and are left to the host.
TEST_F(External, AddcomCommandsCallFunctionsOfAUserLibrary)
{
    // A blank program text names no program: the command goes to KLVMAIN.
    ASSERT_EQ(addFrom("// user commands\n\n" + addcom("kvclAdd", " ", "ADDUP") +
                      addcom("kvclTwice", "KLVMAIN", "TWICE") + addcom("kvclAdd", "OUTSIDE", "OADD", "101")),
              0);
    EXPECT_EQ(acExternalCallMode(), 1);
    EXPECT_EQ(ccLibraryCount(), 1);
    EXPECT_EQ(ccFunctionCount(), 2);  // the outside program's command calls nothing

    push("KLVMAIN");
    queue("INT A, B, C; REAL8 D; A = 2; B = 3; D = 1.5; ADDUP A, B, C; TWICE D; LINE C, D;");
    Got g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, -1);
    // The function writes its result straight into the program's variables through the addresses.
    // It therefore has to be called before the next statement is fetched: LINE then shows C as 2 +
    // 3 = 5 and D as 1.5 doubled to 3.
    EXPECT_EQ(acCallExternal(g.number, g.count, g.addresses, g.kinds), 0);
    g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, -2);
    EXPECT_EQ(acCallExternal(g.number, g.count, g.addresses, g.kinds), 0);
    g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 301);
    EXPECT_EQ(g.intArg(0), 5);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(g.addresses[1]), 3.0);

    // An outside program is a program of its own; its numbers are host numbers.
    int32_t index = 0;
    ASSERT_EQ(findProgram("OUTSIDE", &index), 0);
    // The sign of the index tells an outside program from one in the store, and pushProgram
    // accepts both.
    EXPECT_LT(index, 0);
    ASSERT_EQ(pushProgram(index), 0);
    queue("OADD;");
    g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(g.number, 101);
}

TEST_F(External, DefinitionFileStatuses)
{
    struct Case {
        const char* what;
        std::string body;
        int32_t status;
    };
    // Status 5 covers lines that are not well formed, including a program name of nine characters,
    // and 8 a statement other than ADDCOM. The lines of one program must stand together: coming
    // back to an earlier program gives 10 for programs of the store and 12 for outside ones.
    const Case cases[] = {
        {"comments only", "// nothing\n\n//ADDCOM\n", 0},
        {"program of nine", addcom("kvclAdd", "KLVMAINXX", "X"), 5},
        {"three arguments", "ADDCOM 'a', 'b', 'c'\n", 5},
        {"number not an integer", "ADDCOM 'a', 'b', 'OUTSIDE', 'c', 1.5\n", 5},
        {"not ADDCOM", "ADDONE 'a', 'b', 'c', 'd'\n", 8},
        {"outside without number", addcom("f", "OUTSIDE", "X"), 5},
        {"store runs apart", addcom("f", " ", "A") + addcom("f", "ZSUB", "B") + addcom("f", " ", "C"), 10},
        {"outside runs apart",
         addcom("f", "OUT1", "A", "1") + addcom("f", "OUT2", "B", "2") + addcom("f", "OUT1", "C", "3"), 12},
        {"syntax error", "ADDCOM 'a', (\n", 5},
    };
    for (const Case& c : cases) {
        clearTables();
        EXPECT_EQ(addFrom(c.body), c.status) << c.what;
        // The statements of the definition file must leave no program level or local mode behind,
        // whether the file was accepted or refused.
        EXPECT_EQ(acLevelCount(), 0) << c.what;
        EXPECT_EQ(acLocalLevelCount(), 0) << c.what;
        EXPECT_EQ(acLocalMode(), 0) << c.what;
    }
    clearTables();
    const std::string missing = dir_.file("missing.txt");
    EXPECT_EQ(acAddExternalCommands(missing.data(), static_cast<int32_t>(missing.size())), 4);
    ASSERT_EQ(addFrom(addcom("f", "OUTSIDE", "A", "1")), 0);
    EXPECT_EQ(addFrom(addcom("f", "OUTSIDE", "A", "1")), 9);  // filled once per run
}

TEST_F(External, GroupsAreSortedAndLongCommandNamesCut)
{
    ASSERT_EQ(addFrom(addcom("f", "OUTSIDE", "CCC", "3") + addcom("f", "OUTSIDE", "AAA", "1") +
                      addcom("f", "OUTSIDE", "BBBBBBBBBB", "2") + addcom("f", "OUTSIDE", "AAA", "4") +
                      addcom("f", "ANOTHER", "ZZZ", "-7")),
              0);
    // Commands are sorted by name inside their group, while the groups keep the order of the file,
    // so ZZZ stays last. Equal names are both kept in file order, 1 before 4, and a name of ten
    // characters is cut to eight.
    EXPECT_EQ(commands(), "AAA     =1 AAA     =4 BBBBBBBB=2 CCC     =3 ZZZ     =-7 ");
    const auto& t = kv::cl::externalCommandTable();
    ASSERT_EQ(t.outsideNames.size(), 2u);
    EXPECT_EQ(std::string(t.outsideNames[0].data(), 8), "ANOTHER ");
    // The program names are sorted separately from the groups. ANOTHER comes first by name but was
    // defined second, so it points to group 2, whose commands start at entry 5, behind the four of
    // OUTSIDE. Groups and entries count from 1.
    EXPECT_EQ(t.outsideGroups[0], 2);
    EXPECT_EQ(t.groupFirst[0], 1);
    EXPECT_EQ(t.groupFirst[1], 5);
}

TEST_F(External, CompiledFileKeepsTheTables)
{
    // An empty build writes the seven counts and the 200 group marks only.
    ASSERT_EQ(addFrom("// nothing\n"), 0);
    const std::string empty = dir_.file("empty.dat");
    ASSERT_EQ(acactfo(empty.data(), static_cast<int32_t>(empty.size())), 0);
    // Seven counts and 200 marks are 207 words of four bytes, 828 bytes in all.
    EXPECT_EQ(std::filesystem::file_size(empty), 4u * 207);

    clearTables();
    ASSERT_EQ(addFrom(addcom("kvclAdd", " ", "ADDUP") + addcom("kvclAdd", "OUTSIDE", "OADD", "101")), 0);
    const std::string full = dir_.file("full.dat");
    ASSERT_EQ(acactfo(full.data(), static_cast<int32_t>(full.size())), 0);
    const std::string before = commands();
    clearTables();
    // Calling is switched off here so that the check below proves the load itself switches it on.
    kv::cl::externalCommandTable().callMode = 0;
    ASSERT_EQ(acactfi(full.data(), static_cast<int32_t>(full.size())), 0);
    EXPECT_EQ(commands(), before);
    EXPECT_EQ(acExternalCallMode(), 1);  // loaded commands can be called
    EXPECT_EQ(ccFunctionCount(), 1);
    EXPECT_EQ(acactfi(full.data(), static_cast<int32_t>(full.size())), 9);  // libraries already there

    // Every damaged form is refused before anything is used.
    std::string bytes;
    {
        std::ifstream in(full, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Returns a copy of the good file with one word overwritten at a byte offset, so each case has
    // a single fault and the original stays intact.
    auto damaged = [&](size_t at, int32_t value) {
        std::string b = bytes;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::string data;
    };
    // The offsets follow the file layout: the counts start at byte 0, the group marks at 28 behind
    // the seven counts, and the table data at 4 * 207. The size must match exactly, so one byte
    // less or more is refused too.
    const Case cases[] = {
        {"truncated", bytes.substr(0, bytes.size() - 1)},
        {"longer", bytes + "x"},
        {"group count over 200", damaged(0, 201)},
        {"negative command count", damaged(4, -1)},
        {"group mark beyond the groups", damaged(28, 3)},
        {"first command beyond the list", damaged(4 * 207, 9)},
        {"library index beyond the libraries", damaged(bytes.size() - 8 - 4, 5)},
    };
    for (const Case& c : cases) {
        // Without this the load would stop with 9 because of what is already there, and the damage
        // would never be looked at.
        clearTables();
        const std::string path = writeFile("bad.dat", c.data);
        EXPECT_EQ(acactfi(path.data(), static_cast<int32_t>(path.size())), 4) << c.what;
        EXPECT_TRUE(kv::cl::externalCommandTable().commandNames.empty()) << c.what;
    }
    const std::string longName(256, 'n');
    // The statuses of the two functions differ: an overlong name gives 2 when reading and 1 when
    // writing, while 1 when reading means that the file is missing.
    EXPECT_EQ(acactfi(longName.data(), 256), 2);
    EXPECT_EQ(acactfo(longName.data(), 256), 1);
    const std::string missing = dir_.file("missing.dat");
    EXPECT_EQ(acactfi(missing.data(), static_cast<int32_t>(missing.size())), 1);
}

TEST_F(External, DefineLoadsAFreshCompiledFileAndRebuildsAStaleOne)
{
    const std::string compiled = dir_.file("cmds.dat");
    // An empty name for the compiled file is refused.
    EXPECT_EQ(acDefineExternalCommands("x", 1, "", 0), 2);
    const std::string definition = writeFile("defs.txt", addcom("f", "OUTSIDE", "FIRST", "1"));
    // No compiled file exists yet, so the definition is read and the compiled file written.
    ASSERT_EQ(acDefineExternalCommands(definition.data(), static_cast<int32_t>(definition.size()), compiled.data(),
                                       static_cast<int32_t>(compiled.size())),
              0);
    EXPECT_EQ(commands(), "FIRST   =1 ");
    namespace fs = std::filesystem;
    // Another definition that is older than the compiled file: the compiled file wins.
    writeFile("defs.txt", addcom("f", "OUTSIDE", "SECOND", "2"));
    // The times are set by hand because two files written one after the other may carry the same
    // time. Seeing FIRST afterwards proves that the definition, which now says SECOND, was not
    // read.
    fs::last_write_time(definition, fs::last_write_time(compiled) - std::chrono::hours(1));
    clearTables();
    ASSERT_EQ(acDefineExternalCommands(definition.data(), static_cast<int32_t>(definition.size()), compiled.data(),
                                       static_cast<int32_t>(compiled.size())),
              0);
    EXPECT_EQ(commands(), "FIRST   =1 ");
    // Newer: rebuilt and written again.
    fs::last_write_time(definition, fs::last_write_time(compiled) + std::chrono::hours(1));
    clearTables();
    ASSERT_EQ(acDefineExternalCommands(definition.data(), static_cast<int32_t>(definition.size()), compiled.data(),
                                       static_cast<int32_t>(compiled.size())),
              0);
    EXPECT_EQ(commands(), "SECOND  =2 ");
    clearTables();
    // Loading the compiled file directly shows that it was rewritten, and not just the tables in
    // memory.
    ASSERT_EQ(acactfi(compiled.data(), static_cast<int32_t>(compiled.size())), 0);
    EXPECT_EQ(commands(), "SECOND  =2 ");
}

TEST_F(External, UserFunctionCalls)
{
    int32_t n = 0;
    ASSERT_EQ(ccRegisterFunction(kLib.data(), static_cast<int32_t>(kLib.size()), "kvclSum55", 9, &n), 0);
    ASSERT_EQ(n, 1);
    // The detour through "/./" names the same file, so it must not count as a second library.
    const std::string sameLib = std::string(KV_CL_USERLIB_DIR) + "/./kvcltestlib.dll";
    ASSERT_EQ(ccRegisterFunction(sameLib.data(), static_cast<int32_t>(sameLib.size()), "kvclTextLength", 14, &n), 0);
    ASSERT_EQ(ccRegisterFunction(kLib.data(), static_cast<int32_t>(kLib.size()), "kvclFail", 8, &n), 0);
    // Registering succeeds although the function does not exist, and the same goes for the missing
    // library below. Neither is looked for until the first call.
    ASSERT_EQ(ccRegisterFunction(kLib.data(), static_cast<int32_t>(kLib.size()), "kvclMissing", 11, &n), 0);
    const std::string noLib = std::string(KV_CL_USERLIB_DIR) + "/nosuchlib.dll";
    ASSERT_EQ(ccRegisterFunction(noLib.data(), static_cast<int32_t>(noLib.size()), "kvclAdd", 7, &n), 0);
    EXPECT_EQ(ccLibraryCount(), 2);  // one spelling of the same path, and the missing library
    EXPECT_EQ(ccFunctionCount(), 5);

    int32_t values[56];
    void* addresses[56];
    int32_t kinds[56];
    for (int i = 0; i < 56; ++i) {
        values[i] = i + 1;
        addresses[i] = &values[i];
        kinds[i] = 1;
    }
    // The function number is passed negated, so -1 calls function 1. The sum of 1 to 55 is 1540
    // and replaces the first argument.
    EXPECT_EQ(ccFunc(-1, 55, addresses, kinds), 0);
    EXPECT_EQ(values[0], 55 * 56 / 2);
    // The first value is set back to 1 so that the check after the refused call can tell that
    // nothing was written. 55 arguments are the limit.
    values[0] = 1;
    EXPECT_EQ(ccFunc(-1, 56, addresses, kinds), -1);
    EXPECT_EQ(values[0], 1);  // nothing ran

    char text[5] = {'A', 'B', 'C', ' ', ' '};
    int32_t length = 0;
    void* textArgs[2] = {text, &length};
    // A negative kind marks a text argument and gives its length, so -5 is five characters. The
    // function reports 5, which means that the trailing blanks are passed on.
    const int32_t textKinds[2] = {-5, 1};
    EXPECT_EQ(ccFunc(-2, 2, textArgs, textKinds), 0);
    EXPECT_EQ(length, 5);
    EXPECT_EQ(text[0], 'A');  // the function changed only its copy

    azerr = 0;
    // A non-zero result of the function is returned to the caller and also stored in azerr.
    EXPECT_EQ(ccFunc(-3, 0, nullptr, nullptr), 42);
    EXPECT_EQ(azerr, 42);
    const int before = kvsys::promptCount();
    // A function missing from its library gives -99, a library that cannot be loaded -98. Each
    // failed call shows a message, also when the same one is repeated, which makes three for these
    // calls.
    EXPECT_EQ(ccFunc(-4, 0, nullptr, nullptr), -99);
    EXPECT_EQ(ccFunc(-5, 0, nullptr, nullptr), -98);
    EXPECT_EQ(ccFunc(-5, 0, nullptr, nullptr), -98);  // tried, and told, again
    EXPECT_EQ(kvsys::promptCount(), before + 3);
    // Five functions are registered, so 6 is out of range, and 0 is no function number.
    EXPECT_EQ(ccFunc(-6, 0, nullptr, nullptr), -1);
    EXPECT_EQ(ccFunc(0, 0, nullptr, nullptr), -1);

    kv::cl::externalCommandTable().callMode = 0;
    // With call mode 0 even function 1, which worked above, is refused.
    EXPECT_EQ(acCallExternal(-1, 0, nullptr, nullptr), -1);
}

TEST_F(External, ALongNameKeepsTheLabelAndItsTailInTheMessage)
{
    std::vector<std::string> shown;
    // The handler takes the place of the message box and collects the text. It refers to a local
    // vector, so the previous handler has to be put back before the test ends.
    auto previous = kvsys::setPromptHandler([&](std::string_view text, std::string_view, uint32_t) {
        shown.emplace_back(text);
        return int(kvsys::kIdOk);
    });
    // Both parities of the cut against the double-byte characters.
    const std::string kanji = "関";
    // The character takes two bytes here, so tails of three and four bytes shift the cut by one.
    // Where it would fall inside a character one more byte is dropped, and the message has 298
    // bytes instead of 299.
    for (const std::string tail : {"END", "ENDS"}) {
        std::string name = "f";
        // 160 characters make 320 bytes, more than the whole message may hold, so the front of the
        // name has to be cut in both cases.
        for (int i = 0; i < 160; ++i) name += kanji;
        name += tail;
        int32_t n = 0;
        ASSERT_EQ(ccRegisterFunction(kLib.data(), static_cast<int32_t>(kLib.size()), name.data(),
                                     static_cast<int32_t>(name.size()), &n),
                  0);
        shown.clear();
        EXPECT_EQ(ccFunc(-n, 0, nullptr, nullptr), -99);
        ASSERT_EQ(shown.size(), 1u);
        const std::string& text = shown[0];
        const std::string label = "指定された関数名がありません。名前 = ...";
        EXPECT_LE(text.size(), 299u);
        EXPECT_GE(text.size(), 298u);
        EXPECT_EQ(text.compare(0, label.size(), label), 0);
        EXPECT_TRUE(text.ends_with(kanji + tail));
        // The tail starts on a whole character.
        EXPECT_EQ(text.compare(label.size(), 2, kanji), 0);
    }
    kvsys::setPromptHandler(previous);
}

// Covers the other source of external commands, a comma-separated file whose commands are carried
// out by an extension host library. It shares the table, and with it the load-once rule, with the
// ADDCOM files.
class UserCommands : public External {
protected:
    int32_t load(const std::string& body)
    {
        const std::string path = writeFile("user.txt", body);
        return acLoadUserCommands(path.data(), static_cast<int32_t>(path.size()));
    }
};

TEST_F(UserCommands, LinesBindCommandsToTheExtensionHost)
{
    // The extension host is looked for in this folder, so it has to be set before the file is
    // loaded.
    kvsys::setLibraryFolder(KV_CL_USERLIB_DIR);
    // A line gives the program, the command and further text. An empty program field stands for
    // KLVMAIN, as the call of UCMD2 below shows. For an outside program the third field is the
    // host's number.
    ASSERT_EQ(load("KLVMAIN,UCMD1,anything at all\n"
                   "// a comment is not counted\n"
                   ",UCMD2, first , second,third, with, commas\n"
                   "OUTSIDE,OCMD,1234,\n"),
              0);
    EXPECT_EQ(acExternalCallMode(), 2);
    // The number is the negated line number with comment lines left out, so UCMD2 on the third
    // line of the file gets -2.
    EXPECT_EQ(commands(), "UCMD1   =-1 UCMD2   =-2 OCMD    =1234 ");
    void* host = kvsys::loadedLibrary("HLW_UComCLR.dll");
    ASSERT_NE(host, nullptr);
    auto lines = reinterpret_cast<int (*)()>(kvsys::librarySymbol(host, "HostLines"));
    auto firstText = reinterpret_cast<const char* (*)(int)>(kvsys::librarySymbol(host, "HostFirstText"));
    // The host is given all three lines, including the one of the outside program. Blanks around
    // the first text are removed.
    EXPECT_EQ(lines(), 3);
    EXPECT_STREQ(firstText(1), "");
    EXPECT_STREQ(firstText(2), "first");
    kvsys::unloadLibrary(host);

    push("KLVMAIN");
    // UCMD2 runs before UCMD1 to show that the number picks the line, whatever the order of the
    // calls. UCMD1 also changes its first argument: N goes from 0 to 2.
    queue("INT N; N = 0; UCMD2; UCMD1 N, 5;");
    Got g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(acCallExternal(g.number, g.count, g.addresses, g.kinds), 1002);
    g = next();
    ASSERT_EQ(g.status, 0);
    EXPECT_EQ(acCallExternal(g.number, g.count, g.addresses, g.kinds), 2001);
    EXPECT_EQ(g.intArg(0), 2);
    EXPECT_EQ(load("A,B,1\n"), 9);
}

TEST_F(UserCommands, BadLinesAndAMissingHost)
{
    kvsys::setLibraryFolder(KV_CL_USERLIB_DIR);
    struct Case {
        const char* body;
        int32_t status;
    };
    // An empty line is an error here, unlike in an ADDCOM file. Program and command names may have
    // eight characters at most, and the number of an outside program must be an integer, with a
    // sign allowed. The rule that the lines of a program stand together gives 10 and 12 as it does
    // there.
    const Case cases[] = {
        {"KLVMAIN,A\n", 5},          {"KLVMAIN,A,B,C\n", 5},       {"KLVMAIN,A,B,C,\n", 5},
        {"\n", 5},                   {"KLVMAINXX,A,1\n", 5},       {"KLVMAIN,ABCDEFGHI,1\n", 5},
        {"OUTSIDE,A,x1\n", 5},       {"KLVMAIN,A,B,\n", 0},        {"OUTSIDE,A,-12,\n", 0},
        {"KLVMAIN,A,1\nZSUB,B,1\nKLVMAIN,C,1\n", 10},
        {"OUT1,A,1\nOUT2,B,1\nOUT1,C,1\n", 12},
    };
    for (const Case& c : cases) {
        clearTables();
        EXPECT_EQ(load(c.body), c.status) << c.body;
    }
    clearTables();
    EXPECT_EQ(load("OUTSIDE,A,-12,\n"), 0);
    EXPECT_EQ(commands(), "A       =-12 ");

    clearTables();
    // The test's own folder holds no extension host, so the load ends with 7 and the call mode
    // stays 0.
    kvsys::setLibraryFolder(dir_.path().string());
    kv::cl::externalCommandTable().callMode = 0;
    EXPECT_EQ(load("KLVMAIN,A,1\n"), 7);
    EXPECT_EQ(acExternalCallMode(), 0);
    // The failed load has still filled the table, so another attempt is refused until the table is
    // cleared.
    EXPECT_EQ(load("KLVMAIN,A,1\n"), 9);
    const std::string missing = dir_.file("missing.txt");
    clearTables();
    EXPECT_EQ(acLoadUserCommands(missing.data(), static_cast<int32_t>(missing.size())), 4);
}

}  // namespace
