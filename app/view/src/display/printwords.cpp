/*
 * Keeps one set of integer words and one ready word per window in static memory, all zero at
 * start. The PrintWord calls and the extern "C" pairs reach the same array, so a value set through
 * either is seen through both. The values are stored as given, with no check or side effect, and a
 * reset clears the words and the ready words together.
 */
#include "view/printwords.h"

#include <array>
#include <cstddef>

namespace {

// Indexed directly by the PrintWord value with no range test, so a new enumerator past 9 needs a
// longer array.
std::array<int32_t, 10> words{};
std::array<int32_t, 100> ready{};

int32_t& at(kvview::PrintWord w) { return words[static_cast<std::size_t>(w)]; }

}  // namespace

namespace kvview {

int32_t printWordGet(PrintWord w) { return at(w); }
void printWordSet(PrintWord w, int32_t value) { at(w) = value; }
void printWordsReset()
{
    words.fill(0);
    ready.fill(0);
}

}  // namespace kvview

using kvview::PrintWord;

extern "C" {

int32_t aoGetOutputStage(void) { return at(PrintWord::OutputStage); }
void aoSetOutputStage(int32_t value) { at(PrintWord::OutputStage) = value; }
int32_t aoGetPaintingFlag(void) { return at(PrintWord::PaintingFlag); }
void aoSetPaintingFlag(int32_t value) { at(PrintWord::PaintingFlag) = value; }
int32_t aoGetRebuildFlag(void) { return at(PrintWord::RebuildFlag); }
void aoSetRebuildFlag(int32_t value) { at(PrintWord::RebuildFlag) = value; }
int32_t aoGetPaintWindow(void) { return at(PrintWord::PaintWindow); }
void aoSetPaintWindow(int32_t value) { at(PrintWord::PaintWindow) = value; }
int32_t aoGetBaseGroupMode(void) { return at(PrintWord::BaseGroupMode); }
void aoSetBaseGroupMode(int32_t value) { at(PrintWord::BaseGroupMode) = value; }
int32_t aoGetDisplaySource(void) { return at(PrintWord::DisplaySource); }
void aoSetDisplaySource(int32_t value) { at(PrintWord::DisplaySource) = value; }
int32_t aoGetDrawStyleFlags(void) { return at(PrintWord::DrawStyleFlags); }
void aoSetDrawStyleFlags(int32_t value) { at(PrintWord::DrawStyleFlags) = value; }
int32_t aoGetHlrState(void) { return at(PrintWord::HlrState); }
void aoSetHlrState(int32_t value) { at(PrintWord::HlrState) = value; }
int32_t aoGetDisplayModeFlags(void) { return at(PrintWord::DisplayModeFlags); }
void aoSetDisplayModeFlags(int32_t value) { at(PrintWord::DisplayModeFlags) = value; }
int32_t aoGetProjectionMode(void) { return at(PrintWord::ProjectionMode); }
void aoSetProjectionMode(int32_t value) { at(PrintWord::ProjectionMode) = value; }

// Windows count from 1: window 100 reads ready[99], while 0 and 101 read as 0, the same as a
// window not set.
int32_t aoGetWinReady(int32_t window) { return window >= 1 && window <= 100 ? ready[window - 1] : 0; }
void aoSetWinReady(int32_t window, int32_t value)
{
    // A window outside 1 to 100 is dropped silently.
    if (window >= 1 && window <= 100) ready[window - 1] = value;
}
}
