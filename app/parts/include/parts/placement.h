// Placing one part: the frame tool that follows the mouse with a rubber
// band (position, direction and tilt), the frame of a snapped face, the
// placement of the current part with the scale panel's template, the
// element creation's part placement command and the figure-parameter list
// window (285) it shows for parametric parts.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// The template's rotation about Z (radians) the next placement starts with.
KV_EXPORT extern double abPlaceAngle;

// The frame (12 doubles) of a face element (code 25 with its normal, 26
// without) laid out against the work plane: Z the face normal, X along the
// line where the face meets the work plane (or the plane's X when they are
// parallel), the origin the face's first vertex. Any other element, or a
// face too short to read: the work plane unchanged.
KV_EXPORT void abFaceFrame(const double* face, int32_t words, const double* plane, double* frame);

// Places a frame with the mouse. mode 0 a point and a drag without face
// correction, 1 with it, 2 three points, 11 as 1 keeping the point input's
// height settings for the first attempt. The stream (words, may be empty)
// is drawn with an axes cross at the frame. 0, 1 no work buffer, azerr x
// 1000 + 2 a preview not registered. *event -1 placed (frame and point
// set), 999 the input ended, 3 cancelled, else a sub-window's event.
KV_EXPORT int32_t abtipa(int32_t mode, const double* stream, int32_t words, double* frame, int32_t* source,
                         int32_t* event, double* point);

// Places the current part of the parts list with the template (scale and
// mirrors) into out (capacity words, *length; 0 when none was made). 0; 2
// no work buffer; abtipa's error; azerr x 1000 + 3 the placement element
// not built.
KV_EXPORT int32_t abtipaPlace(double* out, int32_t capacity, int32_t* length, int32_t* source, int32_t* event,
                              double* point);

// The element creation's part placement: the list opened, a part placed
// into buffer (*words > 0) or the input ended. 0; 1 no program "ABTIP1";
// azerr x 1000 + 2 it cannot be pushed, + 3 the slot cannot be selected, +
// 5 the placement failed; a window handler's status.
KV_EXPORT int32_t ABTIP1(double* buffer, int32_t capacity, int32_t* words, int32_t* source, int32_t* code);

// The current part's figure-parameter values: 0; 1 (azerr 1) the number is
// not in the list or the value is longer than size bytes.
KV_EXPORT int32_t abParamListGet(int32_t number, void* buffer, int32_t size, int32_t* kind, int32_t* elements,
                                 int32_t* length);
// 0 the value (length bytes) passes the entry's check flags (1 limits, 4
// and 8 the limits themselves, 2 not all zero, 16 one of the choices); 1
// refused, or (azerr 1) the number is not in the list.
KV_EXPORT int32_t abParamCheck(int32_t number, const void* value, int32_t length);
// Defines window 285 below the parameter table's place for the current
// part's list (a scroll bar when its rows pass the screen), opens and draws
// it. 0 (also with no list); -1 (azerr -1) not opened or shown.
KV_EXPORT int32_t abShowParamList(void);
// Draws the list into window 285 when it is open. 0; -1 (azerr -1) not shown.
KV_EXPORT int32_t abParamListShow(void);
// An event of window 285: a value keyed in or chosen, checked and stored.
// *event -1 when used; *changed the parameter stored. 0, or the store's status.
KV_EXPORT int32_t abppinp(int32_t* window, int32_t* event, int32_t* changed);

KV_END_C

namespace kv::parts {

// The direction step's frame: X along d, Y square to Zs and the foot d'
// (Ys when d' is shorter than eps), Z = X x Y. false when d is shorter
// than eps (the frame kept).
bool frameFromDirection(double* frame, const double* d, const double* foot, const double* ys, const double* zs,
                        double eps);
// The tilt step: Z = X x d, Y = Z x X. false when d is short or along X.
bool frameFromTilt(double* frame, const double* d, double eps);
// The 15 placement values of a placed frame: its axes negated where the
// mirror flags are set, then the template's three scale factors.
void placementValues(const double* frame, const int32_t* mirror, const double* scale, double* values);
// Choice texts of an entry formatted for the in-cell list: as many as fit
// 256 bytes (each with its NUL) into texts, *dropped those left out.
int32_t choiceTexts(int32_t kind, const unsigned char* choices, int32_t bytes, int32_t valueLength, char* texts,
                    int32_t* count, int32_t* dropped);
// A value of the kind formatted as the list window shows it.
int32_t formatParamValue(int32_t kind, const unsigned char* value, char* text, int32_t size);

}  // namespace kv::parts
