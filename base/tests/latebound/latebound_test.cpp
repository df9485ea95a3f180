// Late-bound tables: installs, the unbound listing, the registry and the
// bindings of a composition, on two tables of this test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "hlwaz/subsystems.h"

// Tables of function pointers are exercised here: an entry runs its default until a caller
// installs something else. The tests take a copy with get(), change it by assignment, KV_BIND or
// KV_CHAIN, and hand it to install(), after which calls through get() reach the new routine. A
// LateComposition object marks the stretch in which bindings are recorded, and the listings read
// that record during or after it. Tables, strict flag and record outlive a test, so the fixture
// resets them on both sides. The last test compares the subsystem names with a document.
struct ToyServices {
    int32_t (*area)(int32_t side);
    void (*note)(const char* text);
    int32_t (*own)(void);
};
KV_LATE_TABLE_OF(ToyServices);

struct PairServices {
    int32_t (*shared)(void);
};
KV_LATE_TABLE_OF(PairServices);

namespace {

int32_t gCount = 0;

int32_t noArea(int32_t) { return -1; }
void noNote(const char*) {}
int32_t ownRoutine() { return 7; }
int32_t square(int32_t side) { return side * side; }
int32_t cube(int32_t side) { return side * side * side; }
int32_t noShared() { return 0; }

ToyServices toyDefaults() { return {noArea, noNote, ownRoutine}; }

// The second argument of a row is what the unbound listing prints behind the entry: 35 comes out
// with the title of that subsystem, the text for note comes out as written.
#define KV_TOY_ENTRIES(X) X(area, 35) X(note, "none: the notes go nowhere") X(own, "")
// An entry with two owners is still one line in the listing, its owners joined by a semicolon in
// this order.
#define KV_PAIR_ENTRIES(X) X(shared, KV_OWNERS(33, 35))

}  // namespace

// The number is the subsystem the registry sorts by. With 2, PairServices comes first; ToyServices
// shares 7 with ToyProviderApi, so the name decides between those two.
KV_LATE_TABLE(ToyServices, 7, KV_TOY_ENTRIES, toyDefaults());
KV_LATE_TABLE(PairServices, 2, KV_PAIR_ENTRIES, PairServices{noShared});

namespace {

// Must equal the path the binding lines report for this source, so moving the file means changing
// it here too.
constexpr const char* kFile = "base/tests/latebound/latebound_test.cpp";

kv::LateTable<ToyServices>& toy() { return kv::lateTable<ToyServices>(); }

// The listings cover the whole program, so other tables are filtered out by prefix. A "never
// installed" line starts with the routine instead of the table and is dropped as well; a test that
// expects one has to read the unfiltered list.
std::vector<std::string> toyLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.starts_with("ToyServices.")) out.push_back(l);
    return out;
}

class LateBinding : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // The defaults go back before the empty composition opens, so putting them back is not part of
    // its record.
    static void reset()
    {
        toy().install(nullptr);
        kv::lateTable<PairServices>().install(nullptr);
        kv::setLateStrict(false);
        const kv::LateComposition forget;  // an empty composition leaves no bindings
    }
};

TEST_F(LateBinding, InstallingTakesTheDefaultsForNullEntriesAndANullTableRestoresThemAll)
{
    ToyServices copy = toy().get();
    copy.area = square;
    // Null stands for "use the default", so install() has to put noNote here rather than leave a
    // pointer that crashes when called.
    copy.note = nullptr;
    toy().install(&copy);
    EXPECT_EQ(toy().get().area(3), 9);
    EXPECT_EQ(toy().get().note, &noNote);
    EXPECT_EQ(toy().get().own(), 7);

    // Value initialisation makes all three pointers null. It is installed over square, which shows
    // that a null entry goes to its default and not to the routine installed before.
    const ToyServices empty{};
    toy().install(&empty);
    EXPECT_EQ(toy().get().area, &noArea);
    toy().install(&copy);
    toy().install(nullptr);
    EXPECT_EQ(toy().get().area, &noArea);
    EXPECT_EQ(toy().defaults().area, &noArea);
}

