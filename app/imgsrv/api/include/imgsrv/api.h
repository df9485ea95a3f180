// What the image conversion server offers the program: its client, which
// carries the image library's three readers of outside picture files out in
// klvimgsrv, so that a damaged picture can only take the server down. It has no late-bound table: its
// start (imgsrv/start.h) points the image library's slots at the client
// (forms/images.h).
//
// Invariants
//  - An answer is used only after its size and its picture are found sound
//    inside the area; a failed request leaves a status, never a partial
//    picture.
//  - A server found dead is started again at the next request; no request
//    waits longer than the answer bound.
//  - Until start() finds klvimgsrv in the program folder every image
//    library entry stays in process; the configuration key IMAGESERVER 0
//    keeps them there at each request.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kv::imgsrv {

// Client statuses for the error-status entry.
enum : int32_t { kNoServer = 9001, kNoAnswer = 9002, kAnswerRefused = 9003 };

// The three readers through the server, in the image library's forms.
int32_t clientFileType(const char* path, int32_t zero, void* info);
void* clientFileLoad(const char* path, int32_t, int32_t, int32_t, int32_t, uint8_t*, uint8_t*, uint8_t*);
void* clientPngFileLoad(const char* path, int32_t two, int32_t zero, uint8_t*, uint8_t*, uint8_t*);
// The status of the last failed call: the client's own after a request
// through the server, else the in-process library's.
int32_t clientErrorStatus();

// The program started (an absolute path; default: klvimgsrv in the program
// folder) and switches given after its two arguments; the answer bound.
void setServerProgram(const std::string& path, const std::vector<std::string>& switches = {});
void setAnswerBound(int milliseconds);
// The running server's pid (0: none); ends it (tests, shutdown).
int serverPid();
void stopServer();
// Requests are traced as "imgsrv request CODE RESULT" while this answers true.
void setTraceSource(bool (*on)());

}  // namespace kv::imgsrv
