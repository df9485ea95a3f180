// The piece list of a figure, the remainder area, the clipping of pieces by
// faces of the same element or of a candidate, and the rebuilt stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "drawgen/clipping.h"
#include "drawgen_fixture.h"
#include "hlwa4/area.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "solid/occlusion.h"

namespace {

using namespace drawgentest;

// Checks hidden-surface clipping from the piece list to the rebuilt stream. A test builds a stream
// of words, lists its pieces, clips them by faces or plants a clipped result by hand, and then
// looks at the entries or assembles them again. The state shared by these steps is the list's
// length and handle per entry: length 0 means hidden, and a handle other than 0 means that the
// words to use lie in the remainder area. The fixture opens a work level around each test, and the
// lists and areas are taken within it.
constexpr double kEps2 = 1e-6;

// A square face 25 over [x0, x1] x [y0, y1] at z, normal +z.
SB& square(SB& b, double x0, double y0, double x1, double y1, double z)
{
    // The record is 17 words long, the length the tests look for: a header, three for the normal,
    // the header of the vertex list and twelve coordinates.
    return b.faceN(25, 8, {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z}, {0, 0, 1});
}
SB squareStream(double x0, double y0, double x1, double y1, double z)
{
    SB b;
    square(b, x0, y0, x1, y1, z);
    return b;
}

class Pieces : public DrawGenTest {
protected:
    // The base is set up first and torn down last, so the level named pieces lies wholly inside
    // the fixture's lifetime.
    void SetUp() override
    {
        DrawGenTest::SetUp();
        m_adowbn("pieces");
    }
    void TearDown() override
    {
        m_adcwbn("pieces");
        DrawGenTest::TearDown();
    }
    BhPieceList list(const Words& w)
    {
        BhPieceList l{};
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(bhPieceListTake(w.data(), static_cast<int32_t>(w.size()), kEps2, &l), 0);
        return l;
    }
    BhRemainderArea area()
    {
        BhRemainderArea a{};
        EXPECT_EQ(bhRemainderTake(&a, 0), 0);
        return a;
    }
    // Stores words as the remainder of entry i, as the clipping does.
    static void remainder(BhRemainderArea& a, BhPieceList& l, int32_t i, const Words& w)
    {
        // The area counts in 32-bit words, so a stream of doubles is stored at twice its size: a
        // segment of 7 words takes 14. The entry's length stays in doubles. Entry i must exist in
        // the list, since its handle and length are overwritten.
        int32_t item = 0;
        ASSERT_EQ(m_a0ga(a.desc, a.words, &item), 0);
        ASSERT_EQ(m_a0putn(a.desc, a.words, item, 1, 2 * static_cast<int32_t>(w.size()),
                           reinterpret_cast<const int32_t*>(w.data())),
                  0);
        l.handle[i] = item;
        l.length[i] = static_cast<int32_t>(w.size());
    }
    static Words assemble(int32_t state, const Words& stream, const BhPieceList& l, BhRemainderArea& a, int32_t* r)
    {
        // The result is copied into a vector so that it can be compared as a whole. No output at
        // all gives an empty vector, and the result code goes to r for the caller to check.
        double* out = nullptr;
        int32_t capacity = 0, n = -1;
        *r = bhAssemble(state, stream.data(), static_cast<int32_t>(stream.size()), &l, &a, &out, &capacity, &n);
        return out ? Words(out, out + n) : Words();
    }
};

TEST_F(Pieces, TheListHoldsEntriesPiecesAndClosedContainers)
{
    SB b;
    b.colourNo(3);
    square(b, 0, 0, 10, 10, 0);
    b.open(35).seg({0, 0, 0}, {1, 0, 0}).seg({0, 1, 0}, {1, 1, 0}).close();
    b.open(130, {SB::ints(1)}).poly(10008, {0, 0, 4, 0, 4, 4}).raw({7, 8}).close();
    const Words w = words(b);
    const BhPieceList l = list(w);
    ASSERT_EQ(l.count, 7);
    // A set counts its entries with itself, negated: 35 with two segments gives -3. The hatching's
    // -11 matches its words: header, one payload word, the boundary's 7 and the two raw words make
    // 10 plus the header, 11 in all.
    const int32_t lengths[] = {-3, 17, -3, 7, 7, -11, 7};
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(l.length[i], lengths[i]) << i;
    EXPECT_EQ(l.box[0], static_cast<double>(azrmax)) << "an attribute entry";
    EXPECT_EQ(l.box[6 * 2], static_cast<double>(azrmax)) << "a container entry";
    EXPECT_EQ(l.box[6 * 5], static_cast<double>(azrmin)) << "the hatching head";
    EXPECT_EQ(l.address[6], l.address[5] + 2) << "the boundary after the first payload word";
    // The tolerance is passed squared: the root of 1e-6 is 0.001, so the square from 0 to 10 gets
    // a box from -0.001 to 10.001. Offset 0 is the x minimum and offset 4 the y maximum.
    EXPECT_NEAR(l.box[6 * 1 + 0], -0.001, 1e-12) << "widened by eps";
    EXPECT_NEAR(l.box[6 * 1 + 4], 10.001, 1e-12);
    EXPECT_EQ(l.userHatching, 0);
    for (int32_t i = 0; i < l.count; ++i) EXPECT_EQ(l.handle[i], 0);

    // Code 134 in place of 130 is what raises the flag; the rest of the record is built in the
    // same way.
    const Words user = words(SB().open(134, {SB::ints(1)}).poly(10008, {0, 0, 4, 0, 4, 4}).close());
    EXPECT_EQ(list(user).userHatching, 1);
}

TEST_F(Pieces, NestingFullListsAndDamageAreRefused)
{
    // Builds a segment inside the given number of sets. With depth 20 the list has 21 entries, the
    // sets and the segment, and the outermost length is -21.
    const auto nested = [](int32_t depth) {
        SB b;
        for (int32_t i = 0; i < depth; ++i) b.open(35);
        b.seg({0, 0, 0}, {1, 0, 0});
        for (int32_t i = 0; i < depth; ++i) b.close();
        return words(b);
    };
    const double* address[64];
    int32_t length[64], count = 0, user = 0;
    double box[6 * 64];
    const Words twenty = nested(20), deeper = nested(21);
    EXPECT_EQ(
        bhPieceList(twenty.data(), static_cast<int32_t>(twenty.size()), kEps2, address, length, box, 64, &count, &user),
        0);
    EXPECT_EQ(count, 21);
    EXPECT_EQ(length[0], -21);
    // Twenty levels are the limit: one more is refused with 12 although the arrays, at 64 entries,
    // have room.
    EXPECT_EQ(
        bhPieceList(deeper.data(), static_cast<int32_t>(deeper.size()), kEps2, address, length, box, 64, &count, &user),
        12);
    EXPECT_EQ(
        bhPieceList(twenty.data(), static_cast<int32_t>(twenty.size()), kEps2, address, length, box, 20, &count, &user),
        1)
        << "one entry short";
    Words past = words(SB().open(35).seg({0, 0, 0}, {1, 0, 0}).close());
    // Word 0 is the set's header and word 1 the segment's. A count of 9 in place of 6 puts the
    // segment's end at word 10, beyond the 8 words of the stream.
    kv::db::setHeaderCount(&past[1], 9);  // the segment runs past its set
    EXPECT_EQ(
        bhPieceList(past.data(), static_cast<int32_t>(past.size()), kEps2, address, length, box, 64, &count, &user), 2);

    // The cases fit one entry for 17 words, rounded up to whole thousands: 17000 words need 1000
    // entries, 17001 already get 2000, and 20000 words make 1177 entries, so 2000.
    const struct {
        int32_t words, capacity;
    } capacities[] = {{100, 1000}, {17000, 1000}, {17001, 2000}, {20000, 2000}};
    for (const auto& c : capacities) EXPECT_EQ(bhPieceCapacity(c.words), c.capacity) << c.words;
}

TEST_F(Pieces, AnEdgeOnFaceIsItsOutlineOrDroppedInWireFrame)
{
    SB b;
    // The normal lies along x, so the face is seen edge-on from z. The fill record is entry 0,
    // which makes the face entry 1.
    b.fill(4).faceN(25, 8, {0, 0, 0, 0, 10, 0, 0, 10, 5, 0, 0, 5}, {1, 0, 0});
    const Words w = words(b);
    const struct {
        // Length 13 is the vertex list alone, its header and twelve coordinates, without the four
        // words of face header and normal.
        int32_t mode, length;
    } cases[] = {{0, 0}, {3, 0}, {1, 13}, {2, 13}};
    for (const auto& c : cases) {
        bzDisplayMode = c.mode;
        const BhPieceList l = list(w);
        ASSERT_EQ(l.count, 2);
        EXPECT_EQ(l.length[1], c.length) << c.mode;
        EXPECT_EQ(code(l.address[1]), 8) << "the vertex list read as a closed outline";
    }
    // Without the fill record of 4 a wire-frame window keeps the outline.
    bzDisplayMode = 0;
    const Words plain = words(SB().faceN(25, 8, {0, 0, 0, 0, 10, 0, 0, 10, 5, 0, 0, 5}, {1, 0, 0}));
    EXPECT_EQ(list(plain).length[0], 13);
}

// Words compared as numbers within 1e-9, headers as they stand.
void expectWords(const Words& got, const Words& want, const std::string& what)
{
    // Fatal, because the loop below indexes both vectors by the size of one.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t k = 0; k < got.size(); ++k) {
        // A word carries no type, so the wanted word decides: if it reads as a header with a code
        // from 1 to 19999 and a count from 0 to 99, the codes are compared, otherwise the numbers.
        if (code(&want[k]) > 0 && code(&want[k]) < 20000 && count(&want[k]) >= 0 && count(&want[k]) < 100)
            EXPECT_EQ(code(&got[k]), code(&want[k])) << what << " word " << k;
        else EXPECT_NEAR(got[k], want[k], 1e-9) << what << " word " << k;
    }
}

