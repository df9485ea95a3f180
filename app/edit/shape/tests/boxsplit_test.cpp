// The split by box at curve crossings inside it, and the split dialogue's
// click, drag and right click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../src/edits/edits_internal.h"
#include "db/delete.h"
#include "db/figurewrite.h"
#include "edit/redraw.h"
#include "hlwa4/cell.h"
#include "hlwa4/journal.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "shape/cut.h"
#include "edits_fixture.h"
#include "shape/edits.h"
#include "shell/undo.h"

namespace boxsplit_test {

using namespace shapetest;

class BoxSplit : public Dialogs {
protected:
    // The program runs without the extension library: no deletion hook.
    void SetUp() override
    {
        Dialogs::SetUp();
        edittest::setHook("Mono_Delete_Before", nullptr);
    }
    static int32_t split(const double* box, std::vector<int32_t> figures)
    {
        return b0cut2(1, box, figures.data(), static_cast<int32_t>(figures.size()));
    }
    // The lengths of the cell's figures, shortest first.
    static std::vector<double> lengths()
    {
        std::vector<double> out;
        for (int32_t f : cellFigures()) out.push_back(length(f));
        std::sort(out.begin(), out.end());
        return out;
    }
    static void expectLengths(const std::vector<double>& want)
    {
        const std::vector<double> got = lengths();
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << k;
    }
    // The curves of a system's chain of figures, newest first.
    static std::vector<Words> chainCurves(int32_t system)
    {
        std::vector<int32_t> ids(4000);
        int32_t n = 0, cursor = 0;
        m_a4sbh(system, 5, ids.data(), static_cast<int32_t>(ids.size()), 1, &n, &cursor);
        EXPECT_EQ(cursor, 0);
        std::vector<Words> out;
        for (int32_t i = 0; i < n; ++i) out.push_back(payload(curveOf(ids[static_cast<size_t>(i)])));
        return out;
    }
    static std::vector<Words> pieces()
    {
        std::vector<Words> out;
        for (int32_t f : cellFigures()) out.push_back(payload(curveOf(f)));
        std::sort(out.begin(), out.end());
        return out;
    }
};

constexpr double kAll[6] = {-100, -100, -100, 100, 100, 100};

TEST_F(BoxSplit, CurvesAreCutWhereTheyCrossInsideTheBox)
{
    const int32_t a = file(StreamBuilder().seg(0, 0, 10, 10).build());
    const int32_t b = file(StreamBuilder().seg(0, 10, 10, 0).build());
    // A box away from the crossing: nothing.
    const double aside[6] = {0, 0, -1, 2, 2, 1};
    ASSERT_EQ(split(aside, {a, b}), 0);
    EXPECT_EQ(cellFigures(), (std::vector<int32_t>{a, b}));
    ASSERT_EQ(split(kAll, {a, b}), 0);
    EXPECT_EQ(pieces(), (std::vector<Words>{{0, 0, 5, 5}, {0, 10, 5, 5}, {5, 5, 10, 0}, {5, 5, 10, 10}}));
}

TEST_F(BoxSplit, APolylineIsCutWhereItCrossesItself)
{
    const int32_t p = file(StreamBuilder().poly(10006, {0, 0, 10, 10, 10, 0, 0, 10}).build());
    ASSERT_EQ(split(kAll, {p}), 0);
    EXPECT_EQ(pieces(), (std::vector<Words>{{0, 0, 5, 5}, {5, 5, 0, 10}, {5, 5, 10, 10, 10, 0, 5, 5}}));
}

TEST_F(BoxSplit, CrossingsWithinTheToleranceMakeOneCut)
{
    // Two lines through (5, 0) within eps of each other cross the segment.
    const int32_t s = file(StreamBuilder().seg(0, 0, 10, 0).build());
    const int32_t u = file(StreamBuilder().seg(5, -5, 5, 5).build());
    const int32_t v = file(StreamBuilder().seg(5.0001, -5, 5.0001, 5).build());
    ASSERT_EQ(split(kAll, {s, u, v}), 0);
    int segmentPieces = 0;
    for (const Words& w : pieces())
        if (w[1] == 0 && w[3] == 0) ++segmentPieces;
    EXPECT_EQ(segmentPieces, 2);
}

TEST_F(BoxSplit, AShortDragIsAClickAndARightClickDropsTheDrag)
{
    const int32_t p = file(StreamBuilder().poly(10006, {0, 0, 10, 0, 10, 10}).build());
    std::vector<int32_t> keys(100);
    int32_t window = -1, event = 0, count = 0;
    // Press and right click while dragging: nothing split.
    std::vector<Input> script = drag(1, 0, 50, 50, {p});
    script[2] = eventOf(3);
    inputs().assign(script.begin(), script.end());
    ASSERT_EQ(b0cut(&window, keys.data(), 100, &count, &event), 0);
    EXPECT_EQ(cellFigures(), std::vector<int32_t>{p});
    // A drag ending within the pick distance: the click split.
    script = drag(1, 0, 2, 0, {p});
    inputs().assign(script.begin(), script.end());
    ASSERT_EQ(b0cut(&window, keys.data(), 100, &count, &event), 0);
    EXPECT_EQ(pieces(), (std::vector<Words>{{0, 0, 10, 0}, {10, 0, 10, 10}}));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lastCaption(), "分割");
}

