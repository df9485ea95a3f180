// The data-version loop on tables of recording steps and on the shipped
// table, the early conversions at open, the fresh new drawing, and the
// dimension markers of the step from 19 to 20 in both directions.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include "../../ui/forms/tests/toolkit_fixture.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/stream.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "kvtest/fresh.h"
#include "kvtest/diagnostics.h"
#include "kvtest/elementtext.h"
#include "kvtest/scratchdb.h"
#include "layers/api.h"
#include "shell/dbversion.h"
#include "shell/namedroots.h"
#include "shell/versionhooks.h"
#include "shell/screeninfo.h"
#include "drawfiles_fixture.h"
#include "shell_fixture.h"

namespace dbversiontest {

using kv::db::highFloat;
using kv::db::lowFloat;
using kv::db::makeHeader;
using Words = std::vector<double>;
using kvshell_test::shownMessages;

// The samples are read once, at the first call, and stay for the whole run, so the returned
// reference remains valid. An unknown name throws and fails the test at once.
const Words& sample(const std::string& name)
{
    static const std::vector<kvtest::ElementSample> all = kvtest::readElementSamples(KV_ELEMENT_SAMPLES);
    for (const auto& s : all)
        if (s.name == name) return s.words;
    throw std::runtime_error("no sample " + name);
}

// Lays the parts end to end as one stream; each part keeps its own header, and nothing is added
// around them.
Words join(std::initializer_list<Words> parts)
{
    Words s;
    for (const Words& p : parts) s.insert(s.end(), p.begin(), p.end());
    return s;
}

// A union or set around the given elements.
Words around(int32_t code, const Words& inner)
{
    // The count in the header covers the words that follow it and not the header itself.
    Words s{makeHeader(code, static_cast<int32_t>(inner.size()))};
    s.insert(s.end(), inner.begin(), inner.end());
    return s;
}

// As stored, the kind is a 16-bit number at byte 0 and the sizes are floats at bytes 4 and 8, so a
// marker reaches into a second double.
struct Marker {
    int32_t kind;
    float size1, size2;
};
// Copies bytes instead of casting, because the fields do not line up with the doubles of the
// stream: size2 already lies in the next word.
Marker markerAt(const double* w)
{
    int16_t kind = 0;
    Marker m{};
    std::memcpy(&kind, w, 2);
    std::memcpy(&m.size1, reinterpret_cast<const char*>(w) + 4, 4);
    std::memcpy(&m.size2, reinterpret_cast<const char*>(w) + 8, 4);
    m.kind = kind;
    return m;
}
// Writes just the three fields. Bytes 2 and 3 and the second half of the next double keep what the
// sample had there.
void setMarker(double* w, int32_t kind, float size1, float size2)
{
    const auto k = static_cast<int16_t>(kind);
    std::memcpy(w, &k, 2);
    std::memcpy(reinterpret_cast<char*>(w) + 4, &size1, 4);
    std::memcpy(reinterpret_cast<char*>(w) + 8, &size2, 4);
}

// The marker rewrites of the annotation module: a kind table, sizes kept.
std::map<int32_t, int32_t> gNewKinds;
// Counts the calls in both directions, so a test can tell how many markers were reached.
int32_t gMarkerCalls = 0;
// Changes only the two bytes of the kind, and a kind not in gNewKinds stays as it is. Any change
// in the sizes is therefore the work of b1DimMarkerConv.
int32_t markerToNew(int32_t kind, float, float, void* marker)
{
    ++gMarkerCalls;
    const auto it = gNewKinds.find(kind);
    const auto k = static_cast<int16_t>(it == gNewKinds.end() ? kind : it->second);
    std::memcpy(marker, &k, 2);
    return 0;
}
// Leaves the marker alone, so on the way back both the kind and the sizes seen by a test come from
// b1DimMarkerConv.
int32_t markerToOld(int32_t, float, float, void*)
{
    ++gMarkerCalls;
    return 0;
}

// Each test starts with a bare scratch database in slot 1, cleared counters, and the two marker
// converters above in place of the real ones.
class Versions : public kvshell_test::ShellTest {
protected:
    // The reading settings are process-wide: a drawing made current before
    // leaves its coordinate system as the target, a record of that drawing.
    // The bare database here has none, as after a drawing is opened afresh.
    kv::db::ReadSettingsScope keepReadSettings;
    kvtest::ScratchDatabases dbs;
    kvtest::ScratchDatabases::Db db;
    void SetUp() override
    {
        ShellTest::SetUp();
        kv::db::setReadSettings({});
        db = dbs.open("d");
        int32_t first = 0;
        if (m_a4vc(1) != 1) {
            ASSERT_EQ(m_a4cwk(&first), 0);
        }
        // Several tests store and read the version through slot 1, so nothing goes on unless the
        // database is really there.
        ASSERT_EQ(m_a4vc(1), 1);
        gNewKinds.clear();
        gMarkerCalls = 0;
        kv::shell::ShellVersionHooks markers{};
        markers.agMarkerToNew = markerToNew;
        markers.agMarkerToOld = markerToOld;
        kv::shell::setVersionHooks(&markers);
    }
    // Gives -1 when no version is stored, which keeps "none" apart from any real version.
    static int32_t stored()
    {
        int32_t v = -1;
        return kv::shell::readDbVersion(&v) ? v : -1;
    }
};

// ---- the loop on recording steps ----

struct Ran {
    // Pairs the step that ran with the version stored at that moment, which shows whether the loop
    // stores the next version before or after a step.
    int32_t from, storedAtCall;
};
std::vector<Ran> gRan;
// Steps are numbered from 6, so 0 lets them all succeed.
int32_t gFailAt = 0;

// A table entry is a plain function without arguments, so the version has to be a template
// parameter: each one gets its own function that knows its number.
template <int32_t From>
int32_t recordStep()
{
    int32_t v = -1;
    if (!kv::shell::readDbVersion(&v)) v = -1;
    gRan.push_back({From, v});
    return From == gFailAt ? 1 : 0;
}

// Turns 0 to 13 into the versions 6 to 19, each with its recording step.
template <int32_t... F>
std::vector<kv::shell::VersionStep> tableOf(std::integer_sequence<int32_t, F...>)
{
    std::vector<kv::shell::VersionStep> table{kv::shell::VersionStep{F + 6, "", recordStep<F + 6>}...};
    // The entry for 20 has no function: the loop passes over it and just stores 21.
    table.push_back({20, "", nullptr});
    return table;
}
const std::vector<kv::shell::VersionStep> kRecording = tableOf(std::make_integer_sequence<int32_t, 14>{});  // 6-20

// Each case sets a start version and compares four things: the steps that ran, the version each of
// them saw, the version left behind, and the message shown.
TEST_F(Versions, TheLoopRunsEachStepFromTheStoredVersionAndStoresTheNext)
{
    struct Case {
        const char* what;
        int32_t start;  // -1: no "DBVER   "
        int32_t quiet, failAt;
        int32_t firstRun, lastRun;  // 0 0: none ran
        int32_t result, final;
        bool message;
    };
    // In the case that starts at 9 and fails at 12, steps 9, 10, 11 and 12 run. The version stays
    // 12 because a failed step does not store the next, so a later run would begin at 12 again.
    const Case cases[] = {
        {"missing counts as 6", -1, 0, 0, 6, 19, 0, 21, false},
        {"12 resumes at 12", 12, 0, 0, 12, 19, 0, 21, false},
        {"20 only stores 21", 20, 0, 0, 0, 0, 0, 21, false},
        {"21 stays", 21, 0, 0, 0, 0, 0, 21, false},
        {"5 runs nothing", 5, 0, 0, 0, 0, 1, 5, true},
        {"22 runs nothing", 22, 0, 0, 0, 0, 1, 22, true},
        {"22 quiet", 22, 1, 0, 0, 0, 0, 22, false},
        {"a step that cannot start stops there", 9, 0, 12, 9, 12, 1, 12, true},
        {"quiet after a failed step", 9, 1, 12, 9, 12, 0, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gRan.clear();
        shownMessages().clear();
        gFailAt = c.failAt;
        // The two words are the name's bytes in little-endian order: 0x45564244 is "DBVE" and
        // 0x20202052 is "R" with three blanks.
        const int32_t key[2] = {0x45564244, 0x20202052};  // "DBVER   "
        // The variable is removed first, since a start of -1 means there is none and the case
        // before has left one.
        m_a4dvlp(1, 0, key, 2);
        if (c.start >= 0) kv::shell::storeDbVersion(c.start);
        // Cleared so that the value checked afterwards was set by this call; it has to equal the
        // return value.
        azerr = 0;
        EXPECT_EQ(kv::shell::upgradeWith(kRecording.data(), static_cast<int32_t>(kRecording.size()), c.quiet),
                  c.result);
        EXPECT_EQ(azerr, c.result);
        EXPECT_EQ(stored(), c.final);
        std::vector<Ran> expected;
        // Step v must see v as the stored version. Only step 6 on a database without one sees
        // none, recorded as -1; step 7 then already finds 7.
        for (int32_t v = c.firstRun; c.firstRun != 0 && v <= c.lastRun; ++v)
            expected.push_back({v, v == 6 && c.start < 0 ? -1 : v});
        ASSERT_EQ(gRan.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(gRan[i].from, expected[i].from);
            EXPECT_EQ(gRan[i].storedAtCall, expected[i].storedAtCall) << "the version before step " << gRan[i].from;
        }
        EXPECT_EQ(shownMessages().size(), c.message ? 1u : 0u);
        if (c.message && !shownMessages().empty()) {
            EXPECT_EQ(shownMessages()[0], (kvshell_test::Shown{"B1DBVE", 43, 1}));
        }
    }
    // The value is global, and a 12 left here would make that step fail in tests that run later.
    gFailAt = 0;
}

// The shipped table on a database without "DBVER   ": every step runs, the
// steps of other subsystems through their entries at their versions.
std::vector<std::pair<std::string, int32_t>> gEntries;
// The version is read while the entry is running, so the pair shows at which step the loop called
// it.
void noteEntry(const char* name) { gEntries.emplace_back(name, [] {
    int32_t v = -1;
    kv::shell::readDbVersion(&v);
    return v;
}()); }

// Only the three part entries the table needs are supplied. They must be called once each, at
// versions 9, 15 and 18, and in that order.
TEST_F(Versions, TheShippedTableRunsEveryStepInOrderOnAnOldDatabase)
{
    gEntries.clear();
    PartsApi parts{};
    parts.abCheckBuhinVar = [] {
        noteEntry("abCheckBuhinVar");
        return int32_t{0};
    };
    parts.abycb4 = [] { noteEntry("abycb4"); };
    parts.abycb4Twin2 = [] { noteEntry("abycb4Twin2"); };
    kv::lateTable<PartsApi>().install(&parts);
    EXPECT_EQ(B1DBVE(0), 0);
    EXPECT_EQ(stored(), 21);
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"abCheckBuhinVar", 9}, {"abycb4", 15}, {"abycb4Twin2", 18}};
    EXPECT_EQ(gEntries, expected);
    EXPECT_TRUE(shownMessages().empty());
}

