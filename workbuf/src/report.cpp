/*
 * Passes the stacks' report lines and their fatal stop on to the hlwaz routines.
 */
#include "report.h"

#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"

namespace kv::workbuf {

void reportText(const char* label, const char* text) { m_azcout(label, text); }
void reportValue(const char* label, int32_t value) { m_aziout1(label, value); }
void reportValues(const char* label, const int32_t* values, int32_t count) { m_aziout(label, values, count); }
void reportNames(const char* label, const char* names, int32_t length, int32_t count) {
    m_azcoutn(label, names, length, count);
}

// Declared noreturn, so control coming back from m_azxxx would be undefined behaviour.
void stopProcess() { m_azxxx(); }

}  // namespace kv::workbuf
