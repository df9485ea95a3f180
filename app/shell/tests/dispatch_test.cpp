// The main dispatch by command number, driven with hand-made host commands.
#include <cstring>

#include "cmdlang/exttable.h"
#include "cmdlang/external.h"
#include "db/kindtables.h"
#include "kvtest/scratchdb.h"
#include "menus/menudb.h"
#include "qvf/api.h"
#include "shell_fixture.h"

namespace kvshell_dispatch_test {

using namespace kvshell_test;

// Builds command records by hand, sends them through b1Dispatch and checks which service was
// reached, with which arguments, and which messages were shown. The first group installs functions
// that only append a line to the one list returned here, and its fixture empties that list before
// each test. Some tests also rely on state the shell keeps between commands, such as the menu mode
// and the pending file. The second group calls a real user library and real scratch databases, and
// borrows only the command builder from the first.
std::vector<std::string>& calls()
{
    // The recording lambdas capture nothing, so they need a list they can reach without an object.
    // It outlives the single test, which is why SetUp clears it.
    static std::vector<std::string> c;
    return c;
}

// A host command with integer and text arguments laid out as the interpreter hands them.
struct Command {
    // The record holds raw addresses into the two members below. A copied or moved Command would
    // still point into its source, so build one in place and pass it by reference.
    HostCommand c;
    std::vector<std::string> texts;
    // Indexed by argument position, not by the count of integers: after
    // text("given.dxf").integer(9).integer(-1) the -1 is in ints[2]. Nothing checks the bound of
    // 56.
    int32_t ints[56] = {};
    explicit Command(int32_t number) { c.number = number; }
    Command& integer(int32_t v)
    {
        ints[c.count] = v;
        c.kinds[c.count] = 1;
        // The address is that of the slot itself, so a result the dispatch stores in its argument
        // can be read back from ints.
        c.addresses[c.count] = &ints[c.count];
        ++c.count;
        return *this;
    }
    Command& text(std::string t)
    {
        // Capacity is set before the first text so that later ones do not move the strings. A
        // short string may keep its characters inside the object, and a reallocation would then
        // leave earlier addresses dangling. The limit is therefore 20 texts per command.
        texts.reserve(20);
        texts.push_back(std::move(t));
        // A text is marked by its negated byte length, so "given.dxf" gives -9, while an integer
        // has the kind 1.
        c.kinds[c.count] = -static_cast<int32_t>(texts.back().size());
        c.addresses[c.count] = texts.back().data();
        ++c.count;
        return *this;
    }
};

class Dispatch : public ShellTest {
protected:
    int32_t event = 0, pick = 0;
    void SetUp() override
    {
        ShellTest::SetUp();
        calls().clear();
        kv::shell::ShellDrawingHooks drawing{};
        drawing.openByName = [](const char* name, int32_t length) {
            // The length is tested first, so name is not read when it is 0. A name starting with x
            // is recorded as "open 1023 x", no name as "open 0".
            calls().push_back("open " + std::to_string(length) + (length && name[0] == 'x' ? " x" : ""));
            return 0;
        };
        drawing.newDrawing = [] {
            calls().push_back("new");
            // Nonzero, so that command 101 takes its failure path.
            return 7;
        };
        kv::shell::setShellDrawingHooks(&drawing);
        ShellServices s{};
        s.awChangeWinFunc = [](int32_t w, int32_t f, int32_t m) {
            calls().push_back("winfunc " + std::to_string(w) + " " + std::to_string(f) + " " + std::to_string(m));
            // The call is also entered among the shown messages, so a single list tells whether a
            // message came before or after the window change.
            shownMessages().push_back({"(winfunc)", 0, 0});
            return 0;
        };
        setShellServices(&s);
        DxfApi dxf{};
        // The imports record only the length they receive; "dxf 0" therefore means the import was
        // started without a file name.
        dxf.bdtxfi = [](const char*, int32_t length) {
            calls().push_back("dxf " + std::to_string(length));
            return 0;
        };
        kv::lateTable<DxfApi>().install(&dxf);
        SxfApi sxf{};
        sxf.bltxfi = [](const char*, int32_t length, int32_t*) {
            calls().push_back("gds " + std::to_string(length));
            return 0;
        };
        sxf.BLPTXFI = [](const char*, int32_t length) {
            calls().push_back("ply " + std::to_string(length));
            return 0;
        };
        kv::lateTable<SxfApi>().install(&sxf);
    }
    // The unknown-command message carries the status as its last value, which is how the 3 of the
    // first test comes back.
    int32_t run(Command& command, int32_t status = 0) { return b1Dispatch(command.c, status, &event, &pick); }
};

TEST_F(Dispatch, CommandsOutsideTheTableShow10025AndTheQuietOnesShowNothing)
{
    Command unknown(150);
    run(unknown, 3);
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(shownMessages()[0], (Shown{"KLVMAIN", 10025, 3}));
    shownMessages().clear();
    for (int32_t n : {999, 604, 609, 610, 614, 616, 712, 802, 803, 105, 106, 611}) {
        Command quiet(n);
        run(quiet);
        // The list is not cleared in this loop, so a number that shows a message also fails the
        // numbers after it. Look at the first one reported.
        EXPECT_TRUE(shownMessages().empty()) << n;
    }
    for (int32_t n : {207, 309, 409, 502, 635, 809, 901, 0}) {
        Command c(n);
        run(c);
        // Only the count is checked here, not which message it is.
        EXPECT_EQ(shownMessages().size(), 1u) << n;
        shownMessages().clear();
    }
}

TEST_F(Dispatch, ATextOfTheWholeBufferSkipsTheCommand)
{
    // The limit is tried from both sides: 1024 bytes never reach the open function, 1023 arrive in
    // full. A missing text is no reason to skip; it opens with length 0.
    Command tooLong(102);
    tooLong.integer(0).text(std::string(1024, 'x'));
    run(tooLong);
    EXPECT_TRUE(calls().empty());
    Command fits(102);
    fits.integer(0).text(std::string(1023, 'x'));
    run(fits);
    EXPECT_EQ(calls(), (std::vector<std::string>{"open 1023 x"}));
    calls().clear();
    Command noName(102);
    noName.integer(0);
    run(noName);
    EXPECT_EQ(calls(), (std::vector<std::string>{"open 0"}));
}

TEST_F(Dispatch, NewDrawingFailureShows10123AndStoresTheCode)
{
    Command c(101);
    c.integer(0);
    run(c);
    // The argument went in as 0 and comes back as the code the recording function returned.
    EXPECT_EQ(c.ints[0], 7);
    EXPECT_EQ(shownMessages(), (std::vector<Shown>{{"KLVMAIN", 10123, 0}}));
}

TEST_F(Dispatch, WindowFunctionTwelveShowsMessage67First)
{
    Command c(405);
    c.integer(3).integer(12).integer(1);
    run(c);
    EXPECT_EQ(shownMessages(), (std::vector<Shown>{{"KLVMAIN", 67, 1}, {"(winfunc)", 0, 0}}));
    EXPECT_EQ(calls(), (std::vector<std::string>{"winfunc 3 12 1"}));
    shownMessages().clear();
    // Same window and last argument, but function 11: the one entry left is the one the recording
    // function adds itself.
    Command other(405);
    other.integer(3).integer(11).integer(1);
    run(other);
    EXPECT_EQ(shownMessages().size(), 1u) << "only the change";
}

TEST_F(Dispatch, MenuModeToggleAndMessageCommand)
{
    // The mode lives outside the fixture and is expected to be 1 here; the two toggles leave it as
    // it was found.
    EXPECT_EQ(b1MenuMode(), 1);
    Command toggle(801);
    run(toggle);
    EXPECT_EQ(b1MenuMode(), 0);
    run(toggle);
    EXPECT_EQ(b1MenuMode(), 1);
    Command message(808);
    // The first integer becomes the message number and the second its value, both unchanged.
    message.integer(3811).integer(4);
    run(message);
    EXPECT_EQ(shownMessages(), (std::vector<Shown>{{"KLVMAIN", 3811, 4}}));
}

TEST_F(Dispatch, PendingFilesGoOnlyToTheImportOfTheirKind)
{
    b1TakeDroppedFile("plan.dxf", 8);
    Command gds(627), stl(633), ply(634), dxf(602);

    // Without arguments an import looks at the pending file. If the kind does not fit, it still
    // runs, with length 0, and the file stays pending; if it fits, the import gets the name, 8
    // bytes for "plan.dxf", and the kind falls back to 0.
    run(gds);
    EXPECT_EQ(b1PendingFile().kind, 2) << "GDSII leaves a pending DXF";
    run(ply);
    EXPECT_EQ(b1PendingFile().kind, 2) << "PLY takes kind 12 only";
    run(dxf);
    EXPECT_EQ(b1PendingFile().kind, 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"gds 0", "ply 0", "dxf 8"}));
    calls().clear();
    b1TakeDroppedFile("mesh.ply", 8);
    run(ply);
    EXPECT_EQ(calls(), (std::vector<std::string>{"ply 8"}));
    EXPECT_EQ(b1PendingFile().kind, 0);
    b1TakeDroppedFile("plan.dxf", 8);
    (void)stl;
}

