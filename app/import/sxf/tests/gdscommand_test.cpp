// The GDSII import command on a drawing with its undo journal and a parts
// database of names: the libraries gdspy wrote and the tests' own, the
// structures as parts of a new class, the tops placed in a new group, the
// chooser's answers and the files refused before anything changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/stream.h"
#include "gdswriter.h"
#include "hlwa4/relation.h"
#include "importfixture.h"
#include "kvtest/tempdir.h"
#include "jww/frame.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "partsdouble.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "sxf/gdsconvert.h"
#include "sxf/gdsimport.h"

namespace gds_command_test {

using gdstest::Gds;
using sxftest::g_names;

// What the chooser was shown and how it answers.
struct Chooser {
    // The value given back to the import: 0 accepts, while the tests use -1 for a cancelled
    // chooser and -3 for one without rows.
    int32_t answer = 0;
    int32_t calls = 0;
    std::vector<int32_t> depth, uses;
};
Chooser g_chooser;
std::vector<std::pair<int32_t, int32_t>> g_messages;
std::vector<int32_t> g_placed;

// Takes the place of the chooser's window. It copies the rows it is shown, so they can be compared
// after the import has returned.
int32_t answerChooser(const char*, int32_t, const unsigned char*, int32_t, const int32_t*, const int32_t* depth,
                      const int32_t* uses, const int32_t*, int32_t rows)
{
    ++g_chooser.calls;
    g_chooser.depth.assign(depth, depth + rows);
    g_chooser.uses.assign(uses, uses + rows);
    return g_chooser.answer;
}

// Fixture for whole imports: a drawing in slot 1 with its undo journal open, a parts library kept
// in maps, and the chooser and message sink replaced by recorders. The entries added to the parts
// double work on g_names, so the tests can read the import's registrations and clean-up straight
// from the maps.
class GdsCommand : public sxftest::SxfDrawing {
protected:
    void SetUp() override
    {
        SxfDrawing::SetUp();
        sxftest::installFigureChecks();
        sxftest::installPartsNames();
        // Starts from the table that installPartsNames has just put in place, so the entries not
        // replaced here keep working. The changed copy takes effect only with the install further
        // down.
        PartsApi p = kv::parts::api();
        p.abGetOwnerSet = [](int32_t cls, int32_t* ids, int32_t capacity, int32_t* count, int32_t) {
            *count = 0;
            // Stops counting at the capacity, so the count never exceeds the ids written.
            for (const auto& [part, owner] : g_names.classOfPart)
                if (owner == cls && *count < capacity) ids[(*count)++] = part;
        };
        p.abDeleteKey = [](int32_t part) -> int32_t {
            // The map is keyed by class and name, so a part id has to be searched for by value.
            // The loop is left right after the erase, which makes the iterator invalid.
            for (auto it = g_names.parts.begin(); it != g_names.parts.end(); ++it)
                if (it->second == part) {
                    g_names.parts.erase(it);
                    g_names.classOfPart.erase(part);
                    return 0;
                }
            return 2;
        };
        p.abRemoveCurrentName = [](const char* name, int32_t length) -> int32_t {
            // Answers 0 if the name was there and 3 if not, so removing a class twice would show.
            return g_names.classes.erase(std::string(name, static_cast<size_t>(length))) ? 0 : 3;
        };
        p.abgboxTwin = [](int32_t) -> int32_t { return 0; };
        // A placement is a figure of its own (here a unit square).
        p.abWritePartInstance = [](int32_t, int32_t part, const double*, int32_t, int32_t* figure) -> int32_t {
            // Thirteen words: one header and twelve coordinates. The header is laid over word 0 as
            // two integers, code 8 and count 12, because an ordinary assignment would store a
            // double.
            double square[13] = {0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0};
            const int32_t head[2] = {8, 12};
            std::memcpy(square, head, sizeof head);
            int32_t position = 0;
            *figure = 0;
            const int32_t r = a7WriteFigure(figure, square, 13, &position);
            // Noted only when the figure was written, so g_placed lists completed placements in
            // their order.
            if (r == 0) g_placed.push_back(part);
            return r;
        };
        kv::lateTable<PartsApi>().install(&p);
        temp = dir_.file("TMP");
        std::filesystem::create_directory(temp);
        // The folder is handed over with its closing slash.
        const std::string folder = temp + "/";
        b1SetConfigValue("TEMPORARY", 9, folder.data(), static_cast<int32_t>(folder.size()));
        b1SlotTable().slotCount = 1;
        // The slot has to exist and hold the drawing's database before it is made current, and the
        // undo journal is opened on top of that.
        b1SetSlotDb(1, db_->id());
        b1SlotTable().currentSlot = 1;
        ASSERT_EQ(undo_open(), 0);
        g_chooser = Chooser{};
        g_messages.clear();
        g_placed.clear();
        kv::sxf::setGdsChooser(answerChooser);
        kv::sxf::setGdsMessageSink([](int32_t number, int32_t value) { g_messages.emplace_back(number, value); });
        blTargetSet(3, nullptr);
    }
    void TearDown() override
    {
        kv::sxf::setGdsChooser(nullptr);
        kv::sxf::setGdsMessageSink(nullptr);
        // The journal is closed while the drawing is still there; the base class takes that down
        // last.
        undo_close();
        blTargetSet(3, nullptr);
        kv::lateTable<PartsApi>().install(nullptr);
        SxfDrawing::TearDown();
    }

