// The outline emitters of the fittings: each appends one element, one
// attribute record or one attribute bracket to an element stream (8-byte
// words) and reports the words it wrote.
//
// Every emitter takes its own arguments, then the output position, the
// capacity there in words and an out-parameter for the words written. It
// returns 0, or 1 with azerr 1 when the capacity is below its minimum, in
// which case nothing is written (the words written are then 0, except for
// fitEmitText, which reports its total either way).
//
// Plan pieces lie in the XY plane; elevation pieces (XZ) put a local point
// (u, v) at (x + u, y, z + v) and give faces the normal (0, -1, 0). Lines
// shorter than 1 either way are drawn 1 long; arcs with a radius below 1 get
// radius 1.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

enum {
    fitColourFrame = 122,
    fitColourLeaf = 112,
    fitColourSill = 111,
    fitColourOpening = 126,
    BackgroundColourNo = 0,
};

KV_BEGIN_C

// Plan lines from P along (cos a, sin a), across it (-sin a, cos a), or
// centred on P; 7 words.
KV_EXPORT int32_t fitEmitLineAlong(double x, double y, double z, double a, double length, double* out, int32_t capacity,
                                   int32_t* written);
KV_EXPORT int32_t fitEmitLineAcross(double x, double y, double z, double a, double length, double* out,
                                    int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitLineAlongMid(double x, double y, double z, double a, double length, double* out,
                                      int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitLineAcrossMid(double x, double y, double z, double a, double length, double* out,
                                       int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitLine2P(double x1, double y1, double z1, double x2, double y2, double z2, double* out,
                                int32_t capacity, int32_t* written);
// Arc of centre P from angle a sweeping s (the end wrapped once past 2 pi);
// 15 words.
KV_EXPORT int32_t fitEmitArc(double x, double y, double z, double a, double s, double r, double* out, int32_t capacity,
                             int32_t* written);
// Circle of centre P through P + (r, 0, 0), r as given; 12 words.
KV_EXPORT int32_t fitEmitCircle(double x, double y, double z, double r, double* out, int32_t capacity,
                                int32_t* written);
// Closed rectangles W along x, D along y: centred on P, or starting at x.
// 13 words. The fourth argument is not used.
KV_EXPORT int32_t fitEmitRect(double x, double y, double z, double unused, double w, double d, double* out,
                              int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitRectFromX(double x, double y, double z, double unused, double w, double d, double* out,
                                   int32_t capacity, int32_t* written);
// A face of the background colour over the rectangle of fitEmitRect, in its
// own attribute bracket: 29 + the restoring words. Needs 29 words even when
// the command-language INT "IABFLG" is 1, which leaves it out (0 words).
// 2 (azerr 2) the attribute stack refused the level, 3 (azerr 3) the close.
KV_EXPORT int32_t fitEmitMaskPanel(double x, double y, double z, double unused, double w, double d, double* out,
                                   int32_t capacity, int32_t* written);

// Elevation lines, as the plan lines turned into the XZ plane; 7 words.
KV_EXPORT int32_t fitEmitLineAlongXZ(double x, double y, double z, double a, double length, double* out,
                                     int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitLineAcrossXZ(double x, double y, double z, double a, double length, double* out,
                                      int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitLineAlongMidXZ(double x, double y, double z, double a, double length, double* out,
                                        int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitLineAcrossMidXZ(double x, double y, double z, double a, double length, double* out,
                                         int32_t capacity, int32_t* written);
// Elevation faces: a W by H rectangle (17 words); brackets C wide with
// members e (29); frames e wide outside or inside W by H (35); an arch of
// jambs and head e wide around W by H standing on z (29).
KV_EXPORT int32_t fitEmitFaceRectXZ(double x, double y, double z, double unused, double w, double h, double* out,
                                    int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitFaceBracketLeftXZ(double x, double y, double z, double unused, double c, double h, double e,
                                           double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitFaceBracketRightXZ(double x, double y, double z, double unused, double c, double h, double e,
                                            double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitFaceFrameOutXZ(double x, double y, double z, double unused, double w, double h, double e,
                                        double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitFaceFrameInXZ(double x, double y, double z, double unused, double w, double h, double e,
                                       double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitFaceArchXZ(double x, double y, double z, double unused, double w, double h, double e,
                                    double* out, int32_t capacity, int32_t* written);

// Side and solid pieces.
KV_EXPORT int32_t fitEmitRectXZ(double x, double y, double z, double unused, double w, double h, double* out,
                                int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitRectYZ(double x, double y, double z, double unused, double d, double h, double* out,
                                int32_t capacity, int32_t* written);
// Plate solids on a W by H profile turned by a in the XZ plane at P, T
// thick along y with member widths s1 and s2; open at the bottom or closed.
// 20 words.
KV_EXPORT int32_t fitEmitPlateOpen(double x, double y, double z, double a, double w, double h, double s1, double s2,
                                   double t, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitPlateClosed(double x, double y, double z, double a, double w, double h, double s1, double s2,
                                     double t, double* out, int32_t capacity, int32_t* written);
// A box L long (x), D deep (y) and H high standing on P (H < 0 hangs below);
// 14 words.
KV_EXPORT int32_t fitEmitBoxX(double x, double y, double z, double d, double l, double h, double* out, int32_t capacity,
                              int32_t* written);
// The diagonal of the box L by D by H centred on P; 7 words.
KV_EXPORT int32_t fitEmitBoxDiagonal(double x, double y, double z, double d, double l, double h, double* out,
                                     int32_t capacity, int32_t* written);
// A W by H face in y = 0 standing on z = 0; 17 words.
KV_EXPORT int32_t fitEmitFaceStandXZ(double w, double h, double* out, int32_t capacity, int32_t* written);

// Attribute records: the colour of NORIXCOL entry c with empty material
// ambient and diffuse records (5 words; a failed table lookup passes its
// status on); a transparency with an empty POV-Ray record (3); a line type
// (2); a line width (2).
KV_EXPORT int32_t fitEmitColour(int32_t colour, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitTransparency(double t, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitLineType(int32_t type, double* out, int32_t capacity, int32_t* written);
KV_EXPORT int32_t fitEmitLineWidth(double width, double* out, int32_t capacity, int32_t* written);
// The push of a bracket over the n attribute words already written two words
// on: pushes them on the attribute stack and writes the push header, *written
// n + 2 (the bracket with its records). 1 (azerr 1) when they do not fit the
// capacity or the stack refuses them.
KV_EXPORT int32_t fitEmitAttrOpen(int32_t n, double* out, int32_t capacity, int32_t* written);
// The pull closing the bracket opened last, with the records that restore
// the attributes outside it: m + 2 words. 1 (azerr 1) when they do not fit or
// no level is open.
KV_EXPORT int32_t fitEmitAttrClose(double* out, int32_t capacity, int32_t* written);
// A text element: the text-attribute element attrs (n words, its header
// rewritten to code 46), the 12 words of the frame, the byte length and the
// bytes padded to whole words. n + 14 + ceil(length / 8) words, reported
// also when they do not fit.
KV_EXPORT int32_t fitEmitText(const double* frame, const double* attrs, int32_t n, const char* text, int32_t length,
                              double* out, int32_t capacity, int32_t* written);

KV_END_C
