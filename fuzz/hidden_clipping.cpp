// Fuzz entry point: element streams of stored figures and the work drawing
// as the hidden-surface kernel takes them. Byte 0 chooses the grouped-output
// switch (bit 0) and the display style (bits 1-2); the rest is the words. The
// words are projected to 2D, cut into pieces, clipped by a fixed square face
// in front of them and put together again. Output buffers are exactly their
// capacity, so a write past one is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "drawgen/clipping.h"
#include "drawgen/project2d.h"
#include "graphics/agoptions.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/groupoutput.h"
#include "graphics/services.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwad/worklevel.h"
#include "solid/kinds.h"
#include "solid/services.h"
#include "hidden_engine.h"
#include "word_input.h"

namespace {

// A face 25 over [-50, 50] x [-50, 50] at z = 10, normal +z: the occluder.
std::vector<double> occluder()
{
    const double v[12] = {-50, -50, 10, 50, -50, 10, 50, 50, 10, -50, 50, 10};
    std::vector<double> w{kv::db::makeHeader(kv::db::EC::Face, 16), kv::db::makeHeader(kv::db::EC::ClosedPolyline, 12)};
    w.insert(w.end(), v, v + 12);
    w.insert(w.end(), {0.0, 0.0, 1.0});
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = fuzzsupport::bindHiddenEngine();
    kvfuzz::WordInput input;
    if (!ready || !kvfuzz::readWordInput(data, size, input)) return 0;
    const std::vector<double>& in = input.in;
    const int32_t words = input.words;
    AeGroupOutputScope group(input.which & 1);
    bzDisplayMode = (input.which >> 1) & 3;

    std::vector<double> out(2048);
    int32_t written = 0;
    bhProject2D(in.data(), words, out.data(), static_cast<int32_t>(out.size()), &written);
    std::vector<double> faces(in);
    bhFaceCcw(faces.data(), words);
    bhAreaKindsOnly(in.data(), words);

    kv::WorkLevel level("fzhide");
    BhPieceList list{};
    if (bhPieceListTake(in.data(), words, 1e-6, &list) != 0) return 0;
    BhRemainderArea area{};
    if (bhRemainderTake(&area, words) != 0) return 0;
    int32_t changed = 0;
    bhSelfHide(&list, &area, &changed);
    const std::vector<double> front = occluder();
    const float box[6] = {-50, -50, 10, 50, 50, 10};
    int32_t state = 0, behind = 0;
    if (bhRemainderReserve(&area) != 0) return 0;
    bhin3(0, 1e-6, &list, &area, front.data(), static_cast<int32_t>(front.size()), box, &state, &behind);
    double* stream = nullptr;
    int32_t capacity = 0, outWords = 0;
    bhAssemble(changed != 0 ? 1 : state, in.data(), words, &list, &area, &stream, &capacity, &outWords);
    bzDisplayMode = 1;
    return 0;
}
