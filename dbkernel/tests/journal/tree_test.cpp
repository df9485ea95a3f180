// Tree records (cell kind 3) in a journaled database: growth inside a step
// (new levels, new subtrees, content moved down) is undone and redone word
// for word, cancelled, and mixed at random with chain changes of a second
// journaled database.
#include <algorithm>
#include <random>
#include <set>

#include "journal_fixture.h"

namespace journaltest {
namespace {

// Every word of every cell of a record's chain, links included.
struct Image {
    // Cell numbers in chain order; equal contents in other cells therefore count as a different
    // image.
    std::vector<int32_t> cells;
    // The contents of those cells in the same order, cellSize() words for each.
    std::vector<int32_t> words;
    bool operator==(const Image&) const = default;
};

// Adds tree databases to the journal fixture, all of them journaled in jdb. The static helpers
// read the current database, so select has to come first. A tree is looked at in two independent
// ways, along the chain by image and down the child links by treeCells, and expectSoundTree
// requires both to name the same cells.
class TreeJournal : public JournalTest {
protected:
    // The tree databases' journals end while their journal database is open.
    void TearDown() override {
        for (int32_t id : treeDbs) {
            select(id);
            m_a2ucls(3);
        }
        JournalTest::TearDown();
    }

    // A kind-3 database with cells of size words, journaled and current.
    int32_t openTreeDb(const std::string& stem, int32_t size) {
        int32_t master = 0, work = 0, id = 0;
        EXPECT_EQ(m_aicopn0(dir.file(stem + ".mst").c_str(), "OI", "INTO", &master), 0);
        EXPECT_EQ(m_aicopn0(dir.file(stem + ".wrk").c_str(), "OI", "INTO", &work), 0);
        EXPECT_EQ(m_a2init(&id, master, work), 0);
        // Kind and cell size are set between init and open, while the database has no cells yet.
        EXPECT_EQ(m_a2ccsz(id, 3, size), 0);
        EXPECT_EQ(m_a2open(id, "M", 0), 0);
        ids.push_back(id);
        treeDbs.push_back(id);
        select(id);
        EXPECT_EQ(m_a2usvcb(jdb), 0);
        return id;
    }

    static int32_t cellSize() { return m_a2qcsz(); }

    static Image image(int32_t first) {
        Image im;
        const int32_t s = cellSize();
        // Word 1 of a cell leads to the next one, and a value below 1 ends the chain. The limit of
        // 100000 cells stops a chain that loops, which expectSoundTree then reports as repeated
        // cells.
        for (int32_t c = first; c >= 1 && im.cells.size() < 100000; c = raw(c, 1)) {
            im.cells.push_back(c);
            std::vector<int32_t> w(static_cast<size_t>(s));
            int32_t got = 0;
            a2bgnu(c, 1, s, w.data(), &got);
            im.words.insert(im.words.end(), w.begin(), w.end());
        }
        return im;
    }

    // Cells reached from the first cell through the depth and child words;
    // a cell reached twice is reported.
    static std::set<int32_t> treeCells(int32_t first) {
        std::set<int32_t> seen{first};
        const int32_t s = cellSize();
        // The lambda gets itself as a parameter because it cannot name itself while it is being
        // defined. level counts down to 1 at the leaves.
        auto visit = [&](auto& self, int32_t cell, int32_t level) -> void {
            if (!seen.insert(cell).second) {
                ADD_FAILURE() << "cell " << cell << " is linked twice in tree " << first;
                return;
            }
            // The words of a leaf are data; following them as links would lead to arbitrary cells.
            if (level == 1) return;
            for (int32_t w = 3; w <= s; ++w)
                if (const int32_t child = raw(cell, w); child != 0) self(self, child, level - 1);
        };
        // At depth 0 the first cell holds the data itself and has no children. Otherwise its
        // children start at word 6, against word 3 in an inner cell: with 8 words that makes 3 and
        // 6 children. A zero stands for a subtree that was not made.
        const int32_t depth = raw(first, 4);
        if (depth >= 1)
            for (int32_t w = 6; w <= s; ++w)
                if (const int32_t child = raw(first, w); child != 0) visit(visit, child, depth);
        return seen;
    }

