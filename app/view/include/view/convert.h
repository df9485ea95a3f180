// Display conversion of element streams: members, hatching, attribute and
// value texts, set and pitch members and motion elements become plain
// elements that the expansion engine can draw.
//
// Streams are 8-byte words (header: int32 code, int32 count of the words
// that follow; 2D codes are the 3D code + 10000); capacities and counts are
// in words. Failures store their code in azerr and return it; a callee's
// status s is passed up as abs(s) x 1000 + step, a callee's 1 (no room)
// staying 1.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The display stream of source (nWords) for window (0 none; with a window
// point and option members go through the sight-line test) into out
// (capacity words, one of which always stays free), *written its words.
// mode 0 converts fully; any other mode only groups, attribute texts,
// members and distance texts. context is the record being displayed.
// *hatchResume is user hatching's continuation counter (callers pass 0).
// 0; -1 nothing needs conversion (out untouched: use the source); 1 out
// full or more than 20 open groups; 2 a work buffer cannot grow; 8 a
// damaged stream (an element running past its container); s x 1000 + 3
// placement, set member or motion failed; + 4 a user hatching's pattern
// has no box or figure; + 5 its box figure cannot be read; + 6 user
// hatching failed; + 7 an attribute text cannot be made; else the status
// of the value text or of a nested conversion.
KV_EXPORT int32_t aogpz1(int32_t window, int32_t mode, int32_t context, const double* source, int32_t nWords,
                         double* out, int32_t capacity, int32_t* written, int32_t* hatchResume);
// aogpz1 without a window, mode 0, a fresh resume counter.
KV_EXPORT int32_t aoConvert(int32_t context, const double* source, int32_t nWords, double* out, int32_t capacity,
                            int32_t* written);
// Set members (133) replaced by their line and pitch members, each carrying
// the common block. 0; 1 no room; 2 no set member; 8 damaged.
KV_EXPORT int32_t aoSetMemberExpand(const double* source, int32_t nWords, double* out, int32_t capacity,
                                    int32_t* written);

// The sight-line test of a point member in a section window (functions 9
// and 10): 0 with *result 1 not a section window, 2 no placed part, 3 the
// section plane misses the part, 4 it touches it. Errors: 2 bad window or
// element (an option member in a section window too), 3 no view frame, 4
// the part has no box, 5 its records cannot be read or expanded, 6 the
// contact test failed; *result is then left alone.
KV_EXPORT int32_t aowbchk(int32_t w, const double* member, int32_t* result);
// The text that shows a value text's (148) measured value: the following
// text or boxed text with its stored format applied, into out (*nWords).
// 0; 1 capacity below the text's fixed part; 2 no work buffer or the format
// does not fit; 3 not a value text followed by a text; 4 the measured
// figure cannot be read; 5 the value cannot be measured; 8 damaged.
KV_EXPORT int32_t aogpz1Twin(const double* valueText, int32_t nWords, double* out, int32_t capacity,
                             int32_t* nWords2);
// A value formatted by a stored format: one floating conversion (flags
// - + space # 0, width, precision; f F e E g G) and %% around it, nothing
// else. wide 0: format and out are bytes; 1: UTF-16 units (2 bytes each).
// format ends at its first zero unit or at length units. Writes at most
// room units; returns the units written, or -1 when the format is refused
// or the result does not fit.
KV_EXPORT int32_t aoFormatValue(const void* format, int32_t length, int32_t wide, double value, void* out,
                                int32_t room);

// Set to 1 whenever a member's 2D form is written (2 is kept by callers
// that nest); read and set by the member delivery.
KV_EXPORT int32_t aoGetProjectedFlag(void);
KV_EXPORT void aoSetProjectedFlag(int32_t value);
// The database the temporary display reads from (0 none): selected while
// attribute texts, value texts and hatch patterns are read.
KV_EXPORT int32_t aoGetTempSourceDb(void);
KV_EXPORT void aoSetTempSourceDb(int32_t db);
// The hatch-line switch the expansion reads while user hatching is drawn.
KV_EXPORT int32_t aoGetHatchLineSwitch(void);
KV_EXPORT void aoSetHatchLineSwitch(int32_t value);

KV_END_C
