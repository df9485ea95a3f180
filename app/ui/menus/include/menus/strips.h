// Button strips on the docks: laying out a side when a strip is dropped,
// dragged by its grip, floated or changed; applying a layout's changed
// windows; the grip drag with its outline; the far-end popup; customising
// a strip's buttons in the toolbar contents editor (sub-window 65).
//
// Points and rectangles of bndocks are screen coordinates; a rectangle is
// x, y, width, height. Strips are menus of kind 5.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// ---- docking ----
// type 0 a strip dropped on a dock (point, its new rectangle), 1 float a
// docked strip where it stands, 2 a strip dragged by its grip (point, new
// rectangle), 3 re-flow every side not laid out singly since the last
// re-flow (menu 0), 4 re-flow the strip's side after its buttons changed.
// 0; 2 the rows of a side cannot be built; 3 a layout operation failed (azerr).
KV_EXPORT int32_t bndocks(int32_t menu, int32_t type, const int32_t* point, const int32_t* rect);
// changes: sub-window numbers, negative when the size changed as well.
KV_EXPORT void bnApplyDockLayout(int32_t side, const int32_t* changes, int32_t count);
KV_EXPORT void bndocksApply(int32_t side, const int32_t* changes, int32_t count);
// The sides laid out singly since the last full re-flow (bits 1, 2, 4, 8).
KV_EXPORT int32_t bnDockSideMask(void);

// ---- grip drag, far-end popup ----
// x, y: the press in the strip's pane. Runs its own event loop until the
// drag ends; *event comes back -1.
KV_EXPORT void bnDragStrip(int32_t strip, int32_t x, int32_t y, int32_t* window, int32_t* event);
// The outline on view during a drag (screen x, y, width, height); 0s when none.
KV_EXPORT void bnDragStripOutline(int32_t* rect);
KV_EXPORT void bnFarEndPopup(int32_t strip);
// The temporary strip of the far-end popup and its highlighted item; 0 none.
KV_EXPORT void bnTempStrip(int32_t* menu, int32_t* item);
// The strip the temporary strip was opened for; 0 none.
KV_EXPORT int32_t bnTempStripOwner(void);
// Highlights an item of the temporary strip without changing its state
// (0: none); the item highlighted before is drawn as it stands again.
KV_EXPORT void bnHighlightTempItem(int32_t item);
// Deletes the menu when it is a nameless button strip (not its page).
KV_EXPORT void bnDropTempStrip(int32_t menu);

// ---- customising ----
// sources: menu ids (repeats allowed). A present button stands for its
// twin's entry, or for itself when it is offered itself (a strip among its
// own sources). A removed button that is no copy of another is kept in the
// strip's spare menu, offered after the strip's buttons, and comes back as
// the same record when chosen again. The editor's result (0 taken, -1 cancelled or unchanged, -2
// end of input) or: 1 no work buffer, 2 not a button strip, 3 an offered
// item has no bitmap face or it cannot be read, 4 its picture cannot be
// stored, 5 a present button has no twin and is not offered, or the strip
// has no page, 6 its twin is not offered (azerr). Buttons that stay keep
// their records; the strip is unchanged on every failure.
KV_EXPORT int32_t bnCustomizeStrip(int32_t strip, const int32_t* sources, int32_t count);
KV_EXPORT int32_t bnEditToolbar(int32_t strip, const int32_t* sources, int32_t count);
// The 13 source menus of a right press on a strip, ids looked up by name
// (0 for a missing one).
KV_EXPORT void bnStripSourceMenus(int32_t* ids);

// ---- the toolbar contents editor ----
// levels, pictures, texts: per tree row (menus level 0, commands 1).
// contents (in/out, at most capacity): tree rows of the toolbar in order.
// 0 a changed list taken; -1 cancelled or unchanged; -2 the end event;
// else the failing status (azerr).
KV_EXPORT int32_t bndockh(int32_t* eventWindow, int32_t* eventCode, const int32_t* levels,
                          const char* const* pictures, const char* const* texts, int32_t rowCount, int32_t* contents,
                          int32_t capacity, int32_t* length);
// Lays the editor's panes out for a new client area. 0; 1 a definition failed.
KV_EXPORT int32_t bndockhLayout(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height);
// The editor's state while it runs (tests): its entries (the count is
// returned), the selected entry, the first on view and its tree's list slot.
KV_EXPORT int32_t bndockhState(int32_t* entries, int32_t capacity, int32_t* selected, int32_t* first, int32_t* slot);

// Fills a field's rectangle, shifted by its pane's scroll offset, with a
// palette colour; nothing without window, record or size.
KV_EXPORT void bxFillField(int32_t window, int32_t pane, int32_t field, int32_t colour);

KV_END_C

#ifdef __cplusplus
#include <vector>
namespace kv::menus {
// The buttons kept in the spare menu of a strip (menu database current or
// not); empty when none.
std::vector<int32_t> stripSpareButtons(int32_t strip);
}  // namespace kv::menus
#endif
