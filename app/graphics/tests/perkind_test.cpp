// Every sample element of the shared fixture through the 2D projection and
// the 3D view expansion, in parallel and perspective views: copied kinds
// leave unchanged, projected kinds leave the points the view frame gives
// (computed here from the frame), and an output one word too small is
// refused with 1 without a word written past it.
#include <algorithm>
#include <cmath>
#include <set>

#include "db/projection.h"
#include "eval_fixture.h"

namespace {

using namespace evaltest;

// Picks the function under test in walk(), aegp or ae3gmm, and with it the code set in copied(),
// the point modes in slots() and whether two or three coordinates are compared.
enum class Walker { Projection, Expansion };

// How a point leaves: through the view's projection, as the parallel view
// triple (frames, and members turned into the 2D form of the view frame),
// or at the anchor of a screen-dependent union plus its stored coordinates.
enum class Mode { View, Parallel, Union };

// One point expected in the output. The pointer leads into the element's own words, so those words
// must neither move nor be resized while slots are in use.
struct Slot {
    const double* point;
    Mode mode;
    bool screenBound;  // only drawn when its frame lies in the screen plane
    bool flat = false;  // leaves as x, y even in a view stream
};

// f holds the view origin in words 0 to 2, then the view's x, y and z axes as three unit vectors
// in world coordinates.
struct Frame {
    double f[12];
    bool screenAligned;
};

// A turn by 30 degrees about z. The view's z axis stays the world's, so frames drawn in the xy
// plane lie in the screen plane.
Frame turned()
{
    const double a = M_PI / 6;
    return {{-3, -2, 40, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1}, true};
}
// The turned frame tipped by 20 degrees about its own x axis. The origin is the same, but frames
// in the xy plane no longer face the screen.
Frame tilted()
{
    const double a = M_PI / 6, b = M_PI / 9;
    return {{-3, -2, 40, std::cos(a), std::sin(a), 0, -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b),
             std::sin(b), std::sin(a) * std::sin(b), -std::cos(a) * std::sin(b), std::cos(b)},
            false};
}

// Codes the walkers copy unchanged (attribute records included).
bool copied(Walker w, int32_t c)
{
    // 134, 147 and 151 to 153 are in this set but not in the expansion's, which projects points
    // inside them. The checks on flat in slots() mirror that difference, so a code moved between
    // the sets needs a change there too.
    static const std::set<int32_t> projection = {1,   12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  27,  28,
                                                 29,  30,  31,  32,  33,  34,  36,  37,  40,  41,  43,  45,  46,
                                                 52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,
                                                 67,  69,  131, 132, 133, 134, 135, 139, 144, 145, 146, 147, 148,
                                                 150, 151, 152, 153};
    static const std::set<int32_t> expansion = {1,  12, 13, 14, 15, 16, 17, 18,  19,  20,  21,  27,  28,  29,  30,
                                                31, 32, 33, 34, 36, 37, 40, 41,  43,  45,  46,  52,  53,  54,  55,
                                                56, 57, 58, 59, 60, 61, 62, 63,  64,  66,  67,  69,  135, 139, 144,
                                                145, 146, 148, 150};
    if (c > 154) return true;
    // 83 is left out of the range because its point at word 4 is projected.
    if (c >= 70 && c <= 99 && c != 83) return true;
    if (c >= 101 && c <= 128) return true;
    return (w == Walker::Projection ? projection : expansion).count(c) > 0;
}

