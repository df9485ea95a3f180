// Element display geometry delivered piece by piece: the display records of
// one element for a window or view function, its members walked one placed
// figure at a time, within the caller's capacity per call.
//
// A window or view argument up to 10000 is a view function (a value above
// 1000 is first reduced by 1000); 10000 + n names view window n. The
// continuation state is the caller's, 0 before the first call and 0 again
// when the element is complete; one element is delivered at a time.
// Streams are 8-byte words; failures store their code in azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"
KV_BEGIN_C
// The kind of display being built: 1 partial display of one element, 2 a
// group display, 3 print output, -1 a temporary figure stored, 0 none.
KV_EXPORT int32_t aoGetDispBuildKind(void);
KV_EXPORT void aoSetDispBuildKind(int32_t kind);
// The key element of the last point member shown through another record
// (0 none), and the mark set to -1 when the extension hook gave the figure.
KV_EXPORT int32_t aoGetUnplacedMemberMark(void);
KV_EXPORT int32_t aoGetStoredDispMark(void);
KV_EXPORT void aoSetStoredDispMark(int32_t mark);

// ---- one element's display records -------------------------------------------------------
// The display records of element record rec (key: its key element; rec
// below 0: part -rec of the parts database shown as a point member) for
// window or view, within capacity. *written is negated for grid-axis lines;
// *place 1 when the records still wait for the member placement frame.
// State: 0 complete; 1 more from the cached source; 2 more of the figure
// being read; 3 more from the extension hook. 0; 2 the cache cannot grow;
// s + 11000 the figure cannot be read (1 stays 1); s + 14000 the grid-axis
// lines failed; else the delivery's, the placement's or the hook's status.
KV_EXPORT int32_t aogp1(int32_t key, int32_t rec, int32_t view, int32_t* keyOut, int32_t* recOut, int32_t* viewFuncOut,
                        int32_t* place, double* out, int32_t capacity, int32_t* written, int32_t* state);
// aogp1, the records then placed when the place flag asks for it.
KV_EXPORT int32_t aogp1Placed(int32_t key, int32_t rec, int32_t view, int32_t* keyOut, int32_t* recOut,
                              int32_t* viewFuncOut, int32_t* place, double* out, int32_t capacity, int32_t* written,
                              int32_t* state);
// The entries callers use: records always placed, the count positive, the
// element's attributes in force while it is read. Core: key element and
// record given; with out2 (capacity2 > 0) the records are cut for display
// into out2 and *written counts those.
KV_EXPORT int32_t aoElemGeomCore(int32_t key, int32_t rec, int32_t view, int32_t* viewFuncOut, int32_t* keyOut,
                                 double* out, int32_t capacity, double* out2, int32_t capacity2, int32_t* written,
                                 int32_t* state);
// rec's key element found up its default relation.
KV_EXPORT int32_t aoElemGeom(int32_t rec, int32_t view, int32_t* viewFuncOut, int32_t* keyOut, double* out,
                             int32_t capacity, int32_t* written, int32_t* state);
// A part of the parts database shown as a point member.
KV_EXPORT int32_t aoElemGeomNeg(int32_t part, int32_t view, int32_t* viewFuncOut, int32_t* keyOut, double* out,
                                int32_t capacity, int32_t* written, int32_t* state);
// Member by member: each call one piece of record rec's display records
// (key: its key element, 0 to find it), placed as aoElemGeom places them,
// and the member it belongs to: 0 the element's own records, 1, 2, ... the
// figures its point members place, numbered as they come (the pieces of one
// figure too large for one call stay one member); *subId the figure the
// member places (0 for member 0). State, statuses as aoElemGeom's.
KV_EXPORT int32_t aoElemGeomFull(int32_t rec, int32_t key, int32_t view, int32_t* member, int32_t* subId, double* out,
                                 int32_t capacity, int32_t* written, int32_t* state);
