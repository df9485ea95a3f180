// Fuzz entry point: element streams as the loop kernel receives them from
// faces read out of a drawing. The first four bytes give the number of words
// of the second stream (B, also the region); the words after them are B, the
// rest A. Every routine runs with exact-size output areas, so that a read
// past a count or a write past a capacity is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "solid/faceclip.h"
#include "solid/loopclean.h"
#include "solid/planeloops.h"

namespace {

using Words = std::vector<double>;

int32_t size32(const Words& w) { return static_cast<int32_t>(w.size()); }

void walk(const Words& a, const Words& b)
{
    const double wide[4] = {-1e6, -1e6, 1e6, 1e6};
    const int32_t n = size32(a);
    const int32_t room = 4 * n + 64;
    Words out(static_cast<size_t>(room));
    int32_t written = 0, found = 0;

    a8bind(a.data(), n, out.data(), room, &written);
    Words split = a;
    split.resize(static_cast<size_t>(room));
    int32_t count = n;
    a8lDC0(split.data(), room, &count, &found);
    a8lToEdges(a.data(), n, out.data(), room, &written);
    a8lgBl(a.data(), n, out.data(), room, &written);
    Words merged = a;
    a8FaceEdgeMerge(merged.data(), n, merged.data(), n, &written);
    Words half(static_cast<size_t>(n / 2));
    a8FaceEdgeMerge(a.data(), n, half.data(), n / 2, &written);
    a8llsx(0, a.data(), n, out.data(), room, &written);
    a8llsx(1, a.data(), n, out.data(), room, &written);
    double frame[12];
    a8tm3(a.data(), n, frame);
    a8Stream3To2(frame, a.data(), n, out.data(), room, &written);
    for (int32_t op = 1; op <= 3; ++op)
        a8lp2da(op, 0, a.data(), n, b.data(), size32(b), out.data(), room, &written);
    a8gtlxEntry(a.data(), n, out.data(), room, &written);
    a8gtllsx(a.data(), n, out.data(), room, &written);
    a8lRslv2(a.data(), n, out.data(), room, &written);
    // The clippers hand over one face record whose count they have checked.
    if (n > 0 && kv::db::elementFits(a.data(), n, 0) && kv::db::headerCode16(a.data()) == 10026) {
        a8lGPILTwin(a.data(), b.data(), size32(b), wide, out.data(), room, &written);
        a8lGPIL(a.data(), b.data(), size32(b), wide, out.data(), room, &written);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > (1u << 14)) return 0;
    m_adinit();
    m_a6z7es(0.001);
    uint32_t bWords = 0;
    std::memcpy(&bWords, data, 4);
    const size_t words = (size - 4) / 8;
    bWords = static_cast<uint32_t>(bWords % (words + 1));
    Words all(words);
    if (words > 0) std::memcpy(all.data(), data + 4, words * 8);
    const Words b(all.begin(), all.begin() + bWords);
    const Words a(all.begin() + bWords, all.end());
    walk(a, b);
    walk(b, a);
    return 0;
}
