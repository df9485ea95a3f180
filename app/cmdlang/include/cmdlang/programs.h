// Program store: the named command vocabularies of the command language.
//
// A program is a name (8 bytes, blank-padded), a 20-byte title and a range of
// command entries (8-byte name, 32-bit command number), sorted by name within
// the program. Programs are kept in source order, which must be ascending.
//
// The store file is raw table data, 66,416 bytes, int32 little-endian, no
// header: program capacity (200), program count, command capacity (5000),
// command count, 200 program names, 200 first-command indexes (1-based),
// 5000 command names, 5000 command numbers, 200 titles.
//
// The source file has one command entry per line, columns from 1: 1-8
// program, 10-17 command, 19-24 number (decimal digits up to a blank),
// 25-44 title (first line of a program only).
//
// Invariants
//  - A loaded store has been checked: exact size, counts within capacity,
//    first-command indexes ascending within 1 .. command count + 1. A file
//    that fails the check leaves the store empty.
//  - The store file is written beside its final name and renamed over it.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

enum {
    kClProgramCapacity = 200,
    kClCommandCapacity = 5000,
    kClProgramStoreBytes = 66416,
};

struct ClProgramStore {
    int32_t programCapacity;
    int32_t programCount;
    int32_t commandCapacity;
    int32_t commandCount;
    char programNames[kClProgramCapacity][8];
    int32_t firstCommands[kClProgramCapacity];
    char commandNames[kClCommandCapacity][8];
    int32_t commandNumbers[kClCommandCapacity];
    char titles[kClProgramCapacity][20];
};

// The process-wide store (read-only after start-up).
KV_EXPORT const struct ClProgramStore* acProgramStore(void);
// Command entries of program p (1-based): first .. last (last < first: none).
KV_EXPORT void acProgramCommandRange(int32_t program, int32_t* first, int32_t* last);

// Start-up: loads the store file or, when it cannot be opened, compiles the
// source and writes the store file. Names NUL-terminated, trailing blanks
// ignored. 0; 1 the store file opened but cannot be used, or a name is too
// long; 2 the source cannot be compiled or the store cannot be written.
KV_EXPORT int32_t acLoadPrograms(const char* sourceName, const char* storeName);
// Names with a length (negative: up to the NUL).
// 0; 1 cannot open; 2 name of 260 characters or more; 4 the file is not a
// valid store (size, counts, offsets); n x 1000 + 3 read failure n.
KV_EXPORT int32_t acLoadProgramStore(const char* name, int32_t length);
// 0; 1 cannot open; 2 name too long; 3 read error; 4 bad command number;
// 6 more than 200 programs or 5000 command entries.
KV_EXPORT int32_t actset(const char* name, int32_t length);
// 0; 1 name too long; 2 cannot open; n x 1000 + 3 write failure n.
KV_EXPORT int32_t acSaveProgramStore(const char* name, int32_t length);

KV_END_C