// The frame (origin and the three axes, 12 doubles) of member i of the
// element aoElemGeomFull converts or converted last, in the coordinates of
// its records: the identity for member 0. 0; 1 no such member.
KV_EXPORT int32_t aoMemberFrame(int32_t i, double* frame);
// 1 when element record rec's stored geometry begins with a point member
// (code 100 or 10100, attribute records passed over), else 0.
KV_EXPORT int32_t aoElemLeadsWithMember(int32_t rec);
// The record representing elem in the view's function; none: 0 words,
// state 0, result 0. B: elem 0 or below is the record itself, and the
// records are cut into out2.
KV_EXPORT int32_t aoElemGeomByView(int32_t elem, int32_t view, int32_t* keyOut, double* out, int32_t capacity,
                                   int32_t* written, int32_t* state);
KV_EXPORT int32_t aoElemGeomByViewB(int32_t elem, int32_t view, int32_t* keyOut, double* out, int32_t capacity,
                                    double* out2, int32_t capacity2, int32_t* written, int32_t* state);
// aoElemGeomByView's geometry of key element elem with the openings of its
// attached parts cut, into the caller's two buffers: out takes the records
// read, out2 (capacity2) the cut records that *written counts.
KV_EXPORT int32_t aoElemGeomByViewBuf(int32_t elem, int32_t view, int32_t* keyOut, double* out, int32_t capacity,
                                      double* out2, int32_t capacity2, int32_t* written, int32_t* state);
// The view function last decoded by aogp1.
KV_EXPORT int32_t aoGetLastViewFunc(void);
// The model box (min xyz, max xyz) of record rec of element key as window
// a shows it: its display record's box, else its records converted and
// boxed. 0; -1 (azerr -1) no display records; else the conversion's or the
// placement's status.
KV_EXPORT int32_t algwbo(int32_t a, int32_t key, int32_t rec, double* box);
// The primitive records of stream in out, cut by the displays of the
// members of cut group `group` (0 none) and of the groups that member levels
// with negative signs name: the intersection with the -6 display, the
// difference with the -1 display. 0; 1 out full; else the expansion's.
KV_EXPORT int32_t aogp2b(int32_t group, const double* stream, int32_t nWords, double* out, int32_t capacity,
                         int32_t* written);
// The cut group an element's display is cut by: its element (the type-2
// record above record) when one of its attachment children (relation 8) is
// an opening element (has a relation-14 record), else 0.
KV_EXPORT int32_t aoOpeningCutGroup(int32_t record);
// A 2D view's records (proj, *words of capacity) less the bodies of cut
// group `group`'s members, each projected as the records were (frame, eye
// distance, depth range, options, scale): a plan or an elevation shows the
// wall open where its openings stand, whatever of the wall lies above or
// behind them. A piece a body misses or that the operation refuses stays
// as it is. 0; 1 the result does not fit (the records stay as they were).
KV_EXPORT int32_t aoCutOpenings2D(int32_t group, const double* frame, double eyeDistance,
                                  const struct DepthRange* range, const struct ViewOptions* options, double scale,
                                  double* proj, int32_t capacity, int32_t* words);
// On (not 0): the cuts made while it holds take the members' board-like
// bodies (code 105) whose height runs vertical through any height, so that
// a plan, seen from above, shows a wall open where its openings stand as a
// floor plan does. Off at start; its caller sets it back.
KV_EXPORT void aoSetPlanCut(int32_t on);
KV_EXPORT int32_t aoGetPlanCut(void);
// The cut group last applied (0 none).
KV_EXPORT int32_t aoGetCurrentCut(void);
KV_EXPORT void aoSetCurrentCut(int32_t group);
// The cut mode: 1 intersect with the -6 and subtract the -1 displays (at
// start), 2 subtract the members without a figure only; other values are 1.
KV_EXPORT int32_t aoGetCutMode(void);
KV_EXPORT void aoSetCutMode(int32_t mode);

