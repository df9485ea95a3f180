// The background save through the saver program klv_save, the session's
// scratch database, and the releases of the session end.
#pragma once
#include <cstdint>
#include <string>

#include "hlwaz/export.h"

// The saver program (tests); empty: klv_save in the program folder.
void b1SetSaverProgram(const std::string& path);
// The scratch database's id, 0 while none is open.
int32_t b1SessionWorkDb();

extern "C" {
// Starts a background save of the current drawing into target: its copies
// are staged beside target under fresh names, and the saver renames the
// completed copy over target, which until then keeps what it held. 0
// started; 1 the saver could not be started; 2 empty target; 3 the
// drawing's own file (letter case ignored, or the same file by another
// name), a target ending in "W", a target that is no file the user may
// write, or a staged copy cannot be made; 4 no free staged name beside the
// target; 5 no current drawing or its file is missing; 6 the preparation
// failed; 10 the last saver's state cannot be read; 11 the last saver still
// runs. A failure leaves no staged file behind.
KV_EXPORT int32_t b1dbrnB(const char* target);
// Lets a started saver run on alone.
KV_EXPORT void b1ReleaseSaverHandles(void);
// 1 while the last saver runs.
KV_EXPORT int32_t b1SaverRunning(void);
// Waits for the last saver; its exit code, -1 without one (tests and the session end).
KV_EXPORT int32_t b1WaitSaver(void);
// Opens the scratch database (two temporary files, "OI", "INTO"), its id in *id. 0 (also
// when open); 1 no temporary names; 2 files; 3 database id; 4 open.
KV_EXPORT int32_t B1TMOP(int32_t* id);
// Closes it with "CANCEL" and deletes its files; the close's status (files kept).
KV_EXPORT int32_t b1CloseSessionWorkDb(void);
// Closes the main sub-window (session end).
KV_EXPORT void b1CloseMainWindow(void);
}