// Where the points of an element lie, and how each leaves.
void slots(Walker w, const double* e, std::vector<Slot>& out, bool inUnion = false)
{
    const int32_t c = code(e), k = count(e);
    const bool flat = w == Walker::Projection;
    // The two walkers treat frames and dimension members in opposite ways. The choice matters in
    // perspective views only, since project() gives both modes the same result in a parallel one.
    const Mode frameMode = flat ? Mode::View : Mode::Parallel;   // framed texts, dimension frames
    const Mode memberMode = flat ? Mode::Parallel : Mode::View;  // members of angle and radial dimensions
    auto add = [&](int32_t word, Mode m, bool screenBound = false) {
        // Inside a union, points that would go through the view leave as anchor plus stored offset
        // instead. Points in parallel mode keep their mode.
        out.push_back({e + word, inUnion && m == Mode::View ? Mode::Union : m, screenBound});
    };
    // A step of 6 takes the point of each point and vector pair and skips the vector.
    auto stride = [&](int32_t from, int32_t step, int32_t n) {
        for (int32_t i = 0; i < n; ++i) add(from + step * i, Mode::View);
    };
    // Steps from header to header by count + 1, with the end one past the last word. Once a union
    // has been entered, the flag stays set for all deeper levels.
    auto nested = [&](int32_t from, int32_t to, bool union49 = false) {
        for (int32_t p = from; p < to; p += count(e + p) + 1) slots(w, e + p, out, inUnion || union49);
    };
    switch (c) {
    case 2: stride(1, 3, flat ? 1 : k / 3); break;
    case 3: stride(1, 6, flat ? 1 : k / 6); break;
    case 4: case 5: case 6: case 8: stride(1, 3, k / 3); break;
    case 7: case 9: stride(1, 6, k / 6); break;
    case 10: stride(1, 3, 2); break;
    case 11: stride(1, 3, 3); break;
    case 25: case 26: case 65: stride(2, 3, high(e + 1) / 3); break;
    case 42: add(1, Mode::View); break;
    // The frame follows a list of variable length whose header is at word 1. With 5 list words at
    // 2 to 6, the frame origin is at word 7.
    case 44: case 47: add(high(e + 1) + 2, frameMode, true); break;
    case 50: add(high(e + 3) + 4, Mode::View); break;
    case 51:
        add(2, Mode::View);
        out.back().flat = true;  // the memo image leaves in its 2D form
        break;
    case 83: add(4, Mode::View); break;
    case 100: add(2, Mode::Parallel); break;
    case 130: case 134: case 136: {
        // A 134 at the top level is compared whole by the caller in projection and does not get
        // here, but one nested in a group does. The checks on flat further down serve the same
        // purpose.
        if (flat && c == 134) break;
        // With 12 list words the points are at 3, 6, 9 and 12, and the single point after the list
        // is at 15.
        const int32_t kf = count(e + 2);
        stride(3, 3, kf / 3);
        add(kf + 3, Mode::View);
        break;
    }
    case 140: {
        const int32_t m = high(e + 1);
        add(m + 2, frameMode, true);
        add(m + 18, Mode::View, true);
        // Groups of nine words, each with points at offsets 0 and 6. The bound admits a group only
        // if its last word, g + 8, is still within the element.
        for (int32_t g = m + 27; g + 9 <= k + 1; g += 9) add(g, Mode::View, true), add(g + 6, Mode::View, true);
        break;
    }
    case 141: {
        const int32_t m = high(e + 1);
        add(m + 2, frameMode, true);
        add(m + 18, Mode::View, true);
        // Two members lie back to back, and the second is found by the first one's count.
        for (int32_t p = m + 22, i = 0; i < 2; ++i, p += count(e + p) + 1)
            for (int32_t j = 0; j < count(e + p) / 3; ++j) add(p + 1 + 3 * j, memberMode, true);
        break;
    }
    case 142: case 143: {
        const int32_t m = high(e + 1), p = m + 20;
        add(m + 2, frameMode, true);
        // Code 10 holds two points. Otherwise the third point is taken as well, as in code 11, and
        // the words after it are not points.
        for (int32_t j = 0; j < (code(e + p) == 10 ? 2 : 3); ++j) add(p + 1 + 3 * j, memberMode, true);
        break;
    }
    case 147:
        if (!flat) add(17, Mode::View), add(23, Mode::View), add(29, Mode::View);
        break;
    case 151:
        if (!flat) {
            add(14, Mode::View);
            stride(19, 3, 2), stride(26, 3, 2);
        }
        break;
    case 152:
        if (!flat) stride(17, 3, 2);
        break;
    case 153:
        if (!flat) stride(2, 3, 2), add(13, Mode::View);
        break;
    // Covers the first member only: its header is at word 1 and its last word at 1 + count.
    case 149: nested(1, 2 + count(e + 1)); break;
    case 154: nested(7, k + 1); break;
    case 22: case 23: case 35: case 38: case 39: case 48: nested(1, k + 1); break;
    case 68: nested(2, k + 1); break;
    // The anchor is itself a point element with its header at word 1, so its coordinates start at
    // word 2 and the contents at 5. Contents of 49 are placed relative to the anchor, while those
    // of 129 are projected like other points.
    case 49: add(2, Mode::View), nested(5, k + 1, true); break;
    case 129: add(2, Mode::View), nested(5, k + 1); break;
    default: break;
    }
}

