// The menus' settings records.
//
// Records are tag, count of 8-byte words, payload of 32-bit words (the first
// of a pair in the low half); buffers are arrays of 32-bit words whose
// capacities count 8-byte words, and loaders take 32-bit word counts.
//   20002  a menu whose layout changed: open flag, name length L, the name in
//          (L + 7) / 8 words, x y, width height, grip code and page number;
//          a button strip goes on with M and its orientation, per button the
//          name lengths of its twin's menu and of the twin, then the names
//          packed
//   20023  the floating-menu word
//   20043  the dock bars' nesting order (four sides)
//   20025  the shortcut keys: two zero words, then per menu-item entry kind
//          0, the 2-byte key, the menu's and the item's name, each a length
//          and its bytes padded to 4; read also in the two older forms of
//          8-byte slots (item id, key), told by a non-zero first or second
//          word
//
// Invariants
//  - Loaders never read past the words they are given nor past a record's
//    count; a record naming what the menu database does not hold is skipped
//    (a shortcut record is read up to that entry).
//  - Writers leave what they wrote when the buffer runs short and answer 1.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

enum {
    kLayoutMenuTag = 20002,
    kLayoutFloatingTag = 20023,
    kLayoutShortcutTag = 20025,
    kLayoutDockOrderTag = 20043,
};

// Flags of bnLoadLayout: leave the menus other than strips and the floating
// word alone (1); leave the strips and their buttons alone (4).
enum { kLayoutOnlyStrips = 1, kLayoutNoStrips = 4 };

// 0; 1 (azerr) the buffer is too small (*written: 8-byte words used, not
// updated on failure).
KV_EXPORT int32_t bnssav(int32_t* buffer, int32_t capacity, int32_t* written);
KV_EXPORT void bnLoadLayout(int32_t flags, const int32_t* records, int32_t words);
// Re-makes the buttons of strip from the extension of its 20002 record
// (words: 32-bit words from M on). 0; 2 not a strip; 3 a present button has
// no twin; 4 a named menu, 5 a named item is missing; 6 the extension is
// damaged. *changed 1 when the button count differs from the saved one.
KV_EXPORT int32_t bnLoadStripItems(int32_t strip, const int32_t* extension, int32_t words, int32_t* changed);

KV_EXPORT int32_t bnSaveShortcuts(int32_t* buffer, int32_t capacity, int32_t* written);
KV_EXPORT int32_t bnMenuStateSave(int32_t* buffer, int32_t capacity, int32_t* written);
KV_EXPORT int32_t bnMenuItemsSave(int32_t* buffer, int32_t capacity, int32_t* written);
// Empties the key table and fills it from every 20025 record.
KV_EXPORT void bnLoadShortcuts(const int32_t* records, int32_t words);

// What a 20043 record asked of the dock bars: their order (also laid out at
// once when the main frame has them) and the pending bits (2: strips were
// opened and wait for their dock layout).
KV_EXPORT void bnDockRequest(int32_t* order, int32_t* pending);
KV_EXPORT void bnSetDockRequestPending(int32_t pending);

KV_END_C

// The table of native menus, the dock request and the layout state back at
// their start (tests).
void bnResetLayoutRecords();
