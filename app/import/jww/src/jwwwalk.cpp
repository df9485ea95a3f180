// The record walk of a JWW list.
#include "jww/jwwwalk.h"

#include <vector>

#include "hlwa4/fileio.h"
#include "jww/jwwread.h"

namespace kv::jww {
namespace {

constexpr int32_t kDeepest = 16;

int32_t skipBytes(int32_t file, int32_t n)
{
    // The buffer sets the limit: n must not exceed 32. Callers here ask for 2, 4 or 20.
    unsigned char scratch[32];
    int32_t got = 0;
    return m_aicrd(file, scratch, n, &got) == 0 && got == n ? 0 : -1;
}

int32_t skipString(int32_t file)
{
    static std::vector<char> scratch(65536);
    int32_t length = 0;
    return bjwReadString(file, scratch.data(), static_cast<int32_t>(scratch.size()), &length) == 0 ? 0 : -1;
}

// A given kind makes bjwReadRecord expect no tag, and an index of 0 is not the start mark, so the
// class tags survive. The outer record's body in buffer is overwritten.
int32_t embedded(int32_t file, int32_t kind, unsigned char* buffer, int32_t capacity)
{
    uint32_t index = 0;  // an embedded record takes no archive index
    int32_t sub = 0;
    if (bjwReadRecord(file, &kind, &sub, &index, buffer, capacity) != 0) return -1;
    if (kind == 4 && (skipString(file) != 0 || skipString(file) != 0)) return -1;
    if (kind == 3 && buffer[4] == 100 && skipBytes(file, 20) != 0) return -1;
    return 0;
}

}  // namespace

// The visitor is called with the file just behind the fixed body. A negative answer stops the
// walk; a positive one for kind 4 says that it has read the two strings itself. For other kinds it
// must leave the file where it was, because their tails are passed over here.
int32_t walkList(int32_t file, uint32_t* index, unsigned char* buffer, int32_t capacity, const RecordVisitor& visit,
                 int32_t depth)
{
    if (depth > kDeepest) return -1;
    uint32_t count = 0;
    if (bjwReadCount(file, &count) < 0) return -1;
    for (uint32_t i = 0; i < count; ++i) {
        // Must be 0 again for each record, or the tag would not be read.
        int32_t kind = 0, sub = 0;
        if (bjwReadRecord(file, &kind, &sub, index, buffer, capacity) != 0) return -1;
        const int32_t seen = visit ? visit(file, kind, sub, buffer, depth) : 0;
        if (seen < 0) return -1;
        switch (kind) {
        case 3:
            if (buffer[4] == 100 && skipBytes(file, 20) != 0) return -1;
            break;
        case 4:
            if (seen == 0 && (skipString(file) != 0 || skipString(file) != 0)) return -1;
            break;
        case 5: {
            if (embedded(file, 1, buffer, capacity) != 0 || embedded(file, 4, buffer, capacity) != 0) return -1;
            if (bjwVersion() >= 420) {
                if (skipBytes(file, 2) != 0) return -1;
                for (int32_t k : {1, 1, 3, 3, 3, 3})
                    if (embedded(file, k, buffer, capacity) != 0) return -1;
            }
            break;
        }
        case 6:
            // A colour word of 10 is followed by four more bytes.
            if (buffer[5] == 10 && buffer[6] == 0 && skipBytes(file, 4) != 0) return -1;
            break;
        case 8:
            if (skipString(file) != 0) return -1;
            // The inner list shares index, so class tags keep counting across levels.
            if (walkList(file, index, buffer, capacity, visit, depth + 1) != 0) return -1;
            break;
        default: break;
        }
    }
    return 0;
}

}  // namespace kv::jww
