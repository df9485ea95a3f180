// The configuration table: the program's system files and folders by key,
// filled with 19 built-in keys and then by the settings file KLV.SYS (command
// text whose "set" statements add keys or replace values).
//
// A key, value or work value is stored padded (NUL or blank); its length runs
// to the first NUL or the field's end, trailing blanks not counted, so a value
// of one blank is empty. Indexes are 0-based entries of the table.
//
// Invariants
//  - keyCount stays within 19 .. 50; entries are never removed and keep their
//    positions; lookups search from the last entry to the first.
//  - A refused update leaves the entry as it was (a new key refused for its
//    value stays added with an empty value).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

struct ConfigKey {
    char key[16];
    char value[260];
    char workValue[260];
    int32_t fileNo;
    int32_t workFileNo;
    int32_t openDb;
    int32_t openSerial;
};

struct ConfigKeyTable {
    int32_t capacity;
    int32_t keyCount;
    char settingsFile[260];
    int32_t menuMode;
    ConfigKey entries[50];
};

// The process-wide table.
ConfigKeyTable& b1ConfigTable();
// Back to the 19 built-in entries, menu mode 1, open counter 0 (start-up and tests).
void b1ResetConfigTable();
// The open counter, raised at each successful open of a system or drawing database.
int32_t& b1OpenCounter();

extern "C" {
// 0-based index of the key (exact bytes and length, trailing blanks of the
// name not counted, as they are not in a stored key), -1 when missing.
KV_EXPORT int32_t b1ConfigKeyIndex(const char* name, int32_t length);
// The value of a key, no terminator. Missing key: length 0, result 0. A value
// longer than capacity: length 0, 5 (azerr 5).
KV_EXPORT int32_t system_file_path(const char* key, int32_t keyLength, char* buffer, int32_t capacity,
                                   int32_t* length);
// The value (which 0) or the work value (other) of an entry; 5 as above; an
// index outside the table gives length 0 and 5.
KV_EXPORT int32_t b1ConfigValueAt(int32_t index, int32_t which, char* buffer, int32_t capacity, int32_t* length);
// Sets a key's value, appending the key when missing (found as by
// b1ConfigKeyIndex). 2 key length outside 1 .. 16 (trailing blanks not
// counted) or value over 260 bytes; 3 the table is full.
KV_EXPORT int32_t b1SetConfigValue(const char* key, int32_t keyLength, const char* value, int32_t length);
// Sets the value (which 0) or work value of an entry; 2 over 260 bytes or no such entry.
KV_EXPORT int32_t b1SetConfigValueAt(int32_t index, int32_t which, const char* text, int32_t length);

// Runs a settings file (lines up to 600 bytes) through the command language,
// storing its set statements: set key, path, fileNo [, workPath, workFileNo].
// 0; 1 the file cannot be opened; 2 a set statement could not be stored (the
// entries stored so far remain).
KV_EXPORT int32_t b1RunSettingsFile(const char* name, int32_t length);
// Runs the table's settings file ("KLV.SYS").
KV_EXPORT int32_t b1RunSystemFile(void);

// SYSDEF.DAT: mode 0 writes the system defaults (0, 3 the save failed); other
// modes load them (2, or 4 when the file is empty or missing); 1 the key's
// value is too long.
KV_EXPORT int32_t b1Sysdef(int32_t mode);
KV_EXPORT int32_t b1SysdefMode(void);
KV_EXPORT int32_t b1SysDefFile(int32_t mode);  // alias of b1Sysdef
KV_EXPORT int32_t b1SysDefLoading(void);       // alias of b1SysdefMode

// Closes the database held in *openDb (nothing when 0) with the disposition
// and text (at most 40 bytes), then its work file and database file. 0 or the
// failing close's status (the database file's when both fail).
KV_EXPORT int32_t b1CloseDb(int32_t fileNo, int32_t workFileNo, int32_t* openDb, const char* disposition,
                            const char* text, int32_t textLength);
KV_EXPORT int32_t b1CloseDbEntry(int32_t fileNo, int32_t workFileNo, int32_t* openDb, const char* disposition,
                                 const char* text, int32_t textLength);
}