    // The tree's links name exactly the cells of its chain, each in use.
    static void expectSoundTree(int32_t first) {
        const Image im = image(first);
        const std::set<int32_t> chained(im.cells.begin(), im.cells.end());
        // The set drops repeated numbers, so a cell met twice makes it smaller than the list.
        EXPECT_EQ(chained.size(), im.cells.size()) << "chain of tree " << first << " loops";
        EXPECT_EQ(treeCells(first), chained) << "tree " << first;
        for (int32_t c : im.cells) EXPECT_NE(raw(c, 2), 0) << "cell " << c << " of tree " << first;
    }

    // Every cell ever handed out is in a live record, free or parked.
    static void expectCellsAccountedFor(const std::vector<int32_t>& live) {
        int32_t inRecords = 0;
        for (int32_t r : live) inRecords += int32_t(image(r).cells.size());
        // pool(1, 6) is one above the highest cell handed out, pool(1, 3) counts the free cells,
        // W(9) and W(15) the two parked lists. After the cancelled growth below, 5 cells are
        // handed out: 1 in the record, 4 free, none parked. A live record left out of the argument
        // breaks the sum.
        EXPECT_EQ(pool(1, 6) - 1, inRecords + pool(1, 3) + W(9) + W(15));
        EXPECT_EQ(a2FreeListCheck(), 0);
    }

    static std::vector<int32_t> words(int32_t pos, int32_t count, int32_t seed) {
        std::vector<int32_t> v(static_cast<size_t>(count));
        // The value follows from seed and position, so words(20, 30, 2) runs from 2020 to 2049 and
        // a shifted word shows.
        for (int32_t i = 0; i < count; ++i) v[size_t(i)] = seed * 1000 + pos + i;
        return v;
    }

