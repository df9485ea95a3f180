// The message catalogue and the error reporter. The catalogue is a database
// file holding the keyed files "ERRMSG" (error texts, keys of 6 characters)
// and "GDCMSG" (guidance texts, keys of 4); it is only read. A number's key
// is its decimal text ("%05d" for errors, "%04d" for guidance: -12 gives
// "-0012"). An error entry holds 3 unread characters, the 5-character tag,
// 1 unread character and the text from character 10; a guidance entry 5
// unread characters and the text from character 6. All texts are Shift-JIS.
//
// Invariants
//  - The catalogue is open exactly when its database id is not 0; lookups
//    make it current for one read and give the caller's database back.
//  - Its work file is made exclusively in the temporary folder by azmOpen
//    and removed by its exact name when it is closed (or the open fails).
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

struct MessageCatalog {
    char masterName[261] = "GDCMST";
    int32_t masterFile = 0;
    char workName[261] = "GDCWOK";
    int32_t workFile = 0;
    int32_t database = 0;
    int32_t errorTable = 0;
    int32_t guideTable = 0;
};
MessageCatalog& azmCatalog();

// Installs the reporter as the command language's AZEMSG.
void azmInstallHostReporter();
// Tests: what azmShowError is asked to show goes to sink in place of the
// message box; nullptr (and the toolkit's reset) puts the box back.
void azmSetErrorSink(void (*sink)(const char* routine, int32_t number, int32_t value));

extern "C" {
// Names (at most 260 bytes each) and numbers of the two files; the catalogue is closed.
KV_EXPORT void azmSetFiles(const char* masterName, int32_t masterFile, const char* workName, int32_t workFile);
// Opens the catalogue: 0 (also when open), else azerr of the failing step.
KV_EXPORT int32_t azmOpen(void);
// Closes it with a database close disposition ("CANCEL"); nothing when closed.
KV_EXPORT void azmClose(const char* disposition);
// The whole entry of a number into buffer (blank-filled to capacity first),
// *length its full length. 0; 1 not found, not open or no key (length 0);
// 4 longer than capacity (capacity bytes read); status * 1000 + 2.
KV_EXPORT int32_t azmErrorLookup(int32_t number, char* buffer, int32_t capacity, int32_t* length);
KV_EXPORT int32_t azmGuideLookup(int32_t number, char* buffer, int32_t capacity, int32_t* length);
// The message text of an error (the entry from character 10): 0 with the
// text and its length (0 for an entry of 9 characters or fewer); otherwise
// the lookup's status, the buffer and length untouched.
KV_EXPORT int32_t azmerd2(int32_t number, char* text, int32_t capacity, int32_t* length);
// Shows the catalogue text of a number in the message box (numbers of 10000
// and more with a detail line: routine, value, tag; above 10000 with the
// warning icon). Always 0.
KV_EXPORT int32_t azmShowError(const char* routine, int32_t number, int32_t value);
// Composes the message of a found entry into out (capacity bytes).
KV_EXPORT void azmFormatError(const char* routine, int32_t nameLength, int32_t value, int32_t number,
                              const char* entry, int32_t entryLength, char* out, int32_t capacity, int32_t* length);
}