TEST_F(Dispatch, ImportWithThreeArgumentsNamesItsFileAndStoresItsResult)
{
    b1TakeDroppedFile("plan.dxf", 8);
    Command c(602);
    c.text("given.dxf").integer(9).integer(-1);
    run(c);
    EXPECT_EQ(calls(), (std::vector<std::string>{"dxf 9"}));
    // The import's 0 has replaced the -1 given as third argument.
    EXPECT_EQ(c.ints[2], 0);
    EXPECT_EQ(b1PendingFile().kind, 2) << "the pending file stays";
}

// The export runs for a model view's window and a sheet's window (whose
// placed views it writes too); a drawing window or none leaves the level.
TEST_F(Dispatch, TheExportRunsForAModelOrASheetWindowOnly)
{
    // Static so that the lambdas can read it without a capture; the loop changes the window kind
    // without installing anything again.
    static int32_t kind = 0;
    // Starts from the services in force, so those installed by SetUp stay and only the two window
    // queries change.
    ShellServices s = shellServices();
    s.awGetCurWin = [] { return kind == 0 ? 0 : 4; };
    s.awWinKind = [](int32_t w) { return w == 4 ? kind : 0; };
    setShellServices(&s);
    QvfApi qvf{};
    qvf.ceofil = [](const char*, int32_t length) {
        calls().push_back("export " + std::to_string(kind) + " " + std::to_string(length));
        return int32_t{0};
    };
    kv::lateTable<QvfApi>().install(&qvf);
    // Kind 0 stands for no current window; the others belong to window 4. Of the five runs only
    // kinds 1 and 3 reach the export, with length 0 because the command names no file.
    for (kind = 0; kind <= 4; ++kind) {
        Command c(608);
        run(c);
    }
    kv::lateTable<QvfApi>().install(nullptr);
    EXPECT_EQ(calls(), (std::vector<std::string>{"export 1 0", "export 3 0"}));
}

