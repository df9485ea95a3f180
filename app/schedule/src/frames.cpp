// The frame effects of the AVI output tasks.
//
// Invariants
//  - An effect reads and writes only the bytes its frame's header gives;
//    a header that is not sound leaves the destination untouched.
//  - Every effect works in place: a pixel is read before it or any pixel
//    read after it is written, or from a copy.
#include "schedule/frames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "forms/helpers.h"
#include "forms/imageread.h"
#include "graphics/render.h"
#include "hlwaz/status.h"
#include "materials/pov.h"
#include "state.h"
#include "view/capture.h"
#include "view/transform.h"

using kv::schedule::state;

namespace {

// Holds the kind, the canvas switch and the POV switch, in that order. ckApplyFrameEffects reads
// the first two and ckGet the third.
int32_t gEffects[3] = {0, 0, 0};

// Sizes in bytes as read or derived by frameOf: row includes the padding at the end of each line,
// pixel is 3 or 4, and bytes() spans header and image together.
struct Frame {
    int32_t header = 0, width = 0, height = 0, bits = 0, image = 0;
    size_t row = 0, pixel = 0;
    size_t bytes() const { return size_t(header) + size_t(image); }
};

int32_t readInt(const unsigned char* p, int at)
{
    // Copied bytewise, so the position needs no alignment.
    int32_t v = 0;
    std::memcpy(&v, p + at, 4);
    return v;
}

// The frame's header; false when it is not one the effects take.
bool frameOf(const void* data, Frame* f)
{
    // The offsets are those of a Windows bitmap info header: size at 0, width at 4, height at 8,
    // bit count at 14 and image size at 20. The caller must have at least 24 readable bytes there.
    const auto* p = static_cast<const unsigned char*>(data);
    int16_t bits = 0;
    std::memcpy(&bits, p + 14, 2);
    f->header = readInt(p, 0), f->width = readInt(p, 4), f->height = readInt(p, 8), f->bits = bits;
    f->image = readInt(p, 20);
    // A height below 1 is refused, which shuts out bitmaps stored top row first, as those carry a
    // negative height.
    if (f->header < 40 || f->header > 1024 || f->width < 1 || f->height < 1 || (bits != 24 && bits != 32)) return false;
    f->pixel = size_t(bits / 8);
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and occupy
    // 16.
    f->row = (size_t(f->width) * f->pixel + 3) / 4 * 4;
    const size_t needed = f->row * size_t(f->height);
    // An image size of 0 is allowed in a header and is worked out here. If it would not fit 32
    // bits it stays 0, and the test below then refuses the frame.
    if (f->image == 0 && needed <= size_t(INT32_MAX)) f->image = static_cast<int32_t>(needed);
    return f->image >= 0 && size_t(f->image) >= needed;
}

// The frame copied to the destination (when another buffer) and its pixels there.
unsigned char* pixelsOf(const void* source, void* destination, const Frame& f)
{
    // The destination needs room for the header and the whole image. The move copes with buffers
    // that overlap.
    if (source != destination) std::memmove(destination, source, f.bytes());
    return static_cast<unsigned char*>(destination) + f.header;
}

int32_t notSound() { return kv::fail(1); }

// Calls each with a pointer to the blue, green and red bytes of a pixel. The padding is skipped,
// and a fourth byte is left for the callback to ignore.
template <class Each>
int32_t eachPixel(const void* source, void* destination, Each each)
{
    Frame f;
    if (!frameOf(source, &f)) return notSound();
    unsigned char* px = pixelsOf(source, destination, f);
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) each(px + size_t(y) * f.row + size_t(x) * f.pixel);
    return 0;
}

// ---- the HLS model, every value 0-1 ----

void toHls(double r, double g, double b, double* h, double* l, double* s)
{
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    *l = (hi + lo) / 2;
    // A grey has no hue, and returning here keeps d from being a zero divisor.
    if (hi == lo) {
        *h = 0, *s = 0;
        return;
    }
    const double d = hi - lo;
    *s = *l <= 0.5 ? d / (hi + lo) : d / (2 - hi - lo);
    // The hue is counted in sixths of the circle, starting from the channel that is largest.
    // Adding 6 when green is below blue keeps it from going negative; pure blue gives 4, stored as
    // 0.667.
    if (hi == r) *h = (g - b) / d + (g < b ? 6 : 0);
    else if (hi == g) *h = (b - r) / d + 2;
    else *h = (r - g) / d + 4;
    *h /= 6;
}

