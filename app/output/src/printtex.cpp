// Printed textures: the faces that qualify, their vertex order, and the
// image transferred onto the page.
#include "output/printtex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "kvui/gdi.h"
#include "materials/api.h"
#include "output/printsettings.h"
#include "render_internal.h"
#include "solid/measure.h"

namespace {

using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using kv::output::detail::lengthTolerance;

// Prepares textured faces for the printer and draws their images on the page. awTexRectFilter and
// brzrot walk streams of elements, each a header word with code and count followed by that many
// data words, and go down into nested elements by recursion. The first copies the elements it
// accepts and raises a flag for a loop whose texture coordinates fit one image; the second turns
// loops to start at a chosen vertex. Both write through a Copier, which refuses to pass the end of
// the caller's buffer. brdtex takes one closed loop of four corners and transfers its texture with
// PlgBlt.
class Copier {
public:
    Copier(double* out, int32_t capacity) : out_(out), capacity_(capacity) {}
    int32_t used = 0;
    // Writes nothing and leaves used alone when n is negative or the room is short, so used marks
    // the end of complete copies.
    bool copy(const double* from, int32_t n)
    {
        if (n < 0 || used + n > capacity_) return false;
        std::copy(from, from + n, out_ + used);
        used += n;
        return true;
    }
    // Lets a header written earlier be replaced once the size of its contents is known.
    double* at(int32_t i) { return out_ + i; }

private:
    double* out_;
    int32_t capacity_;
};

bool qualifies(const double* frame, const double* e, int32_t d)
{
    const double eps = lengthTolerance();
    // Starts as 1, so the face is refused if the call stores nothing.
    int32_t rect = 1;
    a8IsRect(e, &rect);
    if (rect != 0) return false;
    // The negated form refuses a NaN as well.
    if (!(frame[11] >= 1 - eps)) return false;
    // A vertex is d coordinates followed by two texture values, which makes 4 words in 2D and 5 in
    // 3D.
    const int32_t stride = d + 2;
    int32_t nv = headerCount(e) / stride;
    if (nv < 1) return false;
    const double* v = e + 1;
    bool same = nv > 1;
    for (int32_t i = 0; i < d && same; ++i) same = v[(nv - 1) * stride + i] == v[i];
    // A last vertex that repeats the first exactly only closes the loop; its texture values are
    // left out of the ranges below.
    if (same) --nv;
    double umin = 1e300, umax = -1e300, vmin = 1e300, vmax = -1e300;
    for (int32_t i = 0; i < nv; ++i) {
        const double u = v[i * stride + d], w = v[i * stride + d + 1];
        umin = std::min(umin, u);
        umax = std::max(umax, u);
        vmin = std::min(vmin, w);
        vmax = std::max(vmax, w);
    }
    // The span has its own test because both ends may use up the tolerance: from -eps to 1 + eps
    // each end passes, but the span of 1 + 2 eps does not. A range from 0.5 to 1.5 fails at its
    // upper end.
    return umax - umin <= 1 + eps && vmax - vmin <= 1 + eps && umax <= 1 + eps && umin >= -eps && vmax <= 1 + eps &&
           vmin >= -eps;
}

// Returns 0, 1 when the output is full, 2 for a code it does not accept, and 3 for a malformed or
// too deeply nested stream. The flag is only ever raised here; clearing it is left to the caller.
int32_t filter(const double* frame, const double* s, int32_t words, Copier& out, int32_t* flag, int depth)
{
    if (depth > 64) return 3;
    for (int32_t p = 0; p < words;) {
        const double* e = s + p;
        const int32_t code = headerCode32(e), k = headerCount(e);
        // The element must end inside its parent: with 10 words and p at 4, k may be 5 at most.
        // Subtracting avoids the overflow that p + k + 1 could have with a bad count.
        if (k < 0 || k > words - p - 1) return 3;
        const int32_t base = code > 10000 ? code - 10000 : code;
        // Codes above 10000 are the flat forms: 10014 is handled as 14 with two coordinates per
        // vertex.
        const int32_t d = code > 10000 ? 2 : 3;
        if ((base >= 70 && base <= 99) || base == 2 || base == 4 || base == 5 || base == 6 || base == 8 || base == 10 ||
            base == 11) {
            if (!out.copy(e, k + 1)) return 1;
        } else if (base == 25) {
            if (k < 1) return 3;
            const int32_t inner = headerCount(e + 1);
            if (inner < 0 || inner > k) return 3;
            const int32_t r = filter(frame, e + 1, inner, out, flag, depth + 1);
            if (r != 0) return r;
        } else if (base == 22 || base == 23 || base == 26 || base == 35 || base == 38) {
            const int32_t head = out.used;
            // The old header holds the place; its count is settled after the nested elements are
            // written.
            if (!out.copy(e, 1)) return 1;
            const int32_t r = filter(frame, e + 1, k, out, flag, depth + 1);
            if (r != 0) return r;
            // A container left empty is taken back. Otherwise the count becomes what was really
            // written: a header at 10 with used at 21 gets 10.
            if (out.used == head + 1) out.used = head;
            else *out.at(head) = makeHeader(code, out.used - head - 1);
        } else if (base == 154) {
            // The header and the four words after it are dropped, and the nested elements move up
            // into the parent.
            if (k < 4) return 3;
            const int32_t r = filter(frame, e + 5, k - 4, out, flag, depth + 1);
            if (r != 0) return r;
        } else if (base == 14) {
            if (!out.copy(e, k + 1)) return 1;
            // The loop is copied whether or not it qualifies; one that does is enough to set the
            // flag for the whole stream.
            if (qualifies(frame, e, d)) *flag = 1;
        } else {
            return 2;
        }
        p += k + 1;
    }
    return 0;
}

// Walks like filter but accepts fewer codes, and returns 2 for a malformed stream, too deep a
// nesting and an unaccepted code alike. Containers that end up empty are kept with a count of 0.
int32_t rotate(const double* s, int32_t words, Copier& out, int depth)
{
    if (depth > 64) return 2;
    const double eps = lengthTolerance();
    for (int32_t p = 0; p < words;) {
        const double* e = s + p;
        const int32_t code = headerCode32(e), k = headerCount(e);
        if (k < 0 || k > words - p - 1) return 2;
        const int32_t base = code > 10000 ? code - 10000 : code;
        if (base == 2 || base == 4 || base == 5 || base == 6 || base == 8 || base == 10 || base == 11) {
            if (!out.copy(e, k + 1)) return 1;
        } else if (base == 22 || base == 23 || base == 26 || base == 35 || base == 38) {
            const int32_t head = out.used;
            if (!out.copy(e, 1)) return 1;
            const int32_t r = rotate(e + 1, k, out, depth + 1);
            if (r != 0) return r;
            *out.at(head) = makeHeader(code, out.used - head - 1);
        } else if (base == 154) {
            if (k < 4) return 2;
            const int32_t r = rotate(e + 5, k - 4, out, depth + 1);
            if (r != 0) return r;
        } else if (base == 14) {
            const double* v = e + 1;
            int32_t nv = k / 4;
            if (nv > 1) {
                const double dx = v[(nv - 1) * 4] - v[0], dy = v[(nv - 1) * 4 + 1] - v[1];
                // The closing vertex is dropped if it lies within the tolerance of the first, so
                // that it is not turned into the middle of the loop.
                if (dx * dx + dy * dy < eps * eps) --nv;
            }
            if (nv < 1) {
                if (!out.copy(e, k + 1)) return 1;
            } else {
                int32_t start = 0;
                // Moves to a vertex with no larger u and no smaller v than the best so far, within
                // the tolerance; on a tie the later one wins. For (1,1), (0,1), (0,0), (1,0) the
                // start becomes vertex 1, and the order written is 1, 2, 3, 0, 1.
                for (int32_t i = 1; i < nv; ++i)
                    if (v[i * 4 + 2] <= v[start * 4 + 2] + eps && v[i * 4 + 3] >= v[start * 4 + 3] - eps) start = i;
                // The loop is always written closed, hence nv + 1 vertices: four corners give a
                // count of 20.
                const double head = makeHeader(code, 4 * (nv + 1));
                if (!out.copy(&head, 1)) return 1;
                for (int32_t i = 0; i < nv; ++i)
                    if (!out.copy(v + ((start + i) % nv) * 4, 4)) return 1;
                if (!out.copy(v + start * 4, 4)) return 1;
            }
        } else {
            return 2;
        }
        p += k + 1;
    }
    return 0;
}

}  // namespace