    int32_t import(const std::string& path, int32_t* warnings = nullptr)
    {
        int32_t ignored = -1;
        // The warnings always get a place to go, also when the test does not ask for them.
        return bltxfi(path.c_str(), -1, warnings ? warnings : &ignored);
    }
    std::string save(const Gds& g, const std::string& name = "t.gds")
    {
        const std::string path = dir_.file(name);
        // Binary mode, since a text mode could change bytes of the records on some platforms. A
        // second save under the same name replaces the first.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(g.data()), g.size());
        return path;
    }
    int32_t undoSteps()
    {
        int32_t canUndo = 0, canRedo = 0;
        undo_state(&canUndo, &canRedo);
        return canUndo;
    }
    int32_t classNamed(const std::string& name) const
    {
        auto it = g_names.classes.find(name);
        // Ids of 0 stand for "not found", here and in partOf, so a missing class leads to a
        // missing part instead of a failure.
        return it == g_names.classes.end() ? 0 : it->second;
    }
    int32_t partOf(const std::string& cls, const std::string& name) const
    {
        auto it = g_names.parts.find({classNamed(cls), name});
        return it == g_names.parts.end() ? 0 : it->second;
    }
    // Per figure of a part, oldest first: its words and first code.
    struct Figure {
        int32_t words, code;
    };
    static std::vector<Figure> figures(int32_t part)
    {
        std::vector<Figure> out;
        int32_t ids[200], n = 0, cursor = 0;
        // Part 0 is not looked up: the list then stays empty, and a test on its size reports the
        // missing part.
        if (part != 0) m_a4sf(part, 8, ids, 200, &n, &cursor);
        for (int32_t i = 0; i < n && i < 200; ++i) {
            std::vector<double> w(60000);
            int32_t words = 0, c = 0;
            EXPECT_EQ(a7ReadFigure(m_a4sf1(ids[i], 5), w.data(), 60000, &words, &c), 0);
            int32_t head[2];
            // The code sits in the first half of the header word, so the bits are copied out;
            // converting the double would give a meaningless number.
            std::memcpy(head, w.data(), sizeof head);
            out.push_back({words, head[0]});
        }
        return out;
    }
    // The figures filed in the cell of layer name in the model group name.
    static int32_t placedIn(const std::string& group, const std::string& layer)
    {
        int32_t g = 0, l = 0, cell = 0;
        b0ModelGroupByName(group.c_str(), static_cast<int32_t>(group.size()), &g);
        b0FindLayerByName(3, layer.c_str(), static_cast<int32_t>(layer.size()), &l);
        // A missing group, layer or cell gives -1, which a test can tell from a cell that exists
        // but holds nothing.
        if (g == 0 || l == 0) return -1;
        b0FindCell(3, l, g, &cell);
        if (cell == 0) return -1;
        int32_t ids[200] = {}, n = 0, cursor = 0;
        m_a4sfh(cell, 4, ids, 200, 1, &n, &cursor);
        int32_t filed = 0;
        // Entries without a figure are left out of the count.
        for (int32_t i = 0; i < n && i < 200; ++i) filed += !figureOfEntry(ids[i]).empty();
        return filed;
    }
    // The x, y of every polyline of the part's figures, sets walked into.
    static std::vector<std::vector<double>> polylines(int32_t part)
    {
        std::vector<std::vector<double>> out;
        int32_t ids[200], n = 0, cursor = 0;
        m_a4sf(part, 8, ids, 200, &n, &cursor);
        for (int32_t i = 0; i < n && i < 200; ++i) {
            std::vector<double> w(60000);
            int32_t words = 0, c = 0;
            // An unreadable figure is passed over here, while figures() reports it as a failure.
            if (a7ReadFigure(m_a4sf1(ids[i], 5), w.data(), 60000, &words, &c) != 0) continue;
            for (int32_t p = 0; p < words;) {
                const int32_t code = kv::db::headerCode32(&w[static_cast<size_t>(p)]);
                const int32_t count = kv::db::headerCount(&w[static_cast<size_t>(p)]);
                if (count < 0) break;
                const int32_t base = kv::db::kindOf(code);
                if (base == kv::db::EC::Set) {
                    // Only the set's header is stepped over, so its members come next. Every other
                    // element is skipped whole by count + 1 at the end of the loop.
                    ++p;
                    continue;
                }
                if (base == kv::db::EC::OpenPolyline || base == kv::db::EC::ClosedPolyline) {
                    // Plane polylines have two coordinates per point and the others three, of
                    // which the third is dropped. Both then give the same x, y list to compare
                    // with.
                    const int32_t per = code > kv::db::EC::Plane2D ? 2 : 3;
                    std::vector<double> xy;
                    // The bound leaves out an incomplete point at the end, so no word beyond the
                    // element is read.
                    for (int32_t k = 0; k + per <= count; k += per) {
                        xy.push_back(w[static_cast<size_t>(p + 1 + k)]);
                        xy.push_back(w[static_cast<size_t>(p + 2 + k)]);
                    }
                    out.push_back(xy);
                }
                p += count + 1;
            }
        }
        return out;
    }
    static std::string photonics() { return std::string(KV_TEST_DATA) + "/gds/photonics.gds"; }

