// Settings records: the global save in its two forms, settings files, the
// dispatcher's modes and damaged buffers, and a drawing's "設定".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "db/sheetsettings.h"
#include "drawfiles_fixture.h"
#include "drawgen/api.h"
#include "forms/opening.h"
#include "hlwa4/record.h"
#include "hlwa4/variable.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"
#include "materials/api.h"
#include "schedule/api.h"
#include "shell/envrec.h"
#include "shell/menusettingshooks.h"
#include "shell/mainwin.h"
#include "shell/services.h"
#include "sxf/api.h"

namespace kvshell_envrec_test {
namespace {

// One call of a loader double. The units include the record's header unit, so a record with one
// unit of payload is noted as 2.
struct Seen {
    std::string loader;
    int32_t tag;
    int32_t units;
    bool operator==(const Seen&) const = default;
};
std::vector<Seen>& seen()
{
    static std::vector<Seen> s;
    return s;
}

// Word k of a record lies at byte 4k: word 0 is the tag, word 1 the count of payload units, word 2
// the first payload word. The copy through memcpy avoids reading 64-bit storage through an int32_t
// pointer.
int32_t wordOf(const int64_t* r, int32_t k)
{
    int32_t w = 0;
    std::memcpy(&w, reinterpret_cast<const char*>(r) + 4 * k, 4);
    return w;
}

// Appends a record of tag with n units of payload (word 2 = value).
void put(std::vector<int64_t>& b, int32_t tag, int32_t n, int32_t value = 0, int32_t word3 = 0)
{
    // Kept as an index, since the resize may move the storage. A record takes one header unit and
    // n payload units, so n = 3 adds 4 units, and the payload beyond words 2 and 3 stays zero.
    const size_t at = b.size();
    b.resize(at + 1 + static_cast<size_t>(n), 0);
    int32_t head[2] = {tag, n};
    std::memcpy(&b[at], head, 8);
    // A record without payload has no second unit to write to, so value and word3 are dropped.
    if (n > 0) {
        int32_t p[2] = {value, word3};
        std::memcpy(&b[at + 1], p, 8);
    }
}

// A test writer of the given tags (one unit of payload each).
template <int32_t... Tags>
int32_t writer(int64_t* at, int32_t room, int32_t* written)
{
    *written = 0;
    // Each tag takes a header unit and a payload unit, so five tags need 10 units.
    const int32_t need = 2 * static_cast<int32_t>(sizeof...(Tags));
    // Sets the global error code and returns 1 in one step. Nothing has been copied at this point
    // and written is already 0, so a refused save leaves the caller's buffer alone.
    if (room < need) return azerr = 1;
    std::vector<int64_t> b;
    (put(b, Tags, 1, Tags), ...);
    std::copy(b.begin(), b.end(), at);
    *written = need;
    return 0;
}

// 20008-20013 and 20045; record 20009 holds one value in the drawing's copy.
int32_t inputWriter(int64_t* at, int32_t room, int32_t* written)
{
    // The records are built aside first because their total size depends on the scope: 20009 takes
    // 3 units in scope 0 and 2 in a drawing's scope. Only then can the room be compared.
    std::vector<int64_t> b;
    for (int32_t tag : {20008, 20009, 20010, 20011, 20012, 20013, 20045})
        put(b, tag, tag == 20009 && b1DrawingScope() == 0 ? 2 : 1, tag);
    *written = 0;
    if (room < static_cast<int32_t>(b.size())) return azerr = 1;
    std::copy(b.begin(), b.end(), at);
    *written = static_cast<int32_t>(b.size());
    return 0;
}

// 20014, 20015, 20030, then two 20036 records outside a drawing's copy.
int32_t windowsWriter(int64_t* at, int32_t room, int32_t* written)
{
    std::vector<int64_t> b;
    for (int32_t tag : {20014, 20015, 20030}) put(b, tag, 1, tag);
    // These two take 4 units each and stand next to each other, so a scope 0 save holds a run of
    // equal tags. Their value words 0 and 1 tell them apart.
    if (b1DrawingScope() == 0)
        for (int32_t k = 0; k < 2; ++k) put(b, 20036, 3, k);
    *written = 0;
    if (room < static_cast<int32_t>(b.size())) return azerr = 1;
    std::copy(b.begin(), b.end(), at);
    *written = static_cast<int32_t>(b.size());
    return 0;
}

// The name is a template argument, so each instance is a plain function that fits a hook's
// function pointer. This is why the names below are arrays with static storage: a string literal
// cannot be a template argument.
template <const char* Name>
void loader(const int64_t* r, int32_t units)
{
    seen().push_back({Name, wordOf(r, 0), units});
}
constexpr char kWin[] = "win", kMenu[] = "menu", kItems[] = "items", kView[] = "view", kInput[] = "input",
               kFigure[] = "figure", kDisplay[] = "display", kColour[] = "colour", kHidden[] = "hidden",
               kPov[] = "pov", kSxf[] = "sxf";

kv::shell::ShellMenuSettingsHooks testMenuSettings()
{
    // Copies the table in force and replaces only the settings entries, so the other menu hooks go
    // on working. The caller has to reset the table first, or the copy would start from an earlier
    // test's doubles.
    kv::shell::ShellMenuSettingsHooks m = kv::shell::menuSettingsHooks();
    m.bxWinLayoutSave = writer<20038, 20001>;
    m.bnssav = writer<20002, 20023, 20043>;
    m.bnMenuItemsSave = writer<20025>;
    m.bxWinLayoutLoad = loader<kWin>;
    // This hook has an extra leading argument, so the loader template does not fit; the argument
    // is not noted.
    m.bnMenuLayoutLoad = [](int32_t, const int64_t* r, int32_t units) {
        seen().push_back({kMenu, wordOf(r, 0), units});
    };
    m.bnMenuItemsLoad = loader<kItems>;
    return m;
}

ShellServices testServices()
{
    ShellServices s = shellServices();
    s.awInputSettingsSave = inputWriter;
    s.awViewTableSave = writer<20003, 20004, 20005, 20006, 20007>;
    s.awWindowsSave = windowsWriter;
    s.apFigureSettingsSave = writer<20021, 20029, 20031, 20032, 20033, 20034, 20035>;
    s.aoDisplaySettingsSave = writer<20022>;
    s.awViewTableLoad = loader<kView>;
    s.awInputSettingsLoad = loader<kInput>;
    s.awWindowSettingsLoad = [](int32_t mode, const int64_t* r, int32_t units) {
        // The mode becomes part of the name, so a test can tell a call with mode 1, noted as
        // "windows1", from the others.
        seen().push_back({"windows" + std::to_string(mode), wordOf(r, 0), units});
    };
    s.apFigureSettingsLoad = loader<kFigure>;
    s.aoDisplaySettingsLoad = loader<kDisplay>;
    s.b1RestoreViews = [](const int64_t* r, int32_t units) {
        seen().push_back({"views", wordOf(r, 0), units});
        return int32_t{0};
    };
    return s;
}

// The materials' records of the same saves and loads.
MaterialsApi testMaterials()
{
    MaterialsApi m = kv::materials::api();
    m.bcPutColorTables = writer<20017, 20024>;
    m.cvSavePovSettings = writer<20040, 20041>;
    m.cvSavePovExtra1 = writer<20046>;
    m.cvSavePovExtra2 = writer<20047>;
    m.cvSavePovExtra3 = writer<20048>;
    m.cvSavePovExtra4 = writer<20050>;
    m.bcLoadColorTables = loader<kColour>;
    m.cvLoadPovSettings = loader<kPov>;
    m.cvLoadPovExtra1 = loader<kPov>;
    m.cvLoadPovExtra2 = loader<kPov>;
    m.cvLoadPovExtra3 = loader<kPov>;
    m.cvLoadPovExtra4 = loader<kPov>;
    return m;
}

// The hidden-line settings record of the same saves and loads.
DrawGenApi testDrawGen()
{
    DrawGenApi d = kv::drawgen::api();
    d.bhSettingsSave = writer<20027>;
    d.bhSettingsLoad = loader<kHidden>;
    return d;
}

// The records of a buffer as (tag, units).
std::vector<std::pair<int32_t, int32_t>> records(const int64_t* b, int32_t units)
{
    // Steps from header to header by the count plus one. It trusts the counts, so it is meant for
    // buffers that a save has just written, not for damaged ones.
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t at = 0; at < units; at += wordOf(b + at, 1) + 1) out.emplace_back(wordOf(b + at, 0), wordOf(b + at, 1) + 1);
    return out;
}

// The writers and loaders of the subsystems that own their tables.
void installSettingsProviders()
{
    // Unlike the other tables this one starts empty, so only the two settings entries are filled
    // in.
    SxfApi sxf{};
    sxf.bkPutSxfSettings = writer<20049>;
    sxf.bkLoadSxfSettings = [](const int64_t* r, int32_t units) {
        loader<kSxf>(r, units);
        return int32_t{0};
    };
    kv::lateTable<SxfApi>().install(&sxf);
}

void resetSettingsProviders() { kv::lateTable<SxfApi>().install(nullptr); }

// Swaps every subsystem's settings writers and loaders for doubles, so a save has known records
// and a load leaves a trace in seen(). The shell's own records, such as the sound record, still go
// through the real code.
class EnvRecords : public kvforms_test::ToolkitTest {
protected:
    kvtest::TempDir dir;
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // The reset comes before testServices(), which copies the table in force and would
        // otherwise pick up entries from an earlier test. The menu hooks are treated the same way.
        setShellServices(nullptr);
        const ShellServices s = testServices();
        setShellServices(&s);
        kv::shell::setMenuSettingsHooks(nullptr);
        const kv::shell::ShellMenuSettingsHooks menus = testMenuSettings();
        kv::shell::setMenuSettingsHooks(&menus);
        const MaterialsApi m = testMaterials();
        kv::lateTable<MaterialsApi>().install(&m);
        const DrawGenApi d = testDrawGen();
        kv::lateTable<DrawGenApi>().install(&d);
        installSettingsProviders();
        seen().clear();
        // Scope, beep switch and main window flags are global state that a test can leave changed,
        // and the saves and loads depend on them or change them.
        b1SetDrawingScope(0);
        b1SetBeepSwitch(0);
        b1MainWinFlags() = 0;
        // The main window's definition (its placement comes from the records).
        int32_t mainNo = 0;
        bxMainWindowNumber(&mainNo);
        defineWindow(mainNo, 0, 0, 800, 600);
    }
    void TearDown() override
    {
        setShellServices(nullptr);
        kv::lateTable<MaterialsApi>().install(nullptr);
        kv::lateTable<DrawGenApi>().install(nullptr);
        resetSettingsProviders();
        b1SetDrawingScope(0);
        ToolkitTest::TearDown();
    }
    // Gives the records that a global save writes in the given scope, cut to the units really
    // used. The scope goes back to 0 afterwards, so a test that needs a drawing's scope must set
    // it after this call.
    static std::vector<int64_t> save(int32_t scope)
    {
        b1SetDrawingScope(scope);
        std::vector<int64_t> b(4000);
        int32_t count = -1;
        EXPECT_EQ(b1GlobalSave(b.data(), 4000, &count), 0);
        b1SetDrawingScope(0);
        b.resize(static_cast<size_t>(count));
        return b;
    }
    // The tests read 0 as a main window that is not open and 1 as one that is shown.
    static int32_t mainState()
    {
        int32_t n = 0, state = 0;
        bxMainWindowNumber(&n);
        bxWindowOpenState(n, &state);
        return state;
    }
};

