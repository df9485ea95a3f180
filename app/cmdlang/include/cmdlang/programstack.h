// Program stack: the command vocabularies of the running host loops.
//
// ProgramIndex: above 0 a program of the program store (1-based position),
// below 0 minus the position of an outside program in the external-command
// table, 0 none. At most 30 programs; the first pushed is the bottom.
//
// A command statement whose name belongs to a program lower on the stack is
// kept as the pending command (its position in that program's table, the
// stack depth at which it was found, its arguments) until the owner's loop
// is on top again and asks.
//
// Argument positions as ACGCMD hands them are 0-based: 4-byte cells of
// ClNumericArea for kinds 1 and 2, 8-byte units for kind 3, bytes of
// ClTextArea for texts (kind -n).
//
// Invariants
//  - The depth stays within 0 .. 30; a refused push or pull changes nothing.
//  - A name counts as found only when it occurs exactly once in its range.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

enum { kClProgramStackCapacity = 30 };

// name: up to its first NUL or 8 characters, trailing blanks ignored.
// 0 with the index; 1 (also in azerr) with index 0 when unknown.
KV_EXPORT int32_t findProgram(const char* name, int32_t* index);
// Pushes a program and shows its title in the guidance tag (a title whose
// first byte is a blank is none). 0; 1 the stack is full; 2 no such program.
KV_EXPORT int32_t pushProgram(int32_t index);
// Removes the top program; the guidance tag then shows the new top's title.
// 0; 1 the stack is empty.
KV_EXPORT int32_t pullProgram(void);
KV_EXPORT int32_t acProgramStackDepth(void);
// The entry at stack level (1 = bottom); 0 outside the stack.
KV_EXPORT int32_t acProgramStackEntry(int32_t level);
// Forgets every program (start-up and tests).
KV_EXPORT void acResetProgramStack(void);

// Looks an 8-byte command name up from the top of the stack down. 0 found in
// the top program; the 1-based stack level of a lower program that has it;
// -1 unknown (position and number 0). position: in the program's own range,
// or minus the position in an added group or outside program's group.
KV_EXPORT int32_t acFindCommand(const char* name8, int32_t* position, int32_t* number);
// The command number of a pending command once its program is on top
// (the depth equals level); 0 while it is not. Returns 0.
KV_EXPORT int32_t acPendingCommandNumber(int32_t level, int32_t position, int32_t* number);

// Moves 1-based positions onto the registered argument bases (no change
// while the bases are the interpreter's own areas). Returns 0.
KV_EXPORT int32_t acRelocateArguments(int32_t* positions, const int32_t* kinds, int32_t count);
KV_EXPORT int32_t acSetArgumentBases(int32_t* intBase, float* real4Base, double* real8Base,
                                     char* textBase);
// Addresses of 0-based argument positions in the registered bases: kinds 1
// and 2 4-byte cells, 3 8-byte units, negative text bytes, 0 null; any other
// kind leaves its address as passed. Returns 0.
KV_EXPORT int32_t acArgumentAddresses(int32_t count, const int32_t* positions, const int32_t* kinds,
                                      void** addresses);

// The pending command (position 0: none).
struct ClPendingCommand {
    int32_t position;
    int32_t level;
    int32_t count;
    int32_t positions[50];
    int32_t kinds[56];
};
KV_EXPORT struct ClPendingCommand* acPendingCommand(void);

KV_END_C
