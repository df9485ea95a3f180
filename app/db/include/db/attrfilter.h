// Attribute classes, attribute-list filters and merges, and the walks that
// take attribute records out of whole element streams.
//
// The attribute class of a stream says which attribute kinds its elements
// can show: 0 nothing, 1 points (marker, colour), 2 lines and curves (also
// line type, transparency, width, arrows), 3 and 4 texts and dimensions (3
// when their mode word is 2), 5 surfaces and solids, 6 members.
//
// Units: "list" arguments of a7FilterAttrs and the kind lists are int32
// words (a record is code, count, 2 x count payload words); streams and the
// lists of a7z0add count 8-byte words. Failures store their code in azerr
// and return it.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// The class of a stream (0-6). 0; 5 a code outside the class table or an
// element with a negative count; 2 more than 20 frame elements open.
KV_EXPORT int32_t a7StreamAttrClass(const double* stream, int32_t n, int32_t* attrClass);
// The records of list that class accepts (class 1: 71, 74; class 2: 71,
// 73-76, 87; any other class: the whole list), brackets kept balanced and
// empty ones dropped. 0 with *m; 1 brackets out of order or a record running
// past the list.
KV_EXPORT int32_t a7FilterAttrs(const int32_t* list, int32_t n, int32_t attrClass, int32_t* out, int32_t* m);
// Merges two attribute lists kind by kind (kinds 71-93, others ignored) into
// out (may be an input), kinds ascending. Mode 0 the second list's records
// win; 1 the second list's kinds are emptied; 2 emptied where equal; 9
// emptied where equal, else the second list's record. 0; 1 out too small; 2
// a record running past its list; 10 no work memory.
KV_EXPORT int32_t a7z0add(int32_t mode, const double* first, int32_t firstCount, const double* second,
                          int32_t secondCount, double* out, int32_t cap, int32_t* m);
// Copies a stream leaving attribute records out: mode 1 all of them, mode 2
// all but kinds 71-76 and 87, mode 3 those the attribute mask suppresses
// (records outside brackets follow the mode-2 rule in modes 2 and 3). 0;
// 1 out full; 2 bad mode or a frame item; 3 a code without kind
// description, a bad description or an element running past its
// container; 4 nesting deeper than 20. On failure *m = min(n, cap) and the
// unfiltered stream is copied to out.
KV_EXPORT int32_t a7AttrFilter(int32_t mode, const double* stream, int32_t n, double* out, int32_t cap,
                               int32_t* m);
// Removes every attribute kind the attribute mask suppresses; out may be the
// stream. 0; 4 no work memory; status x 100 + 3 when the stripping walk fails
// with status; *m 0 on failure.
KV_EXPORT int32_t a7zdsmod2z(const double* stream, int32_t n, double* out, int32_t cap, int32_t* m);
// Copies a stream leaving out every attribute record whose kind is listed,
// at any depth; counts, bracket lengths and heads are recomputed, and with
// colour (74) listed coloured vertex lists lose their colours. 0 with *m; 1
// out too small; 2 an invalid code, or a nested part running past its
// element or the stream; 3 more than 20 elements or brackets open; 4 a pull
// with no bracket open. *m not written on failure.
KV_EXPORT int32_t a7StripAttrKinds(const double* stream, int32_t n, double* out, int32_t cap, int32_t* m,
                                   const int32_t* kinds, int32_t kindsLength);

KV_END_C