TEST_F(EnvRecords, TheSaveFitsExactlyAndTheTwoFormsDifferByTheProgramsRecords)
{
    const std::vector<int64_t> file = save(0), drawing = save(1);
    ASSERT_FALSE(file.empty());
    int32_t count = 0;
    // A buffer of exactly the saved size must do, and one unit less must fail with 1. Together the
    // two calls fix the size check at its border.
    std::vector<int64_t> b(file.size());
    EXPECT_EQ(b1GlobalSave(b.data(), static_cast<int32_t>(b.size()), &count), 0);
    EXPECT_EQ(count, static_cast<int32_t>(file.size()));
    // Cleared so that the 1 checked below can only come from the call that fails.
    azerr = 0;
    EXPECT_EQ(b1GlobalSave(b.data(), static_cast<int32_t>(b.size()) - 1, &count), 1);
    EXPECT_EQ(azerr, 1);

    const auto f = records(file.data(), static_cast<int32_t>(file.size()));
    const auto d = records(drawing.data(), static_cast<int32_t>(drawing.size()));
    // Multisets, because 20036 occurs twice and a plain set would hide the second one. They are
    // also sorted, which set_difference and includes need.
    std::multiset<int32_t> ft, dt;
    for (const auto& [tag, units] : f) ft.insert(tag);
    for (const auto& [tag, units] : d) dt.insert(tag);
    std::multiset<int32_t> onlyFile;
    std::set_difference(ft.begin(), ft.end(), dt.begin(), dt.end(), std::inserter(onlyFile, onlyFile.end()));
    // 20036 is missing from the drawing because windowsWriter leaves it out in that scope; the
    // other tags here are left out by the save itself.
    EXPECT_EQ(onlyFile, (std::multiset<int32_t>{20002, 20023, 20025, 20036, 20036, 20043, 20044}));
    EXPECT_TRUE(std::includes(ft.begin(), ft.end(), dt.begin(), dt.end()));
    const auto units = [](const auto& list, int32_t tag) {
        // The result is used without a check for the end, so the tag must be in the list. 20009 is
        // in both, as inputWriter writes it in either scope.
        return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == tag; })->second;
    };
    EXPECT_EQ(units(f, 20009), 3);
    EXPECT_EQ(units(d, 20009), 2);
    // The fixed order: window layout first, the import settings before the last POV record.
    EXPECT_EQ(f.front().first, 20038);
    EXPECT_EQ(f.back().first, 20050);
    EXPECT_EQ((f.end() - 2)->first, 20049);
}

