// JWW texts into text figures, and picture references into textured
// pictures registered in the texture library.
//
// Invariants
//  - Nothing is written past the caller's capacity; a text that does not
//    fit is refused with 1.
//  - The token buffer and a picture file's block are released on every
//    path; the table's cache is written only after a registration worked.
#include "jww/texts.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "db/stream.h"
#include "db/transform.h"
#include "forms/imageread.h"
#include "forms/images.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/csv.h"
#include "hlwaz/numtext.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "jww/convert.h"
#include "jww/frame.h"
#include "jww/pictures.h"
#include "kvsys/memory.h"
#include "materials/api.h"
#include "output/api.h"
#include "parts/api.h"

namespace {

using kv::db::EC;

// Turns one JWW text record into a figure of element words. bjwMake reads the record's fixed part,
// then the font name and the content from the file, strips the control codes and writes
// attributes, text and closing pull into the caller's buffer. Content that begins with the picture
// mark goes to placePicture instead, which overwrites that buffer. There a picture from the table
// or from a file is cut if asked, tiled under a fresh texture name and turned. The table row keeps
// the sizes and ids of an uncropped picture, so its next placement needs no new texture.
constexpr int32_t kPullWords = 2;
// Bounds the search in chooseTexture: JWW0 to JWW999999 are tried, after which it gives up with 1.
constexpr int32_t kMostTextureNames = 1000000;
const char kPictureMark[] = "^@BM";
// Begins with kPictureMark, so the four-byte test in bjwMake lets both kinds through and
// placePicture tells them apart by ten bytes.
const char kStoredMark[] = "^@BM%temp%";

// Copied bytewise because the record's fields lie at odd offsets such as 15 and 23, where a double
// may not be read in place.
double f64(const unsigned char* p)
{
    double v;
    std::memcpy(&v, p, 8);
    return v;
}
uint32_t u32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
int32_t i32(const unsigned char* p) { return static_cast<int32_t>(u32(p)); }
// low fills the first four bytes of the word and high the last four; bjwMake relies on this when
// it overwrites one half with flags or a length.
double floats(float low, float high)
{
    double w;
    std::memcpy(&w, &low, 4);
    std::memcpy(reinterpret_cast<char*>(&w) + 4, &high, 4);
    return w;
}
// Rounds up: 0 bytes need 0 words, 8 need 1 and 9 need 2.
int32_t wordsOf(int32_t bytes) { return (bytes + 7) / 8; }

// Bytes into whole words, the rest of the last word zero.
void putBytes(double* out, const char* bytes, int32_t n)
{
    const int32_t words = wordsOf(n);
    // Without this an empty text would clear the word before out.
    if (words == 0) return;
    // Cleared before the copy, which then overwrites the used part: 9 bytes take two words, and
    // the last seven bytes stay zero.
    out[words - 1] = 0.0;
    std::memcpy(out, bytes, static_cast<size_t>(n));
}

// The pixel sides of a packed DIB (a core header's 16-bit ones too).
void dibSides(const unsigned char* dib, int32_t* w, int32_t* h)
{
    if (u32(dib) == 12) {
        *w = dib[4] | dib[5] << 8;
        *h = dib[6] | dib[7] << 8;
        return;
    }
    *w = i32(dib + 4);
    // A DIB whose rows run from the top down has a negative height; only the size matters here.
    const int32_t height = i32(dib + 8);
    *h = height < 0 ? -height : height;
}

// The picture reference after its mark: name and up to six values.
struct Reference {
    char name[kJwwPictureNameRoom + 1] = {};
    // In order: width, height, crop x, crop y, share of the width, turn. The defaults mean
    // uncropped and unturned, and a value that is empty or left out keeps its default.
    double values[6] = {0, 0, 0, 0, 1, 0};
};

// 0, 2 a token that cannot be read or a name past 254 bytes.
int32_t readReference(const char* text, int32_t length, Reference* r)
{
    kv::WorkLevel level("bjwRef");
    char* token = nullptr;
    // Counted in 4-byte units with room to spare: a length of 10 gives 4 units, 16 bytes, so a
    // token as long as the whole text fits with a terminator.
    if (m_adgwbl(length / 4 + 2, reinterpret_cast<int32_t**>(&token)) != 0) return 2;
    const int32_t room = (length / 4 + 2) * 4;
    int32_t pos = 0;
    // Seven tokens are the name and six values; whatever follows them is ignored.
    for (int32_t i = 0; i < 7 && pos <= length; ++i) {
        int32_t n = 0;
        if (m_aastrtok(text, length, &pos, ",", 1, token, room, &n) != 0) return 2;
        if (i == 0) {
            // Checked before the copy, since name has room for this many bytes and the terminator.
            if (n > kJwwPictureNameRoom) return 2;
            std::memcpy(r->name, token, static_cast<size_t>(n));
            r->name[n] = 0;
            continue;
        }
        if (n == 0) continue;
        double v = 0;
        // Infinities and NaN are refused here, so the size and crop arithmetic in placePicture
        // starts from finite values.
        if (m_aaatof(token, n, &v) != 0 || !std::isfinite(v)) return 2;
        r->values[i - 1] = v;
    }
    return 0;
}

// "JWW" and the smallest number no key of the texture library begins with.
int32_t chooseTexture(char* name, int32_t room)
{
    const PartsApi& parts = kv::parts::api();
    for (int32_t n = 0; n < kMostTextureNames; ++n) {
        const int32_t length = std::snprintf(name, static_cast<size_t>(room), "JWW%d", n);
        int32_t id = 0;
        if (parts.abFindKeyPrefix(name, length, &id) != 0) return 1;
        if (id == 0) return 0;
    }
    return 1;
}

// A picture file read into a global block as a bitmap element.
class FileImage {
public:
    ~FileImage() { kvsys::globalFree(block_); }
    // 0, 3 the file cannot be read.
    int32_t read(const char* path)
    {
        int32_t w = 0, h = 0, bits = 0, rowBytes = 0, size = 0;
        if (biImageInfo(path, nullptr, &w, &h, &bits, &rowBytes, &size) != 0 || size <= 0) return 3;
        // One word more than the picture needs, for the element header in front of it: 100 bytes
        // take 13 words, so 14 are allocated.
        const int32_t capacity = wordsOf(size) + 1;
        block_ = static_cast<double*>(kvsys::globalAlloc(static_cast<size_t>(capacity) * 8));
        if (!block_) return 3;
        // Six words are the header and 40 bytes of DIB, enough for the fields dibSides reads.
        if (biReadImage(path, block_, capacity, &words_) != 0 || words_ < 6 || words_ > capacity) return 3;
        return 0;
    }
    // Still owned by this object: the pointer is good only as long as the FileImage lives.
    double* image() const { return block_; }
    int32_t words() const { return words_; }

private:
    double* block_ = nullptr;
    int32_t words_ = 0;
};

// The stored picture of that name; null when none.
JwwPicture* storedPicture(const char* name)
{
    JwwPictureTable* t = bjwPictureTable();
    // A row without an image is passed over, so the caller can read the image of the row it gets.
    // If two rows share a name, the first one wins.
    for (int32_t i = 0; i < t->count && t->rows; ++i)
        if (t->rows[i].image && std::strcmp(t->rows[i].name, name) == 0) return &t->rows[i];
    return nullptr;
}

}  // namespace

