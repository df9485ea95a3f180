// The display boxes of memo figures: one box per attribute item, stacked
// downwards inside a screen-dependent union (code 49, 2D 10049). A number
// or text item is a memo text element (code 50: its text extent, a text
// attribute, a frame and [attribute record, item]; the text is made from
// the value when drawn); a file or picture item a memo bitmap (code 51:
// 18 x 18 screen pixels, a frame and [record, item]). 2D forms add 10000.
// Streams are 8-byte words; routines return 0 or a code also left in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// 1 for the item types (index type - 1, 36 entries) that get a box: 1-7, 9,
// 10, 11 and 17.
KV_EXPORT extern const uint8_t arItemDisplayTable[36];
// Appends the boxes of the items of an attribute record (or of the element
// it belongs to) from position (x, y, z) downwards, in the given order;
// *words the words written. Items of other types and empty values get no
// box. 1 (*words 0) a box did not fit the capacity.
KV_EXPORT int32_t artzcr(int32_t record, const double* position, const int32_t* items, int32_t count, double* buffer,
                         int32_t capacity, int32_t* words);
// The position below the last memo box of a stream, unions entered;
// (0, 0, 0) when it holds none. 2 a damaged stream (what was found before
// the damage counts).
KV_EXPORT int32_t arMemoBoxBottom(const double* stream, int32_t words, double* position);
// Lays the boxes of every screen-dependent union out again from y = 0 down,
// each box one box height below the one before; other elements stay. 2 a
// damaged stream (the boxes before the damage are laid out).
KV_EXPORT int32_t arMemoBoxRestack(double* stream, int32_t words);
// Rewrites the boxes artzcr built (3D) in place in their 2D form, for a memo
// whose anchor is 2D; the words they hold then. Stops at anything else.
KV_EXPORT int32_t arMemoBoxesTo2D(double* boxes, int32_t words);

KV_END_C

KV_BEGIN_C

// The memo figure's boxes (the figure record of a memo element: an anchor
// point, code 2 or 10002, wrapped with its boxes in a memo group of code 49
// or 10049 once it has any). Window w above 0 with point p: the new boxes
// lie at p's offset from the anchor as window w shows it; else below the
// group's last box (at the anchor for the first). The figure is rewritten
// whole and the element redrawn.
// Makes the element's memo figure anew: the anchor (an existing figure's
// first point, else p: 3D for a model window, 2D otherwise) with, for
// items, the boxes at p2's offset from p in window w; written whole (a new
// figure record linked as the element's figure when it had none), the
// change announced and the layer cells refreshed. *figure the figure. 0; 1
// failure (no attribute record for items, the write or the announcement);
// 10 no work memory.
KV_EXPORT int32_t artdcr(int32_t w, int32_t element, const double* p, const double* p2, const int32_t* items,
                         int32_t count, int32_t* figure);
// The memo's element: with a cell, a new entry of it, filed below the
// picked element (positive) as its attached record (relations 8 and 7);
// without, the picked element. 0; 1 no entry made.
KV_EXPORT int32_t arMemoNewElement(int32_t picked, int32_t cell, int32_t* element);
// Adds boxes for the items: 0; 1 the figure cannot be read or written, or
// no attribute record, anchor or group; 2 over 10000 words; 3 no box made;
// 10 no work memory.
KV_EXPORT int32_t artdad(int32_t w, int32_t element, int32_t figure, const double* p, const int32_t* items,
                         int32_t count);
// Rebuilds the boxes of the items where they were (or at p's offset), the
// group laid out again; results as artdad.
KV_EXPORT int32_t artdch(int32_t w, int32_t element, int32_t figure, const double* p, const int32_t* items,
                         int32_t count);
// Removes the boxes of the items; the anchor stands alone again when none
// is left. 0; 1 failure; 10 no work memory.
KV_EXPORT int32_t artddl(int32_t element, int32_t figure, const int32_t* items, int32_t count);
// 1 when the figure has a box of the item, else 0.
KV_EXPORT int32_t artchk(int32_t figure, int32_t item);
// The items of the figure's boxes in figure order, at most capacity.
KV_EXPORT int32_t artgls(int32_t figure, int32_t* items, int32_t capacity, int32_t* count);
// The same walks over a stream (the fuzz entry and the figure routines).
KV_EXPORT int32_t arMemoItemsOf(const double* stream, int32_t words, int32_t* items, int32_t capacity, int32_t* count);

