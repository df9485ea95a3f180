// Element figures as the view commands, the pick and snap code and the
// interference check take them from the display: the box of a figure
// stream whose first element places members, and an element converted for
// display and projected into one window's view, built through the
// single-window slot 200 of the display target list without any GL list.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// The box record of figure s (n 8-byte words) in aggbox's form (7 words:
// header 5, 6, then min x, y, z, max x, y, z). A figure opening with a point
// member (100), line member (159), pitch member (132), set member (133) or
// cut structure (158), 2D forms too, is taken into display geometry first.
// 0; the expansion's or the box's status.
KV_EXPORT int32_t aogbox(const double* s, int32_t n, double* record);

// ---- figures in view coordinates ----
// Element elem (> 0 a record of the current drawing; <= 0 none, -elem
// handed on as the element number) or, with b < 0, the -b words of src as
// window w shows it, projected into w's view (2D primitives) into out
// (outMax words, *outWords written). b >= 0 is the size of the element
// buffer, c that of the display buffer. *more is the conversion's
// continuation (0 before the first call, 0 again when the element is
// complete). 0; 1 the projection ran out of room; s x 1000 + 14 it failed;
// else the conversion's status.
KV_EXPORT int32_t aozdpx(int32_t w, int32_t elem, const double* src, int32_t b, int32_t c, double* out,
                         int32_t outMax, int32_t* outWords, int32_t* more);
// aozdpx with both buffers 225,000 words while the evaluation-form switch
// is set, else 200,000.
KV_EXPORT int32_t aozdpxSame(int32_t w, int32_t elem, double* out, int32_t outMax, int32_t* outWords,
                             int32_t* more);
// The interference check's form: 200,000 words, or min(outMax, 225,000)
// while the evaluation-form switch is set.
KV_EXPORT int32_t aozdpxSized(int32_t w, int32_t elem, double* out, int32_t outMax, int32_t* outWords,
                              int32_t* more);
// A figure of n words given in src (display buffer 250,000 words).
KV_EXPORT int32_t aozdpxStream(int32_t w, int32_t elem, const double* src, int32_t n, double* out,
                               int32_t outMax, int32_t* outWords, int32_t* more);
// As aozdpx without the projection: the converted stream (c words of room)
// is the result, with its box (min xyz, max xyz; empty: min above max).
// flag 1 asks for outlines: a single polyface of an element on a grid-axis
// layer whose owner has two or more relation-21 records becomes one face
// when its outline is a rectangle.
KV_EXPORT int32_t aozdpxOutline(int32_t flag, int32_t w, int32_t elem, const double* src, int32_t b, double* out,
                                int32_t c, int32_t* outWords, float* outBox, int32_t* more);
// Stream s (n words, in system cs; 0 the current one) projected into w's
// view, placed first by the member placement frame when applyFrame is set.
// 0; 2 no copy buffer; else the projection's status.
KV_EXPORT int32_t aogp3(int32_t w, int32_t applyFrame, int32_t cs, const double* s, int32_t n, double* out,
                        int32_t outMax, int32_t* outWords);
// Display record key of ks into rec; a record holding a screen- or
// scale-dependent union (flag 0x4) has the first dim coordinates of its
// box's corners drawn towards the union's reference point by 1 / factor.
// 0; 1 (azerr 1) no such record, no current window or no reference point.
KV_EXPORT int32_t aoIdxBoxScaled(int32_t ks, int32_t key, int32_t dim, double factor, int32_t* rec);
// The evaluation-form switch: non-zero projects 3D windows with the 3D
// view expansion instead of the 2D projection.
KV_EXPORT int32_t aoGetEvalForm(void);
KV_EXPORT void aoSetEvalForm(int32_t value);
// State of the display conversion: 1 the figure being displayed, 2 the
// window whose part group is being displayed (0 none), 3 the element code
// of that window's function's representation; other types 0.
KV_EXPORT int32_t aoDispStateOf(int32_t type);
// Written by the group display around a part group's display (0 after).
KV_EXPORT void aoSetPartGroupWin(int32_t w);
// which 0: the member placement frame; which < 0: the frame saved by level
// depth + which, inverted and carried from the work frame into the current
// system (below level 0: the identity). 0; 1 (azerr 1) which > 0 or no
// member level open.
KV_EXPORT int32_t aoGetPlaceFrame(int32_t which, double* frame);

}  // extern "C"