TEST_F(BoxSplit, JoinedFiguresAreCutWhereTheyCross)
{
    // Two 2D composites (as the join makes them) crossing at (5, 0) and
    // (10, 5): each in three pieces, the middle one across its joint.
    const int32_t a =
        file(StreamBuilder().group(10022, [](StreamBuilder& b) { b.seg(0, 0, 10, 0).seg(10, 0, 10, 10); }).build());
    const int32_t b =
        file(StreamBuilder().group(10022, [](StreamBuilder& s) { s.seg(5, -5, 5, 5).seg(5, 5, 15, 5); }).build());
    ASSERT_EQ(split(kAll, {a, b}), 0);
    expectLengths({5, 5, 5, 5, 10, 10});
    for (int32_t f : cellFigures()) B0CEE2(&f, 1);
    // A Z of three segments crosses itself at (5, 5) on its first and third.
    const int32_t z =
        file(StreamBuilder()
                 .group(10022, [](StreamBuilder& s) { s.seg(0, 0, 10, 10).seg(10, 10, 10, 0).seg(10, 0, 0, 10); })
                 .build());
    ASSERT_EQ(split(kAll, {z}), 0);
    const double half = std::sqrt(50.0);
    expectLengths({half, half, 2 * half + 10});
}

TEST_F(BoxSplit, TheJointsOfAJoinedFigureAreNoCrossings)
{
    for (const bool threeD : {false, true}) {
        SCOPED_TRACE(threeD);
        for (int32_t f : cellFigures()) B0CEE2(&f, 1);
        const int32_t l = file(
            StreamBuilder()
                .group(threeD ? 22 : 10022,
                       [&](StreamBuilder& s) {
                           if (threeD) {
                               s.seg({0, 0, 0}, {10, 0, 0}).seg({10, 0, 0}, {10, 10, 0}).seg({10, 10, 0}, {20, 10, 0});
                           } else {
                               s.seg(0, 0, 10, 0).seg(10, 0, 10, 10).seg(10, 10, 20, 10);
                           }
                       })
                .build());
        ASSERT_EQ(split(kAll, {l}), 0);
        EXPECT_EQ(cellFigures(), std::vector<int32_t>{l});
        EXPECT_EQ(kv::db::kindOf(codeOf(curveOf(l))), 22);
    }
}

TEST_F(BoxSplit, AClosedPolylineCrossedThriceOnItsClosingSideKeepsEveryPiece)
{
    // The square's closing side runs down x = 0; three lines cross it at
    // y = 8, 6 and 2.
    const int32_t square = file(StreamBuilder().poly(10008, {0, 0, 10, 0, 10, 10, 0, 10}).build());
    std::vector<int32_t> figures{square};
    for (const double y : {2.0, 6.0, 8.0}) figures.push_back(file(StreamBuilder().seg(-5, y, 5, y).build()));
    ASSERT_EQ(split(kAll, figures), 0);
    // The square: 2 + 30 + 2 round through its first point, 2 and 4 on the
    // closing side; each line in halves.
    expectLengths({2, 4, 5, 5, 5, 5, 5, 5, 34});
}