    std::vector<int32_t> treeDbs;
};

struct Span {
    int32_t pos, count;
};

// With S = 8 the first cell holds 3 positions or 3 children, an inner cell 6
// children and a leaf 6 positions: depth 0 to 3 hold 3, 18, 108, 648.
struct GrowthCase {
    const char* what;
    int32_t size;
    Span before[2];   // writes made before the step (count 0: none)
    Span step;        // the write inside the step
    int32_t depthBefore, depthAfter;
    int32_t newCells;
};
// In the first case position 4 no longer fits the 3 of depth 0; the one new cell is a leaf that
// takes the old content and still has room for it. In the empty tree two level cells and the leaf
// for 19 to 24 make 3. In the missing subtree, 50 to 52 need the inner cell for 37 to 72 and the
// leaf for 49 to 54, so 2.
const GrowthCase kGrowth[] = {
    {"one level, content moved down", 8, {{1, 3}, {}}, {4, 1}, 0, 1, 1},
    // Two level cells, two leaves at depth 1, three more leaves under the
    // old content's new parent, then 1 + 6 and 1 + 5 cells for 37 to 100.
    {"two levels in one write", 8, {{1, 3}, {}}, {1, 100}, 0, 2, 2 + 2 + 3 + 7 + 6},
    {"empty tree grows two levels", 8, {{}, {}}, {20, 2}, 0, 2, 3},
    {"missing subtree inside the capacity", 8, {{1, 1}, {100, 1}}, {50, 3}, 2, 2, 2},
    // The level cell, two inner cells down to position 600, two leaves.
    {"third level over sparse subtrees", 8, {{1, 2}, {90, 1}}, {600, 5}, 2, 3, 5},
    // Two level cells, an inner cell, leaves for 4981 to 5010 and 5011 to 5040.
    {"wide cells, leaves crossed", 32, {{1, 27}, {}}, {5000, 40}, 0, 2, 5},
};

TEST_F(TreeJournal, GrowthInsideAStepIsUndoneAndRedoneWordForWord) {
    int n = 0;
    for (const GrowthCase& c : kGrowth) {
        SCOPED_TRACE(c.what);
        openTreeDb("tree" + std::to_string(n++), c.size);
        int32_t first = 0;
        ASSERT_EQ(m_a2ga(&first), 0);
        std::vector<int32_t> model;
        // Writes to the tree and to the model alike. Positions count from 1, hence the pos - 1;
        // resize fills skipped positions with zeros, which the tree has to return as well.
        auto write = [&](Span r, int32_t seed) {
            const std::vector<int32_t> v = words(r.pos, r.count, seed);
            ASSERT_EQ(m_a2putn(first, r.pos, r.count, v.data()), 0);
            if (model.size() < size_t(r.pos + r.count - 1)) model.resize(size_t(r.pos + r.count - 1));
            std::copy(v.begin(), v.end(), model.begin() + (r.pos - 1));
        };
        for (Span r : c.before)
            if (r.count > 0) write(r, 1);
        ASSERT_EQ(raw(first, 4), c.depthBefore);
        const Image before = image(first);
        const std::vector<int32_t> modelBefore = model;

        ASSERT_EQ(m_a2ustart(), 0);
        write(c.step, 2);
        ASSERT_EQ(m_a2uend(), 0);
        EXPECT_EQ(raw(first, 4), c.depthAfter);
        const Image after = image(first);
        EXPECT_EQ(after.cells.size(), before.cells.size() + size_t(c.newCells));
        EXPECT_EQ(read(first, int32_t(model.size())), model);
        // Cells that only the step brought in; after the undo, word 2 of each must be 0.
        std::vector<int32_t> added;
        for (int32_t cell : after.cells)
            if (std::find(before.cells.begin(), before.cells.end(), cell) == before.cells.end()) added.push_back(cell);

        // The second round shows that a redo leaves the journal entries fit for another undo.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first undo and redo" : "second undo and redo");
            ASSERT_EQ(m_a2uundo(), 0);
            EXPECT_EQ(image(first), before);
            EXPECT_EQ(read(first, int32_t(modelBefore.size())), modelBefore);
            expectSoundTree(first);
            for (int32_t cell : added) EXPECT_EQ(raw(cell, 2), 0) << "cell " << cell << " of the step in use";
            EXPECT_EQ(W(15), c.newCells) << "the step's cells are parked for a redo";
            expectCellsAccountedFor({first});

            ASSERT_EQ(m_a2uredo(), 0);
            EXPECT_EQ(image(first), after);
            EXPECT_EQ(read(first, int32_t(model.size())), model);
            expectSoundTree(first);
            // The redo has to take the parked cells back, as the image holds the old cell numbers,
            // and so none stay parked.
            EXPECT_EQ(W(15), 0);
            expectCellsAccountedFor({first});
        }
    }
}

TEST_F(TreeJournal, CancelledGrowthFreesTheNewCellsAndRestoresTheLinks) {
    openTreeDb("cancel", 8);
    int32_t first = 0;
    ASSERT_EQ(m_a2ga(&first), 0);
    // The cell numbers in the layout below hold only if the record starts at cell 1.
    ASSERT_EQ(first, 1);
    const int32_t in[3] = {11, 12, 13};
    ASSERT_EQ(m_a2putn(first, 1, 3, in), 0);
    const Image before = image(first);
    const int32_t freeBefore = pool(1, 3);

    ASSERT_EQ(m_a2ustart(), 0);
    ASSERT_EQ(m_a2put(first, 50, 77), 0);
    // Position 50 needs depth 2 (capacity 108): cell 2 takes the old content,
    // cell 3 becomes the first child over it, then child 2 of the first cell
    // (cell 4, positions 37 to 72) and its leaf 3 (cell 5, positions 49 to 54).
    const std::vector<std::pair<std::pair<int32_t, int32_t>, int32_t>> layout = {
        {{1, 4}, 2}, {{1, 5}, 5}, {{1, 6}, 3}, {{1, 7}, 4}, {{1, 8}, 0},
        {{3, 3}, 2}, {{2, 3}, 11}, {{2, 5}, 13}, {{4, 5}, 5}, {{5, 4}, 77},
    };
    // Leaf data starts at word 3, like the children of an inner cell. Position 50 is the second of
    // 49 to 54, so it sits in word 4 of cell 5, and that leaf is the third child of cell 4, so its
    // number is in word 5.
    for (const auto& [at, value] : layout)
        EXPECT_EQ(raw(at.first, at.second), value) << "cell " << at.first << " word " << at.second;
    m_a2ucan();

    EXPECT_EQ(image(first), before);
    for (int32_t cell = 2; cell <= 5; ++cell) EXPECT_EQ(raw(cell, 2), 0) << "cell " << cell;
    EXPECT_EQ(pool(1, 3), freeBefore + 4) << "a cancel frees the step's cells for real";
    // Unlike an undo, a cancel parks nothing, because no redo can follow.
    EXPECT_EQ(W(9) + W(15), 0);
    expectCellsAccountedFor({first});
    EXPECT_EQ(m_a2uundo(), -1) << "a cancelled step leaves nothing to undo";
}

TEST_F(TreeJournal, TreeCreatedAndGrownInOneStepComesBackWhole) {
    openTreeDb("created", 8);
    int32_t old = 0;
    ASSERT_EQ(m_a2ga(&old), 0);
    ASSERT_EQ(m_a2put(old, 2, 5), 0);
    const Image oldBefore = image(old);

    ASSERT_EQ(m_a2ustart(), 0);
    int32_t first = 0;
    ASSERT_EQ(m_a2ga(&first), 0);
    const std::vector<int32_t> v = words(1, 30, 3);
    ASSERT_EQ(m_a2putn(first, 1, 30, v.data()), 0);
    // Position 600 lies beyond the 108 of depth 2 and within the 648 of depth 3, so the new tree
    // grows again in the step that created it.
    ASSERT_EQ(m_a2put(first, 600, 9), 0);
    ASSERT_EQ(m_a2put(old, 40, 6), 0);   // and a tree that was there before
    ASSERT_EQ(m_a2uend(), 0);
    ASSERT_EQ(raw(first, 4), 3);
    const Image made = image(first), oldAfter = image(old);

    ASSERT_EQ(m_a2uundo(), 0);
    for (int32_t cell : made.cells) EXPECT_EQ(raw(cell, 2), 0) << "cell " << cell << " of the new tree";
    EXPECT_EQ(image(old), oldBefore);
    expectSoundTree(old);
    // The created record is not live after the undo, so its cells have to be found among the
    // parked ones.
    expectCellsAccountedFor({old});

    ASSERT_EQ(m_a2uredo(), 0);
    EXPECT_EQ(image(first), made);
    EXPECT_EQ(image(old), oldAfter);
    int32_t value = 0, got = 0;
    m_a2get(first, 600, &value, &got);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(read(first, 30), v);
    expectSoundTree(first);
    expectCellsAccountedFor({old, first});
}

TEST_F(TreeJournal, AfterImageGrowthReexecutedOnATwinGivesTheSameCells) {
    const int32_t twin = openTreeDb("twin", 8);
    const int32_t tdb = openTreeDb("source", 8);
    int32_t old = 0;
    // Both databases start from the same writes, so the record gets the same number in both and
    // one variable serves for the two.
    for (int32_t id : {tdb, twin}) {
        select(id);
        ASSERT_EQ(m_a2ga(&old), 0);
        const std::vector<int32_t> v = words(1, 3, 1);
        ASSERT_EQ(m_a2putn(old, 1, 3, v.data()), 0);
    }
    select(tdb);
    ASSERT_EQ(jn::a2ustart2(), 0);
    const std::vector<int32_t> v = words(20, 30, 2);
    ASSERT_EQ(m_a2putn(old, 20, 30, v.data()), 0);   // depth 0 to 2
    int32_t made = 0;
    ASSERT_EQ(m_a2ga(&made), 0);
    ASSERT_EQ(m_a2put(made, 2, 8), 0);
    ASSERT_EQ(m_a2put(made, 500, 9), 0);   // depth 0 to 3 in a record of the step
    ASSERT_EQ(m_a2uend(), 0);
    const Image oldAfter = image(old), madeAfter = image(made);
    // Read while the source database is current; the twin needs this root to find the steps to
    // execute.
    const int32_t root = jn::a2uqroot();

    select(twin);
    jn::a2usroot(root);
    ASSERT_EQ(jn::a2urexec(), 0);
    jn::a2usroot(0);   // the root belongs to the first database's journal
    // An image includes cell numbers and links, so the twin must have handed out the same cells in
    // the same order.
    EXPECT_EQ(image(old), oldAfter);
    EXPECT_EQ(image(made), madeAfter);
    expectSoundTree(old);
    expectSoundTree(made);
    expectCellsAccountedFor({old, made});
}

TEST_F(TreeJournal, WritePastTheLastAddressablePositionStops) {
    openTreeDb("edge", 8);
    int32_t first = 0;
    ASSERT_EQ(m_a2ga(&first), 0);
    const int32_t two[2] = {1, 2};
    // The second word would belong to position INT32_MAX + 1, which int32_t cannot hold. The exit
    // happens in a child process, and its error output has to contain the given text.
    EXPECT_EXIT(m_a2putn(first, INT32_MAX, 2, two), ::testing::ExitedWithCode(1), "a2TreeWrite +5");
}

// ---- seeded random steps over a tree database and a chain database ----

using Records = std::map<int32_t, std::vector<int32_t>>;

struct Side {
    int32_t id = 0;
    bool tree = false;
    // The expected content of each live record by its number, kept up to date by change().
    Records model;
    // Keeps the numbers of deleted records too, so that capture can tell which are gone.
    std::vector<int32_t> everCreated;
};

// The expected state between two steps. Index 0 is the chain database and index 1 the tree
// database, as in sides.
struct TreeBoundary {
    Records model[2];
    std::map<int32_t, Image> images[2];
    std::vector<int32_t> gone[2];
};

class TreeAndChainSteps : public TreeJournal {
protected:
    void SetUp() override {
        TreeJournal::SetUp();
        select(db);
        journal();
        sides[0].id = db;
        sides[1].id = openTreeDb("mixtree", 8);
        sides[1].tree = true;
    }