    std::string temp;
};

TEST_F(GdsCommand, PhotonicsBecomesPartsWithTheTopsPlacedInANewGroup)
{
    const int32_t before = undoSteps();
    int32_t warnings = -1;
    ASSERT_EQ(import(photonics(), &warnings), 0);
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(azerr, 0);
    // A complete import ends with message 3604; with lost elements it is 3608 and their number
    // instead.
    EXPECT_EQ(g_messages, (std::vector<std::pair<int32_t, int32_t>>{{3604, 0}}));
    // The chooser saw the listing: tops on depth 1, NRing used 8 times.
    EXPECT_EQ(g_chooser.calls, 1);
    EXPECT_EQ(g_chooser.depth, (std::vector<int32_t>{1, 2, 2, 2, 1, 2, 2}));
    EXPECT_EQ(g_chooser.uses, (std::vector<int32_t>{0, 8, 1, 1, 0, 1, 1}));

    ASSERT_NE(classNamed("GDS1"), 0);
    const auto negative = figures(partOf("GDS1", "Negative"));
    EXPECT_EQ(negative.size(), 11u);  // its paths gathered in one figure, ten references
    int32_t references = 0;
    // A reference may be stored under either code. Ten of them agree with the listing, where the
    // three structures below Negative are used 8 + 1 + 1 times.
    for (const auto& f : negative) references += f.code == 100 || f.code == 158;
    EXPECT_EQ(references, 10);
    EXPECT_EQ(figures(partOf("GDS1", "Positive")).size(), 3u);
    const std::map<std::string, int32_t> single{
        {"NRing", 1900}, {"NGrat", 10843}, {"NTaper", 16}, {"PGrat", 11064}, {"PTaper", 32}};
    for (const auto& [name, words] : single) {
        const auto f = figures(partOf("GDS1", name));
        ASSERT_EQ(f.size(), 1u) << name;
        EXPECT_EQ(f[0].words, words) << name;
    }
    // Only the tops are placed in the drawing, in the order of the listing; the other parts appear
    // through the references inside them.
    EXPECT_EQ(g_placed, (std::vector<int32_t>{partOf("GDS1", "Negative"), partOf("GDS1", "Positive")}));
    EXPECT_EQ(placedIn("GDS1", "Layer0"), 2);
    int32_t current = 0;
    b0GetCurGroupId(3, &current);
    int32_t group = 0;
    b0ModelGroupByName("GDS1", 4, &group);
    // The import leaves the group it created as the current one.
    EXPECT_EQ(current, group);
    // One undo step with the import's caption.
    EXPECT_EQ(undoSteps(), before + 1);
    char caption[64] = {};
    // One byte less than the buffer is offered, and a negative length is taken as an empty
    // caption.
    const int32_t n = undo_step_caption(caption, sizeof caption - 1);
    EXPECT_EQ(std::string(caption, static_cast<size_t>(n > 0 ? n : 0)), "GDS入力");

    // The same file again: the next free number.
    ASSERT_EQ(import(photonics()), 0);
    EXPECT_NE(classNamed("GDS2"), 0);
    EXPECT_EQ(placedIn("GDS2", "Layer0"), 2);
}

TEST_F(GdsCommand, ManyBoxesOnOneLayerFillFiguresToTheirLimit)
{
    // The boxes are written record by record, each one unit to the right of the last and all on
    // layer 1, so nothing but size can split them into several figures.
    Gds g;
    g.header().begin("T");
    for (int i = 0; i < 30000; ++i)
        g.none(45).i16(13, {1}).i16(46, {0}).i32(16, {i, 0, i + 1, 0, i + 1, 1, i, 1, i, 0}).none(17);
    g.end().endlib();
    ASSERT_EQ(import(save(g)), 0);
    const auto f = figures(partOf("GDS1", "T"));
    ASSERT_EQ(f.size(), 10u);
    // A box takes 16 words, so 3125 of them fill a figure with 50000. Nine such figures hold 28125
    // boxes, and the tenth takes the 1875 that remain.
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(f[i].words, 3125 * 16) << i;
    EXPECT_EQ(f[9].words, 1875 * 16);
    EXPECT_EQ(placedIn("GDS1", "Layer0"), 1);
}

TEST_F(GdsCommand, LostElementsEndWithTheWarningMessage)
{
    // T holds a box and a reference to a structure the file does not have.
    Gds g;
    g.header().begin("T").box(1, 0, 0, 10, 10).sref("MISSING").end().endlib();
    int32_t warnings = 0;
    ASSERT_EQ(import(save(g), &warnings), 0);
    // A reference that leads nowhere costs only itself: the import still returns 0, counts one
    // warning, and T keeps its box as its one figure.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(g_messages, (std::vector<std::pair<int32_t, int32_t>>{{3608, 1}}));
    EXPECT_EQ(figures(partOf("GDS1", "T")).size(), 1u);
}

TEST_F(GdsCommand, EmptyStructuresAreDroppedAndAClassLeftEmptyGoes)
{
    // E holds nothing and nothing places it.
    Gds g;
    g.header().begin("E").end().begin("T").box(2, 0, 0, 5, 5).end().endlib();
    ASSERT_EQ(import(save(g)), 0);
    EXPECT_NE(partOf("GDS1", "T"), 0);
    EXPECT_EQ(partOf("GDS1", "E"), 0);
    const int32_t cls = classNamed("GDS1");
    ASSERT_NE(cls, 0);
    // The class stays noted after the import; this is what blCleanup goes by below.
    EXPECT_EQ(*blGdsClass(), cls);

    // The clean-up keeps a class with parts and removes one without.
    blCleanup();
    EXPECT_EQ(classNamed("GDS1"), cls);
    // Emptied directly in the double, both maps together, so that the class has no parts left when
    // the clean-up asks for them.
    g_names.parts.clear();
    g_names.classOfPart.clear();
    blCleanup();
    EXPECT_EQ(classNamed("GDS1"), 0);
    // Removing the class also clears the note, so a later clean-up has no stale id to work on.
    EXPECT_EQ(*blGdsClass(), 0);
}

TEST_F(GdsCommand, NothingChangesUnlessTheImportCompletes)
{
    Gds ring;
    // A and B refer to each other, so each is used by another and no structure is left as a top.
    // The listing comes out empty, for which the chooser answers -3.
    ring.header().begin("A").sref("B").end().begin("B").sref("A").end().endlib();
    Gds cut;
    cut.header().begin("A").box(1, 0, 0, 1, 1);
    // The structure was never ended, and six more bytes are taken off, so the data stop in the
    // middle of a structure.
    cut.bytes.resize(cut.bytes.size() - 6);
    Gds noUnits;
    // The opening records are written by hand, because header() would put the units in.
    noUnits.i16(0, {600}).i16(1, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0}).ascii(2, "LIB");
    noUnits.begin("A").box(1, 0, 0, 1, 1).end().endlib();
    Gds cycle;
    // Unlike the ring, this file has a top, T, but A contains itself. It is refused before the
    // chooser is shown.
    cycle.header().begin("A").sref("A").end().begin("T").sref("A").end().endlib();
    // A BOUNDARY of three points cannot be converted: the import fails
    // after the parts were registered.
    Gds three;
    // C can be converted and T refers to it, so the import has real work behind it when it meets
    // the boundary it cannot use.
    three.header().begin("C").box(1, 0, 0, 1, 1).end().begin("T").sref("C");
    three.none(8).i16(13, {1}).i16(14, {0}).i32(16, {0, 0, 5, 0, 0, 0}).none(17).end().endlib();
    struct Case {
        const char* what;
        std::string path;
        int32_t answer, result, chooserCalls;
        std::vector<std::pair<int32_t, int32_t>> messages;
    } cases[] = {
        {"chooser cancelled", photonics(), -1, 0, 1, {}},
        {"no top structure, OK", save(ring, "ring.gds"), -3, 0, 1, {}},
        {"a file cut inside a structure", save(cut, "cut.gds"), 0, 12, 0, {{13304, 12}}},
        {"no UNITS record", save(noUnits, "nounits.gds"), 0, 12, 0, {{13304, 12}}},
        {"a reference cycle", save(cycle, "cycle.gds"), 0, 12, 0, {{13304, 12}}},
        {"an element not converted", save(three, "three.gds"), 0, 2, 1, {{13304, 2}}},
        {"no such file", dir_.file("none.gds"), 0, 12, 0, {{13304, 12}}},
        {"a name too long", std::string(300, 'a'), 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        // Calls and messages start afresh for each case, while the drawing is shared: a class or
        // group left by one case would fail the checks of the next as well.
        g_chooser = Chooser{};
        g_chooser.answer = c.answer;
        g_messages.clear();
        const int32_t steps = undoSteps();
        int32_t groups = 0;
        b0ModelGroupByName("GDS1", 4, &groups);
        EXPECT_EQ(import(c.path), c.result) << c.what;
        EXPECT_EQ(g_chooser.calls, c.chooserCalls) << c.what;
        EXPECT_EQ(g_messages, c.messages) << c.what;
        // An import that failed halfway must not leave a step that the user could undo, even
        // though its parts were already registered.
        EXPECT_EQ(undoSteps(), steps) << c.what;
        EXPECT_TRUE(g_names.classes.empty()) << c.what;
        EXPECT_TRUE(g_names.parts.empty()) << c.what;
        int32_t group = 0;
        b0ModelGroupByName("GDS1", 4, &group);
        EXPECT_EQ(group, 0) << c.what;
    }
}

TEST_F(GdsCommand, ARefusedRegistrationFailsWithStatus2)
{
    // The parts library refuses the name of B: nothing of the import stays.
    static PartsApi p;
    p = kv::parts::api();
    // Saved before the entry is replaced. Calling through the table instead would lead the lambda
    // back to itself.
    static int32_t (*const registerName)(const char*, int32_t, int32_t*) = p.abRegisterName;
    p.abRegisterName = [](const char* name, int32_t length, int32_t* id) -> int32_t {
        // Only B is refused and the library would take A, so the empty maps at the end show that
        // the class and any part already registered were removed again.
        if (std::string(name, static_cast<size_t>(length)) == "B") return 7;
        return registerName(name, length, id);
    };
    kv::lateTable<PartsApi>().install(&p);
    Gds g;
    g.header().begin("A").box(1, 0, 0, 1, 1).end().begin("B").box(1, 0, 0, 2, 2).end().endlib();
    const int32_t steps = undoSteps();
    // The library's own status 7 does not come through; the caller sees 2, and azerr and the
    // message carry the same value.
    EXPECT_EQ(import(save(g)), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(g_messages, (std::vector<std::pair<int32_t, int32_t>>{{13304, 2}}));
    EXPECT_TRUE(g_names.classes.empty());
    EXPECT_TRUE(g_names.parts.empty());
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(GdsCommand, AbcWrittenByGdspy)
{
    std::string python;
    // Takes the first interpreter that can import gdspy, since a python3 without the module is of
    // no use here.
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(candidate) + " -c 'import gdspy' >/dev/null 2>&1").c_str()) == 0) {
            python = candidate;
            break;
        }
    if (python.empty()) GTEST_SKIP() << "python3-gdspy is not installed (scripts/install-deps)";
    const std::string out = testing::TempDir() + "abc-command.gds";
    ASSERT_EQ(std::system((python + " " + KV_TEST_DATA + "/gds/abc.py " + out).c_str()), 0);
    int32_t warnings = -1;
    ASSERT_EQ(import(out, &warnings), 0);
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(g_chooser.depth, (std::vector<int32_t>{1, 2, 1, 2}));
    EXPECT_EQ(g_chooser.uses, (std::vector<int32_t>{0, 2, 0, 1}));
    EXPECT_EQ(figures(partOf("GDS1", "A")).size(), 4u);
    EXPECT_EQ(figures(partOf("GDS1", "B")).size(), 3u);
    EXPECT_EQ(figures(partOf("GDS1", "C")).size(), 1u);
    // The listing has two rows on depth 1, the tops, and each of them is placed once.
    EXPECT_EQ(placedIn("GDS1", "Layer0"), 2);
}

