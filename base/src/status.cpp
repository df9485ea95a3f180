// Exported status word and sentinels. The float and double sentinels are
// defined by their bit patterns, not by rounded decimal values.
#include "hlwaz/status.h"

#include <bit>

namespace {
constexpr float floatFromBits(uint32_t bits) { return std::bit_cast<float>(bits); }
constexpr double doubleFromBits(uint64_t bits) { return std::bit_cast<double>(bits); }
}  // namespace

KV_BEGIN_C
int32_t azerr = 0;
const int32_t azimax = 0x7FFFFFFF;
const int32_t azimin = static_cast<int32_t>(0x80000000u);
const float azrmax = floatFromBits(0x7F7FFFFDu);
const float azrmin = floatFromBits(0xFF7FFFFDu);
const double azdmax = doubleFromBits(0x7FEFFFFFD7B9609Aull);
const double azdmin = doubleFromBits(0xFFEFFFFFD7B9609Aull);
int32_t azeof = -1;
int32_t azenew = 10;
int32_t azeold = 29;
int32_t azpmod = 2;
int32_t azsun = -1;
int32_t azvax = 1;
int32_t azwin = 2;
int64_t azhp = 0;
int64_t azfid = 0;
int32_t azvjob = 0;

int32_t m_azerr(int32_t code) { azerr = code; return code; }
int32_t m_azqerr(void) { return azerr; }
int32_t m_azgecod(void) { return azerr; }
KV_END_C
