// What the point input's sources share.
#pragma once
#include <cstdint>
#include <cstring>

#include "input/services.h"
#include "input/snaprecord.h"

namespace kv::input {

// Binds the point input's waits, picks, snaps and options into the shell's
// table, its picks, point state and the canvas-aware event reading (a chain
// over the toolkit's reader the view core's start bound) into the view
// core's, its snap streams, projection and division into the graphics' and
// solids', its point wait into the toolkit's, and its keypad, key-in point
// and guides into its own; start() calls it.
void startLinked();

inline const InputServices& IS() { return aqInputServices(); }

// Colours of the panels' palette that cells are drawn in: the button face
// (labels, buttons), the text, and white (values, lists).
constexpr int32_t kCellFace = 0;
constexpr int32_t kCellInk = 1;
constexpr int32_t kCellPaper = 2;

inline int32_t codeOf(const double* h) { return snapLow(*h); }
inline int32_t countOf(const double* h) { return snapHigh(*h); }
inline double header(int32_t code, int32_t count) { return snapWord(code, count); }

// The view window's display scale (pixels per view unit); 1 for a free slot.
double displayScale(int32_t window);
// The window's kind (1 sheet, 2 drawing, 3 model view); 0 for a free slot.
int32_t windowKind(int32_t window);
// 1 parallel, 2 perspective.
int32_t projectionOf(int32_t window);
int32_t currentCs();
// Whether the window's work plane was set (a normal of non-zero length).
bool hasWorkPlane(int32_t window);

// Converts the points of one element in place: model (current system) to
// the window's view (toView) or back. Points, segments, lines, polylines,
// circles, arcs and faces with their 2D forms; false for other codes or a
// failed conversion.
bool convertElement(int32_t window, double* element, bool toView);
// Words of the element at h (header included); 0 when it runs past end.
int32_t elementWords(const double* h, const double* end);

// The last snap kind and the state of the feedback.
void resetFeedback();
void resetDriver();
void resetCore();
void resetHeight();
void resetPick();
void resetSnap();
void resetTrace();
void resetServicesState();
void resetCoordKeyIn();
// The coordinates typed on the status bar or the toolbar are the pending
// input of the command they were typed in: a new command starts with them
// free, its clicks where the cursor is (the lamps put out).
void releaseCoordLocks();
void resetCoordBar();
void resetKeypad();
void resetGuides();
void resetInterference();
// The element pick's member-by-member reading of elements placed by point
// members, from the model display's whole-element geometry (the pick seam's
// default), and its kept run dropped.
int32_t memberPickRead(int32_t w, int32_t key, int32_t index, double* out, int32_t capacity, int32_t* words,
                       int32_t* subId, double* frame);
void resetMemberPick();
// The driver's ring, kept by the driver; read by the height constraint.
void lastClicked(double* point);

}  // namespace kv::input