// The feature table (data/gds/features.py): GDSII files of one feature each,
// written by gdspy at the test's run into a folder of its own, each imported
// and compared with what gdspy reads back from it: every structure a part
// holding a figure per element, every boundary's points exactly.
TEST_F(GdsCommand, EachFeatureFileReadsAsGdspyReadsIt)
{
    std::string python;
    for (const char* candidate : {"/usr/bin/python3", "python3"})
        if (std::system((std::string(candidate) + " -c 'import gdspy' >/dev/null 2>&1").c_str()) == 0) {
            python = candidate;
            break;
        }
    if (python.empty()) GTEST_SKIP() << "python3-gdspy is not installed (scripts/install-deps)";
    // A folder of its own, so that the directory scan below finds only what this run has written.
    kvtest::TempDir files;
    const std::string folder = files.path().string();
    ASSERT_EQ(std::system((python + " " + KV_TEST_DATA + "/gds/features.py '" + folder + "'").c_str()), 0);
    std::vector<std::string> stems;
    for (const auto& e : std::filesystem::directory_iterator(files.path()))
        if (e.path().extension() == ".gdspy") stems.push_back(e.path().stem().string());
    // The order of a directory scan is unspecified. Sorting makes the runs, and with them the
    // class numbers, the same every time.
    std::sort(stems.begin(), stems.end());
    // Without this lower bound an empty folder would let the test pass with nothing compared.
    ASSERT_GE(stems.size(), 4u);
    for (size_t run = 0; run < stems.size(); ++run) {
        const std::string& stem = stems[run];
        SCOPED_TRACE(stem);
        int32_t warnings = -1;
        // A failed import has to stop the test: the class name below counts on every earlier file
        // having taken one number.
        ASSERT_EQ(import(folder + "/" + stem + ".gds", &warnings), 0);
        EXPECT_EQ(warnings, 0);
        // All files go into the same drawing, where each import takes the next free number: the
        // first file gives GDS1, the second GDS2.
        const std::string cls = "GDS" + std::to_string(run + 1);
        std::ifstream in(folder + "/" + stem + ".gdspy");
        std::string line;
        std::map<std::string, std::vector<std::vector<double>>> outlines;  // every polyline's x, y of a part
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string key, name;
            // Each line starts with a key and a structure's name. After "cell" comes the number of
            // elements; otherwise the rest of the line is the x, y values of an outline.
            words >> key >> name;
            const int32_t part = partOf(cls, name);
            ASSERT_NE(part, 0) << name;
            if (key == "cell") {
                size_t n = 0;
                words >> n;
                EXPECT_EQ(figures(part).size(), n) << name;
                continue;
            }
            // The part's figures are read once and kept, as a structure may have many outline
            // lines.
            if (!outlines.count(name)) outlines[name] = polylines(part);
            std::vector<double> xy;
            for (double v = 0; words >> v;) xy.push_back(v);
            const auto& found = outlines[name];
            // Equality is exact, in value, in number and in order of the points, so a rounded
            // coordinate or another starting point counts as a difference. Which figure holds the
            // outline does not matter.
            EXPECT_NE(std::find(found.begin(), found.end(), xy), found.end()) << line;
        }
    }
}

}  // namespace gds_command_test
