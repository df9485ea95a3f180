// Upgrade steps of stored figures: the figure loop they share and the
// stream conversions of each data version.
//
// Invariants
//  - A step reads every figure in its own coordinates and puts the reading
//    target back before it returns.
//  - A figure is written back only when its conversion succeeded and changed
//    it; every failure of a single figure is reported with its id and the
//    step goes on.
//  - No conversion reads or writes outside the stream and the capacity it
//    was given.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/attrfilter.h"
#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "db/upgrade.h"
#include "hlwa4/database.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/diag.h"
#include "hlwaz/status.h"
#include "attrrecords_internal.h"
#include "inplacewalk_internal.h"
#include "layoutwalk.h"
#include "output_internal.h"

namespace kv::db {
namespace {

// Both sizes count doubles, the unit of stream lengths and capacities here, not bytes.
constexpr int32_t kFirstBuffer = 50000, kGrowth = 10000;

// The only message channel of these steps: a fixed text plus one number, which is a figure id or,
// for buffer failures, a size in words.
void report(const char* what, int32_t value) { m_aziout1(what, value); }

// The validity test stands first, so type and subtype are asked only for ids that passed it.
bool isFigure(int32_t id) { return m_a4vc(id) && m_a4gcc(id) == 10 && m_a4gci1(id) == 1; }

// The error variable is put back after the write, so a failed figure shows up only in the report
// and the return value and does not colour the figures that follow.
int32_t writeBack(int32_t id, double* stream, int32_t n)
{
    int32_t figure = id, position = 0;
    const int32_t saved = azerr;
    const int32_t r = a7WriteFigure(&figure, stream, n, &position);
    azerr = saved;
    if (r != 0) report("a7cpx ERROR !!", id);
    return r;
}

// The figure loop of the stream steps: each figure (attribute records left
// out) read whole into a buffer that grows as needed and handed to
// convert(id, buffer, length, capacity). 1 when no work memory to start.
// With rawComposites, composites are taken as stored (the reader does not
// know the layouts of older versions).
template <class Convert>
int32_t eachFigure(const char* level, Convert&& convert, bool rawComposites = false)
{
    kv::WorkLevel work(level);
    double* buffer = nullptr;
    if (m_adgwbd(kFirstBuffer, &buffer) != 0) return kv::fail(1);
    int32_t capacity = kFirstBuffer;
    int32_t target = 0, attrRecord = 0;
    // The reading target is saved only after the first buffer was obtained; the early return above
    // therefore has nothing to restore. Past this point every way out must reach the restoring
    // call at the end.
    a7GetReadFrame(&target, &attrRecord);
    a7SetReadFrame(0, 0);
    const int32_t saved = azerr;
    // The count is taken once, so figures with higher ids that appear during the step are not
    // visited.
    const int32_t count = m_a2qpcn();
    for (int32_t id = 1; id <= count; ++id) {
        if (!isFigure(id) || isAttributeCode(kindOf(m_a4gci2(id)))) continue;
        int32_t length = 0;
        bool whole = false;
        // The stored composite is already complete in a vector, so its size is known and the
        // buffer can grow before anything is copied. For 65000 words the first 50000 grow twice,
        // to 70000.
        if (rawComposites && isCompositeRecord(id)) {
            const std::vector<double> stored = compositeStream(id);
            while (static_cast<int64_t>(stored.size()) > capacity) {
                double* more = nullptr;
                if (m_adgwbd(kGrowth, &more) != 0 || more != buffer + capacity) break;
                capacity += kGrowth;
            }
            // Still too small means that growth failed above. Only this figure is given up; the
            // buffer keeps its old capacity and the loop goes on with the next id.
            if (static_cast<int64_t>(stored.size()) > capacity) {
                report("BUFF ERROR !!", capacity);
                report("DPR ERROR !!", id);
                continue;
            }
            std::memcpy(buffer, stored.data(), stored.size() * 8);
            convert(id, buffer, static_cast<int32_t>(stored.size()), capacity);
            continue;
        }
        // Each round reads the figure again from its start, since the cursor is reset to 0. Result
        // 0 with cursor 0 means the figure fitted; result 1 or a cursor left standing asks for
        // more room; any other result drops the figure.
        for (;;) {
            int32_t cursor = 0;
            const int32_t r = a7ReadFigure(id, buffer, capacity, &length, &cursor);
            if (r != 0 && r != 1) {
                report("DPR ERROR !!", id);
                break;
            }
            if (r == 0 && cursor == 0) {
                whole = true;
                break;
            }
            double* more = nullptr;
            // A new block is useful only when it begins exactly where the buffer ends, because
            // convert sees one continuous array. A block elsewhere counts as a failure, and
            // capacity then stays unchanged.
            if (m_adgwbd(kGrowth, &more) != 0 || more != buffer + capacity) {
                report("BUFF ERROR !!", capacity);
                report("DPR ERROR !!", id);
                break;
            }
            capacity += kGrowth;
        }
        // The capacity goes along with the length because conversions may lengthen the stream in
        // place or use the words behind it as output space.
        if (whole) convert(id, buffer, length, capacity);
    }
    azerr = saved;
    a7SetReadFrame(target, attrRecord);
    return 0;
}

// ---- text angle (version 7) ----

struct AngleVisitor {
    // Tells a stream without a text attribute from one that was handled, so that the caller can
    // leave the former unwritten.
    bool found = false;
    int32_t visit(double* h, int64_t words, bool& skip)
    {
        if (kindOf(headerCode16(h)) != EC::TextAttribute) return 0;
        // Word 3 belongs to the record only from four words on; a shorter one is left as it is, so
        // that the following element is not overwritten.
        if (words > 3) setLowFloat(h + 3, 0.0f);
        found = true;
        skip = true;
        return 0;
    }
};

// ---- texts of steps 14 and 16 ----

// The parts of a text element (44, 47) the steps read; false when the
// element is too short for them.
struct TextParts {
    // A view into the figure's own buffer: writing through origin() changes the stream itself.
    // Word 0 is the text header, word 1 the attribute header, and words 2 to m + 1 are the
    // attribute's. In 2D the origin and both axes take 2 words each, in 3D they take 3.
    double* e;
    int64_t words;
    bool flat;
    int32_t m;  // the text attribute's count: the frame starts at word m + 2

