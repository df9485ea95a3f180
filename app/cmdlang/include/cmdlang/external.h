// External commands: ADDCOM definition files, the compiled external-command
// file, user command files, and the calls into user libraries and the
// extension host that their commands make.
//
// Commands defined here reach hosts through the program and command lookups
// of the program stack (exttable.h). A negative command number makes the host
// call acCallExternal.
//
// The compiled external-command file is little-endian int32 data without a
// header: group count G, command count C, outside-program count N, library
// count L, function count F, library-pool bytes, function-pool bytes, 200
// group marks of store programs, G first commands, C 8-byte names then C
// values, N 8-byte names then N groups, the library pool (NUL after each
// path), F library indexes (0-based) then the function pool. It is checked
// against its own counts and offsets before anything is taken from it.
//
// Statuses are returned and stored in azerr; 0 is success.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Command 622 with two texts: load the compiled file when it exists and is not
// older than the definition file, else build from the definition file and
// write the compiled file. 2 compiled name empty or 256 characters or more.
KV_EXPORT int32_t acDefineExternalCommands(const char* definitionName, int32_t definitionLength,
                                           const char* compiledName, int32_t compiledLength);
// Builds the tables from an ADDCOM definition file (relative to the program
// folder). 1 local declarations refused; 2 local level refused; 4 cannot
// open or read; 5 bad statement; 6 more definitions than room (or more than
// 200 groups); 8 not ADDCOM; 9 already filled; 10 a store program's
// definitions in two runs; 12 an outside program's definitions in two runs.
KV_EXPORT int32_t acAddExternalCommands(const char* name, int32_t length);
// Loads the compiled file. 1 cannot open; 2 name of 256 characters or more;
// 4 the file does not agree with its counts; 9 user libraries already
// registered; n x 1000 + 3 read failure. Enables calls to user libraries.
KV_EXPORT int32_t acactfi(const char* name, int32_t length);
// Writes the compiled file (beside its name, then renamed over it).
// 1 name of 256 characters or more; 2 cannot open; n x 1000 + 3 write failure.
KV_EXPORT int32_t acactfo(const char* name, int32_t length);
// Calls external command number (negative) with the host command's arguments.
// -1 when no external calls are possible.
KV_EXPORT int32_t acCallExternal(int32_t number, int32_t count, void** addresses, const int32_t* kinds);
KV_EXPORT void acFreeExternalTables(void);
KV_EXPORT int32_t acExternalCallMode(void);

// User command file: "program,command,number" and
// "program,command,text1,text2,text3" lines; "//" lines are comments.
// 4 cannot open; 5 bad line; 6 no room; 7 the extension host refused;
// 9 already filled; 10, 12 as for ADDCOM.
KV_EXPORT int32_t acLoadUserCommands(const char* name, int32_t length);

// User libraries. Registration: 0 with *number (1-based function number);
// 1 the library name cannot be made a full path.
KV_EXPORT int32_t ccRegisterFunction(const char* library, int32_t libraryLength, const char* function,
                                     int32_t functionLength, int32_t* number);
// Calls function -number with count argument addresses (texts passed as
// NUL-terminated copies). The function's result; -1 no such function or
// more than 55 arguments; -98 library not loadable; -99 function not exported.
KV_EXPORT int32_t ccFunc(int32_t number, int32_t count, void** addresses, const int32_t* kinds);
KV_EXPORT void ccReleaseLibraries(void);
KV_EXPORT int32_t ccLibraryCount(void);
KV_EXPORT int32_t ccFunctionCount(void);

// The extension host "HLW_UComCLR.dll". 1 when it or the export is missing.
KV_EXPORT int32_t ccLoadHost(void);
KV_EXPORT int32_t ccHostInit(char** texts1, char** texts2, char** texts3, int32_t lines);
KV_EXPORT int32_t ccHostRun(int32_t number);
KV_EXPORT int32_t ccHostRunx(int32_t number, void** addresses, int32_t count, const int32_t* kinds);

KV_END_C
