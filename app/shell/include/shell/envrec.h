// Settings records: the global save into a buffer of 8-byte units (a record
// is tag and n, then n units), the settings files (SYSDEF.DAT, *.env) and a
// drawing's "設定", and the dispatcher that hands each record to its loader.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

extern "C" {
// Writes every settings record at buffer (capacity units); *count the units
// used. 0; 1 (azerr 1) a writer found too little room (nothing usable).
KV_EXPORT int32_t b1GlobalSave(int64_t* buffer, int32_t capacity, int32_t* count);
KV_EXPORT int32_t b1CollectSettings(int64_t* buffer, int32_t capacity, int32_t* count);  // every record
// 1 while settings of drawing scope are saved or loaded.
KV_EXPORT int32_t b1DrawingScope(void);
KV_EXPORT void b1SetDrawingScope(int32_t scope);
// Record 20037 (the beep switch).
KV_EXPORT int32_t b1PutSoundRecord(int64_t* at, int32_t room, int32_t* written);
KV_EXPORT void b1LoadSoundRecord(const int64_t* records, int32_t units);
KV_EXPORT int32_t b1BeepSwitch(void);
KV_EXPORT void b1SetBeepSwitch(int32_t on);

// Saves the environment into path (written beside it, then renamed over it).
// 0; 1 no buffer; 2 a sheet sub-view is being resized; azerr + 20000 open,
// + 30000 write, + 40000 close or rename failed.
KV_EXPORT int32_t b1svsv(const char* path);
KV_EXPORT int32_t b1SaveSysdef(const char* path);  // alias
// Loads an environment file in mode 0 (b1svld: makes sure of the main
// window on failure) or 2 (b1svld2: nothing inside a host window). 0 read;
// 1 missing, empty or unreadable; azerr + 10000 open, + 40000 close.
KV_EXPORT int32_t b1svld(const char* path);
KV_EXPORT int32_t b1svld2(const char* path);
// Loads the current drawing's "設定" in mode 1. Always 0.
KV_EXPORT int32_t b1sdld(void);
KV_EXPORT int32_t b1LoadDrawingSettings(void);  // alias
// Stores the drawing-scope records as the current drawing's "設定" (none:
// the value is removed). 0; 1 they do not fit 2000 units (the old copy
// stays); 2 no record can be made.
KV_EXPORT int32_t b1SaveDrawingSettings(void);
// The dispatcher: mode 0 environment file, 1 drawing, 2 file with defaults.
// 0; 6 no record recognised, or a record whose count is negative or runs
// past the end (the records before it stay applied); azerr + 70000 the main
// window could not be made.
KV_EXPORT int32_t b1svl0(int32_t mode, const int64_t* records, int32_t units);
// The units from the start whose record frames are sound (*end); 0, or 6
// when a count is negative or runs past the buffer.
KV_EXPORT int32_t b1EnvRecordExtent(const int64_t* records, int32_t units, int32_t* end);
// Places the windows of the records the layout loader set aside (units
// long): the schedule window by its own rules, every other window through
// the loader again. Called with no buffer lent to the loader.
KV_EXPORT void b1ApplyDeferredWindows(const int64_t* records, int32_t units);
// Tool 124: operation 0 saves, 1 loads (mode 0), others load in mode 2;
// keyFile 0 asks with the file dialog, any other value takes key KANKYOU.
// 0; 1 the key's value too long or the dialog cancelled; 2 failed.
KV_EXPORT int32_t b1EnvFileCommand(int32_t operation, int32_t keyFile);
}