TEST_F(LateBinding, TheUnboundAreTheOthersEntriesStillOnTheirDefaultsWithTheirOwners)
{
    EXPECT_EQ(kv::lateNames(toy().unbound()), (std::vector<std::string>{"area", "note"}));
    ToyServices copy = toy().get();
    copy.area = square;
    // A copy is read as it is, before it is installed.
    EXPECT_EQ(kv::lateNames(kv::unboundEntries(copy)), (std::vector<std::string>{"note"}));
    toy().install(&copy);
    EXPECT_EQ(kv::lateNames(toy().unbound()), (std::vector<std::string>{"note"}));
    // Own entries are never listed, whatever they hold.
    copy.own = [] { return int32_t{8}; };
    toy().install(&copy);
    EXPECT_EQ(kv::lateNames(toy().unbound()), (std::vector<std::string>{"note"}));

    // Puts area back on its default, so that both entries with foreign owners show up again in the
    // program-wide listing.
    toy().install(nullptr);
    const std::vector<std::string> lines = kv::lateUnboundLines();
    EXPECT_EQ(toyLines(lines),
              (std::vector<std::string>{"ToyServices.area 35 materials, textures, lights and ray-tracing output",
                                        "ToyServices.note none: the notes go nowhere"}));
    // Searched for rather than compared whole, since the listing also holds lines of tables from
    // other tests in this program.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "PairServices.shared 33 parts library; 35 materials, textures, lights and ray-tracing output"),
              lines.end());
}

TEST_F(LateBinding, EveryTableIsRegisteredOnceBySubsystemThenName)
{
    std::vector<std::string> names;
    for (const kv::LateTableBase* t : kv::lateTables()) names.emplace_back(t->name());
    // This program's tables: the two here and the provider table of providerapi_test.cpp.
    EXPECT_EQ(names, (std::vector<std::string>{"PairServices", "ToyProviderApi", "ToyServices"}));
    EXPECT_EQ(kv::lateTables().front()->subsystem(), 2);
    EXPECT_EQ(kv::lateTables().back()->size(), 3u);
}

// How the listing names a routine, as the binder wrote it.
TEST_F(LateBinding, ABindingNamesItsRoutineAndItsFile)
{
    struct Case {
        void (*bind)(ToyServices&);
        const char* routine;
    };
    const Case cases[] = {
        {[](ToyServices& t) { KV_BIND(t, area, square); }, "square"},
        {[](ToyServices& t) { KV_BIND(t, area, &cube); }, "cube"},
        {[](ToyServices& t) { KV_BIND(t, area, [](int32_t s) { return square(s) + 1; }); }, "lambda:square"},
        // A call inside a text or after a declaration is not taken for the routine.
        {[](ToyServices& t) {
             KV_BIND(t, note, [](const char* text) {
                 const char* shown = "cube(2)";
                 gCount += text == shown ? 1 : 2;
             });
         },
         "lambda:gCount"},
        {[](ToyServices& t) { KV_BIND(t, area, [](int32_t side) { return side; }); }, "lambda"},
    };
    for (const Case& c : cases) {
        // One composition per case keeps the record down to that case's single binding; it is read
        // while the composition is still open.
        const kv::LateComposition composition;
        // The copy may still hold the routine the case before installed. No line gains a "rebinds"
        // mark from that, because only bindings of the same composition count.
        ToyServices copy = toy().get();
        c.bind(copy);
        toy().install(&copy);
        // Only cases[3] binds note, so a case inserted ahead of it shifts this index.
        const std::string entry = c.bind == cases[3].bind ? "note" : "area";
        EXPECT_EQ(toyLines(kv::lateBindingLines()),
                  (std::vector<std::string>{"ToyServices." + entry + ' ' + c.routine + ' ' + kFile}))
            << c.routine;
    }
    // Outside a composition nothing is kept.
    ToyServices copy = toy().get();
    KV_BIND(copy, area, cube);
    toy().install(&copy);
    // KV_BIND changes the copy outside a composition too; cube(2) gives 8, and only the record is
    // skipped.
    EXPECT_EQ(toy().get().area(2), 8);
    EXPECT_EQ(toyLines(kv::lateBindingLines()).size(), 1u);  // the last composition's
}

