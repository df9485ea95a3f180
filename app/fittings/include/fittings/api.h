// What the parametric fittings (subsystem 34) offer their callers: the part
// keys a referred figure places, the packed figure-parameter values and the
// parameter record of a number. An entry not bound keeps its neutral default,
// which writes no out-parameter: a caller that reads one presets the value it
// takes when the entry is unbound.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_FITTINGS_API(X)                                                                                        \
    X(int32_t, abgetkknTwin, (int32_t figure, int32_t * keys, int32_t capacity, int32_t * count), 0,              \
      "the part keys of a figure: its contained records and, for each, the nested part entries with their "       \
      "contained records, each once, *count of them; 0, 1 the buffer is too small (the caller grows it and asks " \
      "again), 10 the nested records overflow it; 0 when unbound, *count untouched")                              \
    X(int32_t, abPutParamList, (double* buffer, int32_t capacity, int32_t* words), 0,                             \
      "packs the current values of the figure-parameter list into the buffer (capacity 8-byte words, *words "     \
      "written); 0, non-zero when they do not fit; 0 when unbound, *words untouched (the caller presets 0)")      \
    X(int32_t, abFindCoordChild, (int32_t part, int32_t number, int32_t * record), 0,                             \
      "the parameter record of the number under the part, *record 0 none; 0; 0 when unbound, *record "            \
      "untouched (the caller presets 0: no record)")                                                              \
    X(int32_t, runPartProgram,                                                                                    \
      (int32_t part, int32_t view, int32_t * viewUsed, double* out, int32_t capacity, int32_t* count), 14,        \
      "the drawing of a part record for a view function: one set element of code 35 (none for view -2), *count "  \
      "words (0 when nothing was drawn), *viewUsed the view drawn for; 0, or the error; 14 when unbound, the "    \
      "out-parameters untouched")                                                                                 \
    X(int32_t, abFindOrCopyPart, (const char* name, int32_t length, int32_t* id), 1,                              \
      "the part of a name in parts-database slot 1, taken over from slot 2 when only there, *id; 0, 1 in "        \
      "neither, 3 the copy failed; 1 when unbound, *id untouched")                                                \
    X(int32_t, abturi, (int32_t part, double* frame), 0,                                                          \
      "moves the placement frame (origin, X, Y, Z axes) by the offsets TRMX, TRMY, TRMZ the part's control text " \
      "sets; 0, 200, 400 or 500 an interpreter error, 4 an offset unreadable; 0 when unbound, frame untouched")   \
    X(int32_t, abpgid, (int32_t record, int32_t id, int32_t * index, int32_t * value, int32_t * position), 0,     \
      "the next pair of the id in the id lists of a placement record, *position where to resume (0 at the end), " \
      "*index 0 none; 0, 1 not type 1, 2 not a figure-information record; 0 when unbound, *index untouched")      \
    X(int32_t, fitLayoutPartsList, (int32_t window), 2,                                                           \
      "lays out sub-window window again as the parts library's picture list of the current layout; 0, 2 a pane, " \
      "field or control cannot be defined; 2 when unbound, nothing defined")

// Declares the FittingsApi table from the list KV_FITTINGS_API, the same list its definition is
// made from, so an entry is added or changed in one place. Callers reach it through
// kv::fittings::api() and call the entries like functions. The absent value in each row decides
// what an unbound entry returns: five rows give 0, which reads as success, so there only the
// untouched out-parameter shows that nothing was done; runPartProgram gives 14, abFindOrCopyPart 1
// and fitLayoutPartsList 2, which read as errors. Unbound, abPutParamList returns 0 and a preset
// *words of 0 means an empty list.
KV_PROVIDER_API(FittingsApi, KV_FITTINGS_API);

namespace kv::fittings {

// Fetches the table on each call and stores nothing here, so a caller needs no set-up of its own;
// an entry not bound yet simply answers with its absent value. The const reference lets callers
// use the entries but not assign them. The leading :: starts the lookup at the global kv although
// this function sits inside kv::fittings, and inline lets many sources include the header without
// a duplicate definition.
inline const FittingsApi& api() { return ::kv::lateTable<FittingsApi>().get(); }

}  // namespace kv::fittings
