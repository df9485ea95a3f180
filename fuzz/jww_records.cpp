// Fuzz entry point: JWW record bodies of every converted kind, with height
// and pipe tables, through the figure converters and the real 2.5D
// builders. Damage must come back as a status, and nothing may be written
// past the figure area.
//
// Input: kind (1 line, 2 arc, 3 point, 6 solid, 7 block), sub-kind, target
// (odd: model), pipe option, the 79 bytes of the body, then the height
// points and the pipe points (a count byte, then per point a layer byte, x,
// y, a value-count byte and that many doubles), then the bytes the file
// holds after the record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "hlwa4/fileio.h"
#include "hlwad/stacks.h"
#include "jww/convert.h"
#include "jww/frame.h"
#include "jww/heights.h"
#include "jww/options.h"
#include "tempfile.h"

namespace {

struct Input {
    const uint8_t* at;
    size_t left;
    uint8_t byte()
    {
        if (left == 0) return 0;
        --left;
        return *at++;
    }
    double number()
    {
        double v = 0;
        const size_t n = std::min<size_t>(8, left);
        std::memcpy(&v, at, n);
        at += n;
        left -= n;
        return v;
    }
};

template <class Table>
void fill(Input& in, Table* t, int32_t width)
{
    const int32_t n = in.byte() % 9;
    t->count = t->used = 0;
    for (int32_t i = 0; i < n; ++i) {
        t->layer[i] = in.byte();
        t->x[i] = in.number();
        t->y[i] = in.number();
        // Counts past the table's width are damage the converters refuse.
        const int32_t c = in.byte() % (width + 3);
        t->values[i] = c;
        for (int32_t j = 0; j < c && t->used < 9 * width; ++j) t->value[t->used++] = in.number();
        t->count = i + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 100000) return 0;
    static const bool quiet = [] {
        m_aiinit();
        m_adinit();
        kv::jww::setMessageSink([](const char*) {});
        return true;
    }();
    (void)quiet;
    Input in{data, size};
    const int32_t kind = in.byte() % 8;
    const int32_t sub = in.byte() % 16;
    bjSetImportTarget(kBjJww, (in.byte() & 1) ? 3 : 1);
    bjwOptionValues()->pipe = in.byte() % 3;
    unsigned char body[79] = {};
    for (unsigned char& b : body) b = in.byte();
    auto heights = std::make_unique<HeightPointTable>();
    auto pipes = std::make_unique<PipePointTable>();
    fill(in, heights.get(), kJwwHeightValues);
    heights->spheres = std::min(heights->count, 2);
    for (int32_t i = 0; i < heights->spheres; ++i) heights->sphere[i] = i;
    fill(in, pipes.get(), kJwwPipeValues);

    const std::string name = kvfuzz::writeTemp("kvfuzz-jwwrec", in.at, in.left);
    if (name.empty()) return 0;
    int32_t file = 0;
    if (m_aicopn0(name.c_str(), "I", "TO", &file) == 0) {
        JwwSettings settings{};
        for (int32_t i = 0; i < 534; ++i) settings.words[i] = uint32_t(i * 2654435761u);
        // Exactly the figure area: a write past it is a sanitizer report.
        std::vector<double> out(kJwwFigureWords);
        int32_t length = 0, matched = 0;
        switch (kind) {
        case 1:
            bjwMakeSen(body, 1.0, 1000, 0, 0, out.data(), &length, &settings, body[9], 0, heights.get(), pipes.get(),
                       &matched);
            break;
        case 2:
            bjwMakeEnko(sub % 5, body, 1.0, 1000, 0, 0, out.data(), &length, &settings, body[9], 0, heights.get(),
                        &matched);
            break;
        case 3: bjwMakePoint(file, body, 1.0, 0, 0, out.data(), &settings, 0); break;
        case 6:
            bjwMakeSolid(file, sub, body, 1.0, 1000, 0, 0, out.data(), &length, &settings, body[9], 0, heights.get(),
                         &matched);
            break;
        case 7: {
            JwwBlockFrame frame{};
            bjwBlockFrame(body, 1.0, 1000, 0, 0, &frame);
            break;
        }
        default: break;
        }
        if (length < 0 || length > kJwwFigureWords) __builtin_trap();
        m_aiccls0(file);
    }
    unlink(name.c_str());
    bjwOptionsReset();
    return 0;
}