TEST_F(LateBinding, AChainWrapsTheRoutineBoundBeforeItAndIsNoRebinding)
{
    // Static, so that the lambda below can use it without a capture and still convert to the plain
    // function pointer an entry holds.
    static int32_t (*previous)(int32_t) = nullptr;
    const auto doubled = [](int32_t side) { return 2 * previous(side); };
    for (int run = 0; run < 2; ++run) {  // bound again in one process, it does not wrap itself
        const kv::LateComposition composition;
        ToyServices first = toy().get();
        if (run == 0) KV_BIND(first, area, square);
        toy().install(&first);
        ToyServices second = toy().get();
        // In the first run previous becomes square and area(3) is 2 * 9 = 18. In the second the
        // table already holds doubled; storing that in previous would make it call itself without
        // end, so the chain has to leave square there.
        KV_CHAIN(second, area, previous, +doubled);
        toy().install(&second);
        EXPECT_EQ(toy().get().area(3), 18);
        EXPECT_EQ(previous, &square);
    }
    // Both checks see the second run's composition, which bound no square, so the chain stands
    // there alone.
    EXPECT_TRUE(kv::lateRebindings().empty());
    EXPECT_EQ(toyLines(kv::lateBindingLines()),
              (std::vector<std::string>{std::string("ToyServices.area doubled ") + kFile + " chains"}));
}

TEST_F(LateBinding, ASecondBindingIsARebindingWhereverItIsMade)
{
    {
        const kv::LateComposition composition;
        ToyServices one = toy().get();
        KV_BIND(one, area, square);
        toy().install(&one);
        // This copy already carries square from the first install, which is what the binding of
        // cube is reported over.
        ToyServices two = toy().get();
        KV_BIND(two, area, cube);  // in a later install
        KV_BIND(two, note, noNote);
        KV_BIND(two, note, [](const char*) {});  // twice in one copy
        toy().install(&two);
        // The last binding is what runs.
        EXPECT_EQ(toy().get().area(2), 8);
    }
    const std::string f = kFile;
    EXPECT_EQ(toyLines(kv::lateRebindings()),
              (std::vector<std::string>{"ToyServices.area cube " + f + " over square " + f,
                                        "ToyServices.note lambda " + f + " over noNote " + f}));
    // The record keeps the replaced bindings as well, in the order they were made for each entry,
    // and marks the later ones.
    EXPECT_EQ(toyLines(kv::lateBindingLines()),
              (std::vector<std::string>{"ToyServices.area square " + f, "ToyServices.area cube " + f + " rebinds",
                                        "ToyServices.note noNote " + f, "ToyServices.note lambda " + f + " rebinds"}));
    // A fresh composition starts without them.
    {
        const kv::LateComposition next;
    }
    EXPECT_TRUE(kv::lateRebindings().empty());
}

TEST_F(LateBinding, CompositionsNestAndABindingInACopyNeverInstalledIsListed)
{
    {
        const kv::LateComposition outer;
        {
            const kv::LateComposition inner;  // closing it does not end the outer one
            ToyServices copy = toy().get();
            KV_BIND(copy, area, square);
            toy().install(&copy);
        }
        // Taken after inner closed, yet cube counts as a rebinding of square: what inner recorded
        // still belongs to the outer composition.
        ToyServices again = toy().get();
        KV_BIND(again, area, cube);
        toy().install(&again);
        ToyServices lost = toy().get();
        KV_BIND(lost, note, noNote);
    }
    const std::vector<std::string> wrong = kv::lateRebindings();
    // Must stop the test when it fails, since the next lines index both elements.
    ASSERT_EQ(wrong.size(), 2u);
    EXPECT_EQ(wrong[0], std::string("ToyServices.area cube ") + kFile + " over square " + kFile);
    EXPECT_EQ(wrong[1], std::string("noNote ") + kFile + " never installed");
}

