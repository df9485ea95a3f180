// The figures drawn through a texture follow whether its image has
// transparent pixels: their display records are marked to be drawn with
// the translucent ones, in every view window that shows them.
#include <cstdint>
#include <utility>
#include <vector>

#include "db/figureread.h"
#include "db/stream.h"
#include "db/altsets.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "materials/teximage.h"
#include "view/boxcache.h"
#include "view/drawmode.h"
#include "view/partial.h"

namespace kv::materials {
namespace {

constexpr int32_t kWindows = 100;
constexpr int32_t kTextureCode = 82;
constexpr int32_t kMaxFigureWords = 1 << 22;

}  // namespace

// Walks the stream element by element: a header word, then the n data words it counts. A header of
// count 3 at word 0 puts the next header at word 4.
bool streamUsesTexture(const double* stream, int32_t words, int32_t texture)
{
    for (int32_t at = 0; at >= 0 && at < words;) {
        const int32_t n = kv::db::headerCount(stream + at);
        // A count that runs past the end means the walk has lost its place, so the search gives up
        // rather than read outside the stream.
        if (n < 0 || n > words - at - 1) return false;
        // The code is taken modulo 10000, so 82 and 10082 both match; n >= 1 must hold before the
        // first data word is read.
        if (kv::db::headerCode16(stream + at) % 10000 == kTextureCode && n >= 1 &&
            kv::db::lowInt(stream + at + 1) == texture)
            return true;
        at += n + 1;
    }
    return false;
}

void markTextureAlpha(int32_t texture)
{
    if (texture <= 0) return;
    int32_t alpha = 0;
    bcTexHasAlpha(1, texture, &alpha);
    std::vector<double> figure(4096);
    for (int32_t w = 1; w <= kWindows; ++w) {
        // A window without a filled box is passed over, so the error its query may leave is put
        // back.
        const int32_t saved = azerr;
        const bool filled = aoGetDispBox(w, 3, nullptr) == 0 && aoBoxBuf != nullptr;
        azerr = saved;
        if (!filled) continue;
        // The pairs first: a mark rewrites the index the buffer was filled from.
        std::vector<std::pair<int32_t, int32_t>> marks;
        const int32_t start = aoBoxCtl[1], dirWords = aoBoxCtl[3], cap = aoBoxCtl[0];
        const auto at = [&](int32_t p) { return aoBoxBuf[p - 1]; };
        for (int32_t g = start; g > 0 && g + 4 < start + dirWords && g + 4 <= cap; g += 5) {
            const int32_t element = at(g), pos = at(g + 1), n = at(g + 4);
            // Summed in 64 bits: pos 21 with n 22 holds two rows of 11 and needs cap to be at
            // least 42.
            if (element <= 1 || pos < 1 || n < 11 || int64_t{pos} + n - 1 > cap) continue;
            for (int32_t r = pos; r + 10 < pos + n; r += 11) {
                // The record is read by the key's absolute value, but the mark below gets the key
                // with its sign.
                const int32_t key = at(r);
                const int32_t record = key < 0 ? -key : key;
                if (record <= 1 || !kv::db::isFigureRecord(record)) continue;
                int32_t length = 0, cursor = 0;
                int32_t st = a7ReadFigure(record, figure.data(), int32_t(figure.size()), &length, &cursor);
                // Room grows from 4096 words by fours up to kMaxFigureWords; a figure that still
                // does not fit gets no mark.
                while ((st == 1 || cursor != 0) && figure.size() < size_t(kMaxFigureWords)) {
                    figure.resize(figure.size() * 4);
                    cursor = 0;
                    st = a7ReadFigure(record, figure.data(), int32_t(figure.size()), &length, &cursor);
                }
                if (st == 0 && cursor == 0 && streamUsesTexture(figure.data(), length, texture))
                    marks.emplace_back(element, key);
            }
        }
        for (const auto& [element, key] : marks) aoMarkElemTextureAlpha(w, element, key, alpha != 0 ? 1 : 0);
        if (!marks.empty()) awRedrawOrMark(w);
    }
}

}  // namespace kv::materials
