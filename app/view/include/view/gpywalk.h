// An element's display records for a view function, walked in pieces that
// fit the caller's buffer: the representing record chosen, member-type
// representations expanded level by level through the member stack,
// program primitives produced by the parts library, other figures read in
// the work frame. Around it: the related figures of a record fed through
// the walk, the closing of walk levels and the engine's expansion state
// saved, set and restored as one set.
//
// Statuses compose as step + 1000 x the callee's: 11 a figure that cannot
// be read, 21 a program primitive whose records cannot be produced.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {

// One piece of element's records for view function vf (above 1000: less
// 1000) into buffer (capacity 8-byte words), *written words; *repr the
// representing record (0 none). *cursor 0 starts; 0 on return when the
// element is complete, else passed back unchanged for the next piece. An
// element without a representing record gives 0 words and cursor 0. 0, or
// azerr; the compose-direct flag, read frame and work frame are the
// caller's again on every return.
KV_EXPORT int32_t aogpy(int32_t element, int32_t vf, int32_t* repr, double* buffer, int32_t capacity,
                        int32_t* written, int32_t* cursor);
// The figures of record's relation 8, each walked whole with view function
// -1 (aogpyAll) or -6 (aogpyAll6) into consecutive parts of the buffer,
// attribute mode 1 meanwhile. With the interrupt switch on, a pending mouse
// movement ends the call at once with 0 words. 0, or the walk's azerr.
KV_EXPORT int32_t aogpyAll(int32_t record, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t aogpyAll6(int32_t record, double* buffer, int32_t capacity, int32_t* words);
// As aogpyAll with view function -1, each figure into the first buffer when
// it has a relation-5 record, else into the second.
KV_EXPORT int32_t aogpySplit(int32_t record, double* buffer1, int32_t capacity1, int32_t* words1, double* buffer2,
                             int32_t capacity2, int32_t* words2);
// Closes the innermost walk level. 0; 1 (azerr 1) the outermost was
// closed; 2 (azerr 2) none is open (the depth stays 0). The attribute pull
// of the level is not taken into the output (*words 0).
KV_EXPORT int32_t aogpyPop(double* buffer, int32_t capacity, int32_t* words);
// Puts back the relation-table position a level saved (its levels save
// none); 0.
KV_EXPORT int32_t aogpyRelTable(int32_t level);
// Mode 1 saves the engine's expansion state (12 integers, 2 doubles) into
// record (12 + 2 x 2 words) and sets it for a display conversion: the first
// integer 1, the others 0, the doubles the display's pair; any other mode
// puts the saved state back.
KV_EXPORT void aogpyOptions(int32_t mode, int32_t* record);
// The pair of display values the conversion hands to the engine.
KV_EXPORT void aoSetConvValues(double a, double b);
// While on, aogpyAll and aogpyAll6 give up when a mouse movement waits.
KV_EXPORT void aoSetConvInterrupt(int32_t on);
KV_EXPORT int32_t aoGetConvInterrupt(void);

// piece-11's names of the related-figure walks.
KV_EXPORT int32_t aoCutMembers(int32_t record, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t aoCutMembersB(int32_t record, double* buffer, int32_t capacity, int32_t* words);
KV_EXPORT int32_t aoCutMembersSplit(int32_t record, double* buffer1, int32_t capacity1, int32_t* words1,
                                    double* buffer2, int32_t capacity2, int32_t* words2);

}