    double* origin() { return e + m + 2; }
    double* xAxis() { return e + m + (flat ? 4 : 5); }
    double* yAxis() { return e + m + (flat ? 6 : 8); }
    const unsigned char* attrBytes() const { return reinterpret_cast<const unsigned char*>(e + 2); }
};

// The least count of 4 guarantees words 2 to 5, which the shifts read without further checks. The
// frame must fit too: with m = 4 a 2D text needs 12 words and a 3D text 15.
bool textParts(double* e, int64_t words, TextParts& t)
{
    if (words < 3 || kindOf(headerCode16(e + 1)) != EC::TextAttribute) return false;
    t = {e, words, is2DCode(headerCode16(e)), headerCount(e + 1)};
    return t.m >= 4 && t.m + (t.flat ? 8 : 11) <= words;
}

// Calls f(parts) for each top-level text; false when a text has no text
// attribute (or is too short for its frame).
template <class F>
bool eachText(double* s, int64_t n, F&& f)
{
    bool ok = true;
    for (int64_t p = 0; p < n;) {
        const int64_t at = p;
        // The position is advanced before the element is looked at, so each continue below moves
        // on to the next element. A stream that cannot be stepped ends the walk, whereas a text
        // that is too short only clears the result.
        if (!stepElement(s, n, p, StepRule::SkipBrackets)) return false;
        const int32_t kind = kindOf(headerCode16(s + at));
        if (kind != EC::BoxedText && kind != EC::Text) continue;
        TextParts t{};
        if (!textParts(s + at, p - at, t)) {
            ok = false;
            continue;
        }
        f(t);
    }
    return ok;
}

// The shifts are factors of the text's own axes, so the move follows a rotated text. With y axis
// (0, 1) and sy = -2 the origin drops by 2. The axes are only read and do not overlap the origin.
void moveOrigin(TextParts& t, double sx, double sy)
{
    const int32_t dim = t.flat ? 2 : 3;
    for (int32_t i = 0; i < dim; ++i) t.origin()[i] += sx * t.xAxis()[i] + sy * t.yAxis()[i];
}

// Step 14 on one text: 1 when it moved.
bool descentShift(TextParts& t)
{
    const unsigned char* b = t.attrBytes();
    const float height = highFloat(t.e + 2);
    // These values hold for every text whose font is not looked up or whose lookup gives nothing
    // usable. They make the shift -2/14 of the height: a text of height 7 moves by -1 along its y
    // axis.
    int32_t ascent = 12, descent = -2;
    bool trueType = false;
    if (b[0] == 1 || b[0] == 5) {
        const int32_t weight = lowInt(t.e + 5), length = highInt(t.e + 5);
        const int64_t nameWords = (int64_t{length} + 7) / 8;
        // The name starts at word 6 and is counted in bytes, rounded up to whole words: 9 bytes
        // take 2 words. The test keeps it inside the attribute, ahead of the frame at m + 2.
        if (length > 0 && length < 32 && 6 + nameWords <= t.m + 1) {
            int32_t a = 0, d = 0;
            // Equal ascent and descent are refused because their difference is the divisor below;
            // the default pair then stays in force.
            if (serviceTrueTypeFont(reinterpret_cast<const char*>(t.e + 6), length, b[3], weight, &a, &d) == 0 &&
                a != d) {
                ascent = a;
                descent = d;
                trueType = true;
            }
        }
    }
    if (!trueType) serviceForgetTrueTypeFace();
    const double v = double(height) * descent / (ascent - descent);
    // A zero shift reports no change, which spares the figure a needless write.
    if (v == 0) return false;
    moveOrigin(t, 0, v);
    return true;
}

// Step 16 on one text: 1 when it moved.
bool placementShift(TextParts& t)
{
    // The position byte is read as a grid of 1 to 9: 2, 5 and 8 share one place in one direction,
    // 4, 5 and 6 in the other. Values outside the grid match none of the position tests.
    const unsigned char* b = t.attrBytes();
    const int32_t a = b[1], pos = b[2];
    const double f = highFloat(t.e + 3);
    double sx = 0, sy = 0;
    auto in = [&](std::initializer_list<int32_t> set) { return std::find(set.begin(), set.end(), pos) != set.end(); };
    if (kindOf(headerCode16(t.e)) == EC::BoxedText) {
        const int64_t flagWord = t.m + (t.flat ? 10 : 16);
        // The flag word lies behind the frame and textParts did not check it, so a boxed text too
        // short to hold it stays where it is.
        if (flagWord >= t.words) return false;
        const unsigned char* flags = reinterpret_cast<const unsigned char*>(t.e + flagWord);
        const int32_t p = flags[0], q = flags[1];
        if (a == 0 && p == 1) sx = f;
        if (a == 0 && p == 2) sx = f / 2;
        if (a == 3) {
            // The three position groups always end up f / 2 apart; q only picks the group that
            // stays put: the first for 0, the second for 2, the third otherwise. With f = 4 and
            // position 3 the shift is 4, 2 or 0.
            if (q == 0) {
                if (in({2, 5, 8})) sy = f / 2;
                if (in({3, 6, 9})) sy = f;
            } else if (q == 2) {
                if (in({1, 4, 7})) sy = -f / 2;
                if (in({3, 6, 9})) sy = f / 2;
            } else {
                if (in({1, 4, 7})) sy = -f;
                if (in({2, 5, 8})) sy = -f / 2;
            }
        }
    } else {
        // Without a box there are no flags, and the attribute bytes alone decide. With a = 1,
        // position 8 and f = 4 the origin moves by -4 along the x axis.
        if (a == 1 && in({4, 5, 6})) sx = -f / 2;
        if (a == 1 && in({7, 8, 9})) sx = -f;
        if (a == 3 && in({2, 5, 8})) sy = f / 2;
        if (a == 3 && in({3, 6, 9})) sy = f;
    }
    if (sx == 0 && sy == 0) return false;
    moveOrigin(t, sx, sy);
    return true;
}

// One buffer serves the whole figure: the shift edits texts in place and never changes the length,
// so the figure goes back with the n it came with, and only if at least one text moved.
template <class Shift>
int32_t textStep(const char* level, Shift shift)
{
    return eachFigure(level, [&](int32_t id, double* s, int32_t n, int32_t) {
        bool changed = false;
        // The shift stands on the left of the or on purpose: the other way round, the first moved
        // text would keep all later ones from being shifted.
        if (!eachText(s, n, [&](TextParts& t) { changed = shift(t) || changed; })) report("DPR ERROR !!", id);
        if (changed) writeBack(id, s, n);
    });
}

// ---- step 17 ----

bool convertedKind(int32_t code)
{
    // The dimensions are tested as a range, so every kind numbered between LinearDim and RadiusDim
    // is converted as well. A kind added there joins step 17 without further change.
    const int32_t k = kindOf(code);
    return k == EC::BoxedText || k == EC::Text || (k >= EC::LinearDim && k <= EC::RadiusDim) ||
           k == EC::DistanceText;
}
// Kinds whose content stream17 enters as a stream of its own right behind the one header word.
bool containerKind(int32_t code)
{
    const int32_t k = kindOf(code);
    return k == EC::Set || k == EC::ScreenUnion || k == EC::ScaleUnion || k == EC::Leader;
}

// The line-type 1 and line-width 0.001 records.
std::array<double, 4> solidThin()
{
    // The value sits in the low half and the high half is set to 0. The result is two records of 2
    // words each, line type first; a7cnv17Group relies on that split when it adds only one of
    // them.
    double width = 0;
    setLowFloat(&width, 0.001f);
    setHighInt(&width, 0);
    return {makeHeader(EC::LineType, 1), intPair(1, 0), makeHeader(EC::LineWidth, 1), width};
}

// Offsets into one stream with start <= element <= elementEnd <= end, without gaps. Where there is
// no element, elementEnd equals element.
struct Group {
    int64_t start, element, elementEnd, end;  // prelude [start, element), trailer [elementEnd, end)
    bool hasElement;
};

// The group at p: pushes with their words and attribute records, one
// element, then pulls with their words and attribute records.
bool groupAt(const double* s, int64_t n, int64_t p, Group& g)
{
    g.start = p;
    while (p < n && (headerCode16(s + p) == EC::AttrPush || isAttributeCode(headerCode16(s + p))))
        if (!stepElement(s, n, p, StepRule::SkipBrackets)) return false;
    g.element = p;
    // A pull in this place, or the end of the stream, gives a group without an element; stream17
    // then only carries it over.
    g.hasElement = p < n && headerCode16(s + p) != EC::AttrPull;
    if (g.hasElement && !stepElement(s, n, p)) return false;
    g.elementEnd = p;
    // Attribute records behind the element join its trailer even when no pull precedes them, so a
    // bare record between two elements belongs to the first one's group.
    while (p < n && (headerCode16(s + p) == EC::AttrPull || isAttributeCode(headerCode16(s + p))))
        if (!stepElement(s, n, p, StepRule::SkipBrackets)) return false;
    g.end = p;
    return true;
}

// Returns 0 when done, 1 when the output is too small and 2 for a stream it cannot follow; codes
// of a7cnv17Group pass through. Length 0 with result 0 means that nothing needed conversion and
// the input still holds.
int32_t stream17(const double* in, int64_t n, double* out, int64_t cap, int64_t& outLen, int32_t depth)
{
    outLen = 0;
    // The outermost call has depth 0, so 21 nested levels are accepted before the stream is
    // refused.
    if (depth > 20) return 2;
    bool started = false;
    int64_t k = 0;
    for (int64_t p = 0; p < n;) {
        Group g{};
        // A group that takes no words would repeat this loop forever, so it counts as a malformed
        // stream.
        if (!groupAt(in, n, p, g) || g.end == p) return 2;
        p = g.end;
        // Until something changes, output positions equal input positions. The first converted
        // group is built at its own offset, which leaves exactly the room that the untouched words
        // before it need.
        const int64_t base = started ? k : g.start;
        if (base > cap) return 1;
        int64_t produced = 0;
        if (g.hasElement && convertedKind(headerCode16(in + g.element))) {
            int32_t w = 0;
            if (const int32_t r = a7cnv17Group(in + g.start, static_cast<int32_t>(g.end - g.start), out + base,
                                               static_cast<int32_t>(cap - base), &w))
                return r;
            produced = w;
        } else if (g.hasElement && containerKind(headerCode16(in + g.element))) {
            const int64_t pre = g.element - g.start;
            // The content is converted straight into its final place, leaving room for the prelude
            // and the one header word. With base 10 and a prelude of 2 the header goes to word 12
            // and the content starts at 13.
            const int64_t at = base + pre + 1;
            if (at > cap) return 1;
            int64_t inner = 0;
            if (const int32_t r = stream17(in + g.element + 1, g.elementEnd - g.element - 1, out + at, cap - at, inner,
                                           depth + 1))
                return r;
            // An empty inner result means that the container holds nothing to convert; it is then
            // treated like any unchanged group, and whatever lies at its output place is
            // overwritten later.
            if (inner > 0) {
                const int64_t trailer = g.end - g.elementEnd;
                if (at + inner + trailer > cap) return 1;
                std::memcpy(out + base, in + g.start, static_cast<size_t>(pre) * 8);
                // The header can be written only now, as its count is the length of the converted
                // content; the tag of the old header is kept.
                out[base + pre] = makeHeaderKeepingTag(in + g.element, headerCode16(in + g.element),
                                                       static_cast<int32_t>(inner));
                std::memcpy(out + at + inner, in + g.elementEnd, static_cast<size_t>(trailer) * 8);
                produced = pre + 1 + inner + trailer;
            }
        }
        if (produced > 0) {
            if (!started) {
                // The first change brings in everything before the group in one copy; from here
                // on, unchanged groups must be copied one by one.
                std::memcpy(out, in, static_cast<size_t>(g.start) * 8);
                started = true;
            }
            k = base + produced;
        } else if (started) {
            // Before the first change nothing is copied, so a figure without convertible texts
            // costs no output space.
            const int64_t w = g.end - g.start;
            if (k + w > cap) return 1;
            std::memcpy(out + k, in + g.start, static_cast<size_t>(w) * 8);
            k += w;
        }
    }
    outLen = started ? k : 0;
    return 0;
}

// The attribute records a trailer holds (pull brackets give theirs).
std::vector<double> trailerRecords(const double* s, int64_t from, int64_t to)
{
    std::vector<double> r;
    for (int64_t p = from; p < to;) {
        const int64_t at = p;
        if (!stepElement(s, to, p, StepRule::SkipBrackets)) break;
        if (headerCode16(s + at) == EC::AttrPull) {
            // A pull has a header and a count word before its records; both are left out, and a
            // pull of 2 words or fewer adds nothing. A trailer that cannot be stepped yields the
            // records found so far.
            if (p - at > 2) r.insert(r.end(), s + at + 2, s + p);
        } else {
            r.insert(r.end(), s + at, s + p);
        }
    }
    return r;
}

// Goes from header to header, so a value word that happens to look like the wanted code cannot
// match.
bool hasRecord(const std::vector<double>& r, int32_t code)
{
    const int64_t n = static_cast<int64_t>(r.size());
    for (int64_t p = 0; p < n;) {
        if (headerCode16(&r[static_cast<size_t>(p)]) == code) return true;
        if (!stepElement(r.data(), n, p)) return false;
    }
    return false;
}

// ---- the hatching of version 8 ----

int32_t hatching(double* s, int32_t capacity, int32_t* length)
{
    // Converts the first hatching met by the walk. Returns 1 when none is found, 2 when the result
    // exceeds the capacity and 3 when the element is malformed or a service fails. Stream and
    // length change only on 0, because the result is built aside.
    const int64_t n = *length;
    int64_t at = -1;
    for (int64_t p = 0; p < n;) {
        const int32_t code = headerCode16(s + p);
        if (kindOf(code) == EC::Hatching) {
            at = p;
            break;
        }
        if (!stepElement(s, n, p, StepRule::SkipBrackets)) return 1;
    }
    if (at < 0) return 1;
    if (!elementFits(s, n, at)) return 3;
    const int32_t code = headerCode16(s + at);
    const int32_t dim = dimOf(code);
    // Copies the element together with everything behind it, since the longer result will
    // overwrite those words.
    const std::vector<double> old(s + at, s + n);
    const int64_t oldWords = elementWords(old.data());
    // Header, boundary, origin and axis, scale word, then lines of 6 words.
    if (oldWords < 2 || !elementFits(old.data(), oldWords, 1)) return 3;
    const int64_t boundaryEnd = 1 + elementWords(&old[1]);
    // In 2D a boundary of 10 words ends at 11, origin and axis take 4, the scale takes 1, and the
    // lines begin at 16. An element of 28 words then holds two lines; a remainder after dividing
    // by 6 means the layout is not the expected one.
    const int64_t linesFrom = boundaryEnd + 2 * dim + 1;
    if (linesFrom > oldWords || (oldWords - linesFrom) % 6 != 0) return 3;
    const float scale = highFloat(&old[static_cast<size_t>(linesFrom - 1)]);
    // A scale that is zero, negative or not a number becomes 1; the value then fills both halves
    // of the new scale word.
    const float both = scale > 0 ? scale : 1.0f;
    double scales = 0;
    setLowFloat(&scales, both);
    setHighFloat(&scales, both);
    std::vector<double> built;
    built.push_back(old[0]);
    built.push_back(intPair(0, 2));
    built.insert(built.end(), old.begin() + 1, old.begin() + boundaryEnd + 2 * dim);
    built.push_back(scales);
    for (int64_t l = linesFrom; l < oldWords; l += 6) {
        built.insert(built.end(), old.begin() + l, old.begin() + l + 5);
        // The sixth word of a line held two values: its high half moves to the low half of the new
        // word, and its low half, the line type, becomes a record of its own. A line of type 1
        // thus grows from 6 to 8 words.
        const double& last = old[static_cast<size_t>(l + 5)];
        double width = 0;
        setLowInt(&width, highInt(&last));
        built.push_back(width);
        const int32_t lineType = lowInt(&last);
        if (lineType == 1) {
            built.push_back(makeHeader(EC::LineType, 1));
            built.push_back(intPair(1, 0));
        } else {
            std::array<double, 64> record{};
            int32_t w = 0;
            // The returned length is checked against the local array before it is used as a copy
            // range.
            if (serviceLineTypeRecord(lineType, record.data(), 64, &w) != 0 || w < 1 || w > 64) return 3;
            built.insert(built.end(), record.begin(), record.begin() + w);
        }
    }
    // The old header still carries the old count; it is renewed first because the service below is
    // given the finished element. The count leaves out the header itself.
    built[0] = makeHeader(code, static_cast<int32_t>(built.size() - 1));
    int32_t index = 0;
    if (serviceHatchListIndex(built.data(), &index) != 0) return 3;
    // A nonzero index turns the element into a pattern hatching, 2D staying 2D, with the index in
    // the inserted word; 0 leaves it an ordinary hatching.
    if (index != 0) {
        built[0] = makeHeader(is2DCode(code) ? to2DCode(EC::PatternHatching) : EC::PatternHatching,
                              static_cast<int32_t>(built.size() - 1));
        setLowInt(&built[1], index);
    }
    const int64_t rest = static_cast<int64_t>(old.size()) - oldWords;
    // Checked before the first write, so a result that is too long leaves the stream intact. An
    // element at 100 with 40 new words and 60 behind it gives a length of 200.
    if (at + static_cast<int64_t>(built.size()) + rest > capacity) return 2;
    std::memcpy(s + at, built.data(), built.size() * 8);
    std::memcpy(s + at + built.size(), old.data() + oldWords, static_cast<size_t>(rest) * 8);
    *length = static_cast<int32_t>(at + static_cast<int64_t>(built.size()) + rest);
    return 0;
}

// ---- version 6 ----

bool roughKind(int32_t kind)
{
    // These kinds get the new value as their last word, in single figures through appendOne and
    // inside composites when roughStream closes the element.
    switch (kind) {
    case EC::Circle: case EC::Arc: case EC::Ellipse: case EC::EllipticArc: case EC::MoveRotateLine:
    case EC::RevolutionSurface: case EC::MoveRotateSurface: case EC::RevolutionSolid: case EC::MoveRotateSolid:
    case EC::RoundColumn: case EC::Sphere:
        return true;
    default:
        return false;
    }
}
// These kinds get the value in front, directly behind the header, so every word after it moves.
bool bezierKind(int32_t kind) { return kind == EC::OpenBezier || kind == EC::ClosedBezier; }

void appendOne(int32_t figure)
{
    // Data positions count from 1, so size + 1 is the first free place.
    const double one = 1.0;
    writeDoubles(figure, m_a4gdsz(figure) + 1, 1, &one);
}

// The stream of a composite rebuilt with the roughness values: a layout
// walk that leaves out the last item of the kinds that lack it, and appends
// it behind them; counts of every element are recomputed.
int32_t roughStream(const std::vector<double>& s, std::vector<double>& out)
{
    // One open element: end is a position in the input, outHead the index of its header in the
    // output. The two drift apart as soon as values are added, so they must not be mixed.
    struct Level {
        int32_t code, item, first, last, dim;
        int64_t end, outHead, lastRepeatAt;
        bool rough;
    };
    const ElementKindTables& t = *a7KindTables();
    std::vector<Level> open;
    const int64_t n = static_cast<int64_t>(s.size());
    int64_t p = 0;
    const double one = 1.0;
    // Takes the element at p. Brackets, attribute records and Beziers are finished at once; other
    // kinds are opened as a level, and the loop below walks their items. False means that the
    // element does not fit its limit, has no usable layout or nests too deep.
    auto element = [&](int64_t limit) -> bool {
        if (!elementFits(s.data(), limit, p)) return false;
        const double* h = &s[static_cast<size_t>(p)];
        const int32_t code = headerCode16(h);
        const int64_t words = elementWords(h);
        if (isBracketCode(code)) {
            const int64_t span = bracketSpan(h, limit - p);
            if (span < 1 || span > limit - p) return false;
            out.insert(out.end(), h, h + span);
            p += span;
            return true;
        }
        if (isAttributeCode(code)) {
            out.insert(out.end(), h, h + words);
            p += words;
            return true;
        }
        const KindLayout k = kindLayout(code);
        if (!k.usable()) return false;
        if (bezierKind(kindOf(code))) {
            // A Bezier with count 12 leaves with count 13: header, 1.0, then its old words
            // unchanged.
            out.push_back(makeHeaderKeepingTag(h, code, headerCount(h) + 1));
            out.push_back(one);
            out.insert(out.end(), h + 1, h + words);
            p += words;
            return true;
        }
        if (open.size() >= 20) return false;
        const bool rough = roughKind(kindOf(code));
        // The layout already lists the roughness as its last item while the old stream lacks it;
        // walking one item less keeps the walk from looking for it.
        open.push_back({code, k.first, k.first, rough ? k.last - 1 : k.last, dimOf(code), p + words,
                        static_cast<int64_t>(out.size()), -1, rough});
        out.push_back(*h);
        ++p;
        // These kinds have a second leading word that is no layout item; it is copied here so that
        // the items start at the right place.
        if (k.headForm != 1) {
            if (words < 2) return false;
            out.push_back(s[static_cast<size_t>(p)]);
            ++p;
        }
        return true;
    };
    for (;;) {
        if (open.empty()) {
            if (p >= n) return 0;
            if (!element(n)) return 1;
            continue;
        }
        Level& l = open.back();
        // An element closes when its items or its words run out. Words left over are copied as
        // they are, then the roughness follows as the very last word.
        if (l.item > l.last || p >= l.end) {
            out.insert(out.end(), s.begin() + p, s.begin() + l.end);
            p = l.end;
            if (l.rough) out.push_back(one);
            // The pointer is taken after the last insertion, because growth of the vector may move
            // its storage. Inner elements close before outer ones, so this count already contains
            // every word added inside.
            const double* h = &out[static_cast<size_t>(l.outHead)];
            out[static_cast<size_t>(l.outHead)] =
                makeHeaderKeepingTag(h, l.code, static_cast<int32_t>(out.size() - l.outHead - 1));
            open.pop_back();
            continue;
        }
        const int32_t type = t.layoutType[l.item - 1];
        const int64_t left = l.end - p;
        auto take = [&](int64_t w) {
            // An item cut short by the element's end takes only what is left, so the copy cannot
            // run into the next element.
            w = std::min(w, left);
            out.insert(out.end(), s.begin() + p, s.begin() + p + w);
            p += w;
        };
        switch (type) {
        case 3: case 15: {
            ++l.item;
            // Opening an inner element may move the storage of open and leave l dangling. So the
            // item is advanced and the end copied first, and l is not used after the call.
            const int64_t limit = l.end;
            if (!element(limit)) return 1;
            break;
        }
        case 4: case 5: case 8: ++l.item; take(l.dim); break;
        case 10: ++l.item; take(2 * l.dim); break;
        case 7: case 18: ++l.item; take(1); break;
        case 9: ++l.item; take(12); break;
        case 6: case 11: case 17: case 19: case 20: case 21: case 22: case 23: case 25:
            take(halfWordItems(t, l.item, l.last));
            break;
        case 16: case 24: l.item = l.last + 1; take(left); break;
        // Copies nothing itself: passing the last item makes the next round close the element,
        // which carries the remaining words over.
        case 26: l.item = l.last + 1; break;
        default:
            if (type < 0) {
                if (!takeRepeat(l.item, l.first, type, p, l.lastRepeatAt)) return 1;
            } else {
                ++l.item;
            }
            break;
        }
    }
}

}  // namespace

// The same buffer serves every figure, so the visitor must not keep the pointer beyond its call.
// It may use the words from length up to capacity.
int32_t eachStoredFigure(const char* level, FigureVisit visit, void* context)
{
    return eachFigure(level, [&](int32_t id, double* buffer, int32_t length, int32_t capacity) {
        visit(context, id, buffer, length, capacity);
    });
}

}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7TextAngleToH(double* stream, int32_t length)
{
    // Result 2 means that the walk failed, 1 that the stream has no text attribute. The two are
    // kept apart because a7gtoh reports the first and passes over the second.
    AngleVisitor v;
    constexpr VisitRules rules{20, 2, 2, 2, true};
    if (visitInPlace(stream, length, v, rules) != 0) return kv::fail(2);
    return v.found ? 0 : kv::fail(1);
}

