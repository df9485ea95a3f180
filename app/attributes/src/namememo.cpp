// The name key files' copies in memory: the lookups of item names take
// the records of a key there and check each against its name, as the
// file's own search does.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "db/keycopy.h"
#include "hlwa4/namedset.h"
#include "hlwaz/status.h"
#include "state.h"

namespace kv::attributes {
namespace {

constexpr int32_t kKeyWords = kNameKeyWidth / 4;

kv::db::KeyFileCopy& copies()
{
    static kv::db::KeyFileCopy c(kKeyWords, kKeyWords + 1);
    return c;
}

// nameOf(record) == name, read into the stack.
bool bearsName(int32_t record, std::string_view name)
{
    constexpr int32_t kMax = 400;
    if (!valid(record)) return name.empty();
    char buffer[kMax];
    int32_t length = 0;
    const int32_t saved = azerr;
    m_a5gnamx(record, 1, buffer, kMax, &length);
    azerr = saved;
    const auto n = static_cast<size_t>(std::clamp(length < 0 ? -length : length, 0, kMax));
    return std::string_view(buffer, n) == name;
}

struct Words {
    int32_t w[kKeyWords];
    explicit Words(const char* key) { std::memcpy(w, key, sizeof w); }
};

}  // namespace

int32_t nameMemoFind(int32_t file, const char* key, std::string_view name, bool* answered)
{
    const kv::db::KeyFileCopy::Bucket* b = copies().find(file, Words(key).w, answered);
    if (!b) return 0;
    // Each answer is the drawing's: the record must still bear the name.
    return b->firstMatch([&](int32_t record) { return bearsName(record, name); }, answered);
}

uint64_t nameMemoBefore(int32_t file) { return copies().before(file); }

void nameMemoPut(int32_t file, uint64_t before, const char* key, int32_t record)
{
    copies().put(file, before, Words(key).w, record);
}

void nameMemoDelete(int32_t file, uint64_t before, const char* key, int32_t record)
{
    copies().erase(file, before, Words(key).w, record);
}

void nameMemoForget(int32_t file) { copies().forget(file); }

}  // namespace kv::attributes
