// Splitting stored figures into figures of their own and cutting a stored
// figure's curve, on the layer drawing with its change notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "kvtest/streambuilder.h"
#include "layers/model.h"
#include "materials/api.h"
#include "noticefixture.h"
#include "shape/cut.h"

namespace split_test {

using kvtest::StreamBuilder;
using Words = std::vector<double>;

// How many more writes limitedWrite lets through. Each test sets it just before the call it wants
// to fail.
int& writesLeft()
{
    static int n = 0;
    return n;
}

// a7WriteFigure until writesLeft() runs out, then a refusal.
int32_t limitedWrite(int32_t* figure, double* stream, int32_t n, int32_t* position)
{
    // The test comes before the decrement, so 1 lets one write pass and refuses the second. The
    // count goes on falling below zero, and every later write is refused until it is set anew.
    if (writesLeft()-- <= 0) return 1;
    return a7WriteFigure(figure, stream, n, position);
}

class Splitting : public edittest::NoticeDrawing {
protected:
    static constexpr int32_t kLayer = 3, kGroup = 2;

    void SetUp() override
    {
        NoticeDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    }
    void TearDown() override
    {
        // Puts the usual writer back, so that a limit set in one test doesn't reach the next.
        kv::shape::cut::setFigureWriterForTest(nullptr);
        NoticeDrawing::TearDown();
    }

    // Files a stream in the test cell; its figure.
    static int32_t file(Words stream)
    {
        int32_t cell = 0, entry = 0;
        // The same layer and group each time, so all filed figures gather in one cell, the one
        // figures() looks up.
        b0FindOrNewCell(3, 2, b0GetLayerId(3, kLayer), b0GetGroupId(3, kGroup), &cell);
        EXPECT_EQ(b0cokl(cell, stream.data(), static_cast<int32_t>(stream.size()), &entry), 0);
        return figureOf(entry);
    }
    static std::vector<int32_t> figures()
    {
        int32_t cell = 0;
        b0FindCell(3, b0GetLayerId(3, kLayer), b0GetGroupId(3, kGroup), &cell);
        std::vector<int32_t> entries(5000);
        int32_t n = 0, cursor = 0;
        // With no cell found, cell stays 0 and the list comes back empty. The room for 5000
        // entries must exceed the largest count a test expects, now 3003.
        if (cell > 0) m_a4sfh(cell, 4, entries.data(), 5000, 1, &n, &cursor);
        std::vector<int32_t> out;
        for (int32_t i = 0; i < n; ++i) out.push_back(figureOf(entries[static_cast<size_t>(i)]));
        return out;
    }
    static Words read(int32_t figure)
    {
        Words w(1000);
        int32_t n = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, w.data(), 1000, &n, &cursor), 0);
        w.resize(static_cast<size_t>(n));
        return w;
    }
    // The points of the figure's first curve element.
    static Words points(int32_t figure)
    {
        const Words w = read(figure);
        for (int64_t pos = 0; pos < static_cast<int64_t>(w.size());) {
            // Looks for a segment (5) or a polyline (6) and drops its header word, so a two-point
            // 3D piece gives 6 values. Elements ahead of it, such as attributes, are stepped over.
            const int32_t kind = kv::db::kindOf(kv::db::headerCode16(w.data() + pos));
            if (kind == 6 || kind == 5) return Words(w.begin() + pos + 1, w.begin() + pos + kv::db::elementWords(w.data() + pos));
            if (!kv::db::stepElement(w.data(), static_cast<int64_t>(w.size()), pos)) break;
        }
        return {};
    }
    static bool hasCode(int32_t figure, int32_t code)
    {
        const Words w = read(figure);
        // Tries every word, not just the element starts, so headers nested in other elements are
        // found too. The bound on the count, 0 to 9, keeps most coordinates from passing for a
        // header.
        for (const double& word : w)
            if (kv::db::headerCode16(&word) == code && kv::db::headerCount(&word) >= 0 &&
                kv::db::headerCount(&word) < 10)
                return true;
        return false;
    }
};