// The split reads each figure through one area kept between reads: every
// read holds exactly the figure's own words, also after a longer one, and a
// read that fails holds none.
TEST_F(BoxSplit, EachFigureReadHoldsOnlyItsOwnWords)
{
    std::vector<double> points;
    for (int k = 0; k < 700; ++k) points.insert(points.end(), {double(k), double(k % 2)});
    const int32_t longer = file(StreamBuilder().poly(10006, points).build());
    const int32_t shorter = file(StreamBuilder().seg(0, 0, 10, 10).build());
    const int32_t gone = file(StreamBuilder().seg(1, 2, 3, 4).build());
    int32_t key = gone;
    ASSERT_EQ(b4DeleteTree(&key, 1), 0);
    ASSERT_GT(read(longer).size(), 1000u);
    std::vector<double> got;
    for (const int32_t figure : {shorter, longer, shorter, gone, 0, longer, gone}) {
        const bool readable = figure == shorter || figure == longer;
        got.assign(5, 9.0);
        EXPECT_EQ(kv::shape::edits::readFigure(figure, got), readable) << figure;
        if (readable) EXPECT_EQ(got, read(figure)) << figure;
        else EXPECT_TRUE(got.empty()) << figure;
    }
}

// A deletion hook is asked about the old figures, as every deletion asks
// it; one that keeps them leaves them beside their pieces. With no hook in
// the extension library nothing can keep them.
std::vector<int32_t> gAsked;
int32_t keepThem(const int32_t* keys, int32_t count)
{
    gAsked.assign(keys, keys + count);
    return 1;
}

TEST_F(BoxSplit, ADeletionHookThatKeepsTheOldFiguresLeavesThemBesideThePieces)
{
    const int32_t a = file(StreamBuilder().seg(0, 0, 10, 10).build());
    const int32_t b = file(StreamBuilder().seg(0, 10, 10, 0).build());
    EXPECT_EQ(b0DeleteHookActive(), 0);
    edittest::setHook("Mono_Delete_Before", reinterpret_cast<void*>(&keepThem));
    EXPECT_EQ(b0DeleteHookActive(), 1);
    const int32_t before = b0SetDeleteHookSwitch(0);
    EXPECT_EQ(b0DeleteHookActive(), 0);
    b0SetDeleteHookSwitch(before);
    gAsked.clear();
    const int32_t r = split(kAll, {a, b});
    edittest::setHook("Mono_Delete_Before", nullptr);
    ASSERT_EQ(r, 0);
    std::sort(gAsked.begin(), gAsked.end());
    std::vector<int32_t> entries = {m_a4gokk(a), m_a4gokk(b)};
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(gAsked, entries);
    const std::vector<int32_t> left = cellFigures();
    EXPECT_EQ(left.size(), 6u);
    EXPECT_NE(std::find(left.begin(), left.end(), a), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), b), left.end());
}

// The pieces of one figure are filed under entries of their own, copies of
// the old one's; a figure with no entry files none and deletes only the
// piece it was refused.
TEST_F(BoxSplit, PiecesAreFiledUnderCopiesOfTheOldEntryOrRefusedOneByOne)
{
    const int32_t old = file(StreamBuilder().seg(0, 0, 10, 0).build());
    const auto piece = [](double x0, double x1) {
        Words w = StreamBuilder().seg(x0, 0, x1, 0).build();
        int32_t figure = 0, position = 0;
        EXPECT_EQ(a7WriteFigure(&figure, w.data(), static_cast<int32_t>(w.size()), &position), 0);
        return figure;
    };
    const int32_t a = piece(0, 4), b = piece(4, 10);
    int32_t entries[2] = {}, filed = -1;
    const int32_t news[2] = {a, b};
    ASSERT_EQ(b0ReownNewFigures(old, news, 2, entries, &filed), 0);
    EXPECT_EQ(filed, 2);
    EXPECT_EQ(m_a4gokk(a), entries[0]);
    EXPECT_EQ(m_a4gokk(b), entries[1]);
    EXPECT_NE(entries[0], entries[1]);
    EXPECT_NE(entries[0], m_a4gokk(old));

    const int32_t c = piece(0, 1), d = piece(1, 2);
    const int32_t orphans[2] = {c, d};
    EXPECT_EQ(b0ReownNewFigures(0, orphans, 2, entries, &filed), 1);
    EXPECT_EQ(filed, 0);
    EXPECT_EQ(entries[0], 0);
    EXPECT_EQ(m_a4vc(c), 0);  // deleted
    EXPECT_EQ(m_a4vc(d), 1);  // left as it was
    int32_t key = d;
    b4DeleteTree(&key, 1);
}