    TreeBoundary capture() {
        TreeBoundary b;
        for (int k = 0; k < 2; ++k) {
            select(sides[k].id);
            b.model[k] = sides[k].model;
            for (const auto& [id, w] : sides[k].model) b.images[k][id] = image(id);
            for (int32_t id : sides[k].everCreated)
                if (!sides[k].model.count(id)) b.gone[k].push_back(id);
        }
        return b;
    }

    void expectAt(const TreeBoundary& b, const std::string& when) {
        SCOPED_TRACE(when);
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(sides[k].tree ? "tree database" : "chain database");
            select(sides[k].id);
            std::vector<int32_t> live;
            for (const auto& [id, w] : b.model[k]) {
                // Word 2 is negative in the first cell of a live record and 0 in a cell that is
                // out of use.
                ASSERT_LT(raw(id, 2), 0) << "record " << id << " is not alive";
                EXPECT_EQ(read(id, int32_t(w.size())), w) << "record " << id;
                EXPECT_EQ(image(id), b.images[k].at(id)) << "cells of record " << id;
                if (sides[k].tree) expectSoundTree(id);
                live.push_back(id);
            }
            for (int32_t id : b.gone[k]) EXPECT_EQ(raw(id, 2), 0) << "deleted record " << id << " looks alive";
            expectCellsAccountedFor(live);
        }
    }

