// The display settings file (key DISPLAY, default DISPLAY.DAT): one key a
// line, the key's name followed by one value, as "TIMEAUTO  600" or
// "FILE 'C:\x.klv'". Read once at start-up, rewritten key by key, and the
// first-start question of the graphics board.
//
// The file is read without running it: a line's first command statement is
// its key (the name cut to 8 characters and one integer, real or text
// literal); statements before it are skipped, never run, and lines of any
// other form are ignored on reading and copied on a rewrite.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "hlwaz/export.h"

// Key bits of the selection mask (32 is not assigned).
enum DisplayKeyBit : int32_t {
    kDisplaySize = 1,  // X and Y
    kDisplayAccelerat = 2,
    kDisplayFile = 4,
    kDisplayTimeAuto = 8,
    kDisplayClickAuto = 16,
    kDisplayRoundSpeed = 64,
    kDisplayUserTimeAuto = 128,
    kDisplayUserClickAuto = 256,
    kDisplayUserSetTime = 512,
    kDisplayCheck = 1024,
};
inline constexpr int32_t kDisplayAllKeys = 0x7DF;

// The recent-file list of the file menu, most recent first.
struct RecentFileList {
    static constexpr int32_t kCapacity = 4;
    int32_t count = 0;
    int32_t lengths[kCapacity] = {};
    char paths[kCapacity][260] = {};
};
RecentFileList& b1RecentFiles();

// The first command statement of a display-file line: its name cut to 8
// characters, its argument count and, for one literal, its kind (1 INT,
// 3 REAL8, -n a text of n bytes) and value. False when the line holds no
// command statement.
struct DisplayLineKey {
    std::string name;
    int32_t arguments = 0;
    int32_t kind = 0;
    int32_t integer = 0;
    double real = 0.0;
    std::string text;
};
bool b1DisplayLineKey(std::string_view line, DisplayLineKey& key);

// The CHECK switch, kept and written back.
int32_t& b1DisplayCheck();
// Every value the file holds back at its start value (tests).
void b1ResetDisplaySettings();

extern "C" {
// Reads the file and applies its keys; *mask the bits of the keys taken.
// 0; 1 missing, at most 1 byte long (deleted) or unreadable.
KV_EXPORT int32_t b1LoadDisplaySettings(int32_t* mask);
KV_EXPORT int32_t b1ReadDisplaySettings(int32_t* mask);  // alias
// Rewrites the file with the current values of the selected keys: a mask
// above 0 keeps every other line; 0 writes every key, a negative selection
// every key but X and Y, both replacing the file. 0; 1 (azerr 1) a file
// could not be read or written (the file stays as it was).
KV_EXPORT int32_t b1SaveDisplaySettings(int32_t selection);
// 1 when the file holds an X or Y key.
KV_EXPORT int32_t b1DisplaySizeFixed(void);
// The first-start question: sets the pixel-format choice and the board
// flag, and records the flag in record 20018 of the KANKYOU file. Returns
// the answer's flag (1 accelerated, 0 not).
KV_EXPORT int32_t b1AskAccelerator(void);
// At the session end: the menus' layout records (20002, 20023, 20043) of
// the KANKYOU file replaced by the layout as it stands, so that the strips
// shown at the end are shown at the next start; the other records are kept
// as they are. Nothing without the file. 0; 1 (azerr 1) it could not be
// read or written (left as it was).
KV_EXPORT int32_t b1KeepMenuLayout(void);
}