// Every record of the drawing up to `last`, word for word as the cell
// layer holds it (an empty list for a free id).
std::vector<std::vector<int32_t>> records(int32_t last)
{
    std::vector<std::vector<int32_t>> out;
    for (int32_t r = 1; r <= last; ++r) {
        std::vector<int32_t> w;
        if (m_a4vc(r) == 1) {
            int32_t head[3] = {}, got = 0;
            m_a2getn(r, 1, 3, head, &got);
            w.assign(static_cast<size_t>(std::max(3, (head[1] + 3) / 4)), 0);
            m_a2getn(r, 1, static_cast<int32_t>(w.size()), w.data(), &got);
            w.resize(static_cast<size_t>(std::max(got, 0)));
        }
        out.push_back(std::move(w));
    }
    return out;
}

// The writer the split takes when a test puts its own in: the pieces are
// then linked into their system one by one, as each is written.
int32_t writeAlone(int32_t* figure, double* stream, int32_t n, int32_t* position)
{
    return a7WriteFigure(figure, stream, n, position);
}

// The pieces of a split join their system's chain together; the records
// of the drawing end word for word as when each piece joins it as it is
// written, and the undo step gives every record back. Both splits run on
// one drawing, the second after the first's undo: the records the second
// makes take other ids, in the same order, and are compared as the first's.
TEST_F(BoxSplit, PiecesFiledTogetherLeaveTheRecordsAsFiledOneByOne)
{
    std::vector<int32_t> figures;
    for (int k = 0; k < 4; ++k) {
        figures.push_back(file(StreamBuilder().seg(0, 2.0 * k + 1, 10, 2.0 * k + 1).build()));
        figures.push_back(file(StreamBuilder().seg(2.0 * k + 1, 0, 2.0 * k + 1, 10).build()));
    }
    // Room above the last record for everything both splits make.
    const int32_t last = *std::max_element(figures.begin(), figures.end()) + 2000;
    const auto before = records(last);
    std::vector<int32_t> journalWords;
    const auto splitWith = [&](kv::shape::cut::FigureWriter writer) {
        kv::shape::cut::setFigureWriterForTest(writer);
        undo_begin("split");
        EXPECT_EQ(split(kAll, figures), 0);
        int32_t words = -1;
        EXPECT_EQ(m_a2urdsiz(&words), 0);
        journalWords.push_back(words);
        undo_end_plain();
        kv::shape::cut::setFigureWriterForTest(nullptr);
        EXPECT_EQ(cellFigures().size(), 40u);  // each segment in five
        auto after = records(last);
        EXPECT_EQ(undo_back(1), 0);
        EXPECT_EQ(records(last), before);
        EXPECT_EQ(cellFigures(), figures);
        // Redone, the split's records come back as it left them.
        EXPECT_EQ(undo_forward(1), 0);
        EXPECT_EQ(records(last), after);
        EXPECT_EQ(undo_back(1), 0);
        EXPECT_EQ(records(last), before);
        return after;
    };
    const auto alone = splitWith(writeAlone);
    const auto together = splitWith(nullptr);
    // The step's journal holds as many words either way.
    ASSERT_EQ(journalWords.size(), 2u);
    EXPECT_GT(journalWords[0], 0);
    EXPECT_EQ(journalWords[1], journalWords[0]);
    // The ids made by each, in the order of their ids.
    const auto made = [&](const std::vector<std::vector<int32_t>>& after) {
        std::vector<int32_t> ids;
        for (size_t r = 0; r < after.size(); ++r)
            if (before[r].empty() && !after[r].empty()) ids.push_back(static_cast<int32_t>(r + 1));
        return ids;
    };
    const std::vector<int32_t> first = made(alone), second = made(together);
    ASSERT_EQ(first.size(), second.size());
    ASSERT_GT(first.size(), 40u);
    std::vector<int32_t> asFirst(static_cast<size_t>(last) + 1, 0);
    for (size_t i = 0; i < first.size(); ++i) asFirst[static_cast<size_t>(second[i])] = first[i];
    std::vector<std::vector<int32_t>> renamed(alone.size());
    for (size_t r = 0; r < together.size(); ++r) {
        std::vector<int32_t> w = together[r];
        for (size_t k = 3; k < w.size(); ++k) {
            const int64_t x = w[k] < 0 ? -int64_t{w[k]} : w[k];
            if (x > 0 && x <= last && asFirst[static_cast<size_t>(x)] != 0)
                w[k] = w[k] < 0 ? -asFirst[static_cast<size_t>(x)] : asFirst[static_cast<size_t>(x)];
        }
        const int32_t mapped = asFirst[r + 1];
        // A free id of the second split is no record: it takes no place.
        if (mapped != 0) renamed[static_cast<size_t>(mapped - 1)] = std::move(w);
        else if (!w.empty()) renamed[r] = std::move(w);
    }
    for (size_t r = 0; r < alone.size(); ++r) EXPECT_EQ(renamed[r], alone[r]) << "record " << r + 1;
}

