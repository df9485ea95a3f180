#include "area/pool.h"
#include "hlwaz/diag.h"
#include "hlwaz/fatal.h"
#include "hlwaz/status.h"

namespace kv::area {

void stop(const char* name, int32_t code)
{
    azerr = code;
    m_azext3(name, code);
    m_azxxx();
}

}  // namespace kv::area
