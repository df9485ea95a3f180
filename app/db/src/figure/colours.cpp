// Colour numbers and RGB colours in streams, and bitmap figures with their
// pictures expanded.
//
// Invariants
//  - The colour walk changes only the words of colour-bearing records; it
//    never reads or writes outside the stream.
//  - A colour whose table entry cannot be had is left as it is.
#include <algorithm>
#include <cmath>

#include "db/colours.h"
#include "db/figureread.h"
#include "db/readsettings.h"
#include "db/services.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwaz/status.h"
#include "inplacewalk_internal.h"

namespace kv::db {
namespace {

bool colourBearing(int32_t code)
{
    // Both ranges include their ends, so any code numbered between the named ones counts as well.
    return code == EC::Colour || (code >= EC::MaterialAmbient && code <= EC::MaterialEmission) ||
           (code >= EC::DimLineColour && code <= EC::DimMarkColour);
}

// Converts one record at a time. Both forms of a colour fill the same two words after the header,
// so no record changes length. The field changed is a flag, not a count.
struct ColourVisitor {
    int32_t mode;
    int32_t changed = 0;

    int32_t visit(double* h, int64_t words, bool&)
    {
        if (!colourBearing(headerCode16(h)) || words < 3) return 0;
        // Flag 0 means three floats follow, in the high half of word 1 and both halves of word 2;
        // flag 1 means the high half of word 1 is a colour number. A record already in the wanted
        // form is passed over.
        const int32_t flag = lowInt(h + 1);
        if (flag == 0 && mode == 1) {
            // Copied out first, because the number is written over the same words.
            const float rgb[3] = {highFloat(h + 1), lowFloat(h + 2), highFloat(h + 2)};
            int32_t number = 0;
            if (serviceNearestColor(rgb, &number) != 0) return 0;
            h[1] = intPair(1, number);
            h[2] = intPair(0, 0);
            changed = 1;
        } else if (flag == 1 && mode == 0) {
            int32_t rgb[3] = {};
            if (servicePaletteColors("NORIXCOL", highInt(h + 1), 1, rgb) != 0) return 0;
            setLowInt(h + 1, 0);
            // This overwrites the colour number, which the lookup above has already used.
            // Components of 0-255 become 0-1, so 51 gives 0.2.
            setHighFloat(h + 1, static_cast<float>(rgb[0]) / 255.0f);
            setLowFloat(h + 2, static_cast<float>(rgb[1]) / 255.0f);
            setHighFloat(h + 2, static_cast<float>(rgb[2]) / 255.0f);
            changed = 1;
        }
        return 0;
    }
};

constexpr VisitRules kColourRules{27, 4, 3, 2, true};

// Words of a bitmap element of that depth and size once expanded: header,
// colour table and rows of whole 32-bit units.
int32_t expandedWords(int32_t depth, int32_t width, int32_t height)
{
    if (const int32_t w = serviceDibWords(depth, width, height); w > 0) return w;
    if (depth <= 0 || width <= 0 || height <= 0) return 0;
    // Up to 8 bits a pixel there is a table of 4 bytes per colour: 1024 bytes at depth 8.
    const int64_t palette = depth <= 8 ? 4 * (int64_t{1} << depth) : 0;
    // Width 10 at depth 8 is 80 bits, rounded up to three units or 12 bytes a row. With height 2
    // the total is 40 + 1024 + 24 = 1088 bytes, hence 136 words and one for the header.
    const int64_t row = (int64_t{width} * depth + 31) / 32 * 4;
    const int64_t bytes = 40 + palette + row * height;
    const int64_t words = ((bytes + 7) / 8 * 8 + 8) / 8;
    return words > INT32_MAX ? INT32_MAX : static_cast<int32_t>(words);
}

// Shifted unsigned, so a set top bit does not make the depth negative.
int32_t depthOf(const double* word2) { return static_cast<int32_t>(static_cast<uint32_t>(highInt(word2)) >> 16); }

}  // namespace
}  // namespace kv::db

using namespace kv::db;

KV_BEGIN_C

int32_t a7ImportColours(int32_t mode, double* stream, int32_t words, int32_t* changed)
{
    *changed = 0;
    if (words <= 0) return kv::fail(2);
    ColourVisitor v{mode};
    // The flag reaches the caller only after a complete walk; on failure *changed stays 0.
    if (const int32_t r = visitInPlace(stream, words, v, kColourRules)) return kv::fail(r);
    *changed = v.changed;
    return 0;
}

int32_t a7BitmapFigureImage(int32_t figure, double* out, int32_t capacity, int32_t* length)
{
    int32_t target = 0, attrRecord = 0, cursor = 0;
    a7GetReadFrame(&target, &attrRecord);
    // The picture is read with target 0. The caller's frame is put back straight after the read,
    // ahead of every return.
    a7SetReadFrame(0, attrRecord);
    *length = 0;
    const int32_t read = a7ReadFigure(figure, out, capacity, length, &cursor);
    a7SetReadFrame(target, attrRecord);
    if (read != 0) {
        // On code 1 the caller still learns the picture's size: three words are built from the
        // figure's own record, with the depth in the upper 16 bits as depthOf expects, and *length
        // is the expanded size.
        if (read == 1 && capacity >= 3) {
            const int32_t width = m_a4gd(figure, 3), height = m_a4gd(figure, 4);
            const int32_t depth = static_cast<int32_t>(static_cast<uint32_t>(m_a4gd(figure, 5)) >> 16);
            out[0] = makeHeader(EC::Bitmap, 0);
            out[1] = intPair(0, width);
            out[2] = intPair(height, depth << 16);
            *length = expandedWords(depth, width, height);
        }
        return kv::fail(read);
    }
    if (*length < 4 || headerCode16(out) != EC::Bitmap) return 0;
    const int32_t coding = lowInt(out + 3);
    // Other codings are delivered just as they were read.
    if (coding < -3 || coding > -1) return 0;
    // Taken before the expansion, which uses out as both source and destination; the size is
    // needed again if it fails.
    const int32_t width = highInt(out + 1), height = lowInt(out + 2), depth = depthOf(out + 2);
    int32_t expanded = 0;
    int32_t r = serviceExpandPicture(coding, out, *length, out, capacity, &expanded);
    if (r == 0) {
        *length = expanded;
        return 0;
    }
    // For this coding, results 4 and 5 are reported as 1 too, so the caller also gets the length
    // needed.
    if (coding == -3 && (r == 4 || r == 5)) r = 1;
    if (r == 1) *length = expandedWords(depth, width, height);
    return kv::fail(r);
}

KV_END_C
