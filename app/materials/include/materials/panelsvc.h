// The small services of the colour, material and texture panels: attribute
// streams from the panels' lists, the fill attribute, texture facts, the
// colour cell of the material page, the room texts' colour, and the split of
// a dimension text into prefix, number and suffix.
//
// Invariants
//  - Nothing is written past a caller's buffer; a part that does not fit is
//    reported, never cut silently.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "window/winops.h"

namespace kv::materials {
// The image lists of the panels' picture combo boxes, 24-bit: the marker
// kinds (13 x 12), the line types of list type 0 and of the other list
// types, the start and the end arrows (50 x 15 each).
enum class PanelImages { Markers, AllLineTypes, LineTypes, StartArrows, EndArrows };
// The list, made when it is not there (the tables' set-up makes all five).
ImageListHandle panelImageList(PanelImages which);
}  // namespace kv::materials

extern "C" {

// Makes the five image lists of the panels (those there are kept).
KV_EXPORT void bcMakePanelImageLists(void);
// Destroys the five image lists of the panels, and forgets the line-type
// pictures they were made of. Called by the tables' shutdown.
KV_EXPORT void bcFreePanelImageLists(void);

// The attributes of list 1, 2 or 3 (the current attribute sets) whose codes
// are among codes (n of them), in code order, into buffer (capacity 8-byte
// words); colours rewritten to the colour mode (0 RGB, 1 palette entries, 2
// as stored). Stops before an attribute that does not fit. *length the
// words written. 0; 1 (azerr 1) a list other than 1-3.
KV_EXPORT int32_t bcAttrStreamFromList(int32_t list, const int32_t* codes, int32_t n, double* buffer, int32_t capacity,
                                       int32_t* length);
KV_EXPORT int32_t bcAttrStreamList1(const int32_t* codes, int32_t n, double* buffer, int32_t capacity, int32_t* length);
KV_EXPORT int32_t bcAttrStreamList2(const int32_t* codes, int32_t n, double* buffer, int32_t capacity, int32_t* length);
// The colour mode of the lists' colours (0, 1 or 2; 2 at the start).
KV_EXPORT void bcSetPanelColourMode(int32_t mode);
// The fill attribute (72) of the panel's list: the two integers of payload
// word 1 and the low integer of word 2. 0.
KV_EXPORT int32_t bcGetFillAttr(int32_t* a, int32_t* b, int32_t* c);
KV_EXPORT int32_t bcSetFillAttr(int32_t a, int32_t b, int32_t c);
// The angle (degrees, 0 up to 360) from the texture mapping's U axis to the
// reference axis of its normal's class (0 no mapping, 1 x, 2 y, 3 z, -1
// other) about the normal. 0.
KV_EXPORT int32_t bcTexRotationAngle(double* angle);
KV_EXPORT int32_t bcTexRotationClass(void);
// 1 when list 1 names texture number `texture` in its texture attribute (82).
KV_EXPORT int32_t bcTextureInUse(int32_t texture);
// Row 5 of pane 1 of the material page (54) painted with rgb (0-255). 0.
KV_EXPORT int32_t bcPaintColorCell(const int32_t* rgb);
// Sub-window 242 closed.
KV_EXPORT void bcClosePanel242(void);
// The room-area texts' colour (NORIXCOL 107) given to the members of the
// set "部屋" of the current database and their figures. 0; 1 no such set.
KV_EXPORT int32_t bcApplyRoomTextColor(void);
// A text's first run of digits, commas and full stops as the number (its
// commas left out), with the text before it and after it; a lead byte of a
// double-byte character is skipped with its trail byte and ends a run. No
// terminating zeros. 0; 1 (azerr 1) a part does not fit its capacity; 2
// (azerr 2) a length or capacity below 1.
KV_EXPORT int32_t bcSplitNumberText(const char* text, int32_t length, char* prefix, int32_t prefixCapacity,
                                    int32_t* prefixLength, char* suffix, int32_t suffixCapacity, int32_t* suffixLength,
                                    char* number, int32_t numberCapacity, int32_t* numberLength);
// The same on UTF-16 text: length and the lengths returned in bytes, the
// capacities in 16-bit units; only ASCII digits, comma and full stop form
// the number.
KV_EXPORT int32_t bcSplitNumberTextW(const char16_t* text, int32_t length, char16_t* prefix, int32_t prefixCapacity,
                                     int32_t* prefixLength, char16_t* suffix, int32_t suffixCapacity,
                                     int32_t* suffixLength, char16_t* number, int32_t numberCapacity,
                                     int32_t* numberLength);

// The members of model layers 1 to n (the model kind's layer list) one
// after another into buffer. 0; 1 (azerr 1) they do not fit (*count the
// members that did).
KV_EXPORT int32_t bcModelLayerMembers(int32_t* buffer, int32_t capacity, int32_t* count);
// A menu item's four colours stored in its colour record (relation 30 of
// the menu database, made with kind -1 when missing): the first in word 2,
// the second in word 4, the third in word 3, the fourth in word 5, so that
// the menus' reader gives them back in the order given. 0; 1 (azerr 1) the
// record cannot be made.
KV_EXPORT int32_t bnSetItemColors(int32_t item, int32_t first, int32_t second, int32_t third, int32_t fourth);
// A menu item's figure (relation 13, 14 with flag set) replaced by the
// stream, or stored as a new figure and linked. 0; 4 (azerr 4) the stream
// cannot be stored.
KV_EXPORT int32_t bnSetItemFigure(int32_t item, int32_t flag, double* stream, int32_t words);

}  // extern "C"