// ---- member-by-member delivery --------------------------------------------------------------
// The display records of source (nWords) for window or view: plain runs as
// they are, each member through aobgp, attribute pushes before a member
// kept on the attribute stack until the pulls behind it. *place 1 when the
// delivered records are still in a member's coordinates. State in and out:
// 0 done; 1 the member at the saved position has more; 2 more elements
// follow; 3 a user hatching was cut short. 0; 1 a run does not fit; 2 the
// attribute stack refused a level; else the conversion's or aobgp's status.
KV_EXPORT int32_t aogppzz(int32_t record, const double* source, int32_t nWords, int32_t view, int32_t* place,
                          int32_t* keyOut, int32_t* recOut, int32_t* viewFuncOut, double* out, int32_t capacity,
                          int32_t* written, int32_t* state);
// aogppzz with record 0, placed by the member placement frame when needed,
// and a second delivery appended in the same call when it can follow.
KV_EXPORT int32_t aoDispGeomClip(const double* source, int32_t nWords, int32_t view, double* out, int32_t capacity,
                                 int32_t* written, int32_t* state);
// Pops every attribute level the delivery still holds open.
KV_EXPORT void aoAttrPopAll(void);
// The attribute levels pushed by the delivery and not yet popped.
KV_EXPORT int32_t aoAttrPushedLevels(void);
// The print output's switches: members between explicit attribute records,
// and members read with attribute mode 1.
KV_EXPORT void aoSetExplicitAttr(int32_t on);
KV_EXPORT void aoSetAttrMode1(int32_t on);

// ---- the part-group walk ------------------------------------------------------------------
// One placed figure of the member in stream (nWords; below 3 a bare figure
// reference in word 1) per call into buffer, converted for display.
// *cursor: 0 start (in) or done (out); below 0 resume at level ~cursor;
// above 0 the figure last handed out has more words. *placement: 1 the
// piece carries its level's placement, 2 the walk ended, -1 a program
// primitive. 0; 1 the buffer cannot hold the stream or a piece; 2 a work
// buffer refused; s x 1000 + 11 a figure unreadable; + 12 conversion
// failed; + 22 the extension hook failed; a level push's status. After a
// failure no member level stays open.
KV_EXPORT int32_t aobgp(const double* stream, int32_t nWords, int32_t viewFunc, int32_t* figure, int32_t* repr,
                        int32_t* reprView, int32_t* placement, double* buffer, int32_t capacity, int32_t* written,
                        int32_t* cursor);
// Region display: mode 0 off; 3 the window's view extents, with the pixel
// size in model units from the screen's and the view scale; other modes
// centre (view x, y) +- 1 / view scale (halfSize is not used). Figures
// wholly outside the rectangle are skipped and, in modes 1 and 3, those
// smaller than a pixel become one point. 0; 1 (azerr 1) no such window.
KV_EXPORT int32_t aoRegionSet(int32_t mode, int32_t window, const double* centre, double halfSize);
// Two-slot mode: member parts read in drawing slot `slot` (0 none) while
// the display slot is current between calls.
KV_EXPORT void aoSetPartsSlot(int32_t slot);
// The region rectangle (min x, min y, max x, max y in view coordinates),
// the pixel size in model units (x, y); returns the mode.
KV_EXPORT int32_t aoRegionGet(double* rect, double* pixel);
// Two-slot mode: parts read from another drawing slot (0 off).
KV_EXPORT int32_t aoGetTwoSlot(void);
// The switch the walk keeps while parts come from another slot (two-slot
// mode), and the walk position of level L (the figure last handed out).
KV_EXPORT int32_t aoGetGroupSwitch(void);
KV_EXPORT int32_t aoMemberWalkPosition(int32_t level);
// The hidden-part flag of the walk: raised while an element is displayed
// and a part's group is held in the window without flag 0x2.
KV_EXPORT int32_t aoGetHiddenPartFlag(void);
KV_EXPORT void aoSetHiddenPartFlag(int32_t on);
KV_END_C