namespace kv::jww {

// Returns 0, or 2 for a reference or crop that cannot be used, 3 for a picture file that cannot be
// read, and 1 for the other failures. An uncropped file picture is handed over by its path; the
// other cases work on an image in memory.
int32_t placePicture(const char* content, int32_t contentLength, double px, double py, double baseHeight, double scale,
                     double* out, int32_t capacity, int32_t* length, int32_t* ids, int32_t idCapacity, int32_t* idCount)
{
    kv::WorkLevel level("bjwPict");
    if (contentLength < 4) return 2;
    const bool stored = contentLength >= 10 && std::memcmp(content, kStoredMark, 10) == 0;
    const int32_t skip = stored ? 10 : 4;
    Reference r;
    if (readReference(content + skip, contentLength - skip, &r) != 0) return 2;
    const double w = r.values[0] * scale, h = r.values[1] * scale;
    const double cx = r.values[2], cy = r.values[3], f = r.values[4], turn = r.values[5];
    // The exact comparison works because values left out keep exactly 0, 0 and 1.
    const bool cropped = cx != 0 || cy != 0 || f != 1;

    if (kv::materials::api().bcSelectTexDb() != 0) return 1;
    *idCount = 0;

    JwwPicture* picture = nullptr;
    int32_t W = 0, H = 0;
    bool cached = false;
    if (stored) {
        picture = storedPicture(r.name);
        if (!picture) return 1;
        dibSides(reinterpret_cast<const unsigned char*>(picture->image + 1), &W, &H);
        // The cache holds width, height and then the ids, so a count of 5 means three ids and a
        // count of 2 none. It describes the whole picture, which is why a cropped placement may
        // not use it.
        if (!cropped && picture->cacheCount > 2) {
            const int32_t n = picture->cacheCount - 2;
            if (n > idCapacity) return 1;
            W = picture->cache[0];
            H = picture->cache[1];
            std::memcpy(ids, picture->cache + 2, static_cast<size_t>(n) * 4);
            *idCount = n;
            cached = true;
        }
    }
    char texture[32] = {};
    // A cached placement keeps the name empty and passes its known ids on instead.
    if (!cached && chooseTexture(texture, sizeof texture) != 0) return 1;

    const int32_t kind = bjImportTarget(kBjJww);
    const double frame[12] = {px, py, baseHeight, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const OutputApi& output = kv::output::api();
    if (!cropped && !stored) {
        if (output.biImageToTexture(kind, r.name, texture, frame, w, h, out, capacity, length, ids, idCapacity,
                                    idCount) != 0)
            return 1;
    } else {
        // Declared in this scope because image may point into its block up to the last use, the
        // storing of the picture.
        FileImage file;
        const double* image = nullptr;
        int32_t words = 0;
        if (stored) {
            image = picture->image;
            words = picture->imageWords;
        } else {
            if (file.read(r.name) != 0) return 3;
            image = file.image();
            words = file.words();
            dibSides(reinterpret_cast<const unsigned char*>(image + 1), &W, &H);
        }
        double* cut = nullptr;
        int32_t pixelWidth = W, pixelHeight = H;
        if (cropped) {
            // The height follows the width's share of the picture.
            if (!(w > 0) || !(h > 0)) return 2;
            // With W 200, H 100, cx 0.25, cy 0, f 0.5 and a placed size of 50 by 25: x0 is 50, pw
            // 100, ph 25 * 100 / 50 = 50 and y0 100 - 50 = 50. cy counts from the bottom edge and
            // y0 from the top, hence the subtraction.
            const double x0 = std::floor(cx * W), pw = std::floor(W * f);
            const double ph = std::floor(h * pw / w);
            const double y0 = H - (std::floor(cy * W) + ph);
            // Written as a negated test so that a NaN height is refused too. The limits keep the
            // casts to int32_t below within range.
            if (!(pw >= 1 && ph >= 1) || pw > 65536 || ph > 65536 || std::fabs(x0) > 65536 || std::fabs(y0) > 65536)
                return 2;
            // A cut is no larger than the picture it is cut from.
            const int32_t room = words + 8;
            if (m_adgwbd(room, &cut) != 0) return 1;
            int32_t cutBytes = 0;
            const auto* dib = reinterpret_cast<const uint8_t*>(image + 1);
            if (output.biCutDib(dib, (words - 1) * 8, static_cast<int32_t>(x0), static_cast<int32_t>(y0),
                                static_cast<int32_t>(pw), static_cast<int32_t>(ph), reinterpret_cast<uint8_t*>(cut + 1),
                                (room - 1) * 8, &cutBytes) != 0)
                return 2;
            if (cutBytes <= 0 || cutBytes > (room - 1) * 8) return 2;
            // The size comes from the DIB itself, so the element gets no more words than the cut
            // picture really fills.
            const size_t dibSize = bxPackedDibSize(cut + 1, static_cast<size_t>(cutBytes));
            if (dibSize == 0) return 2;
            const int32_t cutWords = wordsOf(static_cast<int32_t>(dibSize));
            cut[0] = kv::db::makeHeader(EC::Bitmap, cutWords);
            image = cut;
            words = cutWords + 1;
            // From here on the tiles are laid out by the sides of the cut, not by those of the
            // source picture.
            dibSides(reinterpret_cast<const unsigned char*>(cut + 1), &pixelWidth, &pixelHeight);
        }
        // The frame's axes are the unit axes, so its inverse is just the negated origin: a frame
        // at (3, 4, 0) gives (-3, -4, 0).
        const double inverse[12] = {-px, -py, -baseHeight, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (output.biTextureTiles(kind, image, words, pixelWidth, pixelHeight, texture, inverse, w, h, out, capacity,
                                  length, ids, idCapacity, idCount) != 0)
            return 1;
        // A cached placement's picture was kept with its first placement.
        if (!cached && output.biStoreTexturePicture(image, words, r.name, texture) != 0) return 1;
    }
    // Both counts were set by the output routines and are used below as copy and row counts, so
    // they are checked first.
    if (*length < 0 || *length > capacity || *idCount < 0 || *idCount > idCapacity) return 1;

    // The sheet transform leaves this figure as it is.
    if (kind == 1) bjSetImportTarget(kBjJww, -1);

    if (stored && !cropped && !cached) {
        // The new block is complete before the old one is released, so a failed allocation leaves
        // the row's earlier cache in place. Three ids take five numbers, 20 bytes.
        auto* cache = static_cast<int32_t*>(kvsys::globalAlloc(static_cast<size_t>(*idCount + 2) * 4));
        if (!cache) return 1;
        cache[0] = W;
        cache[1] = H;
        std::memcpy(cache + 2, ids, static_cast<size_t>(*idCount) * 4);
        kvsys::globalFree(picture->cache);
        picture->cache = cache;
        picture->cacheCount = *idCount + 2;
    }
    // The turn comes last and changes only the figure's words, about the upright line through (px,
    // py). The cached ids hold for any turn.
    if (turn != 0) {
        const double axis[6] = {px, py, 0, px, py, 100};
        double m[12];
        m_a6bgrm(axis, m_a6fdr(turn), m);
        a7TransformRows(m, out, *length, out);
    }
    return 0;
}

}  // namespace kv::jww

extern "C" {

// Works in place, since the write position never passes the read position. "A^uB^^C" becomes
// "AB^^C". After "^*" the codes are kept as text up to the next "^^", and both marks are dropped:
// "^*A^uB^^C" becomes "A^uBC".
void bjwStripControls(char* text, int32_t length, int32_t* outLength)
{
    int32_t r = 0, w = 0;
    bool literal = false;
    while (r < length) {
        // Two-byte characters are copied whole, because the second byte of a Shift JIS character
        // can itself be '^'.
        if (m_aaachk(text + r) == 3 && r + 1 < length) {
            text[w++] = text[r++];
            text[w++] = text[r++];
            continue;
        }
        if (text[r] == '^' && r + 1 < length) {
            const char next = text[r + 1];
            if (next == '^') {
                if (!literal) {
                    text[w++] = '^';
                    text[w++] = '^';
                }
                literal = false;
                r += 2;
                continue;
            }
            if (!literal) {
                if (next == '*') {
                    literal = true;
                    r += 2;
                    continue;
                }
                // The test for 0 is needed because strchr also finds the string's own terminator.
                if ((next != 0 && std::strchr("!/_-duocBbn#", next)) || (next >= '1' && next <= '9')) {
                    r += 2;
                    continue;
                }
                if (next == '$') {
                    // This code takes one more byte with it, three in all, clipped at the end of
                    // the text.
                    r = r + 3 < length ? r + 3 : length;
                    continue;
                }
            }
        }
        text[w++] = text[r++];
    }
    // Five trailing middle dots, when they are whole characters.
    static const char kDots[] = "\x81\x45\x81\x45\x81\x45\x81\x45\x81\x45";
    if (w >= 10 && std::memcmp(text + w - 10, kDots, 10) == 0) {
        // Walking from the start shows where characters begin. If the first 0x81 is the second
        // byte of an earlier character, the walk steps over w - 10 and the text stays as it is.
        int32_t at = 0;
        while (at < w - 10) at += m_aaachk(text + at) == 3 ? 2 : 1;
        if (at == w - 10) w -= 10;
    }
    // A text that lost nothing gets no terminator here, as there may be no room for one; bjwMake
    // sets its own.
    if (w < length) text[w] = 0;
    *outLength = w;
}

// A font name of 9 bytes and a content of 10 give s0 = 11 + 2 = 13 and pull = 13 + 13 + 2 = 28, so
// the figure has 30 words. The frame starts at s0, the content's length is at s0 + 12 and its
// bytes follow.
int32_t bjwMake(int32_t file, const unsigned char* record, double scale, double, double ox, double oy, double* out,
                int32_t capacity, int32_t* length, int32_t* ids, int32_t idCapacity, int32_t* idCount,
                const JwwSettings* settings, double baseHeight)
{
    kv::WorkLevel level("bjwMake");
    *length = 0;
    *idCount = 0;
    char* text = nullptr;
    // The extra unit leaves room for the terminator behind a text that fills kJwwTextRoom.
    if (m_adgwbl(kJwwTextRoom / 4 + 1, reinterpret_cast<int32_t**>(&text)) != 0) return kv::fail(1);

    JwwAttrBlock block;
    bjwAttrBlock(record, settings, 3, 1, 0, &block);
    const double px = (f64(record + 15) + ox) * scale, py = (f64(record + 23) + oy) * scale;
    const uint32_t kind = u32(record + 47);
    const double sizeX = f64(record + 51), sizeY = f64(record + 59), spacing = f64(record + 67);
    const double angle = f64(record + 75);
    // The kind carries two marks as sums: 30000 sets the flag and leaves 10000, which gives 900
    // below; 20000 sets the flag and gives 0.
    const bool k20 = kind >= 20000;
    const uint32_t rest = k20 ? kind - 20000 : kind;

    int32_t fontLength = 0;
    if (bjwReadString(file, text, kJwwTextRoom, &fontLength) != 0) return kv::fail(1);
    const int32_t s0 = 11 + wordsOf(fontLength);
    // Covers the figure with an empty content; the content's own words are checked once its length
    // is known.
    if (capacity < s0 + 13 + kPullWords) return kv::fail(1);
    std::copy(block.words, block.words + 5, out);
    out[6] = kv::db::makeHeader(EC::TextAttribute, s0 - 7);
    const unsigned char flags[4] = {1, 0, 3, static_cast<unsigned char>(k20 ? 1 : 0)};
    out[7] = floats(static_cast<float>(sizeY * scale), static_cast<float>(sizeY * scale));
    // Must follow the line above: the flags replace the low half of the word, and the size stays
    // in the high half.
    std::memcpy(out + 7, flags, 4);
    out[8] = floats(static_cast<float>(sizeX * scale), static_cast<float>(spacing * scale));
    out[9] = bjwRecordBase(record).flags & 0x20 ? floats(180.0f, 90.0f) : floats(90.0f, 0.0f);
    out[10] = kv::db::intPair(rest >= 10000 ? 900 : 0, fontLength);
    // Has to happen before the content is read, which reuses the same text buffer.
    putBytes(out + 11, text, fontLength);

    const double a = m_a6fdr(angle);
    const double frame[12] = {px, py, baseHeight, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1};
    std::copy(frame, frame + 12, out + s0);

    int32_t contentLength = 0;
    if (bjwReadString(file, text, kJwwTextRoom, &contentLength) != 0) return kv::fail(1);
    bjwStripControls(text, contentLength, &contentLength);
    text[contentLength] = 0;
    const int32_t pull = s0 + 13 + wordsOf(contentLength);
    if (pull + kPullWords > capacity) return kv::fail(1);
    out[s0 + 12] = floats(0.0f, 0.0f);
    // The high half holds the length as an integer, not as a float.
    std::memcpy(reinterpret_cast<char*>(out + s0 + 12) + 4, &contentLength, 4);
    putBytes(out + s0 + 13, text, contentLength);
    // A single-byte first character takes half the spacing.
    if (contentLength > 0 && m_aaachk(text) == 1)
        out[8] = floats(static_cast<float>(sizeX * scale), static_cast<float>(spacing * scale / 2));
    // Written late because the size depends on the content: with pull at 28 the text element has
    // 22 words after its header.
    out[5] = kv::db::makeHeader(EC::Text, pull - 6);
    out[pull] = kv::db::makeHeader(EC::AttrPull, 1);
    out[pull + 1] = kv::db::intPair(0, 0);
    *length = pull + kPullWords;

    if (contentLength >= 4 && std::memcmp(text, kPictureMark, 4) == 0) {
        *length = 0;
        // The text figure built so far is given up; the picture's words start again at out[0].
        const int32_t rc = kv::jww::placePicture(text, contentLength, px, py, baseHeight, scale, out, capacity, length,
                                                 ids, idCapacity, idCount);
        if (rc != 0) return kv::fail(rc);
    }
    return 0;
}

}  // extern "C"
