// The session's records of the view and input settings: the default grid
// (tags 20003-20007), the point-input and cursor-overlay settings (20008-20013,
// 20045) and the window settings (20014, 20015, 20030), with the small
// helpers the shell calls when it saves, loads or closes a drawing.
//
// Invariants
//  - A record is an int32 tag, an int32 count of the 8-byte words after it,
//    then the words. Readers walk the span they are given record by record,
//    apply only the words a record's count holds, never read past the span
//    and skip tags that are not theirs; a frame whose count runs past the
//    span ends the walk.
//  - Writers write a record only when it fits whole; out of room they
//    return 1 (azerr 1) and the word count is not to be used.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "view/planeorigin.h"

extern "C" {

// The default grid per view class is awClassGridRange/awClassGridPitch
// (view/planeorigin.h); the grid style: 1 lines, else points.
KV_EXPORT extern int32_t awGridAsLines;
// 0 normally; 1 while the program's own settings are saved or loaded; 2
// while another drawing's windows are being closed.
KV_EXPORT extern int32_t awWinStoreMode;

// Writers: (position, room in 8-byte words, out words written); 0, or 1
// (azerr 1) when the room is too small.
KV_EXPORT int32_t awSaveGridSettings(int64_t* at, int32_t room, int32_t* written);
KV_EXPORT int32_t bwSaveInputSettings(int64_t* at, int32_t room, int32_t* written);
// The three window settings records (12 words).
KV_EXPORT int32_t awSaveWinSettings(int64_t* at, int32_t room, int32_t* written);
// Readers: (records, span length in words, headers included).
KV_EXPORT void awLoadGridSettings(const int64_t* records, int32_t units);
KV_EXPORT void bwLoadInputSettings(const int64_t* records, int32_t units);
// mode 1: the loader's pass just before it re-creates the windows (the
// layout code and lock apply only then, and only with no window open).
KV_EXPORT void awLoadWinSettings(int32_t mode, const int64_t* records, int32_t units);

KV_EXPORT void bwGetCoordRelative(int32_t* out);
// The coordinate read-out absolute (0) or relative (1), with the status
// fields and the coordinate toolbar kept in step.
KV_EXPORT void bwSetCoordRelative(int32_t a);
// Removes the input aids of the two slots that are in use.
KV_EXPORT void bwClearInputAids(void);
// Window n's background image: 0 with its kind and name (length bytes; a
// kind 0 gives length 0); -1 (azerr -1) when capacity is below the name.
KV_EXPORT int32_t awGetBackImage(int32_t n, int32_t* kind, char* buffer, int32_t capacity, int32_t* length);
// Stores kind and name; -1 (azerr -1) for a name of 260 bytes or more or a
// bad window number; 0.
KV_EXPORT int32_t awSetBackImage(int32_t n, int32_t kind, const char* name, int32_t length);
// The image file's name (which 1) or the texture's (2) kept for window n,
// whichever kind is chosen; 0, -1 (azerr -1) for a bad window or too small
// a buffer.
KV_EXPORT int32_t awGetBackImageName(int32_t n, int32_t which, char* buffer, int32_t capacity, int32_t* length);
KV_EXPORT int32_t awGetPartnerWin(void);
// The windows with a frame showing drawing slot value, from *cursor (1 when
// 0) on, at most capacity; *cursor the next window, 0 after window 100.
KV_EXPORT void awEnumDbWins(int32_t value, int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor);
// Closes every window of slot without an undo step or window journal.
KV_EXPORT void awCloseDbWins(int32_t slot);
// Frees the pictures of the view memory's used slots.
KV_EXPORT void awFreeImageSlots(void);
// After a session's windows were re-created from their records: each new
// window of count that shows no sheet takes its scale's denominator, and
// when the session's layout was locked the open windows are tiled again.
KV_EXPORT void awSessionWinsRestored(const int32_t* fresh, int32_t count, int32_t locked);
// The main frame grown or shrunk so that the last tiled window of a restored
// layout ends on the drawing area: *window 151 and *event 11 (resized) or
// 12 (maximised), handed to the tiling's event handling; *window 0 and
// *event -1 when nothing was done (no current window, a hidden or minimised
// one, no layout code, or the layout already fits).
KV_EXPORT void awRefitFrameToLayout(int32_t* window, int32_t* event);

}  // extern "C"

namespace kv::view {
void resetSessionRecords();
}  // namespace kv::view