// The fixture's writers and loaders last only until the library's reset,
// which puts the menus' own back.
TEST_F(EnvRecords, TheMenusWritersDoublesGoWithTheLibrarysReset)
{
    // Taken before the reset, as the doubles' addresses are needed afterwards for the comparison.
    const auto doubles = kv::shell::menuSettingsHooks();
    kvtest::resetAll();
    EXPECT_NE(kv::shell::menuSettingsHooks().bxWinLayoutSave, doubles.bxWinLayoutSave);
    EXPECT_NE(kv::shell::menuSettingsHooks().bnWinDeferBegin, nullptr);
    // All entries but one are null, so this install shows both cases: bnssav is replaced, and
    // bnMenuItemsSave does not become the double again.
    kv::shell::ShellMenuSettingsHooks one{};
    one.bnssav = doubles.bnssav;
    kv::shell::setMenuSettingsHooks(&one);
    EXPECT_EQ(kv::shell::menuSettingsHooks().bnssav, doubles.bnssav);
    EXPECT_NE(kv::shell::menuSettingsHooks().bnMenuItemsSave, doubles.bnMenuItemsSave)
        << "a null entry keeps the real writer";
}

TEST_F(EnvRecords, SoundRecordIsTwoUnitsAndNeedsTheRoom)
{
    b1SetBeepSwitch(1);
    int64_t b[2] = {};
    int32_t written = -1;
    // One unit is too little for header and payload, so the call fails and reports 0 units
    // written.
    EXPECT_EQ(b1PutSoundRecord(b, 1, &written), 1);
    EXPECT_EQ(written, 0);
    ASSERT_EQ(b1PutSoundRecord(b, 2, &written), 0);
    EXPECT_EQ(written, 2);
    // Read as little-endian words: 0x4E45 is the tag 20037, then a count of 1, then the switch
    // value 1, then a zero word that fills the unit.
    const unsigned char expected[16] = {0x45, 0x4E, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(b, expected, 16), 0);
    // Switched off first, so that the 1 found after the load must come from the record.
    b1SetBeepSwitch(0);
    b1LoadSoundRecord(b, 2);
    EXPECT_EQ(b1BeepSwitch(), 1);
}