class PerKind : public CurveTest {
protected:
    int32_t walk(Walker w, int32_t projection, const Frame& fr, const Words& in, double* out, int32_t capacity,
                 int32_t* len)
    {
        const ViewOptions o = options(projection, 1, 0);
        const DepthRange r{1e6, -1e6};
        auto f = w == Walker::Projection ? aegp : ae3gmm;
        return f(fr.f, kD, &r, &o, 1, in.data(), static_cast<int32_t>(in.size()), out, capacity, len);
    }
    // The view triple of a world point as the view shows it.
    static void project(const Frame& fr, int32_t projection, Mode mode, const double* p, double* v)
    {
        // Takes the offset from the view origin along each axis; perspective then scales x and y
        // by kD / |z| and keeps z. In the turned frame the world origin gives about (3.598, 0.232,
        // -40), and the factor 30 / 40 makes it (2.699, 0.174, -40). The point must not have view
        // z 0.
        const double* f = fr.f;
        const double q[3] = {p[0] - f[0], p[1] - f[1], p[2] - f[2]};
        for (int i = 0; i < 3; ++i) v[i] = f[3 + 3 * i] * q[0] + f[4 + 3 * i] * q[1] + f[5 + 3 * i] * q[2];
        if (projection == kViewPerspective && mode != Mode::Parallel) {
            const double factor = kD / std::fabs(v[2]);
            v[0] *= factor, v[1] *= factor;
        }
    }
    // Tries every word offset, so no knowledge of the output layout is needed; a match shows that
    // the point is present, not where. The tolerance is absolute near zero and relative for large
    // values.
    static bool found(const Words& out, const double* v, int dim)
    {
        auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * (1 + std::fabs(b)); };
        for (size_t i = 0; i + dim <= out.size(); ++i)
            if (near(out[i], v[0]) && near(out[i + 1], v[1]) && (dim == 2 || near(out[i + 2], v[2]))) return true;
        return false;
    }
    // Goes both to the walkers and into the expected perspective factor, so the two cannot drift
    // apart.
    static constexpr double kD = 30;
};

TEST_F(PerKind, EverySampleLeavesThePointsTheViewGives)
{
    const auto& samples = kvtest::readElementSamples(KV_ELEMENT_SAMPLES);
    // Together with the two counts at the end, this keeps the test from passing on a sample file
    // that was hardly read or on samples that were all skipped.
    ASSERT_GT(samples.size(), 250u);
    int checkedPoints = 0, copies = 0;
    for (const Frame& fr : {turned(), tilted()})
        for (int32_t projection : {kViewParallel, kViewPerspective})
            for (Walker w : {Walker::Projection, Walker::Expansion})
                for (const auto& s : samples) {
                    const int32_t c = code(s.words.data());
                    const std::string what = s.name + (w == Walker::Projection ? " aegp" : " ae3gmm") +
                                             (projection == kViewParallel ? " parallel" : " perspective") +
                                             (fr.screenAligned ? " turned" : " tilted");
                    // The 3D form the walker works on: 2D samples lie in z = 0.
                    Words form = s.words;
                    bool lifts = true;
                    if (c > 10000) {
                        form.assign(2 * s.words.size() + 2, 0);
                        int32_t n = 0;
                        lifts = a7Transform2d(kPlan, s.words.data(), static_cast<int32_t>(s.words.size()),
                                              form.data(), static_cast<int32_t>(form.size()), &n) == 0;
                        // Has to come before slots() is called, because the slots point into form.
                        form.resize(n);
                    }
                    Words out(4000);
                    int32_t len = -1;
                    const int32_t status = walk(w, projection, fr, s.words, out.data(), 4000, &len);
                    // An empty form has no header to read, so it gets code 0. The check for an
                    // anchor below then looks at word 1 only for codes 49 and 129.
                    const int32_t c3 = form.empty() ? 0 : code(form.data());
                    const bool anchorless = (c3 == 49 || c3 == 129) && code(form.data() + 1) != 2;
                    if (c <= 10000 && anchorless) {
                        EXPECT_EQ(status, 2) << what << ": a union without its anchor";
                        continue;
                    }
                    ASSERT_EQ(status, 0) << what;
                    out.resize(len);
                    // Comes before the checks on lifting and anchors because this element is
                    // expected back unchanged whether or not it could be lifted.
                    if (c == 10129) {  // scaled about its anchor by 1 / 1
                        EXPECT_EQ(out, s.words) << what;
                        continue;
                    }
                    if (!lifts || anchorless) {
                        EXPECT_TRUE(out.empty()) << what << ": a 2D element that cannot be lifted gives nothing";
                        continue;
                    }
                    if (c3 == 24) {
                        EXPECT_TRUE(out.empty()) << what << ": a plane not seen edge-on";
                        continue;
                    }
                    if (copied(w, c3) && c != 10035 && c != 10048) {
                        // The comparison is with the lifted form, so a 2D sample of a copied kind
                        // is expected in its 3D shape, not as it was read.
                        EXPECT_EQ(out, form) << what;
                        ++copies;
                        continue;
                    }
                    std::vector<Slot> expected;
                    slots(w, form.data(), expected);
                    double anchor[3] = {0, 0, 0};
                    if (c3 == 49) project(fr, projection, Mode::View, form.data() + 2, anchor);
                    for (const Slot& slot : expected) {
                        // In the tilted view the projection does not have to show these points, so
                        // they are not looked for. The expansion must still deliver them.
                        if (slot.screenBound && !fr.screenAligned && w == Walker::Projection) continue;
                        double v[3];
                        if (slot.mode == Mode::Union)
                            for (int i = 0; i < 3; ++i) v[i] = anchor[i] + slot.point[i];
                        else
                            project(fr, projection, slot.mode, slot.point, v);
                        EXPECT_TRUE(found(out, v, w == Walker::Projection || slot.flat ? 2 : 3))
                            << what << ": point at word " << (slot.point - form.data()) << " expected " << v[0]
                            << " " << v[1] << " " << v[2];
                        ++checkedPoints;
                    }
                }
    EXPECT_GT(checkedPoints, 1000);
    EXPECT_GT(copies, 400);
}

