// Stream locators, comparison, figure helpers and the removal of texture
// coordinates.
#include "db/helpers.h"
#include "db/locate.h"
#include "db/simplify.h"
#include "db/streamtools.h"
#include "figuredb.h"
#include "hlwa6/tolerance.h"

namespace {

using namespace dbtest;
using kv::db::headerCode32;

class Locate : public ShippedTables {};

TEST_F(Locate, FirstElementsPastAttributes)
{
    // Two attribute records of two words each come first, so the line starts at word 4, counted
    // from 0.
    const Words s = parse("( 137 i:2:0 ) ( 74 i:1:3 ) ( 4 0 0 0 1 1 0 ) ( 138 i:0:0 )");
    EXPECT_EQ(a7FirstElement(s.data(), static_cast<int32_t>(s.size())), 4);
    const double* at = nullptr;
    EXPECT_EQ(a7FirstElementAt(s.data(), static_cast<int32_t>(s.size()), &at), 4);
    EXPECT_EQ(at, s.data() + 4);
    const Words high = parse("( 300 0 ) ( 4 0 0 0 1 1 0 )");
    EXPECT_EQ(a7FirstElement(high.data(), static_cast<int32_t>(high.size())), 0) << "a code above N3 stops";
    const Words only = parse("( 74 i:1:3 ) ( 137 i:5:0 )");
    // A result of 0 cannot by itself mean that nothing was found, as it is also the position of a
    // stream's first word. The null pointer is what shows it.
    EXPECT_EQ(a7FirstElementAt(only.data(), static_cast<int32_t>(only.size()), &at), 0) << "bracket past the end";
    EXPECT_EQ(at, nullptr);
    int32_t position = -1, size = -1;
    a7FirstGeometric(s.data(), static_cast<int32_t>(s.size()), &position, &size);
    EXPECT_EQ(position, 4);
    // The size takes in the header: one word and the six coordinates.
    EXPECT_EQ(size, 7);
}

// The positions given here count from 1, unlike those of a7FirstElement, so that 0 can mean none.
// In the sweep the main header is word 2 counted from 0, the first part 7 and the second 16, which
// gives 3, 8 and 17.
TEST_F(Locate, MainElementsByGroupAndFilter)
{
    // A sweep whose first part follows a push with its attribute records.
    const Words sweep = parse("( 74 i:1:3 ) ( 28 ( 137 i:2:0 ) ( 74 i:1:3 ) ( 5 0 0 0 1 0 0 ) ( 138 i:0:0 ) "
                              "( 5 0 0 0 0 1 0 ) )");
    struct Case {
        const char* what;
        Words s;
        int32_t filter, main, first, curve;
    };
    // Filter 3 lets a face count as main element but not a set, and filter 2 does the reverse. A
    // refused element gives zero in all three results.
    const Case cases[] = {
        {"sweep with a bracketed profile", sweep, 0, 3, 8, 17},
        {"curve", sample(11), 0, 0, 0, 1},
        {"board: its profile", sample(105), 0, 1, 0, 2},
        {"face when faces count", sample(25), 3, 1, 0, 2},
        {"face refused by filter 2", sample(25), 2, 0, 0, 0},
        {"set when sets count", sample(35), 2, 1, 2, 0},
        {"set refused by filter 3", sample(35), 3, 0, 0, 0},
        {"anything else", sample(128), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Started at -1, so a result the call forgot to write cannot pass for the expected 0.
        int32_t main = -1, first = -1, curve = -1;
        a7LocateMainElements(c.s.data(), static_cast<int32_t>(c.s.size()), c.filter, &main, &first, &curve);
        EXPECT_EQ(main, c.main) << c.what;
        EXPECT_EQ(first, c.first) << c.what;
        EXPECT_EQ(curve, c.curve) << c.what;
    }
}

TEST_F(Locate, ComparisonWithinTheTolerance)
{
    double tol = 0;
    // The tolerance is asked for, not written down, so the two distances below stay on either side
    // of it if it changes.
    m_a6z7eg(&tol);
    const Words a = parse("( 4 0 0 0 1 1 0 )");
    // Word 4 is the x of the line's second point. Moved by 0.9 of the tolerance it still counts as
    // equal, moved by 1.1 it does not.
    Words near = a, far = a;
    near[4] += 0.9 * tol;
    far[4] += 1.1 * tol;
    int32_t offset = -1;
    EXPECT_EQ(a7CompareStreams(a.data(), near.data(), 7, &offset), 0);
    EXPECT_EQ(a7CompareStreams(a.data(), far.data(), 7, &offset), -1);
    EXPECT_EQ(offset, 4) << "the differing point";
    int32_t differ = -1;
    // The result runs against the name: 1 means different and 0 means equal, and the last argument
    // receives the same value.
    EXPECT_EQ(a7StreamEqual(a.data(), far.data(), 7, &differ), 1);
    EXPECT_EQ(differ, 1);
    EXPECT_EQ(a7StreamEqual(a.data(), near.data(), 7, &differ), 0);
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(a7CompareStreams(a.data(), a.data(), 0, &offset), 2);
    Words other = a;
    // Changes the code in the header and leaves the count, so the streams differ at word 0
    // although all coordinates agree.
    kv::db::setLowInt(&other[0], 5);
    EXPECT_EQ(a7CompareStreams(a.data(), other.data(), 7, &offset), -1) << "headers differ";
    EXPECT_EQ(offset, 0);
    const Words unknown = parse("( 21 0 )");
    // A code that the comparison does not know gives 3, even for a stream compared with itself.
    EXPECT_EQ(a7CompareStreams(unknown.data(), unknown.data(), 2, &offset), 3);
    // Comparing each sample with itself shows that its code is known and that the walk through its
    // words ends cleanly.
    for (const auto& s : samples()) {
        EXPECT_EQ(a7CompareStreams(s.words.data(), s.words.data(), static_cast<int32_t>(s.words.size()), &offset), 0)
            << s.name;
    }
}

// Some words of a dimension count in the comparison just under certain modes. Each case moves one
// word by 5 and expects either no difference or that very word as the offset.
TEST_F(Locate, DimensionsLeaveOutTheirFreeFields)
{
    // Linear dimension: words after the text attribute (s = 5): origin 7,
    // the dimension point group from 32 (mode word 36, value 37, display 38).
    const Words dim = sample(140);
    struct Case {
        const char* what;
        size_t word;
        double delta;
        int32_t valueMode, positionMode;
        int32_t result;
    };
    const size_t c = 7;  // word of the frame's origin
    const size_t group = c + 25;
    const Case cases[] = {
        {"origin is never compared", c, 5, 1, 0, 0},
        {"value with mode 1", group + 5, 5, 1, 0, 0},
        {"value with mode 2", group + 5, 5, 2, 0, -1},
        {"display position, position mode 0", group + 6, 5, 1, 0, 0},
        {"display position, position mode 1", group + 6, 5, 1, 1, -1},
        {"the dimension point itself", group, 5, 1, 0, -1},
    };
    for (const Case& k : cases) {
        Words a = dim;
        // Both modes share word 36: the low half rules whether the value in word 37 counts, the
        // high half whether the display position from word 38 does.
        kv::db::setLowInt(&a[group + 4], k.valueMode);
        kv::db::setHighInt(&a[group + 4], k.positionMode);
        // The copy is taken after the modes are set, so the two streams agree on them and the
        // moved word is the one difference.
        Words b = a;
        b[k.word] += k.delta;
        int32_t offset = -1;
        EXPECT_EQ(a7CompareStreams(a.data(), b.data(), static_cast<int32_t>(a.size()), &offset), k.result) << k.what;
        if (k.result) { EXPECT_EQ(offset, static_cast<int32_t>(k.word)) << k.what; }
    }
    // Diameter: the origin counts only when the display-position flag is set.
    Words d = sample(142);
    // The flag lies in the high half of the last word but one, so it is found from the end of the
    // stream.
    const size_t flag = d.size() - 2;
    for (int32_t set : {0, 1}) {
        kv::db::setHighInt(&d[flag], set);
        Words e = d;
        // Word 7 is the origin here too, but unlike in the linear dimension it counts once the
        // flag is set: the same move gives 0 with flag 0 and -1 with flag 1.
        e[7] += 5;
        int32_t offset = -1;
        EXPECT_EQ(a7CompareStreams(d.data(), e.data(), static_cast<int32_t>(d.size()), &offset), set ? -1 : 0);
    }
}

TEST_F(Locate, BoxOutlines)
{
    // The lower corner comes first, then the upper one. The result needs 52 words: 31 for a
    // polyline of ten points and 7 for each of three lines.
    const double box3[6] = {0, 0, 0, 1, 2, 3};
    Words out(60, -7.0);
    int32_t n = -1;
    a7BoxToLines(3, box3, out.data(), 51, &n);
    // With room for 51 words nothing is written at all, not even the polyline that would have
    // fitted.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(out[0], -7.0) << "nothing written";
    a7BoxToLines(3, box3, out.data(), 52, &n);
    ASSERT_EQ(n, 52);
    out.resize(52);
    // The polyline runs round the bottom, up one edge and round the top, which is nine of the
    // twelve edges. The three lines are the uprights that remain.
    EXPECT_EQ(out, parse("( 8 0 0 0 0 2 0 1 2 0 1 0 0 0 0 0  0 0 3 0 2 3 1 2 3 1 0 3 0 0 3 ) "
                         "( 5 0 2 0 0 2 3 ) ( 5 1 2 0 1 2 3 ) ( 5 1 0 0 1 0 3 )"));
    // Flat boxes give lower x and y, then upper x and y. The outline returns to its start, so five
    // points with z 0 and a header make 16 words, exactly the room offered.
    const double box2[4] = {1, 2, 3, 4};
    Words flat(16);
    a7BoxToLines(2, box2, flat.data(), 16, &n);
    ASSERT_EQ(n, 16);
    EXPECT_EQ(flat, parse("( 8 1 2 0 1 4 0 3 4 0 3 2 0 1 2 0 )"));
}

TEST_F(Locate, BaseProfiles)
{
    struct Case {
        const char* what;
        Words element;
        int32_t status;
        std::string out;
    };
    // An element that has no base profile gives status 0 with no words, while a sweep lacking the
    // part that should serve as its profile gives 2.
    const Case cases[] = {
        {"board: a face given height with the board's values", sample(105), 0,
         "( 104 ( 5 0 0 0 4 0 0 ) 0 1 0 3 )"},
        {"2D board: its profile", sample(10105), 0, "( 10005 0 0 4 0 )"},
        {"sweep: the element after the first", sample(28), 0, "( 5 0 0 0 0 1 0 )"},
        {"sphere: its centre", sample(128), 0, "( 2 0 0 0 )"},
        {"a line has none", sample(4), 0, ""},
        {"sweep without a second element", parse("( 28 ( 5 0 0 0 1 0 0 ) )"), 2, ""},
    };
    for (const Case& c : cases) {
        Words out(40);
        int32_t n = -1;
        EXPECT_EQ(a7BaseProfile(c.element.data(), static_cast<int32_t>(c.element.size()), out.data(), 40, &n), c.status)
            << c.what;
        // The length has to be set on failure too: left at -1 it would become an enormous size and
        // the resize would throw.
        out.resize(static_cast<size_t>(n));
        EXPECT_EQ(out, c.out.empty() ? Words{} : parse(c.out)) << c.what << "\n" << dump(out);
    }
    Words out(4);
    int32_t n = -1;
    // The board's result needs 12 words, a header, a line of 7 and four values, so room for 4
    // gives status 1.
    EXPECT_EQ(a7BaseProfile(sample(105).data(), static_cast<int32_t>(sample(105).size()), out.data(), 4, &n), 1);
    a7SetSkipOldTextConversion(1);
    EXPECT_EQ(a7GetSkipOldTextConversion(), 1);
    // The setting outlasts the call, so it is put back to 0 for the tests that follow.
    a7SetSkipOldTextConversion(0);
}

// Dropping the coordinates changes the code as well as the words: 14 becomes 8 and 15 becomes 9. A
// point of 14 has five words and keeps its first three; a point of 15 has eight and keeps six, or
// three when vectors are stripped too.
TEST_F(Locate, TextureCoordinatesComeOff)
{
    struct Case {
        const char* what;
        int32_t strip;
        std::string in, out;
    };
    const Case cases[] = {
        {"textured loop of n points: 1 + 3n words", 0, "( 14 0 0 0 0 0 1 0 0 1 0 1 1 0 1 1 )",
         "( 8 0 0 0 1 0 0 1 1 0 )"},
        {"2D textured loop", 0, "( 10014 0 0 0 0 1 0 1 0 )", "( 10008 0 0 1 0 )"},
        {"with vectors keeps them", 0, "( 15 0 0 0 0 0 1 0 0 1 0 0 0 0 1 1 0 )", "( 9 0 0 0 0 0 1 1 0 0 0 0 1 )"},
        {"strip takes them too", 1, "( 15 0 0 0 0 0 1 0 0 1 0 0 0 0 1 1 0 )", "( 8 0 0 0 1 0 0 )"},
        {"strip: polyline with vectors", 1, "( 7 0 0 0 0 0 1 1 0 0 0 0 1 )", "( 6 0 0 0 1 0 0 )"},
        {"nested in a face, whose count follows", 0, "( 25 ( 14 0 0 0 0 0 1 0 0 1 0 1 1 0 1 1 ) 0 0 1 )",
         "( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 )"},
    };
    for (const Case& c : cases) {
        const Words in = parse(c.in);
        // Room for the input is enough, since coordinates are only taken away.
        Words out(in.size());
        int32_t n = -1;
        ASSERT_EQ(a7Simplify(c.strip, in.data(), static_cast<int32_t>(in.size()), out.data(), &n), 0) << c.what;
        out.resize(static_cast<size_t>(n));
        EXPECT_EQ(out, parse(c.out)) << c.what;
        // The same buffer now serves as input and output. That can work because the result is no
        // longer than the input, so writing need not overtake reading.
        Words same = in;
        ASSERT_EQ(a7Simplify(c.strip, same.data(), static_cast<int32_t>(same.size()), same.data(), &n), 0);
        same.resize(static_cast<size_t>(n));
        EXPECT_EQ(same, out) << c.what << ": in place";
    }
    for (const auto& s : samples()) {
        const int32_t k = kv::db::kindOf(sampleCode(s));
        // These two kinds lose their coordinates, so they cannot come back unchanged as the other
        // samples must.
        if (k == 14 || k == 15) continue;
        Words out(s.words.size());
        int32_t n = -1;
        ASSERT_EQ(a7Simplify(0, s.words.data(), static_cast<int32_t>(s.words.size()), out.data(), &n), 0) << s.name;
        out.resize(static_cast<size_t>(n));
        EXPECT_EQ(out, s.words) << s.name;
    }
    // Seventeen levels: 4, nothing out.
    Words deep = parse("( 4 0 0 0 1 1 0 )");
    // Sixteen wrappings around the line make seventeen levels, counting the line itself. Each adds
    // one header whose count is the size of all it encloses, so 7 words grow to 23.
    for (int i = 0; i < 16; ++i) {
        Words outer = {kv::db::makeHeader(35, static_cast<int32_t>(deep.size()))};
        outer.insert(outer.end(), deep.begin(), deep.end());
        deep = outer;
    }
    Words out(deep.size());
    int32_t n = -1;
    EXPECT_EQ(a7Simplify(0, deep.data(), static_cast<int32_t>(deep.size()), out.data(), &n), 4);
    EXPECT_EQ(n, 0);
    // An empty stream has its own status, 2, apart from the 4 for nesting too deep.
    EXPECT_EQ(a7Simplify(0, deep.data(), 0, out.data(), &n), 2);
}

// ---- stored figures ----

class StoredFigures : public FigureDatabase {};

// A composite counts as the first element after its attributes, here an arc of kind 11. Records
// that hold no such element, and ids that are no figure, give 0.
TEST_F(StoredFigures, EffectiveKindLooksIntoComposites)
{
    const int32_t line = figure(4);
    const int32_t stored = composite(parse("( 137 i:2:0 ) ( 74 i:1:3 ) ( 11 2 0 0 0 2 0 0 0 0 2 0 0 1 0.01 )"));
    const int32_t onlyAttributes = composite(parse("( 74 i:1:3 )"));
    EXPECT_EQ(a7EffectiveKind(line), 4);
    EXPECT_EQ(a7EffectiveKind(stored), 11);
    EXPECT_EQ(a7EffectiveKind(onlyAttributes), 0);
    EXPECT_EQ(a7EffectiveKind(0), 0);
    EXPECT_EQ(a7EffectiveKind(1), 0) << "the work record is no figure";
    int32_t kind = 0, main = 0, first = 0, curve = 0;
    A7GJL1(stored, &kind, &main, &first, &curve);
    // This call gives the composite's own kind, 48, where a7EffectiveKind above gave that of the
    // arc inside it.
    EXPECT_EQ(kind, 48);
    EXPECT_EQ(curve, 5) << "1-based word of the arc in the stored stream";
}

// For figures built from linked records the results are record ids, not positions in a stream. The
// sweep's first part comes from relation 2 and its path from relation 3.
TEST_F(StoredFigures, MainElementsOfStructuredFigures)
{
    const int32_t sweep = figure(28), part = figure(5), path = figure(5);
    m_a4l(sweep, 2, part, 0);
    m_a4l(sweep, 3, path, 0);
    int32_t kind = 0, main = 0, first = 0, curve = 0;
    A7GJL1(sweep, &kind, &main, &first, &curve);
    EXPECT_EQ(kind, 28);
    EXPECT_EQ(main, sweep);
    EXPECT_EQ(first, part);
    EXPECT_EQ(curve, path);
    const int32_t board = figure(105);
    A7GJL1(board, &kind, &main, &first, &curve);
    EXPECT_EQ(main, board);
    EXPECT_EQ(curve, 0) << "nothing linked in relation 5";
    const int32_t arc = figure(11);
    A7GJL1(arc, &kind, &main, &first, &curve);
    // An arc is itself the curve, so its own id comes back.
    EXPECT_EQ(curve, arc);
}

TEST_F(StoredFigures, MemberTargetsInBatches)
{
    // A set member with 250 entries of 12 data words from data word 13.
    std::vector<int32_t> data(12 + 250 * 12, 0);
    // Entry e starts at index 12 + 12e, which is data word 13 + 12e, and its first word holds the
    // kind 132.
    for (int e = 0; e < 250; ++e) data[static_cast<size_t>(12 + 12 * e)] = 132;
    const int32_t member = figure(133, data);
    std::vector<int32_t> parts;
    for (int e = 0; e < 250; ++e) {
        parts.push_back(figure(100, {0, 0, 0, 0, 900 + e}));
        // The link sits in the fifth word of the entry: word 17 for the first entry, 29 for the
        // second.
        m_a4l(member, 13 + 12 * e + 4, parts.back(), 0);
    }
    std::vector<int32_t> seen;
    int32_t cursor = 0, calls = 0;
    // The cursor starts at 0 and comes back as 0 after the last batch, so 250 entries with room
    // for 100 take three calls: 100, 100 and 50. The limit of ten calls keeps a cursor that does
    // not end from hanging the test.
    do {
        int32_t targets[100], kinds[100], count = 0;
        a7MemberTargets(member, targets, kinds, 100, &count, &cursor);
        ++calls;
        for (int i = 0; i < count; ++i) {
            seen.push_back(targets[i]);
            // The kind reported is the one stored in the entry, not the 100 of the point it links
            // to.
            EXPECT_EQ(kinds[i], 132);
        }
    } while (cursor != 0 && calls < 10);
    EXPECT_EQ(calls, 3);
    // Comparing the whole list checks the order too, and that no entry is lost or repeated where
    // one batch ends and the next begins.
    EXPECT_EQ(seen, parts);
    // A point member lists itself; a link of 103 is followed through relation 5.
    const int32_t point = figure(100);
    const int32_t link = figure(103);
    m_a4l(link, 5, point, 0);
    int32_t targets[4], kinds[4], count = 0, c = 0;
    a7MemberTargets(link, targets, kinds, 4, &count, &c);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(targets[0], point);
    // When a link is followed, the kind belongs to the point reached, not to the link's own 103.
    EXPECT_EQ(kinds[0], 100);
    a7MemberTargets(figure(4), targets, kinds, 4, &count, &c);
    EXPECT_EQ(count, 0);
}

}  // namespace

// The stream holds two elements, so both the nested count and what follows must be put right. The
// loop shrinks from 16 words to 10 and the face from 20 to 14, and the line moves up by six words.
TEST_F(Locate, APickedFigureLosesItsTextureCoordinatesInPlace)
{
    // A face on a textured loop of three points, then a line.
    Words s = parse("( 25 ( 14 0 0 0 0 0 1 0 0 1 0 0 1 0 0 1 ) 0 0 1 ) ( 4 0 0 0 1 1 0 )");
    int32_t m = -1;
    ASSERT_EQ(apStreamStripTex(0, s.data(), static_cast<int32_t>(s.size()), s.data(), &m), 0);
    s.resize(static_cast<size_t>(m));
    EXPECT_EQ(s, parse("( 25 ( 8 0 0 0 1 0 0 0 1 0 ) 0 0 1 ) ( 4 0 0 0 1 1 0 )"));

    // A loop whose count runs past the stream is refused, nothing out.
    Words damaged = parse("( 14 0 0 0 0 0 1 0 0 1 0 )");
    // The header now claims 40 words where 10 follow. Trusting it would read beyond the buffer.
    kv::db::setHeaderCount(damaged.data(), 40);
    m = -1;
    EXPECT_NE(apStreamStripTex(0, damaged.data(), static_cast<int32_t>(damaged.size()), damaged.data(), &m), 0);
    // The length must be set to 0 and not left at -1, so that a caller who resizes by it gets an
    // empty stream.
    EXPECT_EQ(m, 0);
}