TEST_F(EnvRecords, AFileSavedAndLoadedGivesTheSameRecordsBack)
{
    const std::string path = dir.file("USER.env");
    ASSERT_EQ(b1svsv(path.c_str()), 0);
    const std::vector<int64_t> expected = save(0);
    // The file holds the bare records with nothing before or after them, at 8 bytes per unit.
    EXPECT_EQ(std::filesystem::file_size(path), expected.size() * 8);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    seen().clear();
    ASSERT_EQ(b1svld(path.c_str()), 0);
    // Every record of a subsystem loader came back with its length (20036 goes to no loader).
    std::vector<std::pair<int32_t, int32_t>> back;
    for (const Seen& s : seen()) back.emplace_back(s.tag, s.units);
    std::vector<std::pair<int32_t, int32_t>> want;
    for (const auto& r : records(expected.data(), static_cast<int32_t>(expected.size()))) {
        const int32_t t = r.first;
        // These tags are left out of the expected list because no loader double notes them here.
        // The rest must come back with the same length and in the order of the save, since the two
        // lists are compared as they stand.
        const bool own = t == 20036 || t == 20018 || t == 20019 || t == 20020 || t == 20028 || t == 20026 ||
                         t == 20044 || t == 20037 || t == 20039 || t == 20042;
        // The main window was shown by the load itself, so its record was applied before it opened.
        if (!own) want.push_back(r);
    }
    EXPECT_EQ(back, want);
}

