/*
 * Keeps two process-wide integers, both starting at 0, behind plain C getters and setters without
 * range checks.
 */
#include "window/printpass.h"

namespace {

int32_t displayStyle = 0;
int32_t passFlag = 0;

}  // namespace

extern "C" {

int32_t ajGetDisplayStyle(void) { return displayStyle; }
void ajSetDisplayStyle(int32_t value) { displayStyle = value; }
int32_t aoGetPrintPassFlag(void) { return passFlag; }
void aoSetPrintPassFlag(int32_t value) { passFlag = value; }
}
