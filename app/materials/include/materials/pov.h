// The POV-Ray rendering of a view: the scene written from the window's
// camera, the drawing's lights and the shown figures' faces (work.pov), the
// renderer's settings file (povboot.ini), the renderer found and run as an
// outside program with a time-out, and its picture (work.png) read back as
// a packed device-independent bitmap. All three files lie in the folder of
// key TEMPORARY; the renderer's output goes to povray.log there.
//
// Invariants
//  - No stale picture is ever returned: work.png is deleted before the
//    renderer starts, and after a failed render (results 2-5) neither
//    work.pov nor work.png is left.
//  - The renderer is started by absolute path and argument vector, never
//    through a shell, and is killed when it outlives key POVTIMEOUT.
//  - Paths handed to the renderer are absolute (relative ones taken against
//    the program folder), native UTF-8 with '/' separators.
#pragma once
#include <cstdint>
#include <string>

#include "hlwaz/export.h"

extern "C" {

// Window n rendered at width x height into buffer (capacity 8-byte
// words); *size the words of the picture. 0; 1 n is not a perspective or
// axonometric window, or TEMPORARY is longer than 255 bytes (nothing
// touched); 2 the renderer did not run to its end; 3 no picture read back
// (none, larger than the capacity, or damaged); 4 the scene writer failed
// with azerr 1; 5 it failed otherwise. A non-zero result is also in azerr.
KV_EXPORT int32_t bcPovRender(int32_t n, int32_t width, int32_t height, double* buffer, int32_t capacity,
                              int32_t* size);
// The renderer: key POVRAY when it names an executable file, else povray
// on PATH; its absolute path (no terminator). 0; 1 (azerr 1) longer than
// capacity, nothing copied; 2 (azerr 2) none found.
KV_EXPORT int32_t bcFindPovRay(char* path, int32_t capacity, int32_t* length);
// povboot.ini written, the renderer run on it and waited for. A negative
// length means a NUL-terminated text. 0; 1 the settings file could not be
// written; 2 no renderer, it could not start, or it was killed at the
// time-out.
KV_EXPORT int32_t bcStartPovRay(const char* scene, int32_t sceneLength, const char* picture, int32_t pictureLength);
// povboot.ini at `ini` for the scene and picture paths (made absolute) and
// the render size and settings. 0; 1 it cannot be written.
KV_EXPORT int32_t bcWritePovBoot(const char* scene, int32_t sceneLength, const char* picture, int32_t pictureLength,
                                 const char* ini);
// The scene of window n written to path: camera, background, lights and one
// mesh2 per texture of the shown faces. 0; 1 (azerr 1) the file cannot be
// written; 2 (azerr 2) n is not a three-dimensional view; 3 (azerr 3) a
// figure could not be read or expanded.
KV_EXPORT int32_t cvWritePovScene(int32_t n, const char* path, int32_t length);
// The render command: the current window rendered at its size and shown
// over its view until the next repaint (work.png stays in the temporary
// folder); a failure is told by a message of its cause.
KV_EXPORT void cvPovRenderCommand(void);
}

namespace kv::materials {

// A program path (Shift-JIS, either separator) as the absolute native path
// the renderer is given: a path with a colon or a leading '/' as it is,
// any other against the program folder, "." and ".." folded.
std::string povAbsolutePath(const std::string& programPath);
// The time-out in seconds from key POVTIMEOUT (300 when missing or not a
// number; 0 waits for ever).
int32_t povTimeout();

}  // namespace kv::materials