// Gives one colour channel for a hue already shifted for that channel. The shift can leave 0-1 by
// up to a third, so one wrap either way is enough.
double hue(double p, double q, double t)
{
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

void fromHls(double h, double l, double s, double* r, double* g, double* b)
{
    if (s == 0) {
        *r = *g = *b = l;
        return;
    }
    // The same curve serves all three channels, with red read a third of the circle ahead of the
    // hue and blue a third behind.
    const double q = l <= 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
    *r = hue(p, q, h + 1.0 / 3), *g = hue(p, q, h), *b = hue(p, q, h - 1.0 / 3);
}

// Values are cut, not rounded, so 0.999 gives 254. The clamp comes first because converting a
// double outside the byte range is undefined.
unsigned char byteOf(double v) { return static_cast<unsigned char>(std::clamp(v, 0.0, 1.0) * 255); }

// A woven canvas: threads across and along, each rising and sinking every
// four pixels, with a little grain.
double canvasAt(int32_t x, int32_t y)
{
    // The pattern repeats every 64 pixels in both directions.
    const int32_t u = x & 63, v = y & 63;
    // Blocks of four by four pixels alternate like a chessboard between the thread that runs
    // across and the one that runs along.
    const bool over = ((u / 4) + (v / 4)) % 2 == 0;
    const double thread =
        over ? std::sin(3.14159265358979 * (u % 4 + 0.5) / 4) : std::sin(3.14159265358979 * (v % 4 + 0.5) / 4);
    const uint32_t grain = (uint32_t(u) * 2654435761u) ^ (uint32_t(v) * 40503u);
    // The sum stays between about 0.85 and 0.99, so the canvas only darkens a picture and cannot
    // overflow a byte.
    return 0.78 + 0.18 * thread + 0.04 * double(grain % 97) / 96.0;
}

}  // namespace

KV_BEGIN_C

void ckSetFrameEffects(int32_t kind, int32_t canvas, int32_t pov)
{
    gEffects[0] = kind, gEffects[1] = canvas, gEffects[2] = pov;
}

void ckGetFrameEffects(int32_t* kind, int32_t* canvas, int32_t* pov)
{
    *kind = gEffects[0], *canvas = gEffects[1], *pov = gEffects[2];
}

int32_t biEmboss(const void* source, void* destination)
{
    // Each pixel becomes 128 plus the difference in brightness to its diagonal neighbour: 100
    // beside 140 gives 168, and an even area gives middle grey.
    Frame f;
    if (!frameOf(source, &f)) return notSound();
    unsigned char* px = pixelsOf(source, destination, f);
    const auto mean = [](const unsigned char* p) { return (p[0] + p[1] + p[2]) / 3; };
    // Row by row in storage order, each pixel against the next row's pixel
    // to its right, which is still unchanged.
    for (int32_t y = 0; y < f.height; ++y) {
        // At the last row and column the neighbour is held inside the frame, so the final corner
        // is compared with itself and becomes 128.
        const size_t next = size_t(std::min(y + 1, f.height - 1));
        for (int32_t x = 0; x < f.width; ++x) {
            unsigned char* p = px + size_t(y) * f.row + size_t(x) * f.pixel;
            const unsigned char* n = px + next * f.row + size_t(std::min(x + 1, f.width - 1)) * f.pixel;
            const int grey = std::clamp(mean(n) - mean(p) + 128, 0, 255);
            p[0] = p[1] = p[2] = static_cast<unsigned char>(grey);
        }
    }
    return 0;
}

int32_t biGrey(const void* source, void* destination)
{
    return eachPixel(source, destination, [](unsigned char* p) {
        // The bytes are stored blue first, so the weights run blue, green, red. A pure red of 255
        // gives 76.
        p[0] = p[1] = p[2] = static_cast<unsigned char>(p[0] * 0.11 + p[1] * 0.59 + p[2] * 0.3);
    });
}

int32_t biSepia(const void* source, void* destination)
{
    return eachPixel(source, destination, [](unsigned char* p) {
        const int m = (p[0] + p[1] + p[2]) / 3;
        // Each channel is moved halfway to the mean before the lightness is taken. Pure red has
        // mean 85 and becomes 170, 42 and 42, a lightness of about 0.42.
        const double b = ((p[0] + m) / 2) / 255.0, g = ((p[1] + m) / 2) / 255.0, r = ((p[2] + m) / 2) / 255.0;
        double h = 0, l = 0, s = 0;
        toHls(r, g, b, &h, &l, &s);
        double r2 = 0, g2 = 0, b2 = 0;
        // Only the lightness of the pixel survives; hue and saturation are fixed for the whole
        // picture, which gives it its single tint.
        fromHls(30.0 / 240, l, 50.0 / 240, &r2, &g2, &b2);
        p[0] = byteOf(b2), p[1] = byteOf(g2), p[2] = byteOf(r2);
    });
}