// The same slot and stored version are judged by the file behind them: an empty one gets 21 at
// once, one with content goes through the steps.
TEST_F(Versions, AFreshNewDrawingInSlotOneGetsTwentyOneWithoutSteps)
{
    const std::string path = dbs.dir().file("KLVW01.KLV3");
    std::ofstream(path).close();  // empty: nothing saved yet
    b1SlotTable().slotCount = 1;
    b1SetSlotDb(1, db.id);
    // The path field is padded with blanks and has no terminating zero, so it is blanked over all
    // 260 bytes before the path goes in.
    std::memset(b1SlotTable().entries[0].drawingPath, ' ', 260);
    std::memcpy(b1SlotTable().entries[0].drawingPath, path.data(), path.size());
    // Without the rule for fresh drawings, steps 7 to 19 would run from here, and gRan would not
    // be empty.
    kv::shell::storeDbVersion(7);  // what its template stored
    gRan.clear();
    EXPECT_EQ(kv::shell::upgradeWith(kRecording.data(), static_cast<int32_t>(kRecording.size()), 0), 0);
    EXPECT_TRUE(gRan.empty());
    EXPECT_EQ(stored(), 21);

    // Once it holds a saved drawing, it is upgraded like any other.
    std::ofstream(path) << "saved";
    // From 18 the steps 18 and 19 run, and 20 has none, which makes the two entries expected
    // below.
    kv::shell::storeDbVersion(18);
    EXPECT_EQ(kv::shell::upgradeWith(kRecording.data(), static_cast<int32_t>(kRecording.size()), 0), 0);
    ASSERT_EQ(gRan.size(), 2u);
    EXPECT_EQ(gRan[0].from, 18);
}