KV_END_C

KV_BEGIN_C

// A display piece's walk for a click: top-level elements counted on from
// *counted; the first 2D face whose outline (its first member, a closed 2D
// polyline) holds the point within the tolerance gives *hit its count. 2 a
// damaged piece.
KV_EXPORT int32_t arMemoHitBox(const double* display, int32_t words, int32_t* counted, const double* point,
                               double tolerance, int32_t* hit);
// The n-th box after the anchor of a memo group: its [record, item]; record
// 0 when there is none. 2 a damaged group.
KV_EXPORT int32_t arMemoBoxAt(const double* figure, int32_t words, int32_t n, int32_t* record, int32_t* item);
// Which box of the memo element a click at the model point in view window
// hits: its [record, item]; record 0 (item untouched) for none.
KV_EXPORT int32_t argdid(int32_t element, int32_t window, const double* point, int32_t* record, int32_t* item);
// Takes the memos shown in the window (a sheet window's sub-views too) off
// its element index: *list (heap, count words) holds [window, the entry's
// first four words] per memo; no list when none. 1 no memory (nothing hidden).
KV_EXPORT int32_t alememo(int32_t window, int32_t** list, int32_t* count);
// Registers the saved entries again and frees the list.
KV_EXPORT void alMemoRestore(int32_t* list, int32_t count);

KV_END_C

KV_BEGIN_C

// The width and height a memo text box of the text takes; 100 x 100 when
// it cannot be measured. 0; 10 no work memory.
KV_EXPORT int32_t arMemoTextSize(const char* text, int32_t length, float* width, float* height);

KV_END_C

KV_BEGIN_C

// Writes a memo box as stored (d 2: the 2D form) at the anchor, naming the
// record and item that hold its content: a memo text (bitmap 0, 17 or 23
// words) or a memo bitmap (9 or 15). The words written.
KV_EXPORT int32_t arMemoBox(int32_t d, int32_t bitmap, float width, float height, int32_t record, int32_t item,
                            double* out);

KV_END_C

KV_BEGIN_C

// The memo item of a linked file by its ending: 48005 ".txt", 48007
// pictures, 48009 ".wav", 48010 ".exe", 48017 any other.
KV_EXPORT int32_t arMemoItemOf(const char* path, int32_t length);
// Makes a memo (one undo step): the item made on first use, the element in
// the memo layer of the current group, the value as occurrence 1 of the
// item, the figure of the anchor (d 2 or 3 doubles) and its box. 0; 2 the
// item cannot be made or has another type; 3 no layer or cell; 4 no
// element, record or value; 5 the figure not stored; 6 the notice failed.
KV_EXPORT int32_t arMemoPlace(int32_t d, int32_t item, const char* value, int32_t length, float width, float height,
                              const double* anchor, int32_t* element);
// The memo commands (tools 145 and 146): until the user ends them. 0; 1
// with azerr as arMemoPlace's, or 1 (text: the editor failed; file: no
// link picture).
KV_EXPORT int32_t arMemoText(int32_t* window, int32_t* event);
KV_EXPORT int32_t arMemoFile(int32_t* window, int32_t* event);
// Sub-window 8, the text editor: opened anew and focused. 0; 1 it cannot be.
KV_EXPORT int32_t arTextWindowOpen(void);
// Edits the text (*length bytes, at most capacity - 1 and 65535) in
// sub-window 8 under the title: 0 after OK with the new text; 1 cancelled
// (window 0, event -1) or ended (999 kept); 5 an event of another
// sub-window (kept); -1 the input failed.
KV_EXPORT int32_t arTextEditWindow(const char* title, int32_t* window, int32_t* event, double* point, int32_t* keys,
                                   int32_t capacity, int32_t* count, char* text, int32_t textCapacity, int32_t* length);

KV_END_C