TEST_F(EnvRecords, MissingOrBadFilesFailAndSaveFailuresKeepTheOldFile)
{
    EXPECT_EQ(b1svld(dir.file("none.env").c_str()), 1);
    // The load that failed still leaves a main window.
    EXPECT_NE(mainState(), 0);
    {
        std::ofstream(dir.file("empty.env"), std::ios::binary);
    }
    // An empty file can be opened but gives no records, and it fails with the same 1 as a missing
    // one.
    EXPECT_EQ(b1svld2(dir.file("empty.env").c_str()), 1);

    const std::string path = dir.file("KEEP.env");
    {
        // Eight bytes that no save would produce, so the size check below shows whether the old
        // file was left in place.
        std::ofstream(path, std::ios::binary) << "old!old!";
    }
    ShellServices s = shellServices();
    s.awSubViewResizing = [] { return int32_t{1}; };
    setShellServices(&s);
    // A sub-view being resized refuses the save with 2, a result distinct from a file error.
    EXPECT_EQ(b1svsv(path.c_str()), 2);
    EXPECT_EQ(std::filesystem::file_size(path), 8u);
    // A folder that does not exist cannot take the file.
    s.awSubViewResizing = nullptr;
    setShellServices(&s);
    EXPECT_GT(b1svsv(dir.file("no/such/x.env").c_str()), 20000);
}

TEST_F(EnvRecords, NoKnownTagGivesSixAndMakesTheMainWindow)
{
    // The load has to create the window itself, so the test first makes sure that there is none.
    ASSERT_EQ(mainState(), 0);
    std::vector<int64_t> b;
    // A 20036 record alone does not count as recognised, just like the two tags outside the known
    // range. The 30000 record has no payload, which also checks that the walk steps over a lone
    // header.
    put(b, 20036, 2);
    put(b, 19999, 1);
    put(b, 30000, 0);
    EXPECT_EQ(b1svl0(0, b.data(), static_cast<int32_t>(b.size())), 6);
    EXPECT_TRUE(seen().empty());
    EXPECT_NE(mainState(), 0);
    // With the window shown, the main window's own record alone is not applied in mode 0.
    b.clear();
    int32_t mainNo = 0;
    bxMainWindowNumber(&mainNo);
    put(b, 20001, 3, 1, mainNo);
    seen().clear();
    // The second half holds only when the window is really shown, so it is left out where the
    // window system opens it in another state.
    if (mainState() == 1) {
        EXPECT_EQ(b1svl0(0, b.data(), static_cast<int32_t>(b.size())), 6);
        EXPECT_TRUE(seen().empty());
    }
}

TEST_F(EnvRecords, TheMainWindowsRecordPlacesItOnceBeforeItExists)
{
    int32_t mainNo = 0;
    bxMainWindowNumber(&mainNo);
    std::vector<int64_t> b;
    put(b, 20038, 1);
    // The main window's record stands second in the buffer, behind the layout record 20038, so a
    // plain walk in order would apply it too late to place the window.
    put(b, 20001, 3, 1, mainNo);
    put(b, 20001, 3, 1, 300);
    put(b, 20022, 1);
    EXPECT_EQ(b1svl0(0, b.data(), static_cast<int32_t>(b.size())), 0);
    // The fixture set the flags to 0, so this value comes from the load.
    EXPECT_EQ(b1MainWinFlags(), 1);
    EXPECT_NE(mainState(), 0);
    // The first 20001 is the main window's, taken ahead of 20038; the later one belongs to window
    // 300. Both have the same tag and length, so a main window record applied twice would show up
    // as a fifth entry.
    const std::vector<Seen> want = {{kWin, 20001, 4}, {kWin, 20038, 2}, {kWin, 20001, 4}, {kDisplay, 20022, 2}};
    EXPECT_EQ(seen(), want);
}

TEST_F(EnvRecords, DrawingModeIgnoresTheProgramsRecords)
{
    std::vector<int64_t> b;
    // These records come first, so the test also shows that the walk goes on past records it
    // ignores.
    for (int32_t tag : {20002, 20023, 20043, 20025, 20042, 20044}) put(b, tag, 1);
    put(b, 20038, 1);
    put(b, 20001, 3, 1, 300);
    put(b, 20017, 1);
    b1SetDrawingScope(1);
    int32_t marks = 0;
    MaterialsApi m = kv::materials::api();
    static int32_t* counter = &marks;
    // Adds 10 for a mark of -1 and 1 for another value, so the 11 expected below stands for one
    // call of each kind around the colour table's load.
    m.bcPaletteMarks = [](int32_t mark) { *counter += mark == -1 ? 10 : 1; };
    kv::lateTable<MaterialsApi>().install(&m);
    EXPECT_EQ(b1svl0(1, b.data(), static_cast<int32_t>(b.size())), 0);
    const std::vector<Seen> want = {{kWin, 20038, 2}, {kWin, 20001, 4}, {kColour, 20017, 2}};
    EXPECT_EQ(seen(), want);
    EXPECT_EQ(marks, 11);
}