int32_t awTexRectFilter(const double* frame, const double* stream, int32_t words, double* out, int32_t capacity,
                        int32_t* outWords, int32_t* flag)
{
    *outWords = 0;
    *flag = 0;
    Copier c(out, capacity);
    const int32_t r = filter(frame, stream, words, c, flag, 0);
    // An earlier face may have raised the flag before a later element failed, so it is cleared.
    // The buffer can hold a partial copy, while outWords stays 0.
    if (r != 0) {
        *flag = 0;
        return kv::fail(r);
    }
    *outWords = c.used;
    return 0;
}

// The result may be longer than the stream: a loop that came open gains four words for its closing
// vertex, and capacity has to allow for that.
int32_t brzrot(const double* stream, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    *outWords = 0;
    Copier c(out, capacity);
    const int32_t r = rotate(stream, words, c, 0);
    if (r != 0) return kv::fail(r);
    *outWords = c.used;
    return 0;
}

// Each vertex is four 32-bit words: x and y as integers, then u and v as the bits of floats. The
// fifth vertex only closes the loop and is not read. Whatever prevents drawing ends the call
// silently.
void brdtex(int32_t texture, const int32_t* vertices, int32_t count)
{
    kv::WorkLevel level("brdtex");
    if (count != 5 || !brOutputDc) return;
    float umin = 1, umax = 0, vmin = 1, vmax = 0;
    for (int32_t i = 0; i < 4; ++i) {
        float u, v;
        std::memcpy(&u, &vertices[4 * i + 2], 4);
        std::memcpy(&v, &vertices[4 * i + 3], 4);
        umin = std::min(umin, u);
        umax = std::max(umax, u);
        vmin = std::min(vmin, v);
        vmax = std::max(vmax, v);
    }
    const MaterialsApi& m = kv::materials::api();
    const int32_t size = m.bcTextureImageSize(texture);
    // The loaded block has 8 bytes in front of the 40-byte bitmap header; the palette and the
    // pixels follow.
    constexpr int32_t kHead = 8 + 40;
    if (size <= kHead || size > (1 << 28)) return;
    std::vector<uint8_t> block(static_cast<size_t>(size) + 8);
    if (m.bcLoadTextureImage(texture, block.data()) != 0) return;
    kvui::BITMAPINFOHEADER h;
    std::memcpy(&h, block.data() + 8, sizeof h);
    const int64_t W = h.biWidth, H = h.biHeight;
    // Only uncompressed images stored bottom-up pass, since a negative height marks a top-down
    // bitmap.
    if (h.biSize != 40 || W <= 0 || H <= 0 || W > 65536 || H > 65536 || h.biCompression != kvui::BI_RGB) return;
    const int bits = h.biBitCount;
    const int32_t colours = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return;
    // A full palette is expected: at 8 bits it takes 1024 bytes before the first pixel.
    const int64_t tableBytes = 4 * static_cast<int64_t>(colours);
    const int64_t rowBytes = kvui::DibRowBytes(W, bits);
    const int64_t pixelBytes = rowBytes * H;
    // Worked out in 64 bits, because the sides allowed above can give 2^34 bytes at 32 bits per
    // pixel.
    if (kHead + tableBytes + pixelBytes > size) return;
    uint8_t* pixels = block.data() + kHead + tableBytes;
    // Mode 3 is a job with colour mode 2, and its pixels turn grey. Bytes lie in the order blue,
    // green, red, so pure red gives 0.3 * 255 = 76.5, cut to 76.
    if (brOutputMode == 3 && bits >= 24) {
        const int32_t step = bits == 24 ? 3 : 4;
        // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and a stride of 16.
        const int64_t stride = bits == 24 ? (3 * W + 3) / 4 * 4 : 4 * W;
        int64_t image = h.biSizeImage != 0 ? h.biSizeImage : pixelBytes;
        // The header's own size is capped, so the loop stays inside the pixels checked above.
        image = std::min(image, pixelBytes);
        for (int64_t row = 0; row + stride <= image; row += stride)
            for (int64_t x = 0; x < W; ++x) {
                uint8_t* px = pixels + row + x * step;
                const uint8_t g =
                    static_cast<uint8_t>(static_cast<int32_t>(0.11 * px[0] + 0.59 * px[1] + 0.3 * px[2]) & 0xFF);
                px[0] = px[1] = px[2] = g;
            }
    }
    kvui::HDC memory = kvui::CreateCompatibleDC(brOutputDc);
    if (!memory) return;
    // Made from the output context: a new memory context holds a monochrome bitmap, and one
    // compatible with it would lose the colours.
    kvui::HBITMAP bitmap = kvui::CreateCompatibleBitmap(brOutputDc, static_cast<int>(W), static_cast<int>(H));
    if (!bitmap) {
        kvui::DeleteDC(memory);
        return;
    }
    kvui::HGDIOBJ old = kvui::SelectObject(memory, reinterpret_cast<kvui::HGDIOBJ>(bitmap));
    kvui::SetDIBits(memory, bitmap, 0, static_cast<unsigned>(H), pixels,
                    reinterpret_cast<const kvui::BITMAPINFO*>(block.data() + 8), kvui::DIB_RGB_COLORS);
    // PlgBlt wants the upper left, upper right and lower left corners and derives the fourth.
    // These are vertices 0, 3 and 1, which suits a loop that starts at the upper left and runs
    // down the left side, as rotate orders it.
    const kvui::POINT corners[3] = {
        {vertices[0], vertices[1]}, {vertices[12], vertices[13]}, {vertices[4], vertices[5]}};
    // Source rows count from the top while v grows upwards, so vmax = 1 gives row 0. With W = 200
    // and u from 0.25 to 0.75, sx is 50 and the width 100.
    const int sx = static_cast<int>(W * umin), sy = static_cast<int>(H * (1 - vmax));
    kvui::PlgBlt(brOutputDc, corners, memory, sx, sy, static_cast<int>(W * umax) - sx,
                 static_cast<int>(H * (1 - vmin)) - sy, nullptr, 0, 0);
    // The old bitmap goes back first, because a bitmap still selected into a context can't be
    // deleted.
    kvui::SelectObject(memory, old);
    kvui::DeleteDC(memory);
    kvui::DeleteObject(reinterpret_cast<kvui::HGDIOBJ>(bitmap));
}
