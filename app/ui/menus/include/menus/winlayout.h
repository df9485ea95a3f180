// The window layout settings records: where the screen toolkit's
// sub-windows stood (and the main window's state), written for the settings
// file and applied one record at a time when it is read back.
//
// Records are tag, count of 8-byte words, payload of 32-bit words; buffers
// are arrays of 32-bit words whose capacities count 8-byte words.
//   20038, 1: number-entry switch, main window maximised (0/1)
//   20001, 4: open state (1 shown, -1 hidden, 0 closed), sub-window number,
//             defined x, y, width, height, frame kind, frame style
//
// Invariants
//  - Menu windows, numbers handed out at run time, 152 and 401-500 are
//    never saved and never applied.
//  - A load never reads past the words it is given nor past a record's
//    count; records it cannot apply are skipped.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

inline constexpr int32_t kLayoutHeaderTag = 20038;
inline constexpr int32_t kLayoutWindowTag = 20001;

extern "C" {
// 0; 1 (azerr) the buffer cannot take the header or the next record (what
// was written stays). *written: 8-byte words used.
KV_EXPORT int32_t bxWinLayoutSave(int32_t* buffer, int32_t capacity, int32_t* written);
// words: 32-bit words in record (several records in a row are walked).
KV_EXPORT void bxWinLayoutLoad(const int32_t* record, int32_t words);
// Lends the buffer that records set aside go to (null: none lent, such
// records are applied at once); empties it.
KV_EXPORT void bxWinLayoutBuffer(int32_t* buffer, int32_t capacity);
KV_EXPORT int32_t bxWinLayoutBufferUsed(void);
// Auto-sizes and shows the common tool bar when it exists; the tool-bar
// builder hands its control over (null when it goes).
KV_EXPORT void bxShowToolBarStrip(void);
KV_EXPORT void bxSetCommonToolBar(void* toolBar);

// The number-entry switch of the settings (1 at start) and the main
// window's maximised flag, as the header record keeps them.
KV_EXPORT int32_t bxNumberEntrySwitch(void);
KV_EXPORT void bxSetNumberEntrySwitch(int32_t value);
KV_EXPORT int32_t bxMainMaximised(void);
KV_EXPORT void bxSetMainMaximised(int32_t value);

// Other names of the same routines.
KV_EXPORT int32_t bxLayoutSave(int32_t* buffer, int32_t capacity, int32_t* written);
KV_EXPORT int32_t bnWinLayoutSave(int32_t* buffer, int32_t capacity, int32_t* written);
KV_EXPORT int32_t bnWindowLayoutSave(int32_t* buffer, int32_t capacity, int32_t* written);
KV_EXPORT void bnWinLayoutLoad(const int32_t* record, int32_t words);
KV_EXPORT void bnWindowLayoutLoad(const int32_t* record, int32_t words);
}

// Puts the switches and the pending buffer back to their start (tests).
void bxResetWinLayout();