int32_t bifilt(const void* source, void* destination)
{
    Frame f;
    if (!frameOf(source, &f)) return notSound();
    unsigned char* px = pixelsOf(source, destination, f);
    // The neighbours have to come from a copy. Read in place, a bright pixel just written would be
    // picked up by the next one and smear across the frame.
    const std::vector<unsigned char> copy(px, px + f.row * size_t(f.height));
    const auto at = [&](int32_t x, int32_t y) { return copy.data() + size_t(y) * f.row + size_t(x) * f.pixel; };
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            const unsigned char* best = at(x, y);
            int sum = best[0] + best[1] + best[2];
            for (int32_t j = std::max(y - 1, 0); j <= std::min(y + 1, f.height - 1); ++j)
                for (int32_t i = std::max(x - 1, 0); i <= std::min(x + 1, f.width - 1); ++i) {
                    const unsigned char* q = at(i, j);
                    // The brightest pixel of the three by three block wins, cut off at the edges
                    // of the frame. On a tie the centre, or else the first one found, is kept.
                    if (q[0] + q[1] + q[2] > sum) best = q, sum = q[0] + q[1] + q[2];
                }
            std::memcpy(px + size_t(y) * f.row + size_t(x) * f.pixel, best, 3);
        }
    return 0;
}

int32_t biBlend(const void* frame, const void* other, int32_t mode, double factor, void* destination)
{
    Frame a, b;
    // Both frames must be sound and of the same depth, which is reported as failure 1; different
    // dimensions are reported as 2. Nothing has been written at that point.
    if (!frameOf(frame, &a) || !frameOf(other, &b) || a.bits != b.bits) return notSound();
    if (a.width != b.width || a.height != b.height) return kv::fail(2);
    const unsigned char* ob = static_cast<const unsigned char*>(other) + b.header;
    // The other frame may be the destination: it is read before each pixel is written.
    unsigned char* px = pixelsOf(frame, destination, a);
    for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x) {
            // One offset serves both frames, because equal width and depth give equal rows. Their
            // headers may differ in length, as each is skipped by its own size.
            const size_t at = size_t(y) * a.row + size_t(x) * a.pixel;
            unsigned char* p = px + at;
            const unsigned char* q = ob + at;
            // Mode 7 keeps the hue of the first frame and mixes lightness and saturation by
            // factor: 0.4 and 0.8 at 0.25 give a lightness of 0.5.
            if (mode == 7) {
                double h = 0, l = 0, s = 0, h2 = 0, l2 = 0, s2 = 0, r = 0, g = 0, bl = 0;
                toHls(p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, &h, &l, &s);
                toHls(q[2] / 255.0, q[1] / 255.0, q[0] / 255.0, &h2, &l2, &s2);
                fromHls(h, l * (1 - factor) + l2 * factor, s * (1 - factor) + s2 * factor, &r, &g, &bl);
                p[0] = byteOf(bl), p[1] = byteOf(g), p[2] = byteOf(r);
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                const int u = p[c], v = q[c];
                int w = u;
                // Of these modes only 0 uses factor. An unknown mode leaves the channel as it was.
                switch (mode) {
                case 0: w = static_cast<int>(u * (1 - factor) + v * factor); break;
                case 1: w = std::min(u + v, 255); break;
                case 2: w = std::max(u - v, 0); break;
                case 3: w = std::min(u, v); break;
                case 4: w = std::max(u, v); break;
                case 5: w = u & v; break;
                case 6: w = u | v; break;
                default: break;
                }
                // Needed for mode 0 with a factor outside 0-1: 200 and 100 at -1 would give 300.
                p[c] = static_cast<unsigned char>(std::clamp(w, 0, 255));
            }
        }
    return 0;
}

int32_t biCanvasEffect(const void* source, void* destination)
{
    Frame f;
    if (!frameOf(source, &f)) return notSound();
    // Our own texture: the image library's canvas call places a picture on
    // a canvas of a colour, which is another operation.
    unsigned char* px = pixelsOf(source, destination, f);
    for (int32_t y = 0; y < f.height; ++y)
        for (int32_t x = 0; x < f.width; ++x) {
            unsigned char* p = px + size_t(y) * f.row + size_t(x) * f.pixel;
            // One value for all three channels darkens the pixel without shifting its colour. It
            // depends on the position alone, so the weave stands still from frame to frame.
            const double t = canvasAt(x, y);
            for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(std::min(p[c] * t, 255.0));
        }
    return 0;
}

