// Fuzz entry point: outline streams and shapes of stored figures flattened,
// turned into point elements and into sweep paths with their ends, guide
// paths with their motion records, pitch members. The first byte chooses
// the routine (low four bits) and the options it runs under (bits 4-5 the
// curve-keeping level, bit 6 vectors, bit 7 texture coordinates kept); the
// rest is the words. The generators the path interpreter hands solids and texts to
// are fakes writing one segment; the path length of pitch members is 10000. Output buffers are exactly their capacity, so a
// write past one is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/evalhooks.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/generators.h"
#include "graphics/guidepaths.h"
#include "graphics/outlines.h"
#include "graphics/paths.h"
#include "graphics/repeat.h"
#include "hlwad/stacks.h"
#include "word_input.h"

namespace {

int32_t fakeSegment(const double*, double* out, int32_t room, int32_t* written)
{
    if (room < 7) return 1;
    const double seg[7] = {0, 0, 0, 0, 1, 0, 0};
    std::memcpy(out, seg, sizeof seg);
    int32_t h[2] = {5, 6};
    std::memcpy(out, h, 8);
    *written = 7;
    return 0;
}
int32_t fakeStart(const double*, double* start, double* direction)
{
    for (int k = 0; k < 3; ++k) start[k] = 0, direction[k] = k == 0;
    return 0;
}

bool setup()
{
    m_adinit();
    AgGenerators g{};
    g.agrdRuled = g.agrdsmv = g.agrdsr = g.agrdsmj = g.agrdsm1 = g.agrdExtr = g.agrdwim = fakeSegment;
    g.agrdmoj = fakeSegment;
    g.agrdmojTwin = fakeStart;
    agSetGenerators(&g);
    kv::graphics::GraphicsEvalHooks services{};
    services.a8clen = [](const double*, int32_t, double* length) {
        *length = 10000;
        return 0;
    };
    kv::graphics::setGraphicsEvalHooks(&services);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    kvfuzz::WordInput input;
    if (!ready || !kvfuzz::readWordInput(data, size, input)) return 0;
    const uint8_t which = input.which;
    std::vector<double>& in = input.in;
    const int32_t words = input.words;
    agResetEngine();
    agOptions.ints[8] = (which >> 4) & 3;  // curve-keeping level
    agOptions.ints[6] = (which >> 6) & 1;  // vectors
    agOptions.ints[26] = which >> 7;       // texture coordinates
    std::vector<double> out(4096);
    const int32_t capacity = static_cast<int32_t>(out.size());
    int32_t written = 0, width = 0;
    double a[3], b[3], c[3], d[3];
    int32_t closed = 0;
    switch ((which & 15) % 11) {
    case 0: agstol0(in.data(), words, &width, out.data(), capacity, &written); break;
    case 1: agstol2d(in.data(), words, out.data(), capacity, &written); break;
    case 2: agOutlineToPointElement(in.data(), words, out.data(), capacity, &written); break;
    case 3: agOutlineToPointElement2d(in.data(), words, out.data(), capacity, &written); break;
    case 4: agPolygonToPoints(in.data(), words, &width, out.data(), capacity, &written); break;
    case 5: agOutlineToPolyline(in.data(), words, out.data(), capacity, &written); break;
    case 6: {
        std::vector<double> copy(in);
        copy.resize(static_cast<size_t>(words) + 64);
        agAdjust(copy.data(), words, copy.data(), static_cast<int32_t>(copy.size()), &written);
        agAdjust(in.data(), words, out.data(), capacity, &written);
        break;
    }
    case 7:
        // The interpreter takes one element: its count must lie inside the words.
        if (words > 0 && kv::db::headerCount(in.data()) >= 0 && kv::db::headerCount(in.data()) < words)
            agrdPath(in.data(), out.data(), capacity, &written);
        break;
    case 8:
        agrdGetS(in.data(), words, a, b);
        agrdGetSE(in.data(), words, a, b, c, d, &closed);
        break;
    case 9: {
        // A motion record's 180 bytes, then the guide path.
        if (in.size() < 23) break;
        uint8_t motion[180];
        std::memcpy(motion, in.data(), sizeof motion);
        double frame[15], attribute[3];
        const double* path = in.data() + 23;
        const int32_t pathWords = words - 23;
        agkotm(path, pathWords, motion, ((which >> 4) & 3) / 3.0, frame, attribute);
        const double fractions[3] = {-0.5, 0.3, 2};
        double points[9];
        agkotp(path, pathWords, fractions, 3, points);
        agkott(path, pathWords, points, 3, frame);
        break;
    }
    case 10:
        // A pitch member: its count must lie inside the words.
        if (words > 0 && kv::db::headerCount(in.data()) >= 0 && kv::db::headerCount(in.data()) < words)
            agpmvj(0, in.data(), out.data(), capacity, &written);
        break;
    }
    return 0;
}