TEST_F(EnvRecords, DamagedFramesEndTheWalkWithSix)
{
    struct Case {
        const char* name;
        int32_t count;  // the count of the second record
        int32_t extraBytes;
    };
    // The second header is at unit 2 of 4, so 2 units are left there. A count of 5 would need 6, a
    // negative one would step backwards or stand still, and the huge one overflows an int32_t as
    // soon as 1 is added for the header.
    for (const Case c : {Case{"negative", -1, 0}, Case{"past the end", 5, 0}, Case{"huge", 0x7FFFFFFF, 0}}) {
        SCOPED_TRACE(c.name);
        seen().clear();
        std::vector<int64_t> b;
        put(b, 20022, 1, 7);
        put(b, 20027, 1);
        int32_t head[2] = {20027, c.count};
        // Overwrites the second record's header only, so the buffer keeps its real size while the
        // count in it becomes false.
        std::memcpy(&b[2], head, 8);
        // The result is 6 although the first record was known and applied, so a caller cannot take
        // 6 to mean that nothing changed.
        EXPECT_EQ(b1svl0(1, b.data(), static_cast<int32_t>(b.size())), 6);
        // The records before it stay applied.
        EXPECT_EQ(seen(), (std::vector<Seen>{{kDisplay, 20022, 2}}));
    }
    // A file whose size is no multiple of 8: the part unit is not read as a record.
    std::vector<int64_t> b;
    put(b, 20022, 1);
    const std::string path = dir.file("odd.env");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), 16);
        // The three bytes are the start of tag 20007, which has a loader. The file is 19 bytes
        // long, so 2 whole units count and the load still returns 0.
        out.write("\x27\x4e\0", 3);
    }
    seen().clear();
    EXPECT_EQ(b1svld(path.c_str()), 0);
    EXPECT_EQ(seen(), (std::vector<Seen>{{kDisplay, 20022, 2}}));
}

TEST_F(EnvRecords, ViewRunsReopenWindowsOnlyInModeTwoWithNoneOpen)
{
    std::vector<int64_t> b;
    // The window record has to be there for the restore to be checked in full: it is loaded with
    // mode 1 just before the views are.
    put(b, 20030, 1);
    put(b, 20036, 3, 1);
    put(b, 20036, 3, 2);
    put(b, 20018, 1);
    ASSERT_EQ(b1OpenMainWindow(), 0);
    if (mainState() != 1) GTEST_SKIP() << "the main window is not shown here";
    // Static so that the captureless lambda can read it; the loop changes it without installing
    // the table again.
    static int32_t openViews = 0;
    ShellServices s = shellServices();
    s.awEnumWins15 = [] { return openViews; };
    setShellServices(&s);
    for (int32_t open : {0, 1}) {
        for (int32_t mode : {0, 2}) {
            openViews = open;
            seen().clear();
            EXPECT_EQ(b1svl0(mode, b.data(), static_cast<int32_t>(b.size())), 0);
            // The two neighbouring 20036 records of 4 units each must reach b1RestoreViews as one
            // block of 8 units, not as two calls.
            const bool restored = std::count(seen().begin(), seen().end(), Seen{"views", 20036, 8}) == 1;
            // Of the four combinations only open 0 with mode 2 restores the views. The return
            // value is 0 in all of them, so it does not tell whether they were reopened.
            EXPECT_EQ(restored, open == 0 && mode == 2) << open << " " << mode;
            if (restored) { EXPECT_EQ(seen()[seen().size() - 2], (Seen{"windows1", 20030, 2})); }
        }
    }
}

}  // namespace
}  // namespace kvshell_envrec_test