int32_t a7gtoh(void)
{
    return eachFigure("a7gtoh", [](int32_t id, double* s, int32_t n, int32_t) {
        const int32_t r = a7TextAngleToH(s, n);
        if (r == 0) writeBack(id, s, n);
        else if (r != 1) report("DPR ERROR !!", id);
    });
}

// The length is both input and output: it gives the words in use and, on success, receives the new
// count, which may be larger but stays within the capacity.
int32_t a7htoi1(double* stream, int32_t capacity, int32_t* length)
{
    const int32_t r = hatching(stream, capacity, length);
    return r ? kv::fail(r) : 0;
}

int32_t a7htoi(void)
{
    // Composites are taken as stored here. The code for no hatching is the normal case for most
    // kinds of figure and stays silent; the others are reported.
    return eachFigure("a7htoi", [](int32_t id, double* s, int32_t n, int32_t capacity) {
        int32_t length = n;
        const int32_t r = a7htoi1(s, capacity, &length);
        if (r == 0) writeBack(id, s, length);
        else if (r != 1) report("DPR ERROR !!", id);
    }, true);
}

int32_t a7ftg(int32_t figure)
{
    if (!isCompositeRecord(figure)) return kv::fail(1);
    const std::vector<double> s = compositeStream(figure);
    std::vector<double> out;
    out.reserve(s.size() + 16);
    if (roughStream(s, out) != 0) return kv::fail(1);
    // The rebuild only ever adds words, so an equal size proves that nothing was added and the
    // composite need not be written.
    if (out.size() == s.size()) return 0;
    if (writeCompositeStream(figure, out) != 0) return kv::fail(1);
    return 0;
}