// A figure written but never filed: it has no entry for its pieces.
int32_t unfiled(const Words& stream)
{
    Words w = stream;
    int32_t figure = 0, position = 0;
    EXPECT_EQ(a7WriteFigure(&figure, w.data(), static_cast<int32_t>(w.size()), &position), 0);
    return figure;
}

// The cuts of a split hold their pieces' chain links together; two unfiled
// figures crossing among the filed ones are cut, refused entries and their
// pieces deleted while the cuts before them are held. The system's chain
// ends as when every piece links as it is written: the filed figures'
// pieces in the same order, the unfiled figures whole and no piece of them,
// and the undo step gives every record back.
TEST_F(BoxSplit, APieceRefusedItsEntryAmongHeldCutsLeavesTheChainAsLinkedOneByOne)
{
    std::vector<int32_t> figures;
    for (int k = 0; k < 4; ++k) {
        figures.push_back(file(StreamBuilder().seg(0, 2.0 * k + 1, 10, 2.0 * k + 1).build()));
        figures.push_back(file(StreamBuilder().seg(2.0 * k + 1, 0, 2.0 * k + 1, 10).build()));
    }
    const std::vector<int32_t> filed = figures;
    const Words a = StreamBuilder().seg(20, 0, 30, 10).build(), b = StreamBuilder().seg(20, 10, 30, 0).build();
    const int32_t oa = unfiled(a), ob = unfiled(b);
    const Words wholeA = read(oa), wholeB = read(ob);
    figures.insert(figures.begin() + 4, {oa, ob});
    const int32_t system = m_a4gd(filed[0], 1);
    ASSERT_GT(system, 0);
    const int32_t last = *std::max_element(figures.begin(), figures.end()) + 2000;
    const auto before = records(last);
    const size_t held = chainCurves(system).size();
    const auto splitWith = [&](kv::shape::cut::FigureWriter writer) {
        kv::shape::cut::setFigureWriterForTest(writer);
        undo_begin("split");
        EXPECT_EQ(split(kAll, figures), 0);
        undo_end_plain();
        kv::shape::cut::setFigureWriterForTest(nullptr);
        EXPECT_EQ(cellFigures().size(), 40u);
        EXPECT_EQ(read(oa), wholeA);
        EXPECT_EQ(read(ob), wholeB);
        auto chain = chainCurves(system);
        EXPECT_EQ(chain.size(), held - filed.size() + 40);  // the old figures' places taken by their pieces
        EXPECT_EQ(undo_back(1), 0);
        EXPECT_EQ(records(last), before);
        EXPECT_EQ(cellFigures(), filed);
        return chain;
    };
    const auto alone = splitWith(writeAlone);
    EXPECT_EQ(splitWith(nullptr), alone);
}

}  // namespace boxsplit_test