TEST_F(Splitting, PolylinesBecomeOneFigurePerSegment)
{
    struct Case {
        Words stream;
        // An open line of four points has three segments, a closed one four. Repeating the first
        // point at the end adds no fifth, zero-length piece. A single segment, an arc and a circle
        // have nothing to split.
        size_t parts;
    } cases[] = {
        {StreamBuilder().poly(6, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}).build(), 3},
        {StreamBuilder().poly(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}).build(), 4},
        {StreamBuilder().poly(8, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0}).build(), 4},
        {StreamBuilder().poly(6, {0, 0, 0, 10, 0, 0}).build(), 1},
        {StreamBuilder().arc(10, 0, 0, 10, 0, 0, 10).build(), 1},
        {StreamBuilder().circle(10, 0, 0, 0, 10).build(), 1},
    };
    for (const Case& c : cases) {
        // Empties the cell of the former case's pieces, since the count below takes in everything
        // in it.
        for (int32_t f : figures()) {
            int32_t e = m_a4gokk(f);
            ASSERT_EQ(B0CEE2(&f, 1), 0) << e;
        }
        const int32_t old = file(c.stream);
        ASSERT_EQ(B0CUT1(&old, 1), 0);
        const auto now = figures();
        ASSERT_EQ(now.size(), c.parts);
        if (c.parts == 1) {
            // A figure that can't be split keeps its identity; it is not replaced by a copy.
            EXPECT_EQ(now[0], old);
            continue;
        }
        EXPECT_EQ(std::count(now.begin(), now.end(), old), 0);
        // Each a two-point piece; the closing segment last.
        for (int32_t f : now) EXPECT_EQ(points(f).size(), 6u);
        // Gathers the pieces so that the checks don't depend on the order in which the cell lists
        // them. Exact comparison works because the coordinates are carried over unchanged.
        std::vector<Words> all;
        for (int32_t f : now) all.push_back(points(f));
        EXPECT_NE(std::find(all.begin(), all.end(), Words{10, 0, 0, 10, 10, 0}), all.end());
        if (c.parts == 4) { EXPECT_NE(std::find(all.begin(), all.end(), Words{0, 10, 0, 0, 0, 0}), all.end()); }
    }
}

TEST_F(Splitting, SetMembersCarryTheAttributesInForce)
{
    StreamBuilder b;
    // The colour stands after the first segment, so it holds for the second and third only: three
    // pieces, two of them coloured.
    b.open(35).seg({0, 0, 0}, {1, 0, 0}).colourNo(5).seg({0, 1, 0}, {1, 1, 0}).seg({0, 2, 0}, {1, 2, 0}).close();
    const int32_t old = file(b.build());
    // The figures that took attributes get their texture links made.
    static std::vector<int32_t> linked;
    // The list is static so that the hook can reach it without a capture; it would keep its
    // contents if the test ran again.
    linked.clear();
    MaterialsApi m = kv::materials::api();
    m.bctkln = [](const int32_t* figures, int32_t count) {
        linked.insert(linked.end(), figures, figures + count);
        return int32_t{0};
    };
    kv::lateTable<MaterialsApi>().install(&m);
    ASSERT_EQ(B0CUT1(&old, 1), 0);
    kv::lateTable<MaterialsApi>().install(nullptr);
    const auto now = figures();
    ASSERT_EQ(now.size(), 3u);
    std::vector<int32_t> coloured;
    for (int32_t f : now)
        if (hasCode(f, 74)) coloured.push_back(f);
    EXPECT_EQ(coloured.size(), 2u);
    std::sort(coloured.begin(), coloured.end());
    std::sort(linked.begin(), linked.end());
    // Equal sorted lists mean that each coloured figure was linked exactly once and the plain one
    // not at all.
    EXPECT_EQ(linked, coloured);
}

TEST_F(Splitting, APartThatCannotBeWrittenLosesNothing)
{
    const int32_t old = file(StreamBuilder().poly(6, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}).build());
    // The second part fails: the split fails whole and the figure stays.
    writesLeft() = 1;
    kv::shape::cut::setFigureWriterForTest(limitedWrite);
    EXPECT_EQ(B0CUT1(&old, 1), 2);
    EXPECT_EQ(figures(), std::vector<int32_t>{old});
    // The first part fails: that figure is left as it was.
    writesLeft() = 0;
    EXPECT_EQ(B0CUT1(&old, 1), 0);
    EXPECT_EQ(figures(), std::vector<int32_t>{old});

    // A cut whose second piece cannot be written keeps no piece.
    const Words stream = read(old);
    int32_t ids[10] = {}, n = -1;
    const int32_t offsets[] = {1};
    // The cut point (5, 0, 0) is the middle of the first segment, so there is curve on both sides
    // and two pieces to write.
    const double at[] = {5, 0, 0};
    // Set again because the refusals above have used the count up.
    writesLeft() = 1;
    b0pcrc(stream.data(), static_cast<int32_t>(stream.size()), 0, offsets, at, 1, ids, 10, &n);
    EXPECT_EQ(n, 0);
    // The count alone would not show a piece left behind in the drawing, so the first id is
    // checked as well: it must not name a live figure.
    EXPECT_NE(m_a4vc(ids[0]), 1);
}

TEST_F(Splitting, ManyFiguresFlushTheCreatedListAsItFills)
{
    std::vector<int32_t> old;
    // The last point's z is i, so no two figures are alike. Three segments each make 1001 * 3 =
    // 3003 pieces.
    for (int i = 0; i < 1001; ++i)
        old.push_back(file(StreamBuilder().poly(6, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, double(i)}).build()));
    ASSERT_EQ(B0CUT1(old.data(), static_cast<int32_t>(old.size())), 0);
    EXPECT_EQ(figures().size(), 3003u);
}

}  // namespace split_test
