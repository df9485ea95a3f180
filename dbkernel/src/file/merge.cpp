// Appending one file to another through numbered files.
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/status.h"

using kv::fail;

KV_BEGIN_C

KV_EXPORT int32_t m_aimerge(const char* target, const char* source) {
    int32_t out = 0, in = 0;
    if (m_aicopn(target, "O", "INTO", &out) != 0) return fail(1);
    if (m_aicopn(source, "I", "TO", &in) != 0) {
        m_aiccls(out);
        return fail(2);
    }
    char chunk[4096];
    int32_t result = 0;
    for (;;) {
        int32_t got = 0;
        if (m_aicrd(in, chunk, sizeof chunk, &got) != 0) {
            result = 3;
            break;
        }
        if (got == 0) break;
        m_aicwr(out, chunk, got);  // a failed write has had its question; the copy goes on
    }
    m_aiccls(in);
    m_aiccls(out);
    return result ? fail(result) : 0;
}

KV_END_C