// ---- early conversions ----

int32_t gTwinCalls = 0;

// Checks b1CheckOldDbVersion first on a database that was never written, then on reopened ones
// with different stored versions.
TEST_F(Versions, EarlyConversionsFollowTheStoredVersion)
{
    PartsApi parts{};
    // A call with direction 1 adds 1 and any other adds 100, so a single sum checks both the
    // number of calls and their direction.
    parts.abycb4Twin = [](int32_t direction) { gTwinCalls += direction == 1 ? 1 : 100; };
    kv::lateTable<PartsApi>().install(&parts);

    // Never written: only the named-slot mode.
    gTwinCalls = 0;
    // Set to 0 so that the 1 read afterwards must come from the check.
    m_a4srmod(0);
    b1CheckOldDbVersion();
    EXPECT_EQ(m_a4qrmod(), 1);
    EXPECT_EQ(gTwinCalls, 0);

    struct Case {
        const char* what;
        int32_t version;  // -1 missing
        bool below20, attributeItems;
    };
    const Case cases[] = {
        {"missing counts as 1", -1, true, true},
        {"19", 19, true, true},
        {"20: only the attribute items", 20, false, true},
        {"21: nothing", 21, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gTwinCalls = 0;
        int32_t set = 0;
        m_a5cs("属性項目", 8, 2, &set);
        ASSERT_NE(set, 0);
        int32_t key[2];
        std::memcpy(key, "属性項目", 8);
        m_a4pvlp(1, 0, key, 2, &set, 1);
        const int32_t versionKey[2] = {0x45564244, 0x20202052};
        m_a4dvlp(1, 0, versionKey, 2);
        if (c.version >= 0) kv::shell::storeDbVersion(c.version);
        // The reopening sets these cases apart from the one above: the check now meets a database
        // with stored content.
        ASSERT_EQ(kvtest::ScratchDatabases::reopen(db), 0);
        b1CheckOldDbVersion();
        EXPECT_EQ(gTwinCalls, c.below20 ? 1 : 0);
        int32_t renamed = 0;
        // The conversion renames the set by putting "%&" before its name. Finding it under the new
        // name tells that it ran; otherwise the id stays 0.
        m_a5iqsi("%&属性項目", 10, &renamed);
        EXPECT_EQ(renamed != 0, c.attributeItems);
        EXPECT_EQ(stored(), c.version) << "the version is left to B1DBVE";
        // Clean up for the next case.
        m_a5ds0(renamed != 0 ? renamed : set);
        m_a4dvlp(1, 0, key, 2);
    }
}

// ---- dimension markers ----

// A linear dimension (marker word 21) with its marker set.
Words linear(int32_t kind, float size1, float size2)
{
    // Works on a copy, so the shared sample keeps its own marker for the other tests.
    Words w = sample("140 linear dimension");
    setMarker(&w[21], kind, size1, size2);
    return w;
}

// The fixture's marker converters last only until the library's reset.
TEST_F(Versions, TheMarkerDoublesGoWithTheLibrarysReset)
{
    EXPECT_NE(kv::shell::versionHooks().agMarkerToNew, nullptr);
    // A copy taken before the reset, to compare with what the hooks hold after it.
    const auto doubles = kv::shell::versionHooks();
    kvtest::resetAll();
    EXPECT_NE(kv::shell::versionHooks().agMarkerToNew, doubles.agMarkerToNew);
    EXPECT_EQ(kv::shell::versionHooks().b1CellPlace, &b1CellPlace);
}

// With no figure given, the scale is 200. The kind decides which sizes are scaled, and forward it
// is the kind after markerToNew that counts.
TEST_F(Versions, MarkersOfDimensionsAreScaledByKind)
{
    gNewKinds = {{1, 4}, {2, 130}};
    struct Case {
        const char* what;
        int32_t direction, kind;
        Marker expected;
    };
    // Forward, kind 1 becomes 4, so 10 turns into 0.05 and 20 stays. Kind 130 is 128 + 2 and
    // follows the rule of kind 2, with both sizes divided. Backwards, 133 drops to 5 and 10
    // becomes 2000.
    const Case cases[] = {
        {"new kind 4 divides size 1 only", 0, 1, {4, 10 / 200.0f, 20}},
        {"second style 130: kind 2 divides both", 0, 2, {130, 10 / 200.0f, 20 / 200.0f}},
        {"kind 7 divides both", 0, 7, {7, 10 / 200.0f, 20 / 200.0f}},
        {"back: 133 loses 128, kind 5 multiplies size 1", 1, 133, {5, 10 * 200.0f, 20}},
        {"back: kind 3 multiplies size 2", 1, 3, {3, 10, 20 * 200.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Words s = linear(c.kind, 10, 20);
        int32_t length = static_cast<int32_t>(s.size()), changed = 0;
        EXPECT_EQ(b1DimMarkerConv(c.direction, 0, 0, s.data(), &length, &changed), 0);
        EXPECT_EQ(changed, 1);
        // Markers are rewritten in place, so the stream keeps its length.
        EXPECT_EQ(length, static_cast<int32_t>(s.size()));
        const Marker m = markerAt(&s[21]);
        EXPECT_EQ(m.kind, c.expected.kind);
        EXPECT_FLOAT_EQ(m.size1, c.expected.size1);
        EXPECT_FLOAT_EQ(m.size2, c.expected.size2);
    }
}

// One call has to reach three dimensions that hold their marker at different words, two of them
// nested inside other elements.
TEST_F(Versions, DimensionsAreFoundInSetsExtensionsAndTheTwoDimensionalForm)
{
    // A diameter dimension inside an extension (marker n + 15) and a linear
    // one in a set; the 2D form of a figure on no sheet view takes 200.
    Words ext = sample("149 dimension extension");
    // The first word belongs to the extension itself; the marker then lies at word 21 of the
    // dimension behind it, so at 22 in all.
    setMarker(&ext[1 + 21], 3, 10, 20);
    Words inSet = around(35, join({sample("4 line"), linear(3, 10, 20)}));
    // In the two-dimensional form the marker stands at word 15 instead of 21.
    Words flat = sample("10140 linear dimension");
    setMarker(&flat[15], 3, 10, 20);
    Words s = join({ext, inSet, flat});
    int32_t figure = 0;
    ASSERT_EQ(m_a4cd(&figure), 0);
    int32_t length = static_cast<int32_t>(s.size()), changed = 0;
    ASSERT_EQ(b1DimMarkerConv(0, figure, 0, s.data(), &length, &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(gMarkerCalls, 3);
    // The set follows the extension. Inside it come its header and the line, and only then the
    // dimension.
    const size_t setAt = ext.size(), dimAt = setAt + 1 + sample("4 line").size();
    for (const size_t at : {size_t{22}, dimAt + 21, setAt + inSet.size() + 15}) {
        const Marker m = markerAt(&s[at]);
        // Kind 3 divides both sizes by 200: 10 gives 0.05 and 20 gives 0.1.
        EXPECT_FLOAT_EQ(m.size1, 0.05f) << at;
        EXPECT_FLOAT_EQ(m.size2, 0.1f) << at;
    }
    EXPECT_EQ(kv::db::headerCount(&s[setAt]), static_cast<int32_t>(inSet.size() - 1));
}

// The hooks below capture nothing, so the ids they compare with are kept in globals.
int32_t gPlaced = 0, gSheet = 0;

// Places a figure on a sheet whose view gives 50, so the sizes must be divided by 50 and not by
// the usual 200.
TEST_F(Versions, AFigureOnASheetTakesTheScaleOfItsSheetView)
{
    // figure -owner-> item (a paired item of the sheet kind) -chain 1-> cell -7-> sheet item
    auto make = [](int32_t type) {
        int32_t id = 0;
        EXPECT_EQ(m_a4cinf(type, &id), 0);
        return id;
    };
    const int32_t item = make(2), cell = make(2), sheet = make(2), figure = make(10);
    m_a4l(item, 5, figure, 0);
    m_a4lh(cell, 4, item, 1);
    m_a4l(sheet, 8, cell, 7);
    gPlaced = item;
    gSheet = sheet;
    kv::shell::ShellVersionHooks cells = kv::shell::versionHooks();
    // Only the item that holds the figure counts as placed on a sheet; every other record gets 0.
    cells.b1CellPlace = [](int32_t record) { return record == gPlaced ? 1 : 0; };
    kv::shell::setVersionHooks(&cells);
    // Starts from the real table, so that all other layer functions go on working and only the
    // reading of the sheet view is replaced.
    LayersApi layers = kv::layers::api();
    layers.cwReadSheetView = [](int32_t item, int32_t* view) {
        // Fails for any record but the sheet, so the scale is found only if the walk from the
        // figure ends at the right one.
        if (item != gSheet) return int32_t{1};
        view[0] = 50;
        return int32_t{0};
    };
    kv::lateTable<LayersApi>().install(&layers);
    Words flat = sample("10140 linear dimension");
    setMarker(&flat[15], 3, 10, 20);
    int32_t length = static_cast<int32_t>(flat.size()), changed = 0;
    ASSERT_EQ(b1DimMarkerConv(0, figure, 0, flat.data(), &length, &changed), 0);
    EXPECT_FLOAT_EQ(markerAt(&flat[15]).size1, 10 / 50.0f);
    EXPECT_FLOAT_EQ(markerAt(&flat[15]).size2, 20 / 50.0f);
}

// The union sits inside a set, so removing it has to shorten the set's count as well as the
// stream, and move the last line forward.
TEST_F(Versions, BackwardsAUnionBecomesItsFirstElementAndTheStreamShrinks)
{
    const Words line = sample("4 line");
    const Words dim = linear(3, 0.05f, 0.1f);
    const Words unionInSet = around(35, join({around(49, join({dim, line})), line}));
    Words s = join({unionInSet, line});
    int32_t length = static_cast<int32_t>(s.size()), changed = 0;
    ASSERT_EQ(b1DimMarkerConv(1, 0, 0, s.data(), &length, &changed), 0);
    EXPECT_EQ(changed, 1);
    // The dimension is the union's first element and survives with its marker scaled: kind 3 keeps
    // 0.05 and turns 0.1 into 20.
    Words converted = dim;
    setMarker(&converted[21], 3, 0.05f, 0.1f * 200);
    const Words expected = join({around(35, join({converted, line})), line});
    // The stream loses the union's header and the line that was its second element.
    ASSERT_EQ(length, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(0, std::memcmp(s.data(), expected.data(), expected.size() * 8));
}

// Two kinds of damage in one stream: a dimension whose marker position is out of range, and a
// header that claims more words than there are.
TEST_F(Versions, DamagedDimensionsAreLeftAsTheyAre)
{
    Words s = linear(3, 10, 20);
    kv::db::setHighInt(&s[1], 1000);  // the marker word would lie far beyond the element
    const Words before = s;
    // The header announces 99 words but is the last word of the stream.
    Words damaged = join({s, {makeHeader(4, 99)}});  // and a count running past the end
    int32_t length = static_cast<int32_t>(damaged.size()), changed = 0;
    const std::string dump = kvtest::captureDiagnostics([&] {
        b1DimMarkerConv(0, 7, 0, damaged.data(), &length, &changed);
    });
    EXPECT_EQ(changed, 0);
    // Neither element may be dropped or shortened, so the length is still the dimension plus the
    // lone header.
    EXPECT_EQ(length, static_cast<int32_t>(before.size() + 1));
    EXPECT_EQ(0, std::memcmp(damaged.data(), before.data(), before.size() * 8));
    EXPECT_NE(dump.find("DIM MARKER ERROR"), std::string::npos);
}

// ---- the step from 19 to 20 on a database ----

class Step20 : public Versions {
protected:
    // The kind tables are read after the database is set up, and the tests here write and read
    // figures of that database.
    void SetUp() override
    {
        Versions::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    }
    // "設定" with a record 20031 (1 unit), then a record 20032 of 12 units.
    static int32_t settings(std::vector<int32_t>* words)
    {
        // A record is one unit of two words, its number and its count of units, followed by those
        // units. So 20031 takes 2 + 2 words and 20032 takes 2 + 24.
        words->assign(2 + 2 + 2 + 24, 0);
        (*words)[0] = 20031;
        (*words)[1] = 1;
        (*words)[2] = 55;
        (*words)[4] = 20032;
        (*words)[5] = 12;
        // Word k of the record 20032 holds 1000 + k, so a word that was changed by mistake shows
        // at once which one it is.
        for (int32_t i = 2; i < 26; ++i) (*words)[static_cast<size_t>(4 + i)] = 1000 + i;
        int32_t record = 0;
        EXPECT_EQ(m_a4cuk(&record), 0);
        m_a4pdn(record, 1, static_cast<int32_t>(words->size()), words->data());
        int32_t key[2] = {};
        std::memcpy(key, "設定", 4);
        // The name has four bytes here, so the key is a single word.
        m_a4pvlp(1, 0, key, 1, &record, 1);
        return record;
    }
};

// Runs the step up and back on one figure and one settings record, checking the words that must
// change and the ones that must not.
TEST_F(Step20, FiguresAndTheMarkerSettingsGoUpAndBack)
{
    Words stream = linear(3, 10, 20);
    int32_t figure = 0, position = 0;
    ASSERT_EQ(a7WriteFigure(&figure, stream.data(), static_cast<int32_t>(stream.size()), &position), 0);
    std::vector<int32_t> before;
    const int32_t record = settings(&before);

    // Reads the figure back from the database each time, so the test sees what was stored and not
    // the stream it wrote.
    auto marker = [&] {
        Words out(400);
        int32_t length = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, out.data(), 400, &length, &cursor), 0);
        return markerAt(&out[21]);
    };
    // Record 20032 starts at index 4 and data words count from 1, so its word k is data word 5 +
    // k.
    auto word = [&](int32_t k) { return m_a4gdx(record, 5 + k); };  // word k of the record 20032
    auto real = [&](int32_t k) {
        const int32_t w = word(k);
        float f;
        std::memcpy(&f, &w, 4);
        return f;
    };
    ASSERT_EQ(b1DBcnv20(0), 0);
    EXPECT_FLOAT_EQ(marker().size1, 0.05f);
    EXPECT_FLOAT_EQ(marker().size2, 0.1f);
    EXPECT_EQ(word(16), 4);
    EXPECT_FLOAT_EQ(real(18), 1.0f);
    EXPECT_FLOAT_EQ(real(19), 4.0f);
    EXPECT_FLOAT_EQ(real(23), 1.0f);
    // The neighbours of the marker words must come through unchanged, the first and last of them
    // included.
    for (const int32_t k : {17, 20, 21, 22, 15, 24}) EXPECT_EQ(word(k), 1000 + k) << k;
    EXPECT_EQ(m_a4gdx(record, 3), 55);

    ASSERT_EQ(b1DBcnv20(1), 0);
    EXPECT_FLOAT_EQ(marker().size1, 0.05f);
    // Not a full way back: for kind 3 only the second size is multiplied, so 0.1 becomes 20 while
    // the first stays 0.05.
    EXPECT_FLOAT_EQ(marker().size2, 20.0f);
    EXPECT_EQ(word(16), 2);
    EXPECT_FLOAT_EQ(real(18), 200.0f);
    // The settings are multiplied by 200 in all three places: 1 gives 200 and 4 gives 800.
    EXPECT_FLOAT_EQ(real(19), 800.0f);
    EXPECT_FLOAT_EQ(real(23), 200.0f);
}

TEST_F(Step20, SettingsWithoutTheMarkerRecordStayAsTheyAre)
{
    std::vector<int32_t> words;
    const int32_t record = settings(&words);
    // The record keeps its place and length and just gets another number, so a step that went by
    // position would still change it.
    words[4] = 20033;  // no record 20032 any more
    m_a4pdn(record, 1, static_cast<int32_t>(words.size()), words.data());
    ASSERT_EQ(b1DBcnv20(0), 0);
    std::vector<int32_t> after(words.size());
    int32_t got = 0;
    m_a4gdn(record, 1, static_cast<int32_t>(after.size()), after.data(), &got);
    // The whole record is compared, the words of 20031 included.
    EXPECT_EQ(after, words);
}


// ---- the version at open ----

namespace open {

using kvshell_test::asked;
using kvshell_test::DrawingFilesTest;

int32_t gTwin = 0;

class VersionAtOpen : public DrawingFilesTest {
protected:
    // Gives -1 when the current drawing has no stored version.
    static int32_t version()
    {
        int32_t v = -1;
        return kv::shell::readDbVersion(&v) ? v : -1;
    }
};

// Takes the same rules through real drawings: a new one, then one saved as version 19, closed and
// opened again.
TEST_F(VersionAtOpen, ANewDrawingIsCurrentAndAnOlderOneGetsItsEarlyConversions)
{
    gTwin = 0;
    PartsApi parts{};
    parts.abycb4Twin = [](int32_t) { ++gTwin; };
    kv::lateTable<PartsApi>().install(&parts);

    ASSERT_EQ(b1NewDrawing(), 0);
    EXPECT_EQ(version(), 21) << "a drawing saved before any upgrade ran must not read as version 6";
    EXPECT_EQ(b1FXCLS(0), 0);
    EXPECT_TRUE(asked().empty()) << "the version alone is no change of the user's";
    EXPECT_EQ(gTwin, 0);

    // A saved drawing of version 19: the open runs the conversions below 20.
    ASSERT_EQ(b1NewDrawing(), 0);
    kv::shell::storeDbVersion(19);
    const std::string target = docs + "old.klv3";
    ASSERT_EQ(b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())), 0);
    ASSERT_EQ(b1FXCLS(0), 0);
    ASSERT_EQ(b1OpenByName(target.data(), static_cast<int32_t>(target.size())), 0);
    // One call for the opening of the old drawing; the new drawings before it must not have added
    // any.
    EXPECT_EQ(gTwin, 1);
    EXPECT_EQ(version(), 19) << "the stored version waits for B1DBVE";
    EXPECT_EQ(B1DBVE(0), 0);
    EXPECT_EQ(version(), 21);
}

// The session's figure settings as the annotation module keeps them: record
// 20032 taken from a drawing's "設定" and written back at its next save.
std::vector<int64_t> gFigureSettings;

// The record is kept in 64-bit units, but its fields are 32-bit words: word k lies at byte 4 * k,
// two to a unit.
int32_t settingsWord(const std::vector<int64_t>& r, int32_t k)
{
    int32_t w = 0;
    std::memcpy(&w, reinterpret_cast<const char*>(r.data()) + 4 * k, 4);
    return w;
}
// Same place as settingsWord, with the bits taken as a float.
float settingsFloat(const std::vector<int64_t>& r, int32_t k)
{
    float f = 0;
    std::memcpy(&f, reinterpret_cast<const char*>(r.data()) + 4 * k, 4);
    return f;
}

// Record 20032 of the current drawing's "設定", empty when there is none.
std::vector<int64_t> storedMarkerSettings()
{
    int32_t key[2] = {}, record = 0, length = 0;
    std::memcpy(key, "設定", 4);
    if (m_a4gvlp(1, 0, key, 1, &record, 1, &length) != 0 || record == 0) return {};
    // Two data words make one unit.
    std::vector<int64_t> units(static_cast<size_t>(m_a4gdsz(record)) / 2);
    int32_t got = 0;
    m_a4gdn(record, 1, static_cast<int32_t>(units.size()) * 2, reinterpret_cast<int32_t*>(units.data()), &got);
    // Walks from record to record. A record with the count n takes n + 1 units, so after a record
    // 20031 of one unit the next begins two units further on.
    for (size_t at = 0; at < units.size();) {
        std::vector<int64_t> r(units.begin() + static_cast<std::ptrdiff_t>(at), units.end());
        const int32_t n = settingsWord(r, 1);
        // A negative count or one running past the end stops the walk, since no later record could
        // be located from it.
        if (n < 0 || at + static_cast<size_t>(n) + 1 > units.size()) break;
        r.resize(static_cast<size_t>(n) + 1);
        if (settingsWord(r, 0) == 20032) return r;
        at += static_cast<size_t>(n) + 1;
    }
    return {};
}

// The window toolkit with the main window's definition: a drawing's settings
// are applied to the main window, which they open when it is not open yet.
struct MainWindow : kvforms_test::ToolkitTest {
    // The empty body makes the class complete, so it can be a plain member of another fixture;
    // start and stop take the place of the framework's calls.
    void TestBody() override {}
    void start()
    {
        ToolkitTest::SetUp();
        int32_t mainNo = 0;
        bxMainWindowNumber(&mainNo);
        defineWindow(mainNo, 0, 0, 800, 600);
    }
    void stop() { ToolkitTest::TearDown(); }
};

// The toolkit is started before the drawing fixture and stopped after it, so the main window is
// defined for as long as drawings are in use.
class RestoredSettings : public VersionAtOpen {
protected:
    MainWindow main;
    void SetUp() override
    {
        main.start();
        VersionAtOpen::SetUp();
    }
    void TearDown() override
    {
        VersionAtOpen::TearDown();
        main.stop();
    }
};

// Restoring the settings of a drawing of version 19 (tool 102) converts the
// markers first and loads them after, so saves keep the converted record.
TEST_F(RestoredSettings, AreTheConvertedOnesAndSavesKeepThem)
{
    // Begins with the services already installed and replaces only the loading and saving of the
    // figure settings.
    ShellServices s = shellServices();
    s.apFigureSettingsLoad = [](const int64_t* r, int32_t units) {
        int32_t tag = 0;
        std::memcpy(&tag, r, 4);
        // Keeps record 20032 alone; other settings records offered to this function are ignored.
        if (tag == 20032) gFigureSettings.assign(r, r + units);
    };
    s.apFigureSettingsSave = [](int64_t* at, int32_t room, int32_t* written) {
        *written = 0;
        // Too little room sets azerr and returns 1 with nothing written.
        if (room < static_cast<int32_t>(gFigureSettings.size())) return azerr = 1;
        std::copy(gFigureSettings.begin(), gFigureSettings.end(), at);
        *written = static_cast<int32_t>(gFigureSettings.size());
        return 0;
    };
    setShellServices(&s);

    // The older program's markers: kind 2, sizes 200, 800 and 200.
    gFigureSettings.assign(13, 0);
    std::vector<int32_t> old(26, 0);
    old[0] = 20032;
    old[1] = 12;
    old[16] = 2;
    for (const auto& [k, v] : {std::pair{18, 200.0f}, {19, 800.0f}, {23, 200.0f}}) std::memcpy(&old[k], &v, 4);
    std::memcpy(gFigureSettings.data(), old.data(), old.size() * 4);
    ASSERT_EQ(b1NewDrawing(), 0);
    kv::shell::storeDbVersion(19);
    const std::string target = docs + "markers.klv3";
    ASSERT_EQ(b1SaveAsCmd(target.data(), static_cast<int32_t>(target.size())), 0);
    ASSERT_EQ(b1FXCLS(2), 0);
    // Saving must hand out the record as it is: the session still holds kind 2.
    ASSERT_EQ(settingsWord(gFigureSettings, 16), 2);
    // Emptied so that whatever is found after the opening can only have been loaded from the
    // drawing.
    gFigureSettings.clear();

    ASSERT_EQ(b1OpenByName(target.data(), static_cast<int32_t>(target.size())), 0);
    b1DrawingEnvTool();
    EXPECT_EQ(version(), 21);
    ASSERT_EQ(gFigureSettings.size(), 13u) << "the drawing's settings were loaded";
    EXPECT_EQ(settingsWord(gFigureSettings, 16), 4) << "the session holds the converted markers";
    // Saved twice, so that a save which converted the record again would show in the values read
    // below.
    for (int32_t save = 0; save < 2; ++save) ASSERT_EQ(b1dbsv(1, 0), 0) << save;
    ASSERT_EQ(b1FXCLS(2), 0);
    gFigureSettings.clear();
    ASSERT_EQ(b1OpenByName(target.data(), static_cast<int32_t>(target.size())), 0);
    // Read straight from the reopened drawing and not from the session, whose copy was cleared
    // above.
    const std::vector<int64_t> kept = storedMarkerSettings();
    ASSERT_EQ(kept.size(), 13u);
    EXPECT_EQ(settingsWord(kept, 16), 4);
    // One conversion divides by 200: 200 gives 1 and 800 gives 4. A second one would have left
    // 0.005 here.
    EXPECT_FLOAT_EQ(settingsFloat(kept, 18), 1.0f);
    EXPECT_FLOAT_EQ(settingsFloat(kept, 19), 4.0f);
    EXPECT_FLOAT_EQ(settingsFloat(kept, 23), 1.0f);
}

}  // namespace open

}  // namespace dbversiontest
