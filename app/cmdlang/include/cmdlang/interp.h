// Interpreter of intermediate code.
//
// Code is an array of 32-bit words, positions 1-based. A word of 16,777,216
// or more is a line marker (line = word - 16,777,216). Opcodes and layouts:
//   101-115 operators + - * / ** % = < > <> <= >= unary- AND OR (in blocks)
//   121-123 value of INT/REAL4/REAL8 (op, slot); 124 text (op, slot, length)
//   126-128 array (op, slot, n, extents); 129 CHAR array (op, slot, len, n, extents)
//   131-134, 136-139 the same as references (receive a value / passed by reference)
//   141 block (op, n, n words of postfix code)     142 assignment (target, value)
//   143 DO (op, n, exit distance, 121, loop slot, start, limit [, step] blocks)
//   144 ENDDO (op, link)   145 IF (op, next-branch, end distance) + condition block
//   146 ELSEIF (op, next-branch) + block   147 ELSE   148 ENDIF
//   149 jump inside the code (op, distance)   150 value to reference (op, kind, slot)
//   151 command (op, 8-byte name in 2 words, n) + n arguments
//   152 GOTO leaving the code (op, 1-based text position)
//   153 DATA (op, element opcode, slot, n, values)  154 CALL (op, n, name, count)
//   161-172 SIN COS TAN ABS SQRT ASIN ACOS ATAN ATAN2 LOG LOG10 EXP (op, word)
//   231-233, 234 second-family references (accepted as command arguments)
// Distances left 0 by the compiler are filled in on first use.
//
// acExecCode results: 0 a command statement (name, count, 1-based slots and
// kinds 1 INT, 2 REAL4, 3 REAL8, -n text of n bytes, 101-108 / 1000 + n second
// family); 1 the code ran out; -s a GOTO to text position s; errors:
//   2 malformed code   3 no constant cell   6 text and number mixed
//   7 condition, DO step or AND/OR operand not an integer
//   8 DO start/limit or subscript not an integer   9 operand stack full
//   10 value stack full   11 text stack full   12 value does not fit slot
//   13 IF stack full   14 DO stack full   15 CALL function not found
//   16 CALL no function   17 integer division or remainder by 0
//   18 subscript outside its extent   19 DO step 0   21 unknown opcode
//   22 more than 50 arguments   23 the step limit is spent
// Errors are written to the diagnostic channel ("code", "mcbuf",
// "START INDEX", "INDEX") and stored in azerr.
//
// A command argument that is a literal constant (or an expression) is passed
// in a cell of its own for that statement, so a host writing through its
// address never changes the constant for later statements.
//
// The IF and DO stacks live across calls; the action levels record their
// depths and set the marks below which a GOTO closes nothing.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

enum {
    kClLineMarker = 16777216,
    kClMaxArguments = 50,
    kClCodeWords = 30000,
};

KV_EXPORT int32_t acExecCode(int32_t* code, int32_t codeLength, int32_t* position, char* name8,
                   int32_t* argumentCount, int32_t* argumentSlots, int32_t* argumentKinds);
// Evaluates one postfix block, leaving one operand; 0 or an error above.
KV_EXPORT int32_t acEvalExpression(const int32_t* block, int32_t length, int32_t* numericArea,
                         char* textArea);
// Walks instruction by instruction from the one at *position (not compared)
// to the first whose opcode is a target: 0 with its position; 1 at the end
// (position = codeLength + 1); 2 on a word that is no instruction.
KV_EXPORT int32_t acFindOpcode(const int32_t* code, int32_t codeLength, int32_t* position,
                     const int32_t* targets, int32_t targetCount);

// A cap on the instructions run from now on, for hosts that run texts they
// did not write: a text that loops forever then ends with error 23, and every
// later instruction fails the same way until the cap is set again. 0 or less
// lifts the cap.
KV_EXPORT void acSetStepLimit(int64_t steps);
// 1 while a cap is set and spent.
KV_EXPORT int32_t acStepLimitReached(void);

KV_EXPORT int32_t acCurrentLine(void);
KV_EXPORT void acResetLine(void);

// IF / DO stack depths in words, and the marks of the current action level.
KV_EXPORT int32_t acIfDepth(void);
KV_EXPORT int32_t acDoDepth(void);
KV_EXPORT void acSetBlockDepths(int32_t ifDepth, int32_t doDepth);
KV_EXPORT void acSetBlockMarks(int32_t ifMark, int32_t doMark);

// CALL: libraries are searched last first. The lookup defaults to the
// platform's symbol lookup; a test may install its own.
typedef void* (*ClSymbolLookup)(void* library, const char* name);
KV_EXPORT int32_t acAddCallLibrary(void* library);
KV_EXPORT void acClearCallLibraries(void);
KV_EXPORT void acSetSymbolLookup(ClSymbolLookup lookup);

// ClCodeBuffer (30,000 words) and its two-ended work area.
KV_EXPORT int32_t* acCodeBuffer(void);
KV_EXPORT int32_t* acCodeWork(void);
// Takes n words from the top end; *first their 1-based index. 0; 3 no room.
KV_EXPORT int32_t acReserveCode(int32_t n, int32_t* first);

KV_END_C