TEST_F(PerKind, AnOutputOneWordShortIsRefusedWithoutWritingPastIt)
{
    const auto& samples = kvtest::readElementSamples(KV_ELEMENT_SAMPLES);
    const double sentinel = -12345.678;
    for (int32_t projection : {kViewParallel, kViewPerspective})
        for (Walker w : {Walker::Projection, Walker::Expansion})
            for (const auto& s : samples) {
                Words out(4000);
                int32_t len = 0;
                // The first run measures the full length. Samples that fail or give nothing are
                // passed over, as len - 1 would be negative for an empty result.
                if (walk(w, projection, turned(), s.words, out.data(), 4000, &len) != 0 || len == 0) continue;
                for (int32_t capacity : {len - 1, 0}) {
                    // The 32 words past the capacity are guards, and the walker is told only the
                    // capacity.
                    Words small(capacity + 32, sentinel);
                    int32_t smallLen = 0;
                    const int32_t status = walk(w, projection, turned(), s.words, small.data(), capacity, &smallLen);
                    // 3D elements must be refused with 1. For 2D ones status 0 is accepted too,
                    // and the guard words are checked either way.
                    if (code(s.words.data()) < 10000) EXPECT_EQ(status, 1) << s.name << " capacity " << capacity;
                    else EXPECT_TRUE(status == 0 || status == 1) << s.name;
                    for (size_t i = capacity; i < small.size(); ++i)
                        ASSERT_EQ(small[i], sentinel) << s.name << ": written past the capacity at " << i;
                    // Both level stacks must be back at -1 after a refusal, so leaving early from
                    // inside nested elements has to undo the levels entered. Otherwise they would
                    // carry over into the next sample.
                    EXPECT_EQ(aeLevelStack.top, -1);
                    EXPECT_EQ(aeViewLevelStack.top, -1);
                }
            }
}

// Unions carry their anchor first; the fixture's samples of 49 and 129 do
// not, so the anchored forms are checked here.
TEST_F(PerKind, AnchoredUnionsPlaceTheirContents)
{
    const Frame fr = turned();
    const Words scale129 = parse("( 129 ( 2 1 1 0 ) ( 5 1 1 0 3 1 0 ) )");
    for (int32_t projection : {kViewParallel, kViewPerspective}) {
        Words out(200);
        int32_t len = 0;
        ASSERT_EQ(walk(Walker::Projection, projection, fr, scale129, out.data(), 200, &len), 0);
        out.resize(len);
        ASSERT_EQ(code(out.data()), 10129);
        double v[3];
        // The outer header is word 0, the anchor's header word 1 and the line's header word 5. The
        // three points therefore start at words 2, 6 and 9.
        for (const double* p : {scale129.data() + 2, scale129.data() + 6, scale129.data() + 9}) {
            project(fr, projection, Mode::View, p, v);
            EXPECT_TRUE(found(out, v, 2)) << p - scale129.data();
        }
        // The projection's result was trimmed to its length, so the buffer is brought back to the
        // 200 words the next call is told.
        out.assign(200, 0);
        ASSERT_EQ(walk(Walker::Expansion, projection, fr, scale129, out.data(), 200, &len), 0);
        out.resize(len);
        EXPECT_EQ(codes(out), std::vector<int32_t>{10129});
        // Skipping the outer header lists the members. The expansion gives the union its 2D code
        // but leaves the anchor and the line with their 3D codes.
        EXPECT_EQ(codes(out.data() + 1, len - 1), (std::vector<int32_t>{2, 5}));
    }
}

}  // namespace