    // Both databases open, end, undo or redo a step together.
    void both(int32_t (*op)(), const std::string& what) {
        for (Side& s : sides) {
            select(s.id);
            ASSERT_EQ(op(), 0) << what;
        }
    }

    // Makes one random change in one of the databases and repeats it in the model. Of ten draws,
    // two create, five write, and one each deletes, cuts and moves; for trees the last two become
    // writes as well.
    void change(std::mt19937& rng) {
        auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
        Side& s = sides[size_t(pick(0, 1))];
        select(s.id);
        // Below three records the change is a creation, so live() has a record to pick and
        // deletions cannot empty the model.
        int32_t what = s.model.size() < 3 ? 0 : pick(0, 9);
        if (s.tree && what >= 8) what = 2;   // cutting and moving are for chains
        auto live = [&]() {
            auto it = s.model.begin();
            std::advance(it, pick(0, int32_t(s.model.size()) - 1));
            return it;
        };
        auto fill = [&](int32_t n) {
            std::vector<int32_t> v(static_cast<size_t>(n));
            // Starts at 1, so a written word differs from the zeros that fill a gap.
            for (auto& w : v) w = pick(1, 1 << 30);
            return v;
        };
        if (what <= 1) {   // create
            std::vector<int32_t> w = fill(pick(1, 40));
            const int32_t id = create(w);
            s.model[id] = w;
            s.everCreated.push_back(id);
        } else if (what <= 6) {   // write; trees now and then far beyond their end
            auto it = live();
            auto& w = it->second;
            // At most one past the end, so a chain grows without a gap. One tree write in three
            // may instead start anywhere up to 2500, beyond the 648 positions of depth 3.
            int32_t pos = pick(1, int32_t(w.size()) + 1);
            if (s.tree && pick(0, 2) == 0) pos = pick(1, 2500);
            const std::vector<int32_t> v = fill(pick(1, 50));
            ASSERT_EQ(m_a2putn(it->first, pos, int32_t(v.size()), v.data()), 0);
            if (w.size() < size_t(pos - 1) + v.size()) w.resize(size_t(pos - 1) + v.size());
            std::copy(v.begin(), v.end(), w.begin() + (pos - 1));
        } else if (what == 7) {   // delete
            auto it = live();
            m_a2fa(it->first);
            s.model.erase(it);
        } else if (what == 8) {   // cut
            auto it = live();
            auto& w = it->second;
            if (w.size() < 3) return;
            // Position 2 at the earliest, so the record keeps at least one word; the cut drops the
            // word at pos and all behind it.
            const int32_t pos = pick(2, int32_t(w.size()));
            m_a2cut(it->first, pos);
            w.resize(size_t(pos - 1));
        } else {   // move words down
            auto it = live();
            auto& w = it->second;
            if (w.size() < 3) return;
            const int32_t pos = pick(2, int32_t(w.size()));
            const int32_t count = pick(1, int32_t(w.size()) - pos + 1);
            // Moves towards the start and at most to position 1: from pos 5 the distance is -1 to
            // -4. The target lies before the source, so the forward std::copy below is correct
            // even where the two overlap.
            const int32_t distance = -pick(1, pos - 1);
            m_a2mv(it->first, pos, count, distance);
            std::copy(w.begin() + (pos - 1), w.begin() + (pos - 1 + count), w.begin() + (pos - 1 + distance));
        }
    }