TEST_F(Dispatch, EntriesStillOnTheirDefaultAreListed)
{
    setShellServices(nullptr);
    const std::vector<std::string> all = kv::lateNames(kv::unboundEntries(shellServices()));
    EXPECT_NE(std::find(all.begin(), all.end(), "awSheetsBeforeSave"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "aqPick"), all.end());
    ShellServices one{};
    one.awSheetsBeforeSave = [] { return 0; };
    setShellServices(&one);
    const std::vector<std::string> after = kv::lateNames(kv::unboundEntries(shellServices()));
    // Exactly one name fewer, and the next check shows it is the bound one, so binding an entry
    // does not hide others.
    EXPECT_EQ(after.size(), all.size() - 1);
    EXPECT_EQ(std::find(after.begin(), after.end(), "awSheetsBeforeSave"), after.end());
    // Every default is neutral: out-parameters written, no failure reported.
    setShellServices(nullptr);
    // Starts at 5 so that the 0 written by the default can be told from an untouched variable.
    int32_t written = 5;
    EXPECT_EQ(shellServices().awInputSettingsSave(nullptr, 0, &written), 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(shellServices().awSheetsBeforeSave(), 0);
}

}  // namespace kvshell_dispatch_test

namespace kvshell_dispatch_external_test {

using kvshell_dispatch_test::Command;

// Derives from ShellTest directly, so the recording functions of the other fixture are not
// installed by its SetUp. Each test gets its own scratch databases.
class DispatchExternal : public kvshell_test::ShellTest {
protected:
    kvtest::ScratchDatabases dbs;
    int32_t event = 0, pick = 0;
    int32_t run(Command& command) { return b1Dispatch(command.c, 0, &event, &pick); }
};

TEST_F(DispatchExternal, NegativeCommandsCallTheUserLibraryAnd622ReportsItsFailures)
{
    // The function as an ADDCOM definition registers it (the definitions themselves are the command language's).
    const std::string library = KV_CL_USERLIB_DIR "/kvcltestlib.dll";
    int32_t n = 0;
    ASSERT_EQ(ccRegisterFunction(library.data(), int32_t(library.size()), "kvclAdd", 7, &n), 0);
    kv::cl::externalCommandTable().callMode = 1;
    // Registration hands out a positive number in n; the command is dispatched under its negative.
    Command add(-n);
    add.integer(20).integer(22).integer(0);
    EXPECT_EQ(run(add), 0);
    // 20 and 22 go in, and the sum comes back through the third argument.
    EXPECT_EQ(add.ints[2], 42);
    // The command table is shared by the whole program. It is put back to its initial state before
    // the libraries are released, so the registration does not reach later tests.
    kv::cl::externalCommandTable() = kv::cl::ExternalCommandTable{};
    ccReleaseLibraries();

    Command missing(622);
    // This file is never created, so reading it has to fail.
    missing.text(dbs.dir().file("nothing.txt"));
    EXPECT_NE(run(missing), 0);
    ASSERT_EQ(kvshell_test::shownMessages().size(), 1u);
    EXPECT_EQ(kvshell_test::shownMessages()[0].number, 10019);
}

TEST_F(DispatchExternal, Command623AddsTheEntriesUnderTools)
{
    // Captions are text faces, figures of the shipped kinds.
    ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    const kvtest::ScratchDatabases::Db menuDb = dbs.open("menu");
    ASSERT_EQ(bnOpenMenuDb(menuDb.id), 0);
    Command first(623);
    first.text("ABC").text("ABC");
    // The command does not create the menu it needs; it returns 1 until a page is registered under
    // that name.
    EXPECT_EQ(run(first), 1) << "no menu ツール";
    int32_t tools = 0, page = 0, popup = 0;
    const std::string name = "ツール", external = "外部コマンド";
    ASSERT_EQ(bnRegisterName(name.data(), int32_t(name.size()), &tools), 0);
    ASSERT_EQ(bnAddPage(tools, 1, &page), 0);
    // Both runs share one popup: ツール gets a single entry for it, and the popup gets one entry per
    // run. The count of 2 below also shows that the refused first run left nothing behind.
    for (int32_t i = 0; i < 2; ++i) {
        Command c(623);
        c.text("ABC").text("ABC");
        EXPECT_EQ(run(c), 0);
    }
    bnFindCommand(external.data(), int32_t(external.size()), &popup);
    ASSERT_NE(popup, 0);
    int32_t ids[8] = {}, count = 0, cursor = 0, popupPage = 0;
    bnSearchItems(page, ids, 8, &count, &cursor);
    EXPECT_EQ(count, 1) << "one entry under ツール";
    bnGetCurrentPage(popup, &popupPage);
    // Set back because the search of the other page may have moved it.
    cursor = 0;
    bnSearchItems(popupPage, ids, 8, &count, &cursor);
    EXPECT_EQ(count, 2);
    bnCloseMenuDb();
}

}  // namespace kvshell_dispatch_external_test
