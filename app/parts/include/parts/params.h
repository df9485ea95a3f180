// Part parameters: the parameter records linked from a part (relation 11),
// the parameter-reference elements (code 69) inside the part's
// figure-information composites that say which bytes of the attribute
// element after them a parameter fills, the exchange format's parameter
// types, and the figure-parameter list of the current figure-parameter
// part (type field 3 = 1). Records and streams are read as outside data:
// damage gives a status.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

namespace kv::parts {

// One exchange-format parameter type: the attribute element and field it drives.
struct ParamType {
    int32_t code;    // element code of the attribute element
    int32_t offset;  // byte offset of the field, header included
    int32_t kind;    // value kind
};

// Types 1-7; a type below 1 reads as type 2, above 7 drives nothing.
inline constexpr ParamType kParamTypes[7] = {
    {71, 8, 6},    // marker
    {71, 12, 22},  // marker size
    {72, 8, 6},    // fill
    {73, 8, 6},    // line type
    {74, 12, 25},  // colour
    {75, 8, 7},    // transparency
    {76, 8, 22},   // line width
};

inline constexpr int32_t kParamRelation = 11;
inline constexpr int32_t kParamRefCode = 69;
inline constexpr int32_t kCompositeCode = 48;
inline constexpr int32_t kListEntries = 200;
inline constexpr int32_t kNamePool = 5000;
inline constexpr int32_t kTextPool = 5000;
inline constexpr int32_t kValuePool = 40000;
inline constexpr int32_t kChoiceUnits = 200;

// Bytes of a value of the kind (-1 a text of its own length, 0 none).
int32_t paramValueSize(int32_t kind);

// One entry of the figure-parameter list; its bytes live in the list's pools.
struct FigureParamEntry {
    int32_t number;
    int32_t kind;
    const char* name;
    int32_t nameLength;
    unsigned char* value;
    int32_t valueLength;
    int32_t elements;  // how many values the entry holds
    unsigned char lower[8];
    unsigned char upper[8];
    int32_t attribute;
    const unsigned char* choices;
    int32_t choiceBytes;
};

// The list of the current figure-parameter part.
struct FigureParamList {
    int32_t count;
    int32_t nameBytes;
    int32_t valueBytes;
    int32_t textBytes;
    int32_t choiceUnits;
    FigureParamEntry entries[kListEntries];
};

const FigureParamList& figureParamList();

}  // namespace kv::parts

KV_BEGIN_C

// ---- parameter types ----
KV_EXPORT void abParamTypeInfo(int32_t type, int32_t* code, int32_t* offset, int32_t* kind);
KV_EXPORT void abParamTypeOf(int32_t code, int32_t offset, int32_t* type);

// ---- parameter records and references ----
// 0 added; 1 the name exists; 2 no free number or no record. *number 0 in:
// the lowest free one, written back.
KV_EXPORT int32_t abAddParam(int32_t part, const char* name, int32_t length, int32_t kind, int32_t code, int32_t offset,
                             int32_t* number);
KV_EXPORT int32_t abAddParamAuto(int32_t part, const char* name, int32_t length, int32_t kind, int32_t code,
                                 int32_t offset, int32_t* number);
// *number 0 when the part has no parameter of that name.
KV_EXPORT void abFindParamByName(int32_t part, const char* name, int32_t length, int32_t* number, int32_t* kind,
                                 int32_t* code, int32_t* offset);
// The parameter record of the number, 0 none.
KV_EXPORT int32_t abParamRecord(int32_t part, int32_t number);
// Mode 0 adds, 1 removes, the reference before the occurrence-th element of
// the code. 1 not a composite (or a damaged stream); 2 no such parameter; 5
// no such element; else the add's or remove's status.
KV_EXPORT int32_t abpgidTwin(int32_t mode, int32_t part, int32_t figure, int32_t number, int32_t code,
                             int32_t occurrence, int32_t offset);
// 0; 1 not a composite (or damaged); 2 no such parameter; 3 present
// already; 4 the offset lies outside the element; 5 fewer positions.
KV_EXPORT int32_t abAddParamRef(int32_t part, int32_t figure, int32_t number, int32_t position, int32_t offset);
// Position 0: every reference element; offset 0: any offset. 0; 1 not a
// composite (or damaged), 2 its element code is not 48.
KV_EXPORT int32_t abRemoveParamRefs(int32_t figure, int32_t number, int32_t position, int32_t offset);

// ---- the current slot's indexes and the class of an entry ----
KV_EXPORT int32_t abActivateKind1(void);
KV_EXPORT int32_t abActivateKind2(void);
KV_EXPORT int32_t abClassOfEntry(int32_t entry);
KV_EXPORT int32_t abClassOfDbEntry(int32_t entry);
KV_EXPORT int32_t abClassOfEntryIn(int32_t kind, int32_t entry);

// ---- the figure-parameter list ----
// 0; 2 a header unreadable; 3 a default value unreadable (entries before stay).
KV_EXPORT int32_t abParamListBuild(int32_t part);
KV_EXPORT void abParamListClear(void);
// 0; 1 full; 2 the number is in the list already.
KV_EXPORT int32_t abParamListAdd(int32_t number, int32_t kind, const char* name, int32_t nameLength, const void* value,
                                 int32_t valueLength);
// 0; 1 the number is not in the list.
KV_EXPORT int32_t abParamListSetRange(int32_t number, const void* lower, const void* upper);
KV_EXPORT int32_t abParamListSetInt(int32_t number, int32_t value);
// 0; 1 the text pool is full; 2 the number is not in the list.
KV_EXPORT int32_t abParamListSetValue(int32_t number, const void* value, int32_t length);
// 0; 1 the choice pool is full; 2 the number is not in the list.
KV_EXPORT int32_t abParamListSetChoices(int32_t number, const void* values, int32_t count);
// The numbers of the part's parameter records, batch by batch (cursor as the kernel's).
KV_EXPORT void abParamNumbers(int32_t part, int32_t* numbers, int32_t capacity, int32_t* count, int32_t* cursor);
// *nameLength 0 when there is no record of the number; else the name reader's status.
KV_EXPORT int32_t abParamHeader(int32_t part, int32_t number, char* name, int32_t capacity, int32_t* nameLength,
                                int32_t* kind, int32_t* code, int32_t* offset);
// 0; 1 no record, no limits or unreadable words 3-8. Limits are 8 bytes each.
KV_EXPORT int32_t abParamRange(int32_t part, int32_t number, int32_t* attribute, void* lower, void* upper);
// 0; 1 no record; 2 more choices than the capacity (in values).
KV_EXPORT int32_t abParamChoices(int32_t part, int32_t number, void* values, int32_t capacity, int32_t* count);
// The next figure that uses the parameter, resumable by *state (0 start, 0
// again after the last place): *figure 0 when none.
KV_EXPORT int32_t abParamFindUse(int32_t part, int32_t number, int32_t flag, int32_t* figure, int32_t* slot,
                                 int32_t* element, int32_t* offset, int32_t* state);
// The parameter's value in the figure that uses it. 0 (*length 0 when none
// uses it); 1 longer than the capacity; 2 figure unreadable; 3 element not
// found (or the value lies outside it); 4 a kind without size.
KV_EXPORT int32_t abpgdv(int32_t part, int32_t number, int32_t kind, void* value, int32_t capacity, int32_t* length);

KV_END_C