int32_t a7cnv6Fig(int32_t figure)
{
    // Ids that are not figures count as done, not as failures, so the caller reports nothing for
    // them.
    if (figure <= 0 || !isFigure(figure)) return 0;
    const int32_t kind = kindOf(m_a4gci2(figure));
    FigureSchemaMode schema;
    if (roughKind(kind)) {
        // Nothing marks a figure as converted: a second run would append a second value, so the
        // step must run once on a given database.
        appendOne(figure);
    } else if (bezierKind(kind)) {
        // References move up two places to make room for the value at 3. Going from the top down
        // keeps a moved one from landing on a place still to be handled: 7 goes to 9 before 5 goes
        // to 7.
        for (int32_t k = m_a4gdsz(figure); k >= 5; --k) {
            const int32_t related = m_a4sf1(figure, k);
            if (related <= 0) continue;
            m_a4d(figure, k, related, 0);
            m_a4l(figure, k + 2, related, 0);
        }
        // Read before 1.0 is written at place 3; the old value then moves to 5, by the same two
        // places as the references.
        const int32_t word3 = m_a4gd(figure, 3);
        const double one = 1.0;
        m_a4pd(figure, 6, 0);
        m_a4pd(figure, 5, word3);
        writeDoubles(figure, 3, 1, &one);
    } else if (kind == EC::Composite) {
        return a7ftg(figure);
    }
    return 0;
}