    Side sides[2];
};

TEST_F(TreeAndChainSteps, RandomStepsUndoneAndRedoneMatchTheModel) {
    // A fixed seed repeats the same sequence of changes from run to run.
    std::mt19937 rng(31);
    // Trees and chains that exist before the first step.
    for (Side& s : sides) {
        select(s.id);
        for (int i = 0; i < 4; ++i) {
            const std::vector<int32_t> w(size_t(5 + 9 * i), 100 + i);
            const int32_t id = create(w);
            s.model[id] = w;
            s.everCreated.push_back(id);
        }
    }
    constexpr int kSteps = 30;
    // Entry 0 is the state before the first step and entry i the state after step i, so undoing
    // step i must lead to entry i - 1 and redoing it to entry i.
    std::vector<TreeBoundary> boundaries{capture()};
    for (int step = 1; step <= kSteps; ++step) {
        both(m_a2ustart, "start");
        for (int c = 0; c < 8; ++c) {
            change(rng);
            // A fatal assertion returns only from the helper that made it, so the test has to stop
            // itself before the model and the database drift apart.
            if (HasFatalFailure()) return;
        }
        both(m_a2uend, "end of step " + std::to_string(step));
        boundaries.push_back(capture());
    }
    select(sides[1].id);
    int32_t deepest = 0;
    for (const auto& [id, w] : sides[1].model) deepest = std::max(deepest, raw(id, 4));
    // Guards the test itself: with shallow trees the undo and redo below would prove little about
    // growth.
    EXPECT_GE(deepest, 3) << "the steps grew trees by several levels";
    for (int step = kSteps; step >= 1; --step) {
        both(m_a2uundo, "undo");
        expectAt(boundaries[size_t(step - 1)], "after undo of step " + std::to_string(step));
        if (HasFatalFailure()) return;
    }
    for (int step = 1; step <= kSteps; ++step) {
        both(m_a2uredo, "redo");
        expectAt(boundaries[size_t(step)], "after redo of step " + std::to_string(step));
        if (HasFatalFailure()) return;
    }
    // Half undone again, then a new step discards the rest for real.
    for (int step = kSteps; step > kSteps / 2; --step) both(m_a2uundo, "undo");
    // The undo changes the databases but not the model, which is therefore set back to the state
    // after step 15; &s - sides is the index of the side. everCreated stays as it is, so capture
    // also lists records of the undone steps as gone.
    for (Side& s : sides) s.model = boundaries[kSteps / 2].model[&s - sides];
    both(m_a2ustart, "start");
    for (int c = 0; c < 8; ++c) change(rng);
    both(m_a2uend, "end");
    const TreeBoundary last = capture();
    for (Side& s : sides) {
        select(s.id);
        // Starting a step rules out a redo of the undone ones, so no cells stay parked for them.
        EXPECT_EQ(W(15), 0) << "the discarded steps' cells are freed";
    }
    expectAt(last, "after the new step");
    both(m_a2uundo, "undo");
    // The new step follows step 15, so its undo leads back to that state and not to one of the
    // discarded steps.
    expectAt(boundaries[kSteps / 2], "after undo of the new step");
    both(m_a2uredo, "redo");
    expectAt(last, "after redo of the new step");
}

}  // namespace
}  // namespace journaltest