TEST_F(Pieces, AFaceInFrontCutsAPieceAndOneBehindIsReported)
{
    const Words segment = words(SB().seg({-5, 5, 0}, {15, 5, 0}));
    const Words above = words(SB().seg({-5, 5, 2}, {15, 5, 2}));
    const Words face = words(squareStream(0, 0, 10, 10, 1));
    // The bounds of the face, three minima and then three maxima, widened by 0.001: z 1 becomes
    // 0.999 to 1.001.
    const double box[6] = {-0.001, -0.001, 0.999, 10.001, 10.001, 1.001};
    // A segment has no plane, so zeros are passed; the tilted face below gets its plane from
    // a8RecNormal.
    const double plane[6] = {};
    Words out(200);
    int32_t n = 0, changed = 0, behind = 0;
    ASSERT_EQ(bhClipPiece(segment.data(), 7, 0, plane, face.data(), box, out.data(), 200, &n, &changed, &behind), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(behind, 0);
    // Cut to the words written, since expectWords compares sizes.
    out.resize(static_cast<size_t>(n));
    // The face covers x 0 to 10 above the segment from -5 to 15, so the pieces from -5 to 0 and
    // from 10 to 15 are left, each as a record of its own.
    expectWords(out, words(SB().poly(6, {-5, 5, 0, 0, 5, 0}).poly(6, {10, 5, 0, 15, 5, 0})), "the segment's ends");

    // Brings the buffer back to the 200 words promised to the next call after it was cut to n.
    out.assign(200, 0);
    ASSERT_EQ(bhClipPiece(above.data(), 7, 0, plane, face.data(), box, out.data(), 200, &n, &changed, &behind), 0);
    EXPECT_EQ(changed, 0) << "a segment above the face stands";

    // A face above the occluder everywhere is left as it is; the section
    // service reports an occluder behind only where two faces pierce.
    const Words tilted = words(SB().face({{0, 0, 1.0005}, {10, 0, 3}, {10, 10, 3}, {0, 10, 1.0005}}, 26));
    double tiltedPlane[6] = {};
    ASSERT_EQ(a8RecNormal(tilted.data(), tiltedPlane), 0);
    ASSERT_EQ(bhClipPiece(tilted.data(), static_cast<int32_t>(tilted.size()), 0, tiltedPlane, face.data(), box,
                          out.data(), 200, &n, &changed, &behind),
              0);
    EXPECT_EQ(changed, 0);

    // A segment given as the occluder hides nothing, and the call still succeeds.
    const Words notAFace = words(SB().seg({0, 0, 1}, {10, 10, 1}));
    ASSERT_EQ(bhClipPiece(segment.data(), 7, 0, plane, notAFace.data(), box, out.data(), 200, &n, &changed, &behind),
              0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(behind, 0);
}

TEST_F(Pieces, SelfHidingDropsTheLowerOfTwoSquares)
{
    SB b;
    // Both squares have the same outline in x and y, so the one at z 5 covers the one at z 0
    // completely.
    square(b, 0, 0, 10, 10, 0);
    square(b, 0, 0, 10, 10, 5);
    const Words w = words(b);
    BhPieceList l = list(w);
    BhRemainderArea a = area();
    int32_t changed = 0;
    ASSERT_EQ(bhSelfHide(&l, &a, &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(l.length[0], 0) << "the lower one is gone";
    EXPECT_EQ(l.length[1], 17) << "the upper one stands";
    EXPECT_EQ(l.handle[1], 0);

    // A face behind a piece beside which it shows stays, clipped, in the figure.
    SB beside;
    // The first face covers x 0 to 10 and the second runs on to 20 just below it, so the part from
    // 10 to 20 is left. That remainder is put in the area, hence the handle on entry 1.
    beside.face({{0, 0, 0}, {10, 0, 1}, {10, 10, 1}, {0, 10, 0}}, 26);
    beside.face({{0, 0, -0.0005}, {20, 0, -0.0005}, {20, 10, -0.0005}, {0, 10, -0.0005}}, 26);
    const Words w3 = words(beside);
    BhPieceList l3 = list(w3);
    ASSERT_EQ(bhSelfHide(&l3, &a, &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_GT(l3.length[1], 0) << "its right half is visible";
    EXPECT_NE(l3.handle[1], 0);
    EXPECT_EQ(l3.handle[0], 0) << "the upper one stands";

    SB apart;
    // The outlines end at 10 and begin at 20, so the height difference of 5 has nothing to act on.
    square(apart, 0, 0, 10, 10, 0);
    square(apart, 20, 20, 30, 30, 5);
    const Words w2 = words(apart);
    BhPieceList l2 = list(w2);
    ASSERT_EQ(bhSelfHide(&l2, &a, &changed), 0);
    EXPECT_EQ(changed, 0) << "no x-y overlap, nothing clipped";
    EXPECT_EQ(l2.length[0], 17);
    EXPECT_EQ(l2.length[1], 17);
}

// The poll is installed as a plain function pointer and cannot carry state, so its calls, its last
// argument and its answer are kept here.
int32_t gPolls = 0, gCounter = 0, gAnswer = 0;
int32_t poll(int32_t counter)
{
    ++gPolls;
    gCounter = counter;
    return gAnswer;
}

TEST_F(Pieces, ACandidateHidesAClipsOrLiesBehindTheElement)
{
    const Words element = words(squareStream(0, 0, 10, 10, 0));
    // One box serves the four cases below: it spans z -5 to 5 and the whole element in x and y.
    const float box[6] = {0, 0, -5, 10, 10, 5};
    BhRemainderArea a = area();
    {
        // Neither square hides the element alone; the first covers x 0 to 5 and the second 5 to
        // 10, so the second has to finish what the first left.
        SB cover;
        square(cover, 0, 0, 5, 10, 5);
        square(cover, 5, 0, 10, 10, 5);
        const Words candidate = words(cover);
        BhPieceList l = list(element);
        // Started at -1, a value none of the cases expects, so that an output left unset shows up.
        int32_t state = -1, behind = -1;
        ASSERT_EQ(
            bhin3(0, kEps2, &l, &a, candidate.data(), static_cast<int32_t>(candidate.size()), box, &state, &behind), 0);
        EXPECT_EQ(state, 2) << "wholly hidden";
        EXPECT_EQ(behind, 0);
        EXPECT_EQ(l.length[0], 0);
    }
    {
        // Below the element everywhere: the element stands.
        const Words candidate = words(SB().face({{0, 0, -5}, {10, 0, -5}, {10, 10, -0.0005}, {0, 10, -0.0005}}, 26));
        BhPieceList l = list(element);
        int32_t state = -1, behind = -1;
        ASSERT_EQ(
            bhin3(0, kEps2, &l, &a, candidate.data(), static_cast<int32_t>(candidate.size()), box, &state, &behind), 0);
        EXPECT_EQ(state, 0);
        EXPECT_EQ(l.length[0], 17);
        EXPECT_EQ(l.handle[0], 0);
    }
    {
        // A candidate left with no piece in front is behind.
        bzDisplayMode = 0;
        // Display mode 0 with the fill record drops this edge-on face from the candidate's list,
        // so no piece is left that could hide the element.
        const Words candidate = words(SB().fill(4).faceN(25, 8, {5, 0, -1, 5, 10, -1, 5, 10, 1, 5, 0, 1}, {1, 0, 0}));
        BhPieceList l = list(element);
        int32_t state = -1, behind = -1;
        ASSERT_EQ(
            bhin3(0, kEps2, &l, &a, candidate.data(), static_cast<int32_t>(candidate.size()), box, &state, &behind), 0);
        EXPECT_EQ(state, 0);
        EXPECT_EQ(behind, 1);
        bzDisplayMode = 1;
    }
    {
        // A half cover leaves the other half in the remainder area.
        const Words candidate = words(squareStream(0, 0, 5, 10, 5));
        BhPieceList l = list(element);
        // The free count is taken before the clip, because storing the visible half must use up
        // cells.
        const int32_t before = bhRemainderFree(&a);
        int32_t state = -1, behind = -1;
        ASSERT_EQ(
            bhin3(0, kEps2, &l, &a, candidate.data(), static_cast<int32_t>(candidate.size()), box, &state, &behind), 0);
        EXPECT_EQ(state, 1);
        EXPECT_GT(l.length[0], 0);
        EXPECT_NE(l.handle[0], 0);
        EXPECT_LT(bhRemainderFree(&a), before);
    }
}

TEST_F(Pieces, EveryTenthClipPollsForAnInterrupt)
{
    // Ten strips of the element each overlapped by one candidate face: ten clips.
    SB strips, cover;
    for (int32_t i = 0; i < 10; ++i) square(strips, i, 0, i + 1, 10, 0);
    // The strip from y 4 to 6 crosses the ten strips without hiding any of them completely, so
    // each one costs a clip.
    square(cover, -1, 4, 11, 6, 5);
    const Words element = words(strips), candidate = words(cover);
    const float box[6] = {-1, 4, 5, 11, 6, 5};
    BhRemainderArea a = area();
    bhSetInterruptPoll(poll);
    for (int32_t answer : {0, 1}) {
        gPolls = gCounter = 0;
        gAnswer = answer;
        BhPieceList l = list(element);
        int32_t state = -1, behind = -1;
        const int32_t r =
            bhin3(7, kEps2, &l, &a, candidate.data(), static_cast<int32_t>(candidate.size()), box, &state, &behind);
        EXPECT_EQ(gPolls, 1) << answer;
        EXPECT_EQ(gCounter, 7);
        // An answer of 1 ends the pass with 9999, and 0 lets it run to its end. The counter polled
        // is the first argument of bhin3, here 7.
        EXPECT_EQ(r, answer == 1 ? 9999 : 0);
    }
    // The hook outlives the test, so it is taken out again.
    bhSetInterruptPoll(nullptr);
}

TEST_F(Pieces, AssemblyCopiesRebuildsAndDropsWhatTheClippingLeft)
{
    SB b;
    b.colourNo(2);
    b.open(35).seg({0, 0, 0}, {1, 0, 0}).seg({0, 1, 0}, {1, 1, 0}).close();
    b.seg({5, 5, 0}, {6, 6, 0});
    const Words w = words(b);
    BhPieceList l = list(w);
    BhRemainderArea a = area();
    int32_t r = -1;
    // States -1 and 0 yield no stream, and that is not an error.
    for (int32_t state : {-1, 0}) {
        EXPECT_TRUE(assemble(state, w, l, a, &r).empty()) << state;
        EXPECT_EQ(r, 0);
    }
    EXPECT_EQ(assemble(1, w, l, a, &r), w) << "nothing changed: the same stream";
    // Entry 0 is the colour, 1 the set, 2 and 3 its members and 4 the last segment. With both
    // members at length 0 the set's own header goes too.
    l.length[2] = l.length[3] = 0;  // both members of the set hidden
    EXPECT_EQ(assemble(1, w, l, a, &r), words(SB().colourNo(2).seg({5, 5, 0}, {6, 6, 0})));
    EXPECT_EQ(r, 0);
    // Entry 4 now has a handle, so its words come from the area and the segment ends at 5.5
    // instead of 6.
    remainder(a, l, 4, words(SB().seg({5, 5, 0}, {5.5, 5.5, 0})));
    EXPECT_EQ(assemble(1, w, l, a, &r), words(SB().colourNo(2).seg({5, 5, 0}, {5.5, 5.5, 0})));
}

TEST_F(Pieces, AHatchingCutIntoThreeBecomesThreeRecords)
{
    const Words w = words(SB().open(130, {SB::ints(1)}).poly(10008, {0, 0, 9, 0, 9, 9}).raw({7, 8}).close());
    BhPieceList l = list(w);
    BhRemainderArea a = area();
    // Entry 0 is the hatching's head and entry 1 its boundary, which is replaced by three separate
    // triangles.
    remainder(
        a, l, 1,
        words(SB().poly(10008, {0, 0, 1, 0, 1, 1}).poly(10008, {2, 0, 3, 0, 3, 1}).poly(10008, {4, 0, 5, 0, 5, 1})));
    int32_t r = -1;
    const Words out = assemble(1, w, l, a, &r);
    ASSERT_EQ(r, 0);
    SB want;
    // Each triangle gets its own copy of the head, the payload word before the boundary and the
    // two words after it.
    for (double x : {0.0, 2.0, 4.0})
        want.open(130, {SB::ints(1)}).poly(10008, {x, 0, x + 1, 0, x + 1, 1}).raw({7, 8}).close();
    EXPECT_EQ(out, words(want));
    // The handle is still set from above, but length 0 decides and the stored triangles are not
    // used.
    l.length[1] = 0;
    EXPECT_TRUE(assemble(1, w, l, a, &r).empty()) << "a wholly hidden boundary takes its hatching along";
}

TEST_F(Pieces, ACutFaceIsRebuiltAndARefusedOutputFails)
{
    const Words w = words(squareStream(0, 0, 10, 10, 0));
    BhPieceList l = list(w);
    BhRemainderArea a = area();
    // What stays of the square: two halves, rebuilt into one face.
    remainder(a, l, 0,
              words(SB().faceN(25, 8, {0, 0, 0, 5, 0, 0, 5, 10, 0, 0, 10, 0}, {0, 0, 1})
                        .faceN(25, 8, {5, 0, 0, 10, 0, 0, 10, 10, 0, 5, 10, 0}, {0, 0, 1})));
    int32_t r = -1;
    const Words out = assemble(1, w, l, a, &r);
    ASSERT_EQ(r, 0);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(code(out.data()), 25) << "faces from the rebuild";

    // Every word of the stack but a few held: the output cannot be had.
    int32_t free = 0;
    m_adlwb(1, &free);
    int32_t* rest = nullptr;
    // Four free words are fewer than the output needs, so taking room for it fails and the
    // assembly returns 1.
    ASSERT_EQ(m_adgwbi(free - 4, &rest), 0);
    const BhPieceList same = l;
    assemble(1, w, same, a, &r);
    EXPECT_EQ(r, 1);
}

TEST_F(Pieces, TheRemainderAreaGrowsWhenFewerThanTenCellsAreFree)
{
    BhRemainderArea a = area();
    // The area starts with 255000 / 40 = 6375 cells.
    ASSERT_EQ(a.desc[0], 255000 / 40);
    // Take all but nine cells, writing each one's number into it.
    std::vector<int32_t> items;
    // Nine free cells are one below the limit at which bhRemainderReserve grows the area.
    while (bhRemainderFree(&a) > 9) {
        int32_t item = 0;
        ASSERT_EQ(m_a0ga(a.desc, a.words, &item), 0);
        // The number written into each cell lets the checks below prove that growing kept the
        // contents.
        ASSERT_EQ(m_a0putn(a.desc, a.words, item, 1, 1, &item), 0);
        items.push_back(item);
    }
    const int32_t cells = a.desc[0];
    ASSERT_EQ(bhRemainderReserve(&a), 0);
    // One growth adds 125 cells, so the nine free ones become 134.
    EXPECT_EQ(a.desc[0], cells + 125);
    EXPECT_EQ(bhRemainderFree(&a), 9 + 125);
    for (int32_t item : {items.front(), items[items.size() / 2], items.back()}) {
        int32_t value = 0, got = 0;
        m_a0getn(a.desc, a.words, item, 1, 1, &value, &got);
        EXPECT_EQ(value, item);
    }
    // With ten free it stays; a block no longer at the top moves.
    ASSERT_EQ(bhRemainderReserve(&a), 0);
    EXPECT_EQ(a.desc[0], cells + 125);
    while (bhRemainderFree(&a) > 9) {
        int32_t item = 0;
        ASSERT_EQ(m_a0ga(a.desc, a.words, &item), 0);
    }
    int32_t* above = nullptr;
    // Another block taken after the area stops it from growing where it stands, so its words must
    // be moved.
    ASSERT_EQ(m_adgwbl(10, &above), 0);
    const int32_t* old = a.words;
    ASSERT_EQ(bhRemainderReserve(&a), 0);
    EXPECT_NE(a.words, old);
    // The second growth adds another 125, which makes 250 over the first size.
    EXPECT_EQ(a.desc[0], cells + 250);
    int32_t value = 0, got = 0;
    // The item number still finds its cell after the move, so numbers may be kept across a growth
    // while pointers into the words may not.
    m_a0getn(a.desc, a.words, items.back(), 1, 1, &value, &got);
    EXPECT_EQ(value, items.back());
}

}  // namespace