namespace kvshell_envrec_test {
namespace {

TEST_F(EnvRecords, DrawingSettingsAreStoredAndLoadedInDrawingScope)
{
    b1SetBeepSwitch(1);
    // The copy is made while the switch is on, and the switch goes off before the load. The 1 read
    // afterwards therefore comes from the stored copy.
    ASSERT_EQ(b1SaveDrawingSettings(), 0);
    const std::vector<int64_t> stored = save(1);
    b1SetBeepSwitch(0);
    seen().clear();
    EXPECT_EQ(b1sdld(), 0);
    EXPECT_EQ(b1BeepSwitch(), 1);
    EXPECT_EQ(b1DrawingScope(), 0) << "restored after the load";
    // Mode 1: the window records are applied, the menu items and 20036 never reach a loader.
    EXPECT_EQ(seen().front(), (Seen{kWin, 20038, 2}));
    EXPECT_EQ(std::count_if(seen().begin(), seen().end(), [](const Seen& s) { return s.tag == 20025; }), 0);
    EXPECT_EQ(std::count_if(seen().begin(), seen().end(), [](const Seen& s) { return s.tag == 20009; }), 1);
    EXPECT_FALSE(stored.empty());
}

TEST_F(EnvRecords, TooManyDrawingSettingsKeepThePreviousCopy)
{
    b1SetBeepSwitch(1);
    ASSERT_EQ(b1SaveDrawingSettings(), 0);
    DrawGenApi d = kv::drawgen::api();
    d.bhSettingsSave = [](int64_t*, int32_t room, int32_t* written) {
        *written = 0;
        // Fails when less than 3000 units are left. The drawing's save is expected to fail here,
        // so it must offer less room than the 4000 units that the fixture's save() passes.
        return room < 3000 ? (azerr = 1) : 0;
    };
    kv::lateTable<DrawGenApi>().install(&d);
    // The switch is off during the save that fails. Had that save replaced the stored copy, the
    // load below would not bring back the 1.
    b1SetBeepSwitch(0);
    EXPECT_EQ(b1SaveDrawingSettings(), 1);
    EXPECT_EQ(b1sdld(), 0);
    EXPECT_EQ(b1BeepSwitch(), 1);
}

}  // namespace
}  // namespace kvshell_envrec_test

namespace kvshell_envrec_drawing_test {
namespace {

using kvshell_test::DrawingFilesTest;

TEST_F(DrawingFilesTest, ASavedDrawingKeepsItsSettingsRecords)
{
    ASSERT_EQ(b1NewDrawing(), 0);
    b1SetBeepSwitch(1);
    const std::string path = docs + "settings.klv3";
    ASSERT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);
    ASSERT_EQ(b1FXCLS(2), 0);
    // Turned off before the drawing is opened again, so the live switch no longer has the value
    // that the file was saved with.
    b1SetBeepSwitch(0);
    ASSERT_EQ(b1OpenByName(path.data(), static_cast<int32_t>(path.size())), 0);
    // The value "設定" names a record whose data words are the drawing-scope records.
    static const char name[] = "設定";
    int32_t key[2] = {}, record = 0, length = 0;
    // The key is zeroed and takes the name without its terminator, so the bytes after the name are
    // zero.
    std::memcpy(key, name, sizeof name - 1);
    ASSERT_EQ(m_a4gvlp(1, 0, key, 1, &record, 1, &length), 0);
    std::vector<int32_t> words(static_cast<size_t>(m_a4gdsz(record)));
    int32_t got = 0;
    m_a4gdn(record, 1, static_cast<int32_t>(words.size()), words.data(), &got);
    bool sound = false;
    // The record is read as 32-bit words, so a step is twice the units: a count of 1 gives 2 * (1
    // + 1) = 4 words. The bound keeps both header words inside the data.
    for (size_t at = 0; at + 1 < words.size(); at += 2 * (static_cast<size_t>(words[at + 1]) + 1)) {
        EXPECT_NE(words[at], 20044) << "the program's own records stay out of a drawing";
        // The word after the header is the switch value, 1 for the beep that was on at the save.
        if (words[at] == 20037) sound = words[at + 2] == 1;
    }
    EXPECT_TRUE(sound);
}

}  // namespace
}  // namespace kvshell_envrec_drawing_test