int32_t bidat(int32_t n, double* buffer, int32_t capacity, int32_t* size)
{
    *size = 0;
    char folder[300];
    int32_t length = 0;
    b1ProgramFolder(folder, sizeof folder, &length);
    char name[16];
    // The number is held to two digits so that the name fits its buffer; 2 gives bidat02.bmp.
    std::snprintf(name, sizeof name, "bidat%02d.bmp", std::clamp(n, 0, 99));
    // No separator is put between the two parts, so the folder text has to end with one.
    const std::string path = std::string(folder, size_t(std::clamp(length, 0, 299))) + name;
    if (path.size() > 259) return kv::fail(1);
    int32_t needed = 0;
    const int32_t r = biReadPicFile(path.c_str(), buffer, capacity, &needed);
    // The size is passed on only after a successful read; on failure the caller sees 0.
    if (r == 0) *size = needed;
    return r;
}

void ckApplyFrameEffects(void* buffer)
{
    const int32_t kind = gEffects[0];
    if (kind == 1) biEmboss(buffer, buffer);
    else if (kind == 2) biSepia(buffer, buffer);
    else if (kind == 3) biGrey(buffer, buffer);
    else if (kind == 5) bifilt(buffer, buffer);
    else if (kind == 4 || kind == 6) {
        Frame f;
        if (frameOf(buffer, &f)) {
            // Room for the picture stretched to the frame, however large.
            const size_t room = std::max<size_t>(kCkOverlayBytes, f.bytes() + 64);
            // Allocated as doubles because bidat takes such a buffer and counts its capacity in
            // them, while ajStretchDib is given the same room in bytes.
            std::vector<double> overlay(room / 8 + 1);
            int32_t got = 0, stretched = 0;
            const int32_t roomBytes = static_cast<int32_t>(std::min<size_t>(overlay.size() * 8, INT32_MAX));
            if (bidat(2, overlay.data(), static_cast<int32_t>(overlay.size()), &got) == 0) {
                Frame o;
                // The header read from the picture is checked against the room before its pixels
                // are used, and again after stretching, since that replaces the header.
                bool ready = frameOf(overlay.data(), &o) && o.bytes() <= size_t(roomBytes);
                if (ready && (o.width != f.width || o.height != f.height))
                    ready = ajStretchDib(4, f.width, f.height, overlay.data(), roomBytes, &stretched) == 0 &&
                            frameOf(overlay.data(), &o) && o.bytes() <= size_t(roomBytes);
                // A picture that cannot be read or stretched leaves the frame without the overlay,
                // and no error is reported.
                if (ready) biBlend(buffer, overlay.data(), 1, 0.2, buffer);
            }
        }
        // Kind 6 is kind 4 followed by the brightening filter, which runs even when the overlay
        // was left out.
        if (kind == 6) bifilt(buffer, buffer);
    }
    // The canvas goes on last, over the result of any kind, and also when no kind is set.
    if (gEffects[1] != 0) biCanvasEffect(buffer, buffer);
}

int32_t ckGet(int32_t n, int32_t width, int32_t height, void* buffer, int32_t size)
{
    // The size comes in bytes, but the calls below count in doubles; a remainder under 8 bytes is
    // not used.
    const int32_t capacity = size / 8;
    int32_t words = 0;
    bool taken = false;
    // The cheap tests come first, so the renderer runs only while a recording is playing in a
    // window of projection 2 with the POV switch on.
    if (gEffects[2] != 0 && awGetProjection(n) == 2 && state().recordMode != 0 && state().playing != 0 &&
        bcPovRender(n, width, height, static_cast<double*>(buffer), capacity, &words) == 0) {
        // Only a picture of the frame's own form stands for the window's.
        Frame f;
        taken = frameOf(buffer, &f) && f.width == width && f.height == height && f.bits == 24;
    }
    // Reading the window is the fallback whenever the rendered picture is missing or of another
    // size or depth; it overwrites what the renderer left in the buffer.
    if (!taken && awReadPixelsDib(n, 0, 0, width, height, buffer, capacity, &words) != 0) return 1;
    // The effects report nothing back, so a frame they refuse is still returned as a success,
    // unchanged.
    ckApplyFrameEffects(buffer);
    return 0;
}

KV_END_C