int32_t a7DBcnv6(void)
{
    // Works on the stored figures directly instead of through eachFigure, so there is no reading
    // target to save. Failures are reported by id and the result is still 0.
    const int32_t saved = azerr;
    const int32_t count = m_a2qpcn();
    for (int32_t id = 1; id <= count; ++id)
        if (isFigure(id) && a7cnv6Fig(id) != 0) report("DPR ERROR !!", id);
    azerr = saved;
    return 0;
}

int32_t a7DBcnv14(void) { return textStep("a7DBcnv1", descentShift); }

int32_t a7DBcnv16(void) { return textStep("a7DBcnv1", placementShift); }

int32_t a7cnv17Group(const double* group, int32_t length, double* output, int32_t capacity, int32_t* outLength)
{
    *outLength = 0;
    Group g{};
    if (!groupAt(group, length, 0, g)) return kv::fail(2);
    // Success with length 0 tells the caller to keep the group as it is; the font test further
    // down ends the same way.
    if (!g.hasElement || !convertedKind(headerCode16(group + g.element))) return 0;
    const double* e = group + g.element;
    const int64_t ew = g.elementEnd - g.element;
    const double* text = e;
    int64_t tw = ew;
    if (kindOf(headerCode16(e)) == EC::DistanceText) {
        // The text lies inside the element, behind the header, one point and one more word: at
        // word 4 in 2D, at word 5 in 3D. The whole element is still what gets wrapped.
        const int64_t at = dimOf(headerCode16(e)) + 2;
        if (at >= ew || !elementFits(e, ew, at)) return kv::fail(2);
        const int32_t k = kindOf(headerCode16(e + at));
        if (k != EC::BoxedText && k != EC::Text) return kv::fail(2);
        text = e + at;
        tw = elementWords(text);
    }
    if (tw < 3 || kindOf(headerCode16(text + 1)) != EC::TextAttribute) return kv::fail(2);
    const unsigned char font = reinterpret_cast<const unsigned char*>(text + 2)[0];
    if (font != 2 && font != 6) return 0;
    const std::array<double, 4> added = solidThin();
    OutStream o(output, capacity);
    auto put = [&](const double* w, int64_t n) { return o.put(w, n); };
    // Without a prelude the element gets its own push and pull, 8 words in all: an element of 20
    // words becomes 28, followed by its old trailer.
    if (g.element == g.start) {
        if (!o.put(makeHeader(EC::AttrPush, 1)) || !o.put(intPair(4, 0)) || !put(added.data(), 4) || !put(e, ew) ||
            !o.put(makeHeader(EC::AttrPull, 1)) || !o.put(intPair(0, 0)) ||
            !put(group + g.elementEnd, g.end - g.elementEnd))
            return kv::fail(1);
        *outLength = static_cast<int32_t>(o.size());
        return 0;
    }
    // The prelude's attribute words: those a leading push encloses, or the
    // bare records.
    std::vector<double> prelude;
    for (int64_t p = g.start; p < g.element;) {
        const int64_t at = p;
        if (!stepElement(group, g.element, p, StepRule::SkipBrackets)) return kv::fail(2);
        // Only the words a push encloses are taken, without header and count word, so that several
        // pushes and bare records melt into the single push written below.
        if (headerCode16(group + at) == EC::AttrPush) prelude.insert(prelude.end(), group + at + (p - at > 1 ? 2 : 1), group + p);
        else prelude.insert(prelude.end(), group + at, group + p);
    }
    // Four more words than the prelude are enough even when none of its records is replaced.
    std::vector<double> merged(prelude.size() + 4);
    int32_t m = 0;
    if (const int32_t r = a7z0add(0, prelude.data(), static_cast<int32_t>(prelude.size()), added.data(), 4,
                                  merged.data(), static_cast<int32_t>(merged.size()), &m))
        return kv::fail(r == 1 ? 1 : 3);
    if (!o.put(makeHeader(EC::AttrPush, 1)) || !o.put(intPair(m, 0)) || !put(merged.data(), m) || !put(e, ew))
        return kv::fail(1);
    const double* trailer = group + g.elementEnd;
    const int64_t tn = g.end - g.elementEnd;
    // A plain pull that carries no records stays plain, and what follows it is copied unchanged.
    if (tn >= 2 && headerCode16(trailer) == EC::AttrPull && headerCount(trailer) == 1 && lowInt(trailer + 1) == 0) {
        if (!o.put(makeHeader(EC::AttrPull, 1)) || !o.put(intPair(0, 0)) || !put(trailer + 2, tn - 2))
            return kv::fail(1);
    } else {
        std::vector<double> records = trailerRecords(group, g.elementEnd, g.end);
        // Only the missing kinds are added, so values already in the trailer win. A trailer with
        // just a line-type record of 2 words gets the width record and leaves with 4.
        if (!hasRecord(records, EC::LineType)) records.insert(records.end(), added.begin(), added.begin() + 2);
        if (!hasRecord(records, EC::LineWidth)) records.insert(records.end(), added.begin() + 2, added.end());
        if (!o.put(makeHeader(EC::AttrPull, 1)) || !o.put(intPair(static_cast<int32_t>(records.size()), 0)) ||
            !put(records.data(), static_cast<int64_t>(records.size())))
            return kv::fail(1);
    }
    *outLength = static_cast<int32_t>(o.size());
    return 0;
}

