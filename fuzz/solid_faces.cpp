// Fuzz entry point: face records, polyface groups and figure streams from
// drawings and imports handed to the face Booleans and division, smooth
// normals, grouping by attribute context, terrain walls, section faces,
// hidden-line removal, the tidying of visible pieces and face crossings
// (the expansion taken as the identity). The first byte steers operations and limits; the
// words after it are the stream. Output areas have exact sizes, so a read
// past a count or a write past a capacity is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "db/stream.h"
#include "graphics/api.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "solid/construct.h"
#include "solid/facebool.h"
#include "solid/hidden.h"
#include "solid/occlusion.h"
#include "solid/services.h"
#include "solid/terrain.h"

namespace {

using Words = std::vector<double>;

void installServices()
{
    SolidServices s{};
    kv::setLateEntry(&GraphicsApi::agExpand,
                     [](const double* in, int32_t words, double* out, int32_t capacity, int32_t* written) {
                         if (words > capacity) return 1;
                         if (words > 0) std::memcpy(out, in, size_t(words) * sizeof(double));
                         *written = words;
                         return 0;
                     });
    a8SetSolidServices(&s);
}

// The words of the first record when its count fits the input, else empty.
Words firstRecord(const Words& s)
{
    if (s.empty()) return {};
    const int64_t count = kv::db::headerCount(s.data());
    if (count < 0 || count + 1 > static_cast<int64_t>(s.size())) return {};
    return Words(s.begin(), s.begin() + count + 1);
}

void walk(const Words& s, uint8_t steer)
{
    const int32_t n = static_cast<int32_t>(s.size());
    const Words first = firstRecord(s);
    const int32_t rest = n - static_cast<int32_t>(first.size());
    Words out(size_t(n) * 8 + 64);
    const int32_t cap = static_cast<int32_t>(out.size());
    int32_t written = 0, state = 0;
    if (!first.empty()) {
        const double* tail = s.data() + first.size();
        a8llop(1 + steer % 3, first.data(), tail, rest, out.data(), cap, &written);
        a8ldv4(first.data(), tail, rest, out.data(), cap, &written);
        a8SmoothNormals(steer & 1 ? 3.2 : 0.5, first.data(), out.data(), cap, &written);
        const Words second = firstRecord(Words(s.begin() + first.size(), s.end()));
        if (!second.empty()) a8llopc(1 + steer % 3, first.data(), second.data(), out.data(), cap, &written, &state);
        std::vector<double> segs(s.begin() + first.size(), s.end());
        segs.resize(segs.size() / 4 * 4 + 16);
        int32_t count = static_cast<int32_t>((segs.size() - 16) / 4);
        const double box[6] = {-1e6, -1e6, -1e6, 1e6, 1e6, 1e6};
        a8mh01(segs.data(), &count, static_cast<int32_t>(segs.size()), first.data(), box);
    }
    a8g002(s.data(), n, -1.0, out.data(), cap, &written);
    a7AttrReset();
    a8zordTwin(s.data(), n, out.data(), &written);
    Words inPlace = s;
    a8zordTwin(inPlace.data(), n, inPlace.data(), &written);
    a7AttrReset();
    if (steer & 2) a8lglp2(s.data(), n / 4, out.data(), cap, &written);
    if (steer & 4) a8g000(s.data(), n / 3, out.data(), cap, &written);
    a8SetHiddenViewState(steer & 8 ? 2 : 1, 10.0);
    a8pc3zafter(s.data(), n, out.data(), cap, &written);
    Words pieces = s;
    pieces.resize(size_t(cap));
    a8pc3zafter(pieces.data(), n, pieces.data(), cap, &written);
    if (steer & 16) a8gtl3(s.data(), n, out.data(), cap, &written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 13)) return 0;
    m_adinit();
    static const bool installed = (installServices(), true);
    (void)installed;
    Words words((size - 1) / 8);
    if (!words.empty()) std::memcpy(words.data(), data + 1, words.size() * 8);
    walk(words, data[0]);
    return 0;
}
