// Variable store of the command language: every named value (variables,
// statement labels, function names, hidden literal constants) lives in four
// fixed areas plus a sorted name table.
//
//  - ClNameTable: 10,000 names of 12 bytes, blank-padded. Common names occupy
//    the top end (ascending bytes, up to entry 10,000); local names the low end,
//    one sorted run per local level. ClNameIndex[k] is name k's descriptor.
//  - ClDescriptorArea: 30,000 words, one ClVarDescriptor per variable; the
//    descriptor index is the 1-based position of its first word.
//  - ClNumericArea: 10,000 words; INT and REAL4 take one word (slot = word),
//    REAL8 one 8-byte unit (slot = unit, words 2s-1 and 2s).
//  - ClTextArea: 100,000 characters; CHAR values (slot = 1-based byte).
//
// Descriptor words: kind, slot, then by kind: CHAR its length; arrays n and
// the extents (CHAR arrays: element length, n, extents). Labels and function
// names keep their value in word 2. Kinds: 1 INT, 2 REAL4, 3 REAL8, 4 CHAR,
// 5 label, 6-9 arrays of 1-4, 11-14 functions with result 1-4.
//
// Invariants
//  - A declaration takes room in every area it needs or in none.
//  - A level opens in all four areas or in none; closing gives back every
//    local declared since the matching open (constants included).
//  - Lookups by name compare all 12 bytes; a name is never matched by prefix.
//  - Slots handed out stay valid until their level closes or the store resets.
//
// Statuses: a failure stores its code in azerr and returns it.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Fixed sizes of the areas.
enum {
    kClNameEntries = 10000,
    kClNameWidth = 12,
    kClDescriptorWords = 30000,
    kClNumericWords = 10000,
    kClTextChars = 100000,
};

// Bases of the value areas: word 1 of ClNumericArea is acNumericArea()[0],
// byte 1 of ClTextArea is acTextArea()[0]. Beyond the fixed sizes each area
// has room for the interpreter's per-statement argument cells.
KV_EXPORT int32_t* acNumericArea(void);
KV_EXPORT char* acTextArea(void);
// Word 1 of ClDescriptorArea; descriptor d starts at acDescriptorArea()[d - 1].
KV_EXPORT int32_t* acDescriptorArea(void);
// Entry 1 of ClNameTable (12 bytes per entry) and of ClNameIndex.
KV_EXPORT char* acNameTable(void);
KV_EXPORT int32_t* acNameIndex(void);

// Search by halving in a sorted table of fixed-width entries (entries low ..
// high, 1-based), comparing the first keyLength bytes unsigned. 0 found alone,
// 1 found and a neighbour matches too, 2 not found. *position: the lowest
// matching entry, or on a miss the first entry that sorts after the key.
// Every result is stored in azerr.
KV_EXPORT int32_t acFindName(const char* table, int32_t width, int32_t low, int32_t high, const char* key,
                   int32_t keyLength, int32_t* position);

// Declares name (12 bytes) with wordCount descriptor words and valueUnits
// value units in the area of ClLocalMode. 0 new; 1 exists (*descriptor the
// existing one, whatever its kind); 2 no room; 3 invalid kind.
KV_EXPORT int32_t acDeclare(const char* name12, int32_t kind, const int32_t* extraWords, int32_t wordCount,
                  int32_t valueUnits, int32_t* descriptor);
// Typed declarations; names are padded or cut to 12 bytes. Kinds as above.
// 3 for a kind the routine does not make; 4 for more than 1000 extents, an
// extent below 1 or a negative length.
KV_EXPORT int32_t acDeclareNumber(const char* name, int32_t length, int32_t kind, int32_t* descriptor);
KV_EXPORT int32_t acDeclareNumericArray(const char* name, int32_t length, int32_t kind, int32_t n,
                              const int32_t* dims, int32_t* descriptor);
KV_EXPORT int32_t acDeclareText(const char* name, int32_t length, int32_t textLength, int32_t* descriptor);
KV_EXPORT int32_t acDeclareTextArray(const char* name, int32_t length, int32_t elementLength, int32_t n,
                           const int32_t* dims, int32_t* descriptor);
KV_EXPORT int32_t acDeclareLabel(const char* name, int32_t length, int32_t* descriptor);
KV_EXPORT int32_t acDeclareFunction(const char* name, int32_t length, int32_t kind, int32_t value);
// record: kind, slot (written back for kinds 1-9) or function value, extra words.
KV_EXPORT int32_t acDeclareFromTemplate(const char* name, int32_t length, int32_t* record);
// Hidden constants: value8 is a REAL8 or a 32-bit value in its first 4 bytes;
// kind 1, 2 or 3. 0 new (value stored), 1 the existing constant is reused.
KV_EXPORT int32_t acDeclareNumberConstant(const void* value8, int32_t kind, int32_t* descriptor);
KV_EXPORT int32_t acDeclareTextConstant(const char* text, int32_t length, int32_t* descriptor);