namespace kvshell_envrec_test {
namespace {

// Null while no buffer is lent. The layout loader double below decides by it whether to store a
// record or to place the window at once.
int64_t* gDeferral = nullptr;
// Units stored in the lent buffer so far. It is also the offset for the next record, and it starts
// at 0 again with each call that lends or takes back the buffer.
int32_t gDeferred = 0;
std::vector<std::string> gSchedule;
std::vector<int32_t> gPlacedAtOnce;  // windows of records loaded with no buffer lent

TEST_F(EnvRecords, TheScheduleWindowTakesItsDeferredPlacement)
{
    kv::shell::ShellMenuSettingsHooks s = kv::shell::menuSettingsHooks();
    s.bnWinDeferBegin = [](int64_t* buffer, int32_t) { gDeferral = buffer, gDeferred = 0; };
    s.bnWinDeferredWords = [] { return gDeferred; };
    // The layout loader defers the schedule window's record and one of
    // another window while a buffer is lent, and places at once without one.
    s.bxWinLayoutLoad = [](const int64_t* r, int32_t units) {
        if (!gDeferral) {
            gPlacedAtOnce.push_back(wordOf(r, 3));
            return;
        }
        // Whole records with their headers are put one behind the other, so the deferred part can
        // be walked like any settings buffer.
        std::copy(r, r + units, gDeferral + gDeferred);
        gDeferred += units;
    };
    kv::shell::setMenuSettingsHooks(&s);
    ScheduleApi schedule = kv::schedule::api();
    schedule.ckOpenWindow = [] { return gSchedule.push_back("open"), int32_t{0}; };
    schedule.ckCloseWindow = [] { gSchedule.push_back("close"); };
    schedule.ckRefresh = [] { return gSchedule.push_back("refresh"), int32_t{0}; };
    kv::lateTable<ScheduleApi>().install(&schedule);
    ASSERT_EQ(b1OpenMainWindow(), 0);

    std::vector<int64_t> b;
    put(b, 20001, 4, 1, 300);
    put(b, 20001, 4, 1, 202);
    int32_t place[4] = {40, 50, 300, 200};
    // Each record takes 5 units, so the second one starts at unit 5. Its words 2 and 3 are in unit
    // 6, the rectangle fills units 7 and 8, and the style words are in unit 9, the last one.
    std::memcpy(&b[7], place, 16);
    int32_t style[2] = {4, 1};
    std::memcpy(&b[9], style, 8);
    gSchedule.clear();
    gPlacedAtOnce.clear();
    EXPECT_EQ(b1svl0(1, b.data(), static_cast<int32_t>(b.size())), 0);
    EXPECT_EQ(gDeferral, nullptr) << "the buffer is taken back";
    // Window 300 was stored in the buffer first, so its record must be handed to the loader a
    // second time after the buffer is taken back. Window 202 must not come along, as its placement
    // is applied separately.
    EXPECT_EQ(gPlacedAtOnce, std::vector<int32_t>{300}) << "the other window is placed after the load, not dropped";
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(202, &x, &y, &w, &h);
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{40, 50, 300, 200}));
    int32_t kind = 0, resizable = 0, frame = 0, minBox = 0, maxBox = 0;
    bxWindowStyle(202, &kind, &resizable, &frame, &minBox, &maxBox);
    EXPECT_EQ(resizable, 1);
    // The window is opened first and refreshed afterwards, each once.
    EXPECT_EQ(gSchedule, (std::vector<std::string>{"open", "refresh"}));
    // Word 2 zero with the window not open: nothing opens.
    int32_t closed = 0;
    // Unit 6 starts with word 2 of the second record, so only that word changes and the window
    // number 202 in word 3 stays.
    std::memcpy(reinterpret_cast<char*>(&b[6]), &closed, 4);
    gSchedule.clear();
    EXPECT_EQ(b1svl0(1, b.data(), static_cast<int32_t>(b.size())), 0);
    EXPECT_TRUE(gSchedule.empty());
}

TEST_F(EnvRecords, ALoadThatRecognisesNothingTakesTheBufferBack)
{
    static std::vector<bool> lent;  // per call: a buffer (true) or none
    // The list is static and would keep the calls of an earlier run.
    lent.clear();
    kv::shell::ShellMenuSettingsHooks s = kv::shell::menuSettingsHooks();
    s.bnWinDeferBegin = [](int64_t* buffer, int32_t) { lent.push_back(buffer != nullptr); };
    kv::shell::setMenuSettingsHooks(&s);
    ASSERT_EQ(b1OpenMainWindow(), 0);
    std::vector<int64_t> b;
    put(b, 20036, 1);
    EXPECT_EQ(b1svl0(1, b.data(), static_cast<int32_t>(b.size())), 6);
    // The buffer is lent once and taken back with a null pointer even though the load ends with 6.
    // Without the second call the menus would go on storing placements in a buffer that is no
    // longer theirs.
    EXPECT_EQ(lent, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace kvshell_envrec_test
