// Playing a sound file through the desktop's sound player, started with an
// argument vector: in the background, waited for, or repeated until the next
// sound or a stop.
//
// Invariants
//  - At most one sound plays: a new one (or a stop) ends the one before.
//  - A repeated sound stops repeating when it fails or is replaced.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

// Players tried in this order on the search path.
inline constexpr const char* kSoundPlayers[] = {"paplay", "aplay"};

extern "C" {
// Plays the file (Shift-JIS path): in the background unless wait is set;
// over and over when loop is 1 (in the background). A null file stops the
// sound that plays. 0; -1 when the file is missing or no player could play it.
KV_EXPORT int32_t ajwPlaySound(const char* file, int32_t wait, int32_t loop);
}
