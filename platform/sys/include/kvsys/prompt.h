// User prompts: the message box with buttons that libraries use to ask the
// user (retry a failed write, acknowledge a fatal stop).
//
// The window system installs a handler at start-up. Without one, or in tests,
// a prompt never blocks: scripted answers are taken first-in first-out, and
// when none is scripted the answer is the one that neither repeats nor goes
// on (Cancel, else No, else Abort, else OK), so a headless run cannot loop.
// Every prompt is also written to the debugger output as a trace.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include "kvsys/api.h"

namespace kvsys {

// Button sets, icons and flags keep their customary values (they cross into
// the window system unchanged).
enum : uint32_t {
    kMbOk = 0x0,
    kMbOkCancel = 0x1,
    kMbAbortRetryIgnore = 0x2,
    kMbYesNoCancel = 0x3,
    kMbYesNo = 0x4,
    kMbRetryCancel = 0x5,
    kMbButtonMask = 0xF,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
    kMbSystemModal = 0x1000,
    kMbTaskModal = 0x2000,
};

// Answers, as the customary dialog ids.
enum : int {
    kIdNoAnswer = 0,  // the prompt could not be shown
    kIdOk = 1,
    kIdCancel = 2,
    kIdAbort = 3,
    kIdRetry = 4,
    kIdIgnore = 5,
    kIdYes = 6,
    kIdNo = 7,
};

// text and caption are Shift-JIS, as everywhere inside the program.
using PromptHandler = std::function<int(std::string_view text, std::string_view caption, uint32_t style)>;

// Asks the user; returns one of the kId answers.
KVSYS_API int prompt(std::string_view text, std::string_view caption, uint32_t style);
// Installs the interactive handler (empty: none). Returns the previous one.
KVSYS_API PromptHandler setPromptHandler(PromptHandler handler);
// Queues an answer for the next prompt, ahead of any handler.
KVSYS_API void pushScriptedAnswer(int answer);
KVSYS_API void clearScriptedAnswers();
// How many prompts were asked since the process started (tests count questions).
KVSYS_API int promptCount();
// The answer given when nobody answers: Cancel, else No, else Abort, else OK.
KVSYS_API int unattendedAnswer(uint32_t style);
// How many answers unattendedAnswer has given since the process started (a
// handler that found nobody to answer takes its answer from there too).
KVSYS_API int unattendedCount();

}  // namespace kvsys
