// The server's program folder: the last separator of its path, with the
// trail bytes of Shift-JIS double-byte characters (which may be "\") stepped
// over.
#include <cstring>

#include "hlwaz/sjis.h"
#include "imgsrv/server.h"

namespace kv::imgsrv {

int imgProgramFolder(const char* path, int32_t length, int32_t* position)
{
    *position = -1;
    if (!path) return 1;
    const size_t n = length < 0 ? std::strlen(path) : static_cast<size_t>(length);
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (m_aaachk(path + i) == 3 && i + 1 < n) {
            ++i;  // its trail byte may be "\"
            continue;
        }
        if (c == '\\' || c == '/') *position = static_cast<int32_t>(i);
    }
    return *position >= 0 ? 0 : 1;
}

}  // namespace kv::imgsrv
