// Overlay graphics of model display: figures drawn straight over a view
// window's finished picture (rubber bands, previews, dragged copies, snap
// markers), kept as a process-wide list of items, one per window shown in.
//
// DisplayOverlayItem, 6 int32 words in a chained list of the key-set cell
// pool: 0 window (0: dropped, squeezed out on the next write), 1 overlay id
// (one per call, never reused in a run), 2 flags, 3 kind (0 a primitive
// item; else a transformed figure drawn with the preview drawer), 4-5 the
// handle of its data block (index and generation in the list's block
// table; 0 none).
//
// Flags: 0x1 drawn; 0x2 erase pending (overlay mode 1); 0x4 OpenGL: the
// owning item of its block, screen: type 2 (erased by an XOR redraw); 0x8 no
// data (neither drawn nor erased); 0x10 a move must rebuild; 0x20 drawn
// displaced by the block's move vector; 0x40 drawn in the second pass (kind
// not 0); 0x80 drawn with overlay flag 2.
//
// Blocks are counted: every item naming a block holds a reference, and the
// block goes with its last item, whichever window that item is in.
//
// Two back ends: OpenGL (front-buffer drawing, erased by presenting the
// back buffer again) and the screen records of the view core (awrgp, erased
// by an XOR redraw or a copy from the back buffer), the latter while
// awOverlayItemMode is 1.
#pragma once
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"

struct DisplayOverlayItem {
    int32_t window;
    int32_t id;
    int32_t flags;
    int32_t kind;
    int32_t handle;
    int32_t generation;
};
static_assert(sizeof(DisplayOverlayItem) == 6 * sizeof(int32_t), "an item is 6 words");

extern "C" {

// The batching switch: while 1 new items are not drawn and erased items are
// only marked. aosdmd gives the previous mode; leaving mode 1 erases the
// marked items and redraws the rest in every window.
KV_EXPORT void aoGetOverlayMode(int32_t* out);
KV_EXPORT int32_t aosdmd(int32_t mode);

// Overlay items of an element stream. a: 0 every window, > 0 window a only,
// < 0 every window but -a. type 1 erased from the back buffer, 2 by XOR, 3
// drawn with overlay flag 2 (1 in the screen back end); 0 or less replaces
// the data of the first stored kind-0 item of *id (screen: of window a).
// *id 0 asks for a new id. 0 (also when no window got an item: then a new
// *id is 0 again); azerr x 1000 + 2 expansion, + 3 projection, + 4
// conversion of the last failing window; 1 the list cannot be stored (the
// items made are freed).
KV_EXPORT int32_t aordp(int32_t a, const double* stream, int32_t nWords, int32_t type, int32_t* id);
KV_EXPORT int32_t aoOverlayAdd(const double* stream, int32_t nWords, int32_t* id);
KV_EXPORT int32_t aoOverlayAddWin(int32_t a, const double* stream, int32_t nWords, int32_t* id);
KV_EXPORT int32_t aoOverlayAddXor(const double* stream, int32_t nWords, int32_t* id);
KV_EXPORT int32_t aoOverlayAddXorWin(int32_t a, const double* stream, int32_t nWords, int32_t* id);
// Erases and drops the items of an id (screen back end: kind 0 only); in
// overlay mode 1 drawn items are only marked. Id 0 matches nothing.
KV_EXPORT void aoOverlayErase(int32_t id);
// Erases the kind-0 items of an id but keeps them (a drag's step).
KV_EXPORT void aordel(int32_t id);
// Moves the kind-0 items of an id by a model vector. 0; 1 (azerr 1) when the
// screen back end cannot shift them exactly: rebuild with aordp2.
KV_EXPORT int32_t aormv(int32_t id, const double* v);
// Rebuilds the kind-0 items of an id from the stream moved by v; drawn by the
// next aosdmd (0). 0, or the list's write status.
KV_EXPORT int32_t aordp2(const double* stream, int32_t nWords, int32_t id, const double* v);
// Drops every item and block (shutdown).
KV_EXPORT void aoOverlayFree(void);
// The drawing records of window n shown as its pan overlay: the overlay of
// *id (0 none) erased, *id the new one (0 when n shows nothing).
KV_EXPORT void aoPanOverlay(int32_t n, int32_t* id);

// ---- item upkeep ----
// Files a ready-made item of window w: OpenGL kind 0 primitive records
// (words 8-byte words), 1 or 2 a preview block (header word, 4 transform
// words, records); screen back end a screen record of words int32 words,
// type 2 when kind is 2. *id 0 asks for a new id. 0, or azerr.
KV_EXPORT int32_t aoOverlayPut(int32_t w, const void* block, int32_t words, int32_t kind, int32_t* id);
// Erases and drops every item of an id (all kinds); overlay mode 1 marks the
// drawn ones instead.
KV_EXPORT void aoimgc(int32_t id);
// Drops the kind-0 items of an id that are not erase-pending without touching
// the screen, at most one per open window.
KV_EXPORT void aoOverlayDropElem(int32_t id);
// 0x8 on every item of w (its display was reset).
KV_EXPORT void aorclrTwin(int32_t w);
// Screen back end: 0x8 on w's drawn XOR items, whose picture a presentation
// has replaced.
KV_EXPORT void aorclr(int32_t w);
// Drops every item naming window w, so a reused number starts clean; nothing
// is written when w has none.
KV_EXPORT void aodet1(int32_t w);
// Drops the kind-0 items of the n overlay ids: in overlay mode 1 a drawn
// item is only marked erase-pending and stays unless now is non-zero;
// outside it the screen back end erases them first.
KV_EXPORT void aordpc(int32_t now, const int32_t* ids, int32_t n);
// A window opened while overlays are shown gets them too: OpenGL back end,
// each kind-0 id whose block a window of w's sort can share (not a 2D model
// window) gets an item of w naming that block, drawn unless the overlay mode
// is 1. 0, or the list's write status.
KV_EXPORT int32_t aoOverlayReAdd(int32_t w);

// ---- snap markers ----
// Snap figure fig at model point p, constant size on the screen. w 0 every
// window, > 0 w, < 0 all but -w (window 1, a drawing root, never); xor
// non-zero: XOR preview drawing (OpenGL). *id 0 asks for a new id; *id 0
// again when no window took a marker. 0; 1 (azerr 1) fig beyond the table.
KV_EXPORT int32_t aoSnapMark(int32_t w, int32_t xorOn, const double* p, int32_t fig, int32_t* id);
KV_EXPORT int32_t aoSnapMarkAll(const double* p, int32_t fig, int32_t* id);
KV_EXPORT int32_t aoSnapMarkWin(int32_t w, const double* p, int32_t fig, int32_t* id);

}  // extern "C"

namespace kvview {

// The stored items in order (tests).
std::vector<DisplayOverlayItem> overlayItems();
// Blocks alive (tests).
int32_t overlayBlocks();
// The move vector of an item's block; false without one (tests).
bool overlayMoveVector(const DisplayOverlayItem& item, double* v);
// The primitive records of an OpenGL kind-0 item's block (tests).
std::vector<double> overlayRecords(const DisplayOverlayItem& item);
// Forgets every item, block, id and the mode (tests).
void overlayReset();

}  // namespace kvview
