// The editors of attribute values by type, each modal: it owns the input
// until it returns and leaves no window open. Values are written into
// every record given at once; the caller brackets an editor with one undo
// step and aborts the step unless it answers 0.
//
// Shared arguments: the caller's event window and code (left there when
// the user turned to another window), the point-pick buffers the editor
// waits with (*count 0 whenever it returns), the item (negative: a new
// value is asked for even when the entry has one), the 1-based occurrence
// (0: no entry yet, a new one is appended) and the records.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// Edits one number in sub-window 4 titled title: value is an int32_t
// (types 1, 22), a float (2) or a double (3), shown and replaced in place.
// 0 a new value was entered; 1 cancelled (an empty text included); 5 the
// user acted on another window (the event left in *window, *event); -1
// the type is not a number's or the window cannot be used (azerr -1).
KV_EXPORT int32_t ARMDBL(const char* title, int32_t* window, int32_t* event, double* point, int32_t* keys,
                         int32_t capacity, int32_t* count, int32_t type, void* value);
// The number of the item's entry through ARMDBL, stored on every record: 4
// bytes (types 1, 2, 22) or 8 (type 3). ARMDBL's status; -1 another type.
KV_EXPORT int32_t arEditNumber(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                               int32_t* count, int32_t item, int32_t occurrence, const int32_t* records,
                               int32_t recordCount);

// The picture of a type 6 (embedded) or 7 (linked file) entry 1:1 in
// sub-window 7; its OK stores the picture on every record: the bitmap in
// whole 8-byte units, or the file's path. An embedded picture is the
// stored one, else (none, or asked for anew) the clipboard's, as a 32-bit
// bitmap; a linked one is the stored file, else (none, or asked for anew)
// one the picture picker chooses. 0 stored (or another button of the bar:
// nothing stored); 1 ended (999; a right press, close, CANCEL or a press
// outside the buttons: consumed; a cancelled pick; an empty clipboard,
// after message 2901); 5 another window; -1 no memory or no input; -2 no
// record; -3 another type or the window cannot be opened; -10 the picture
// cannot be read (a damaged stored bitmap included). azerr holds a
// negative status.
KV_EXPORT int32_t ARMBMP(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                         int32_t* count, int32_t item, int32_t occurrence, const int32_t* records, int32_t recordCount);

// The link editors (types 8 and 9 sound, 10 program, 11 web page, 17 file):
// a new link is chosen with the kind's picker when asked for (a negative
// item) or when the entry has none; the sound is then played once in the
// background, the web page opened with its program, an existing file
// (none chosen) opened as the desktop does; the link stored on every
// record. The event is always consumed. 0 stored; 1 no records, cancelled
// or an embedded sound; -3 another type; -10 the link could not be acted on.
KV_EXPORT int32_t arEditSound(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                              int32_t* count, int32_t item, int32_t occurrence, const int32_t* records,
                              int32_t recordCount);
KV_EXPORT int32_t arEditApp(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                            int32_t* count, int32_t item, int32_t occurrence, const int32_t* records,
                            int32_t recordCount);
KV_EXPORT int32_t arEditWeb(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                            int32_t* count, int32_t item, int32_t occurrence, const int32_t* records,
                            int32_t recordCount);
KV_EXPORT int32_t arEditFile(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                             int32_t* count, int32_t item, int32_t occurrence, const int32_t* records,
                             int32_t recordCount);

// How many times a sound editor has played its sound in this session.
KV_EXPORT int32_t arSoundPlayCount(void);

// The date of a type 16 entry in a date picker popped up at the mouse
// cursor, starting at the stored date (today when asked for anew or none);
// every change is stored at once on every record (minutes from the
// drawing's reference date, then 0). 0 the popup was closed (the last
// change kept); 1 ended (999, or a right press: consumed); 5 another
// window; -1 the popup could not be opened; -2 no record; -3 another type;
// -4 a stored value longer than 8 bytes; -10 no free sub-window. azerr
// holds a negative status.
KV_EXPORT int32_t ARMDATE(int32_t* window, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                          int32_t* count, int32_t item, int32_t occurrence, const int32_t* records,
                          int32_t recordCount);

KV_END_C

#ifdef __cplusplus
namespace kv::attributes {
// Plays go to player instead of the desktop's (nullptr: the desktop's);
// every play is counted.
void setSoundPlayerForTest(int32_t (*player)(const char*));
int32_t soundPlays();
}  // namespace kv::attributes
#endif
