// The text encoding of a whole file.
#include <new>
#include <string>
#include <vector>

#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/codepage.h"
#include "hlwaz/status.h"

using kv::fail;

// Loads a whole file through the numbered file layer and hands its bytes to m_aaGetTextEncoding,
// whose answer is returned as it stands; failures before that give -10 or -11.
KV_BEGIN_C

KV_EXPORT int32_t m_aiGetFileEncoding(const char* name, int32_t length) {
    if (!name) return fail(-10);
    std::string text = length < 0 ? std::string(name) : std::string(name, static_cast<size_t>(length));
    if (text.size() > 259) return fail(-10);
    int32_t n = 0;
    if (m_aicopn(text.c_str(), "I", "TO", &n) != 0) return fail(-10);
    std::vector<char> data;
    int32_t status = 0;
    try {
        char chunk[65536];
        for (;;) {
            int32_t got = 0;
            if (m_aicrd(n, chunk, sizeof chunk, &got) != 0) {
                status = -10;
                break;
            }
            if (got == 0) break;
            // The total must fit the int32_t length passed on below, so a larger file ends with
            // -11, the status also used for short memory.
            if (data.size() + static_cast<size_t>(got) > static_cast<size_t>(INT32_MAX)) {
                status = -11;
                break;
            }
            data.insert(data.end(), chunk, chunk + got);
        }
    } catch (const std::bad_alloc&) {
        status = -11;
    }
    // Each way out of the loop leads here, so the number is freed before a failure is reported.
    m_aiccls(n);
    if (status != 0) return fail(status);
    return m_aaGetTextEncoding(data.data(), static_cast<int32_t>(data.size()));
}

KV_END_C
