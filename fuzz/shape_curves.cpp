// Fuzz entry point: nearest points, lengths along figure curves, their piece
// boxes, the crossing search of a member with itself, the ends of a curve,
// cutting it at points, replacing a figure's curve member, and trimming it
// or a face edge to a cutter. The input is a
// stream of 8-byte words in a buffer of exactly its size; the top element's
// count is held to the words there are (the routines take no length), every
// count inside it stands as given. Byte 0 picks the head: the words as they
// are, or one header of a kind from the table put in front; bytes 1-2 give
// the offset for the lengths and, mod 65, the most boxes wanted.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/api.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "shape/curve.h"
#include "shape/cut.h"
#include "shape/trim.h"

namespace {

bool setup()
{
    m_adinit();
    AgGenerators g = agGenerators();
    g.agOutlineToPointElement = agOutlineToPointElement;
    kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
    agSetGenerators(&g);
    return true;
}

constexpr int32_t kCodes[] = {5, 6, 8, 10, 11, 14, 16, 17, 22, 23, 10005, 10006, 10008, 10010, 10011, 10014,
                              10016, 10017, 10022, 10023};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    (void)ready;
    if (size < 11 || size > 64000) return 0;
    const uint8_t head = data[0];
    const int32_t offset = data[1] | (data[2] << 8);
    const size_t n = (size - 3) / 8;
    std::vector<double> words(n);
    std::memcpy(words.data(), data + 3, n * 8);
    std::vector<double> stream;
    if (head % 3 == 0) {
        // The routines take an element without its buffer's length: the top
        // header is held to the words there are, everything inside it is
        // taken as it stands.
        stream = words;
        if (n > 0) {
            int32_t h[2];
            std::memcpy(h, stream.data(), 8);
            if (h[1] > static_cast<int32_t>(n) - 1) h[1] = static_cast<int32_t>(n) - 1;
            std::memcpy(stream.data(), h, 8);
        }
    } else {
        // A header of a chosen kind whose count is the words that follow.
        const int32_t code = kCodes[(head / 3) % (sizeof kCodes / sizeof kCodes[0])];
        const int32_t h[2] = {code, static_cast<int32_t>(n)};
        stream.resize(n + 1);
        std::memcpy(stream.data(), h, 8);
        std::memcpy(stream.data() + 1, words.data(), n * 8);
    }
    const double query[3] = {n > 0 && std::isfinite(words[0]) ? words[0] : 1.0, 2.0, 3.0};
    int32_t element = 0, vertex = 0, kind = 0;
    double point[3] = {}, measure = 0, length = 0;
    b0CurveNearestPoint(stream.data(), query, &element, &vertex, point, &measure, &kind);
    if (kind < 0 || kind > 3 || (kind != 0 && (vertex < 1 || element < 1))) __builtin_trap();
    b0gsll(stream.data(), offset, query, &length);
    std::vector<double> boxes(6 * 64);
    int32_t count = -1;
    b0glbx(stream.data(), boxes.data(), static_cast<int32_t>(offset % 65), &count);
    if (count < 0 || count > offset % 65) __builtin_trap();
    // The crossing search over the member against itself, with its boxes
    // (the crossing computation itself has its own entry).
    const std::vector<double> placeholder(1, 0.0);
    double points[3 * 8];
    int32_t pairs[2 * 8], crossings = -1;
    const double rect[6] = {-1e9, -1e9, -1e9, 1e9, 1e9, 1e9};
    b0gcrc(1, rect, 7, stream.data(), boxes.data(), count, 0, placeholder.data(), nullptr, 0, points, pairs, 8,
           &crossings);
    if (crossings < 0 || crossings > 8) __builtin_trap();

    double start[3], end[3];
    b0gsep(stream.data(), start, end);
    // Cuts at the nearest point and the query, both at the given offset.
    const int32_t offsets[2] = {offset, offset};
    const double cuts[6] = {point[0], point[1], point[2], query[0], query[1], query[2]};
    const int32_t capacity = static_cast<int32_t>(stream.size()) * 3 + 64;
    std::vector<double> pieces(static_cast<size_t>(capacity));
    int32_t written = -1;
    b0pcrs(stream.data(), offsets, cuts, 1 + offset % 2, pieces.data(), capacity, &written);
    if (written < 0 || written > capacity) __builtin_trap();
    // The stream taken as a figure whose curve becomes a short polyline, its
    // leading member carried along.
    std::vector<double> figure = stream;
    figure.resize(figure.size() + 16);
    int32_t figureLength = static_cast<int32_t>(stream.size());
    std::vector<double> curve(7);
    const int32_t ch[2] = {6, 6};
    std::memcpy(curve.data(), ch, 8);
    for (int k = 0; k < 6; ++k) curve[static_cast<size_t>(k) + 1] = cuts[k];
    b0ReplaceFigureCurve(figure.data(), static_cast<int32_t>(figure.size()), &figureLength, curve.data(), 7, 1);
    if (figureLength < 1 || figureLength > static_cast<int32_t>(figure.size())) __builtin_trap();

    // Trimming to the guide line through the two cut points, or by a value.
    const int32_t modes[] = {-1, -2, 1, 2, 3, 4};
    const int32_t mode = modes[offset % 6];
    const double plane[6] = {0, 0, 0, 0, 0, 1};
    std::vector<double> trimmed = stream;
    trimmed.resize(trimmed.size() + 64);
    int32_t trimmedWords = static_cast<int32_t>(stream.size()), position = -1;
    double moved[3];
    B0TRM1(mode, cuts, plane, query, offset & 1, trimmed.data(), static_cast<int32_t>(trimmed.size()), &trimmedWords,
           moved, &position);
    if (position < 0 || trimmedWords < 1 || trimmedWords > static_cast<int32_t>(trimmed.size())) __builtin_trap();
    std::vector<double> face = stream;
    b0TrimFaceEdge(mode, cuts, plane, query, face.data(), static_cast<int32_t>(face.size()));
    double distance = 0;
    B0TRBD(stream.data(), query, &distance);
    return 0;
}