// A table installed afresh puts defaults back over bindings made before the
// composition: no binding of its own.
TEST_F(LateBinding, PuttingADefaultBackCountsOnlyOverABindingOfTheComposition)
{
    // Assigned directly and outside a composition, so square is in force but is in no record when
    // the next block replaces it.
    ToyServices before = toy().get();
    before.area = square;
    toy().install(&before);
    {
        const kv::LateComposition composition;
        const ToyServices fresh{};
        toy().install(&fresh);
        ToyServices copy = toy().get();
        KV_BIND(copy, area, cube);
        toy().install(&copy);
    }
    EXPECT_TRUE(kv::lateRebindings().empty());
    {
        const kv::LateComposition composition;
        ToyServices copy = toy().get();
        KV_BIND(copy, area, square);
        toy().install(&copy);
        // Here square was bound within this composition, so removing it counts. The default has no
        // binder, hence the question mark where a file would stand.
        toy().install(nullptr);
    }
    EXPECT_EQ(toyLines(kv::lateRebindings()),
              (std::vector<std::string>{std::string("ToyServices.area (default) ? over square ") + kFile}));
}

using LateBindingDeathTest = LateBinding;

// The alias gives the same fixture under a name ending in DeathTest, a suffix GoogleTest uses to
// run such suites ahead of the others.
TEST_F(LateBindingDeathTest, AStrictCompositionStopsAtARebindingAndNamesBothBinders)
{
    // The block runs in a child process, so its strict flag, composition and installs never reach
    // this one, and strictness is set again below. The pattern is matched against what the child
    // wrote to stderr.
    EXPECT_DEATH(
        {
            kv::setLateStrict(true);
            const kv::LateComposition composition;
            ToyServices one = toy().get();
            KV_BIND(one, area, square);
            toy().install(&one);
            ToyServices two = toy().get();
            KV_BIND(two, area, cube);
            toy().install(&two);
        },
        "ToyServices.area cube .*latebound_test.cpp over square .*latebound_test.cpp");
    // Chains and single bindings pass.
    kv::setLateStrict(true);
    // Closes at the end of the body, before TearDown clears the strict flag, so a single binding
    // is carried through to the end under strictness.
    const kv::LateComposition composition;
    ToyServices one = toy().get();
    KV_BIND(one, area, square);
    toy().install(&one);
}

TEST(Subsystems, TheListIsTheDocumentsList)
{
    std::ifstream doc(KV_SUBSYSTEMS_DOC);
    ASSERT_TRUE(doc) << KV_SUBSYSTEMS_DOC;
    // Matches a whole table line with a number in its first cell, so headings and rulers are
    // passed over. Exactly one blank may follow the name; further padding would become part of the
    // second group and fail the comparison.
    const std::regex row(R"(^\| (\d+) \| ([^|]+) \| .*\|$)");
    std::string line;
    int32_t rows = 0;
    while (std::getline(doc, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        ++rows;
        // Rows must count up from 1 without gaps or swaps: the third match has to carry the number
        // 3.
        EXPECT_EQ(std::stoi(m[1]), rows) << line;
        EXPECT_EQ(kv::subsystemName(rows), m[2].str()) << line;
    }
    EXPECT_EQ(rows, kv::kSubsystemCount);
    // The numbers just outside 1 to kSubsystemCount give an empty name instead of failing.
    EXPECT_TRUE(kv::subsystemName(0).empty());
    EXPECT_TRUE(kv::subsystemName(kv::kSubsystemCount + 1).empty());
}

}  // namespace
