// Fuzz entry point: element streams as the planar-loop routines receive them
// from figures read out of a drawing. The first four bytes give the number
// of words of the region; the words after them are the region, the rest the
// stream. Every walker runs over both with exact-size output areas, so that
// a read past a count or a write past a capacity is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "hlwad/stacks.h"
#include "solid/clip.h"
#include "solid/kinds.h"
#include "solid/measure.h"
#include "solid/outline.h"
#include "solid/region.h"

namespace {

using Words = std::vector<double>;

int32_t size32(const Words& w) { return static_cast<int32_t>(w.size()); }

void walkStream(const Words& s, const Words& region)
{
    const double wide[4] = {-1e6, -1e6, 1e6, 1e6};
    const double frame3[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double frame2[6] = {1, 2, 0, 1, -1, 0};
    const int32_t n = size32(s);
    const int32_t room = 4 * n + 64;
    Words out(static_cast<size_t>(room));
    int32_t written = 0, result = 0;
    double box[4], area = 0, vec[3];

    a8KindsOnly(2, s.data(), n);
    a8KindsOnly(1, s.data(), n);
    a8Box2D(s.data(), n, box, 0);
    const double point[2] = {n > 1 ? s[1] : 0, n > 2 ? s[2] : 0};
    a8lcp2(point, region.data(), size32(region), wide, &result);
    a8lGZ2IL(s.data(), n, region.data(), size32(region), wide, out.data(), room, &written);
    a8lGZ2ILTwin(s.data(), n, region.data(), size32(region), wide, out.data(), room, &written);
    a8lGZIL(frame3, s.data(), n, region.data(), size32(region), wide, out.data(), room, &written);
    a8lTr2(frame2, s.data(), n, out.data(), room, &written);
    a8lTr32a(frame3, s.data(), n, out.data(), room, &written);
    a8LTCX(s.data(), n, out.data(), room, &written);
    a8LTC(s.data(), n, out.data(), room, &written);
    a6lgs2(s.data(), n, &area);
    a6lgs3(s.data(), n, vec);
    a8area(s.data(), n, &area);
    a8gtlGF(s.data(), n, out.data(), room, &written);
    a8gtlGFO(s.data(), n, out.data(), room, &written);
    a8gtl(s.data(), n, out.data(), room, &written);
    // The source face is one record whose count its callers vouch for.
    if (n > 0 && kv::db::elementFits(s.data(), n, 0))
        a8ampvv(s.data(), region.data(), size32(region), out.data(), room, &written);
    a8Stream2To3(frame3, s.data(), n, out.data(), room, &written);
    a8Stream2ScaleXY(2, 3, s.data(), n, out.data(), room, &written);

    std::vector<int32_t> offsets(static_cast<size_t>(n) + 1);
    a8RecordList(s.data(), n, offsets.data(), n, &written);
    std::vector<const double*> faces(static_cast<size_t>(n) + 1);
    a8FaceTable(s.data(), n, faces.data(), n, &written);

    // The routines that keep the length write exactly n words.
    Words same(s.size());
    a8rvce(s.data(), n, same.data());
    a8Stream2Back(frame2, s.data(), n, same.data());
    const double offset[2] = {1, 1};
    a8Stream2Shift(offset, s.data(), n, same.data());
    a8Stream2Scale(2, s.data(), n, same.data());
    Words inPlace = s;
    a8rvce(inPlace.data(), n, inPlace.data());

    if (n >= 5) {
        const double corners[8] = {0, 0, 1, 0, 1, 1, 0, 1}, tileBox[4] = {0, 0, 1, 1};
        a8TileInRegion(s.data(), n, wide, corners, tileBox, &result);
        Words segment = {s[0], s[1], s[2], s[3], s[4]};
        a8ClipSegment(1, segment.data(), region.data(), size32(region), wide, out.data(), room, &written);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > (1u << 16)) return 0;
    m_adinit();
    uint32_t regionWords = 0;
    std::memcpy(&regionWords, data, 4);
    const size_t words = (size - 4) / 8;
    regionWords = static_cast<uint32_t>(regionWords % (words + 1));
    Words all(words);
    if (words > 0) std::memcpy(all.data(), data + 4, words * 8);
    const Words region(all.begin(), all.begin() + regionWords);
    const Words stream(all.begin() + regionWords, all.end());
    walkStream(stream, region);
    walkStream(region, stream);
    return 0;
}
