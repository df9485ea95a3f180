// Test seams of the curve-editing dialogues: what the trimming parameter
// window shows, the window kept without the screen toolkit, the point
// input's guide lines, and the state forgotten.
#pragma once
#include <cstdint>
#include <string>

namespace kv::shape::edits {
// The text of a row's value cell without its leading blanks.
std::string thinpShownForTest(int32_t row);
// Whether the length row takes input.
bool thinpLengthRowForTest();
// The window's state forgotten and the seams put back (library reset).
void resetTrimParamWindow();
// While on, the parameter window opens, draws and closes without the
// screen toolkit.
void thinpHeadlessForTest(bool on);
// The guide lines of the point input (bwGetTempLinePoints); null the real.
using GuideLineFn = int32_t (*)(int32_t window, int32_t key, double* points);
void setGuideLineForTest(GuideLineFn fn);
GuideLineFn guideLine();
}  // namespace kv::shape::edits