// The compiler's lookup: common names first, then the current local level;
// labels and functions included. 0 found; 1 not found (*descriptor 0).
KV_EXPORT int32_t acFindVariable(const char* name, int32_t length, int32_t* descriptor);
// Usage record of acFindVariable (at most 100 descriptors, each once).
KV_EXPORT int32_t acSetUsageTrace(int32_t on);
KV_EXPORT void acNoteVariableUse(int32_t descriptor);
// 1 (count still written) when capacity is below the count.
KV_EXPORT int32_t acGetUsedVariables(int32_t* descriptors, int32_t capacity, int32_t* count);

// Host lookups by NUL-terminated name (exact 12-byte match).
// 0 found; 1 not found; 3 a label or a function name.
KV_EXPORT int32_t acLookupVariable(const char* name, int32_t* descriptor);
KV_EXPORT int32_t acVariableDescriptor(const char* name, int32_t* slot);
// Address of a numeric variable's value (REAL8: its 8-byte unit); 1 also for a text.
KV_EXPORT int32_t acVariableAddress(const char* name, void** address);
// Position or address in ClTextArea and length of a CHAR variable (element
// length for a CHAR array); 1 also for a numeric variable.
KV_EXPORT int32_t acTextVariableSlot(const char* name, int32_t* slot, int32_t* length);
KV_EXPORT int32_t acTextVariableAddress(const char* name, char** address, int32_t* length);
// Address of a descriptor's value (text area for CHAR kinds). Always 0.
KV_EXPORT int32_t acSlotAddress(int32_t descriptor, void** address);
// Element slots, subscripts 1-based, first first. 2 not such an array,
// 4 a subscript outside 1 .. its extent.
KV_EXPORT int32_t acNumericElementSlot(const char* name, const int32_t* subscripts, int32_t* slot);
KV_EXPORT int32_t acTextElementSlot(const char* name, const int32_t* subscripts, int32_t* position,
                          int32_t* elementLength);

// Descriptor copies of the current local level (count becomes minus the
// level's descriptor words when the buffer is too small), or of one descriptor.
KV_EXPORT int32_t acgvi(int32_t* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t acgvi3(int32_t descriptor, int32_t* buffer, int32_t capacity, int32_t* count);
// extent[8]: first name entry and count, then first position and length of the
// current local level in the descriptor, numeric and text areas.
KV_EXPORT int32_t acLocalLevelExtent(int32_t* extent);
// free[4]: free room of names (entries), descriptors, numeric words, text.
KV_EXPORT int32_t acFreeSpace(int32_t* free);
// Lays out slots for count names and descriptors the caller copied to the start
// of the current local level; a misplaced level is a fatal stop.
KV_EXPORT int32_t acgood(int32_t firstName, int32_t count);

// Forget every variable (the mode stays / returns to common).
KV_EXPORT int32_t acResetVariables(void);
KV_EXPORT int32_t acTermVariables(void);
// Zeroes count numeric words from firstSlot and blanks blockCount text blocks
// of 1000 characters from block firstBlock (both 1-based, clipped to the areas).
KV_EXPORT int32_t acClearValues(int32_t firstSlot, int32_t count, int32_t firstBlock, int32_t blockCount);

// 1 when the INT variable PASSW holds the parts-lock value, else 0.
KV_EXPORT int32_t acPartsLockOpen(void);
// The parts-lock value is a setting of the program (default 58293047).
KV_EXPORT void acSetPartsLockValue(int32_t value);
KV_EXPORT int32_t acPartsLockValue(void);

// Local levels and the declaration mode (LOPEN, LCLOSE, LOCAL, COMMON).
// Open: 0, or 1 when an area cannot open a level (nothing opened).
KV_EXPORT int32_t acOpenLocalLevel(void);
KV_EXPORT int32_t acCloseLocalLevel(void);
KV_EXPORT int32_t acDeclareLocal(void);
KV_EXPORT int32_t acDeclareCommon(void);
// ClLocalMode: 0 common, 1 local.
KV_EXPORT int32_t acLocalMode(void);
// Open local levels.
KV_EXPORT int32_t acLocalLevelCount(void);

KV_END_C
