// The fittings as solids: sequences of emitter pieces in attribute brackets.
#include "fittings/solid3d.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

#include "db/stream.h"
#include "fittings/emit.h"
#include "gen.h"
#include "hlwaz/status.h"

namespace {

using kv::db::EC;
using kv::db::makeHeader;
using kv::fittings::Gen;

// The builders here copy their measures into the closure and leave open just the buffer, its
// capacity and the word count, which is the form Gen takes a piece in. Because nothing is held by
// reference, a piece may be built from loop variables or temporaries.
auto boxX(double x, double y, double z, double d, double l, double h)
{
    return [=](double* o, int32_t c, int32_t* w) { return fitEmitBoxX(x, y, z, d, l, h, o, c, w); };
}
auto plateOpen(double x, double y, double z, double w, double h, double s1, double s2, double t)
{
    return [=](double* o, int32_t c, int32_t* wr) { return fitEmitPlateOpen(x, y, z, 0, w, h, s1, s2, t, o, c, wr); };
}
auto plateClosed(double x, double y, double z, double w, double h, double s1, double s2, double t)
{
    return [=](double* o, int32_t c, int32_t* wr) { return fitEmitPlateClosed(x, y, z, 0, w, h, s1, s2, t, o, c, wr); };
}
auto rectYZ(double x, double y, double z, double d, double h)
{
    return [=](double* o, int32_t c, int32_t* w) { return fitEmitRectYZ(x, y, z, 0, d, h, o, c, w); };
}
auto rect(double x, double y, double z, double w, double d)
{
    return [=](double* o, int32_t c, int32_t* wr) { return fitEmitRect(x, y, z, 0, w, d, o, c, wr); };
}

// Bars every 200 or so: the count truncated, the pitch in double; fewer
// than 2 bays give no bars.
int32_t bays(double length)
{
    // A length of 900 gives 4 bays, so the callers use a pitch of 225 and draw 3 inner bars; 399
    // truncates to 1 and gives none.
    const double n = std::trunc(length / 200.0);
    // The range is tested while the value is still a double, since converting one that does not
    // fit int32_t is undefined. A NaN fails both comparisons and also ends as 0.
    return n >= 2 && n < 1e6 ? static_cast<int32_t>(n) : 0;
}

// Plan position of a leaf. framedLeaves uses the same pair for the leaf's plate and for the box
// inside it, so the two move together.
struct Leaf {
    double x, y;
};

// Steps 1 to 3 of the framed family: the transparency bracket left open,
// the sill, and the frame plate (its bracket left open when keepFrameOpen).
void sillAndFrame(Gen& g, double d, double w, double h, bool keepFrameOpen)
{
    // The caller owes the closing: one close when keepFrameOpen is false, two when it is true.
    // Brackets nest, so the frame's has to go before this one.
    g.open(-1, true);
    g.open(fitColourSill, false);
    // The sill shares the frame plate's thickness, d + 20, and is 50 longer than the opening, 25
    // at either end like the frame's border. The negative height takes it down from z = 0.
    g.put(boxX(0, 0, 0, d + 20, w + 50, -25));
    g.close();
    g.open(fitColourFrame, false);
    g.put(plateOpen(0, 0, h / 2, w, h, 0, 25, d + 20));
    if (!keepFrameOpen) g.close();
}

// Writes the leaves in two passes: first the bordered plates, sharing one colour bracket, then the
// inner boxes after the brackets are closed. lw is the clear width inside the 50 border, so a leaf
// measures lw + 100 overall.
int32_t framedLeaves(double d, double w, double h, const Leaf* leaves, int32_t n, double lw, double* out,
                     int32_t capacity, int32_t* written)
{
    Gen g = Gen::withMode(out, capacity);
    sillAndFrame(g, d, w, h, false);
    g.open(fitColourLeaf, false);
    for (int32_t i = 0; i < n; ++i) g.put(plateClosed(leaves[i].x, leaves[i].y, h / 2, lw, h - 100, 0, 50, 30));
    g.close();
    // Ends the transparency bracket that sillAndFrame left open. The boxes below must come after
    // it, or they would take on its attributes.
    g.close();
    // The box starts at 50 and is h - 100 high, filling the leaf's border: with h = 2100 it runs
    // from 50 to 2050, as does the plate's clear part centred on 1050.
    for (int32_t i = 0; i < n; ++i) g.put(boxX(leaves[i].x, leaves[i].y, 50, 10, lw, h - 100));
    return g.finish(written);
}

// The frame of a plain opening in its bracket, then what fills it.
struct Fill {
    // Centre and length along x of one filling box. slideOut ignores y and sets its own from the
    // depth.
    double x, y, l;
};

int32_t plainOpening(double d, double w, double h, const Fill* fills, int32_t n, double* out, int32_t capacity,
                     int32_t* written)
{
    Gen g = Gen::withMode(out, capacity);
    g.open(fitColourOpening, true);
    g.put(plateOpen(0, 0, h / 2, w, h, 0, 25, d + 20));
    g.close();
    for (int32_t i = 0; i < n; ++i) g.put(boxX(fills[i].x, fills[i].y, 0, 50, fills[i].l, h));
    return g.finish(written);
}

// xs is the centre of the second frame, which is 2 * w wide to take in the opening and the space
// the panels slide into.
int32_t slideOut(double d, double w, double h, double xs, const Fill* fills, int32_t n, double* out, int32_t capacity,
                 int32_t* written)
{
    Gen g = Gen::withMode(out, capacity);
    g.open(fitColourOpening, true);
    // Taken about their y centres, the two frames meet without a gap. With d = 200 the first is
    // 170 thick at -25, from -110 to 60, and the second is 50 thick at 85, from 60 to 110;
    // together they are d + 20 deep, like the plain frame.
    g.put(plateOpen(0, -25, h / 2, w, h, 0, 25, d - 30));
    g.put(plateOpen(xs, d / 2 - 15, h / 2, 2 * w, h, 0, 25, 50));
    g.close();
    // The panels share the second frame's y and its 50 thickness; change them together.
    for (int32_t i = 0; i < n; ++i) g.put(boxX(fills[i].x, d / 2 - 15, 0, 50, fills[i].l, h));
    return g.finish(written);
}

}  // namespace