int32_t a7cnv17Stream(const double* input, int32_t length, double* output, int32_t capacity, int32_t* outLength)
{
    // The length is cleared first, so after a failure the caller sees 0 and not a half-written
    // result.
    int64_t n = 0;
    *outLength = 0;
    if (const int32_t r = stream17(input, length, output, capacity, n, 0)) return kv::fail(r);
    *outLength = static_cast<int32_t>(n);
    return 0;
}

int32_t a7DBcnv17(void)
{
    return eachFigure("a7DBcnv1", [](int32_t id, double* s, int32_t n, int32_t capacity) {
        // The output goes behind the figure in the same buffer; only a
        // figure whose result does not fit there takes memory of its own.
        int32_t w = 0;
        // A figure of 30000 words in a buffer of 50000 leaves 20000 for the result. The input
        // stays untouched, which is what allows the retries below to start afresh.
        const int32_t first = a7cnv17Stream(s, n, s + n, capacity - n, &w);
        if (first == 0) {
            if (w > 0) writeBack(id, s + n, w);
            return;
        }
        // Only a lack of room is worth another try; any other code would come back the same.
        if (first != 1) {
            report("DPR ERROR !!", id);
            return;
        }
        std::vector<double> out;
        // Starts one growth step above the room that just failed. With 20000 refused the tries run
        // from 30000 up to 660000 words, and the bound of 64 makes the loop end.
        int32_t room = capacity - n + kGrowth;
        for (int attempt = 0; attempt < 64; ++attempt) {
            out.assign(static_cast<size_t>(room), 0.0);
            int32_t w = 0;
            const int32_t r = a7cnv17Stream(s, n, out.data(), room, &w);
            if (r == 1) {
                room += kGrowth;
                continue;
            }
            if (r != 0) {
                report("DPR ERROR !!", id);
                return;
            }
            if (w > 0) writeBack(id, out.data(), w);
            return;
        }
        report("BUFF ERROR !!", room);
        report("DPR ERROR !!", id);
    });
}

KV_END_C
