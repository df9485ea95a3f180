// The fitting program's command handlers and the view tables they share.
//
// View functions run from -10 to 20: 1 plan, 2, 3, 7, 8 elevations, 4 and 5
// perspectives, 6 axonometric, 9 and 10 sections, 11 drawing, 12 sheet, 13
// plan detail, 14 elevation detail; -1 a part's opening element, -2 its
// bounding box, -4 and -5 its menu text and picture, -6 its product element.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

#ifdef __cplusplus
#include <array>
#include <string>
#include <string_view>

namespace kv::fittings {

inline constexpr int32_t kFirstView = -10;
inline constexpr int32_t kLastView = 20;
inline constexpr int32_t kFallbackLength = 4;

// The relation through which a view's text record hangs from the part
// record, indexed by view - kFirstView.
inline constexpr std::array<int32_t, kLastView - kFirstView + 1> fitViewRelation = {
    5,  5,  5,  5,         // -10 .. -7 figure child
    41, 40, 32,            // -6 product element, -5 menu picture, -4 menu text
    5,  13, 14,            // -3 figure child, -2 bounding box, -1 opening element
    5,                     // 0
    26, 28, 28, 5,  5, 5,  // 1 plan, 2 and 3 elevation, 4 to 6
    28, 28, 27, 27, 5, 5,  // 7 and 8 elevation, 9 and 10 section, 11, 12
    29, 31,                // 13 plan detail, 14 elevation detail
    5,  5,  5,  5,  5, 5,  // 15 .. 20
};

// The views tried in order when a view has nothing of its own; 0 ends a row.
inline constexpr std::array<std::array<int32_t, kFallbackLength>, kLastView - kFirstView + 1> fitViewFallback = {{
    {5},        {5},        {5},    {5},            // -10 .. -7
    {},         {-4, 1, 5}, {1, 5},                 // -6, -5, -4
    {5, -1, 1}, {5},        {},                     // -3, -2, -1
    {},                                             // 0
    {5},        {5},        {5},    {5}, {5}, {5},  // 1 .. 6
    {5},        {5},        {5},    {5}, {5}, {5},  // 7 .. 12
    {1, 5},     {2, 5},                             // 13, 14
    {5},        {5},        {5},    {5}, {5}, {5},  // 15 .. 20
}};

inline constexpr int32_t viewRelation(int32_t view) { return fitViewRelation[static_cast<size_t>(view - kFirstView)]; }
inline constexpr const std::array<int32_t, kFallbackLength>& viewFallback(int32_t view)
{
    return fitViewFallback[static_cast<size_t>(view - kFirstView)];
}

// Where the run's messages go (routine, number, value); nullptr restores
// the message box.
using RunReporter = int32_t (*)(const char* routine, int32_t number, int32_t value);
void setRunReporter(RunReporter reporter);
// Shows a message through the run's reporter under another routine's name.
void reportUnder(const char* routine, int32_t number, int32_t value);

// The interpreter steps a part's text may take: a text from a parts
// database that loops forever ends with 11 (message 10019) instead of
// hanging the program. Tests and the fuzzer lower it.
inline constexpr int64_t kRunStepLimit = 5'000'000;
int64_t runStepLimit();
void setRunStepLimit(int64_t steps);

// A part's stored text with its lines joined as a command file's are:
// each line's end (CR, LF or both) and trailing blanks dropped, a ";"
// added to a line that has none, blank lines left out. The interpreter
// reads one line of statements and takes a line end inside it for damage.
std::string joinTextLines(std::string_view text);
// Queues the text of a record of the current database, its lines joined:
// a program primitive's payload (a part's view text as the view shows the
// part by it), else the record's data; the results of acQueueCommandText.
int32_t queuePartText(int32_t record);

}  // namespace kv::fittings
#endif

KV_BEGIN_C

// A primitive command (1 to 15) of the fitting program: 1 to 4 the plan
// lines (x, y, z, angle, length), 5 an arc (centre, start, sweep, radius),
// 6 and 7 the rectangles (x, y, z, unused, width, depth), 12 a line between
// two points; 8 to 11 and 13 to 15 draw nothing. The arguments are numbers
// (kinds 1 INT, 2 REAL4, 3 REAL8), each taken at its own width. 0; 1 (azerr
// 1) no room; 12 (azerr 12) fewer numbers than the command reads, a text or
// other kind among them, or a command outside 1 to 15.
KV_EXPORT int32_t fitDrawPrimitive(int32_t command, int32_t argCount, void* const* args, const int32_t* kinds,
                                   double* out, int32_t capacity, int32_t* written);

// Draws a part for a view: the view's text record (through the view's
// relation from the part record, else its fallback row) runs under the
// program "BUHIN"; what its commands draw comes back as one set element
// (code 35, no header for view -2), *count words, 0 when nothing was drawn.
// *viewUsed is the view a handler drew for. 0; on failure *count 0 and the
// error (also in azerr): 1 no room, 11 an interpreter fault, 12 more than 50
// arguments or bad arguments, 13 and 14 no text record for the view, 14 a
// view outside -10 to 20 or the text took more interpreter steps than
// the cap allows, 15 after a message (and when a run is already in
// progress: runs do not nest), 21 an external command's count or filter
// went wrong, 97 a fitting outline not drawn yet; an external function's
// own error passes through.
KV_EXPORT int32_t runPartProgram(int32_t part, int32_t view, int32_t* viewUsed, double* out, int32_t capacity,
                                 int32_t* count);

// An external command (negative number): the user function receives the
// command's arguments and then out (REAL8), a pointer to the capacity and a
// pointer to the words it writes (INT), and runs with the database of the
// current parts slot current. 0 with *written (a function result of 3: 0
// words; attribute records dropped while the attribute mode is 1); 12 bad
// arguments; 21 a count outside 0 to capacity or a failing filter; any
// other result of the function as it is. *viewUsed = view.
KV_EXPORT int32_t abtapx(int32_t view, int32_t* viewUsed, int32_t command, int32_t argCount, void* const* args,
                         const int32_t* kinds, double* out, int32_t capacity, int32_t* written);

KV_END_C