extern "C" {

int32_t fit3DSingleLeaf(double d, double w, double h, double* out, int32_t capacity, int32_t* written)
{
    const Leaf leaves[] = {{0, 0}};
    return framedLeaves(d, w, h, leaves, 1, w - 100, out, capacity, written);
}

int32_t fit3DDoubleLeaf(double d, double w, double h, double* out, int32_t capacity, int32_t* written)
{
    // With w = 1600 the leaves centre on -400 and 400 and have 700 clear, or 800 with borders, so
    // they meet at x = 0.
    const Leaf leaves[] = {{-w / 4, 0}, {w / 4, 0}};
    return framedLeaves(d, w, h, leaves, 2, w / 2 - 100, out, capacity, written);
}

int32_t fit3DSliding2(double d, double w, double h, double* out, int32_t capacity, int32_t* written)
{
    // The leaves overlap by 50 in the middle. With w = 1600 the centres are -387.5 and 387.5 and
    // the overall width is 825, so they span -800 to 25 and -25 to 800. The y offsets of 15 match
    // half the 30 thickness and keep them on separate tracks.
    const Leaf leaves[] = {{12.5 - w / 4, 15}, {w / 4 - 12.5, -15}};
    return framedLeaves(d, w, h, leaves, 2, w / 2 - 75, out, capacity, written);
}

int32_t fit3DSliding3(double d, double w, double h, double* out, int32_t capacity, int32_t* written)
{
    // Three tracks, 30 apart. With w = 1700 a leaf is 500 clear and 600 overall, centred on -550,
    // 0 and 550, so neighbours overlap by 50.
    const Leaf leaves[] = {{50.0 / 3 - w / 3, 30}, {0, 0}, {w / 3 - 50.0 / 3, -30}};
    return framedLeaves(d, w, h, leaves, 3, (w - 200) / 3, out, capacity, written);
}

int32_t fit3DSliding4(double d, double w, double h, double* out, int32_t capacity, int32_t* written)
{
    // The outer leaves run on one track and the inner pair on the other. With w = 3200 the left
    // outer leaf spans -1600 to -775 and its inner neighbour -825 to 0: 50 of overlap there, while
    // the inner two just meet at x = 0.
    const Leaf leaves[] = {{12.5 - 3 * w / 8, -15}, {3 * w / 8 - 12.5, -15}, {-12.5 - w / 8, 15}, {12.5 + w / 8, 15}};
    return framedLeaves(d, w, h, leaves, 4, w / 4 - 75, out, capacity, written);
}

int32_t fit3DLattice(double d, double w, double h, double* out, int32_t capacity, int32_t* written)
{
    Gen g = Gen::withMode(out, capacity);
    // The frame bracket stays open so that the bars below take the frame's colour.
    sillAndFrame(g, d, w, h, true);
    const int32_t n = bays(w);
    const double p = n > 0 ? w / n : 0.0;
    for (int32_t i = 1; i < n; ++i) {
        // Bars are counted from the right jamb: w = 900 puts them at 225, 0 and -225. A bar is
        // written twice, as a face 10 deep with its normal along x and as an outline 15 deep.
        const double x = w / 2 - i * p;
        g.face(rectYZ(x, 0, h / 2, 10, h), 1, 0, 0);
        g.put(rectYZ(x, 0, h / 2, 15, h));
    }
    const int32_t m = bays(h);
    const double q = m > 0 ? h / m : 0.0;
    for (int32_t j = 1; j < m; ++j) {
        const double z = h - j * q;
        g.face(rect(0, 0, z, w, 10), 0, 0, 1);
        g.put(rect(0, 0, z, w, 15));
    }
    // Closes the frame's bracket, then the transparency one, before the pane is written outside
    // both.
    g.close();
    g.close();
    g.put(boxX(0, 0, 0, 10, w, h));
    return g.finish(written);
}

int32_t fit3DOpening(double d, double w, double h, double* out, int32_t capacity, int32_t* written)
{
    const Fill fills[] = {{0, 0, w}};
    return plainOpening(d, w, h, fills, 1, out, capacity, written);
}

int32_t fit3DOpeningSplit(double d, double w, double h, double* out, int32_t capacity, int32_t* written)
{
    const Fill fills[] = {{-w / 4, 0, w / 2}, {w / 4, 0, w / 2}};
    return plainOpening(d, w, h, fills, 2, out, capacity, written);
}

int32_t fit3DOpeningStaggered(double d, double w, double h, double* out, int32_t capacity, int32_t* written)
{
    // The two panels are 50 thick and sit at y = 25 and -25, so they touch along y = 0 and can
    // pass one another.
    const Fill fills[] = {{-w / 4, 25, w / 2 + 25}, {w / 4 - 25, -25, w / 2 + 25}};
    return plainOpening(d, w, h, fills, 2, out, capacity, written);
}

int32_t fit3DSlideOutLeft(double d, double w, double h, double* out, int32_t capacity, int32_t* written)
{
    // The panel is drawn slid out, from -3 * w / 2 to -w / 2, and the wide frame centred on -w / 2
    // covers it together with the opening.
    const Fill fills[] = {{-w, 0, w}};
    return slideOut(d, w, h, -w / 2, fills, 1, out, capacity, written);
}

int32_t fit3DSlideOutRight(double d, double w, double h, double* out, int32_t capacity, int32_t* written)
{
    const Fill fills[] = {{w, 0, w}};
    return slideOut(d, w, h, w / 2, fills, 1, out, capacity, written);
}

int32_t fit3DSlideOutBoth(double d, double w, double h, double* out, int32_t capacity, int32_t* written)
{
    // Each half panel lies just outside its jamb: with w = 1600 the left one spans -1600 to -800,
    // and the wide frame centred on 0 reaches -1600 to 1600.
    const Fill fills[] = {{-3 * w / 4, 0, w / 2}, {3 * w / 4, 0, w / 2}};
    return slideOut(d, w, h, 0, fills, 2, out, capacity, written);
}

int32_t fit3DOffsetPanel(double w, double h, double r, double* out, int32_t capacity, int32_t* written)
{
    Gen g(out, capacity, false);
    g.put(plateClosed(0, 15 + r / 2, h / 2, w, h, 10, 0, r + 10));
    g.put(boxX(0, r - 5, 0, 10, w, h));
    return g.finish(written);
}

int32_t fit3DVerticalBars(double w, double h, double* out, int32_t capacity, int32_t* written)
{
    Gen g(out, capacity, false);
    g.put(boxX(0, 0, 0, 50, w, h));
    const int32_t n = bays(w);
    const double p = n > 0 ? w / n : 0.0;
    for (int32_t i = 1; i < n; ++i) g.face(rectYZ(w / 2 - i * p, 0, h / 2, 50, h), 1, 0, 0);
    return g.finish(written);
}

int32_t fit3DHorizontalBars(double w, double h, double* out, int32_t capacity, int32_t* written)
{
    Gen g(out, capacity, false);
    g.put(boxX(0, 0, 0, 50, w, h));
    const int32_t m = bays(h);
    const double q = m > 0 ? h / m : 0.0;
    // Counted from the floor here and from the head in the lattice; as the pitch is even, both
    // give the same heights.
    for (int32_t j = 1; j < m; ++j) g.face(rect(0, 0, j * q, w, 50), 0, 0, 1);
    return g.finish(written);
}

int32_t fit3DRevolving(double w, double h, double* out, int32_t capacity, int32_t* written)
{
    Gen g = Gen::withMode(out, capacity);
    g.open(fitColourOpening, true);
    // reserve can return null, and then the disc is left out while the rest of the sequence still
    // runs.
    if (double* p = g.reserve(24)) {
        const double zb = h - 200;
        // A header's count is the number of words after it that belong to the piece, nested
        // headers included: 11 for the circle, 15 for the face with the circle's header and three
        // words more, 23 for the prism with the face and the segment. Adding a word means raising
        // the counts around it and the 24. The segment runs from h - 200 up to h.
        const double words[24] = {makeHeader(EC::Prism, 23),
                                  makeHeader(EC::Face, 15),
                                  makeHeader(EC::Circle, 11),
                                  w / 2,
                                  0,
                                  zb,
                                  0,
                                  0,
                                  zb,
                                  w / 2,
                                  0,
                                  0,
                                  1,
                                  1.0,
                                  0,
                                  0,
                                  1,
                                  makeHeader(EC::Segment, 6),
                                  0,
                                  0,
                                  zb,
                                  0,
                                  0,
                                  h};
        for (int32_t i = 0; i < 24; ++i) p[i] = words[i];
    }
    g.close();
    // Two quarter turns facing each other, from -45 to 45 degrees and from 135 to 225; the gaps
    // between them are the ways in and out.
    for (double start : {-std::numbers::pi / 4, 3 * std::numbers::pi / 4}) {
        // The arc leaves room for the plate's header and its six last words.
        g.put([&](double* o, int32_t c, int32_t* wr) {
            int32_t arc = 0;
            if (c < 1 || fitEmitArc(0, 0, 0, start, std::numbers::pi / 2, w / 2, o + 1, c - 7, &arc) != 0)
                return kv::fail(1);
            // The header can be written only now, because its count depends on the arc's length.
            // It leaves itself out, hence arc + 6 here against the arc + 7 reported as written.
            o[0] = makeHeader(EC::BoardSolid, arc + 6);
            const double tail[6] = {10, 0, h - 200, 0, 0, 1};
            for (int32_t i = 0; i < 6; ++i) o[1 + arc + i] = tail[i];
            *wr = arc + 7;
            return 0;
        });
    }
    // Two thin boxes crossing at the axis, which stop at h - 200, the underside of the disc.
    g.put(boxX(0, 0, 0, 10, w, h - 200));
    g.put(boxX(0, 0, 0, w, 10, h - 200));
    return g.finish(written);
}

}  // extern "C"
