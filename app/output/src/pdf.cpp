// The PDF writer: objects written in one pass, their offsets kept for the
// cross-reference table, forward references patched in place.
#include "output/pdf.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hlwaz/status.h"
#include "kvsys/filefault.h"

namespace {

// Callers give millimetres and PDF counts 72 points to the inch: 210 mm becomes about 595.28.
constexpr double kPoints = 72.0 / 25.4;
// The number is written over the "$" and the blanks after it. What remains of the blanks separates
// it from the "0 R", so object 12 still reads as a valid reference; the number must not use up all
// the blanks.
constexpr std::string_view kRefHolder = "$     0 R\r\n";
constexpr std::string_view kLengthHolder = "$         \r\n";

// Points into the caller's record without copying it. The record must stay in place and unchanged
// until brPdfEndPage has written the page's images.
struct Image {
    const uint8_t* bytes;  // the record's bytes, its header word first
    int64_t size;          // bytes of the record
    bool jpeg;
    int32_t object;  // 0 until written
};

// The two offsets mark placeholders that brPdfClose fills in, since the page tree and the
// resources get their numbers only there.
struct Page {
    int32_t object;
    int64_t parentAt, resourcesAt;
};

// Everything about the one document in progress. brPdfOpen starts it afresh and brPdfClose
// discards it, whatever the outcome.
struct State {
    bool open = false, failed = false, pageOpen = false;
    BrPdfSink sink{};
    // position is where the next byte goes and end is the furthest byte written; they differ only
    // while a placeholder is being patched.
    int64_t position = 0, end = 0;
    std::vector<int64_t> offsets;  // index = object number; 0 unused
    std::vector<Page> pages;
    int64_t dataStart = 0, lengthAt = 0;
    std::vector<Image> images;
    // Index of the open page's first image; brPdfEndPage writes from here on, as earlier ones
    // belong to finished pages.
    size_t pageFirst = 0;
    std::unordered_map<const uint8_t*, size_t> placed;  // the open page's images by record
    std::vector<int32_t> colourSpaces;
    std::vector<std::string> fonts;
    bool saved = false, clip = false;
    double ctm[6] = {kPoints, 0, 0, kPoints, 0, 0};
    // Three numbers per vertex in millimetres: x, y and the bulge of the segment that ends there.
    std::vector<double> clipStore;
    std::vector<BrPdfAttribute> attributes;
    // Remembers the last stroke colour so that an unchanged one is not written twice. After a
    // colour given by number the stored values do not count, and the next direct colour is always
    // written.
    bool haveColour = false, colourByNumber = false;
    double colour[3] = {0, 0, 0};
    double integers[3] = {0, 0, 0}, integer = 0, lineWidth = 0, number = 0.03;
};

// Built on first use and shared by every function here, so only one document can be in progress at
// a time.
State& S()
{
    static State s;
    return s;
}

int32_t status() { return S().failed ? kBrPdfSinkFailed : 0; }

// A result for the caller: a failure also in azerr, success leaving it alone.
int32_t done(int32_t result) { return result != 0 ? kv::fail(result) : 0; }

// After the first failure nothing more is written; the sink is closed only
// under a complete document, so its owner knows to discard it.
void fail() { S().failed = true; }

// All output passes through here. A failure sticks, which lets callers chain many puts and check
// status once at the end.
bool put(const void* data, size_t size)
{
    State& s = S();
    if (s.failed) return false;
    if (size == 0) return true;
    if (s.sink.write(s.sink.context, data, static_cast<int64_t>(size)) != 0) {
        fail();
        return false;
    }
    s.position += static_cast<int64_t>(size);
    // Overwriting a placeholder in the middle must not pull the end back, hence the maximum.
    s.end = std::max(s.end, s.position);
    return true;
}

bool put(std::string_view text) { return put(text.data(), text.size()); }

// The finished text must stay below 64 bytes: snprintf returns the full length even when it has
// cut the text short.
bool putf(const char* format, long long value)
{
    char text[64];
    const int n = std::snprintf(text, sizeof text, format, value);
    return put(text, static_cast<size_t>(n));
}

// printf's %f (six decimals), free of the locale.
void appendFixed(std::string& out, double value)
{
    // Room for the longest case: the largest double has 309 digits before the point, to which
    // sign, point and six decimals are added.
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    out.append(text, r.ec == std::errc() ? r.ptr : text);
}

// Operands come first and the operator last, as in "1.000000 0.000000 m".
bool putNumbers(std::initializer_list<double> values, std::string_view op)
{
    std::string line;
    for (double v : values) {
        appendFixed(line, v);
        line += ' ';
    }
    line += op;
    line += "\r\n";
    return put(line);
}

bool seekTo(int64_t offset)
{
    State& s = S();
    if (s.failed) return false;
    if (s.sink.seek(s.sink.context, offset) != 0) {
        fail();
        return false;
    }
    // Moved only once the sink has agreed, so position keeps matching the sink's own place.
    s.position = offset;
    return true;
}

// The placeholder at `at` overwritten from its "$" by the number.
bool patch(int64_t at, long long value)
{
    // The end is noted first because writing goes on there. A number shorter than the placeholder
    // leaves blanks behind it, which PDF ignores.
    const int64_t back = S().end;
    return seekTo(at) && putf("%lld", value) && seekTo(back);
}

// The offset is taken before the header is written, as the cross-reference table must point at the
// object number itself. Slot 0 is filled by brPdfOpen, so the first object is number 1.
int32_t beginObject()
{
    State& s = S();
    s.offsets.push_back(s.position);
    const auto n = static_cast<int32_t>(s.offsets.size() - 1);
    putf("%lld 0 obj\r\n", n);
    return n;
}

int64_t placeholder(std::string_view holder)
{
    const int64_t at = S().position;
    put(holder);
    return at;
}

// Records are read through memcpy, which works at any alignment and takes the bytes in the
// machine's own order.
int32_t i32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint16_t u16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The bitmap header starts after the record's header word.
constexpr int64_t kInfo = 8, kTable = 48, kJpegData = 56;

// Bitmap rows are padded to four bytes: 10 pixels of 24 bits use 30 bytes and occupy 32.
int64_t rowBytes(int64_t width, int64_t bits) { return (width * bits + 31) / 32 * 4; }

// The full table is assumed for each depth up to 8 bits; other depths have none.
int64_t paletteEntries(int32_t bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }

// end means the data ran out before a frame was seen, broken that something other than a marker
// stood where one was due. placeImage refuses endOfImage and noStart, and writeJpeg refuses
// broken.
enum class Frame { found, end, endOfImage, broken, noStart };

bool isFrameMarker(uint8_t code)
{
    // C4, C8 and CC lie within the range of the frame markers but do not start a frame; C4, for
    // one, holds Huffman tables.
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// The marker segments walked from the start-of-image marker to the frame.
Frame findFrame(const uint8_t* d, int64_t length, int32_t* width, int32_t* height)
{
    int64_t p = -1;
    // The start marker is looked for at even offsets only, and bytes in front of it are skipped.
    for (int64_t i = 0; i + 1 < length; i += 2)
        if (d[i] == 0xFF && d[i + 1] == 0xD8) {
            p = i + 2;
            break;
        }
    if (p < 0) return Frame::noStart;
    for (;;) {
        if (p >= length) return Frame::end;
        if (d[p] != 0xFF) return Frame::broken;
        if (p + 1 >= length) return Frame::end;
        const uint8_t code = d[p + 1];
        if (code == 0xFF) {  // fill byte before a marker
            ++p;
            continue;
        }
        if (isFrameMarker(code)) {
            // Both sizes are high byte first, height before width: 01 E0 02 80 means 480 rows of
            // 640 pixels.
            if (p + 8 >= length) return Frame::end;
            *height = d[p + 5] << 8 | d[p + 6];
            *width = d[p + 7] << 8 | d[p + 8];
            return Frame::found;
        }
        if (code == 0xD9) return Frame::endOfImage;
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD8)) {  // markers without a segment
            p += 2;
            continue;
        }
        if (p + 3 >= length) return Frame::end;
        // A segment's length includes its own two bytes but not the marker's two: a length of 16
        // moves on by 18.
        p += (d[p + 2] << 8 | d[p + 3]) + 2;
    }
}

// The byte count sits in the word just before the data. placeImage has already checked it against
// the record's size.
int64_t jpegLength(const Image& im) { return i32(im.bytes + kJpegData - 8); }

int32_t writeJpeg(Image& im, int32_t index)
{
    int32_t width = 0, height = 0;
    const uint8_t* data = im.bytes + kJpegData;
    const int64_t length = jpegLength(im);
    // Returns before an object is begun, so im.object stays 0 and brPdfClose leaves the image out
    // of the resources.
    if (findFrame(data, length, &width, &height) == Frame::broken) return -9;
    // Data that ended before a frame gives no size, and the image is written with 0 by 0.
    if (width == 0 || height == 0) width = height = 0;
    im.object = beginObject();
    put("<<\r\n /Type /XObject\r\n /Subtype /Image\r\n");
    putf(" /Name /Im%lld\r\n", index);
    putf(" /Width %lld\r\n", width);
    putf(" /Height %lld\r\n", height);
    putf(" /BitsPerComponent %lld\r\n", 8);
    put(" /ColorSpace /DeviceRGB\r\n /Filter /DCTDecode\r\n /Length ");
    const int64_t at = placeholder(kLengthHolder);
    put(">>\r\nstream\r\n");
    // The JPEG bytes go out unchanged, for the reader's DCTDecode filter to unpack.
    put(data, static_cast<size_t>(length));
    patch(at, length);
    put("endstream\r\nendobj\r\n");
    return 0;
}

// The palette is written as a string in parentheses, where a plain ")" or backslash among the
// colour bytes would be read as syntax.
void appendEscaped(std::string& out, uint8_t byte)
{
    // A bare CR inside a string reads back as LF: it goes out escaped too.
    if (byte == 0x0D) {
        out += "\\r";
        return;
    }
    if (byte == 0x5C || byte == 0x28 || byte == 0x29) out += '\\';
    out += static_cast<char>(byte);
}

// Writes the pixels in one of three forms: rows with their own palette, 24-bit pixels reduced to
// indices, or plain RGB. Row order stays as stored; the matrix from placeImage turns the picture
// upright. An unsupported depth returns 1 before anything is written.
int32_t writeBitmap(Image& im, int32_t index)
{
    const uint8_t* info = im.bytes + kInfo;
    const int32_t width = i32(info + 4);
    // The stored height may be negative. It is widened before abs because the lowest 32-bit value
    // has no positive counterpart.
    const int64_t rows = std::abs(int64_t{i32(info + 8)});
    const int32_t bits = u16(info + 14);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return 1;
    const int64_t entries = paletteEntries(bits);
    const uint8_t* table = im.bytes + kTable;
    // Pixels start behind the colour table: with 256 entries that is 48 + 1024 = 1072 bytes into
    // the record.
    const uint8_t* pixels = table + 4 * entries;
    const int64_t stride = rowBytes(width, bits);

    // Colours red, green, blue of the palette, from the table or the pixels.
    std::vector<uint32_t> palette;
    // Table entries are stored blue, green, red and a spare byte, and are packed here with red on
    // top.
    for (int64_t i = 0; i < entries; ++i)
        palette.push_back(uint32_t{table[4 * i + 2]} << 16 | uint32_t{table[4 * i + 1]} << 8 | table[4 * i]);
    std::vector<uint8_t> indices;
    bool indexed = entries > 0;
    if (bits == 24) {
        // Indexing costs one byte per pixel plus three per colour, against three per pixel. Up to
        // two thirds as many colours as pixels it is no larger: 10 by 10 pixels allow 66 colours,
        // 298 bytes instead of 300. The cap of 254 keeps an index within one byte.
        const int64_t limit = std::min<int64_t>(254, 2 * int64_t{width} * rows / 3);
        indexed = true;
        indices.reserve(static_cast<size_t>(width * rows));
        for (int64_t r = 0; r < rows && indexed; ++r)
            for (int64_t x = 0; x < width; ++x) {
                const uint8_t* p = pixels + r * stride + 3 * x;
                const uint32_t rgb = uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
                auto it = std::find(palette.begin(), palette.end(), rgb);
                if (it == palette.end()) {
                    if (static_cast<int64_t>(palette.size()) >= limit) {
                        // One colour too many ends both loops. The partly filled palette and
                        // indices are then ignored, as every later use tests indexed first.
                        indexed = false;
                        break;
                    }
                    palette.push_back(rgb);
                    it = palette.end() - 1;
                }
                indices.push_back(static_cast<uint8_t>(it - palette.begin()));
            }
    }

    im.object = beginObject();
    put("<<\r\n /Type /XObject\r\n /Subtype /Image\r\n");
    putf(" /Name /Im%lld\r\n", index);
    putf(" /Width %lld\r\n", width);
    putf(" /Height %lld\r\n", rows);
    putf(" /BitsPerComponent %lld\r\n", entries > 0 ? bits : 8);
    put(" /Filter []\r\n");
    // Names the colour space before it exists, so it has to be the very next object begun after
    // this one.
    if (indexed) putf(" /ColorSpace %lld 0 R\r\n", im.object + 1);
    else put(" /ColorSpace /DeviceRGB\r\n");
    put(" /Length ");
    const int64_t at = placeholder(kLengthHolder);
    put(">>\r\nstream\r\n");
    int64_t written = 0;
    if (entries > 0) {
        // PDF rows end on a whole byte, so the padding up to four is left out: 10 pixels of 1 bit
        // send 2 bytes of the 4 stored.
        const int64_t used = (int64_t{width} * bits + 7) / 8;
        for (int64_t r = 0; r < rows; ++r) put(pixels + r * stride, static_cast<size_t>(used));
        written = used * rows;
    } else if (indexed) {
        put(indices.data(), indices.size());
        written = static_cast<int64_t>(indices.size());
    } else {
        const int64_t step = bits / 8;
        std::string row;
        for (int64_t r = 0; r < rows; ++r) {
            row.clear();
            for (int64_t x = 0; x < width; ++x) {
                // Pixels are stored blue first and PDF wants red first. With 32 bits the step of 4
                // passes over the fourth byte.
                const uint8_t* p = pixels + r * stride + step * x;
                row += static_cast<char>(p[2]);
                row += static_cast<char>(p[1]);
                row += static_cast<char>(p[0]);
            }
            put(row);
        }
        written = 3 * int64_t{width} * rows;
    }
    patch(at, written);
    put("endstream\r\nendobj\r\n");
    if (indexed) {
        const int32_t space = beginObject();
        std::string line;
        for (uint32_t rgb : palette) {
            appendEscaped(line, static_cast<uint8_t>(rgb >> 16));
            appendEscaped(line, static_cast<uint8_t>(rgb >> 8));
            appendEscaped(line, static_cast<uint8_t>(rgb));
        }
        // PDF wants the highest index here, one less than the number of colours.
        putf("[ /Indexed /DeviceRGB %lld (", static_cast<long long>(palette.size()) - 1);
        put(line);
        put(")]\r\nendobj\r\n");
        S().colourSpaces.push_back(space);
    }
    return 0;
}

// A font name as a PDF name: blanks dropped, a Shift-JIS lead byte as #xx
// with the byte after it kept.
std::string fontName(const std::string& name, bool* japanese)
{
    std::string out;
    *japanese = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto b = static_cast<uint8_t>(name[i]);
        if (b == ' ') continue;
        if (b >= 0x80 && b <= 0xA0) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "#%02x", b);
            out += hex;
            *japanese = true;
            // The second byte is consumed together with its lead byte, so it is never tested as a
            // blank or a lead byte itself.
            if (i + 1 < name.size()) out += name[++i];
            continue;
        }
        out += static_cast<char>(b);
    }
    return out;
}

// Writes two objects for a plain font and three for a Japanese one, and returns the number of the
// first, which the resources refer to. The others are referenced ahead as a + 1 and a + 2, so they
// must follow directly and in this order.
int32_t writeFont(const std::string& font)
{
    bool japanese = false;
    const std::string name = fontName(font, &japanese);
    State& s = S();
    // Numbered like beginObject, except that the header here has no line end before the
    // dictionary.
    s.offsets.push_back(s.position);
    const auto a = static_cast<int32_t>(s.offsets.size() - 1);
    putf("%lld 0 obj", a);
    if (japanese) {
        put("<<\r\n /Type /Font\r\n /Subtype /Type0\r\n /BaseFont /");
        put(name);
        put("\r\n /Encoding /90ms-RKSJ-H\r\n");
        putf(" /DescendantFonts [ %lld 0 R ]\r\n", a + 1);
        put(">>\r\nendobj\r\n");
        beginObject();
        put("<<\r\n /Type /Font\r\n /Subtype /CIDFontType2\r\n /BaseFont /");
        put(name);
        put("\r\n /WinCharSet 128\r\n");
        putf(" /FontDescriptor %lld 0 R \r\n", a + 2);
        put(" /CIDSystemInfo\r\n <<\r\n /Registry(Adobe)\r\n /Ordering(Japan1)\r\n /Supplement 2\r\n >>\r\n"
            " /DW 1000\r\n /W [\r\n 231 389 500\r\n 631 631 500\r\n ]\r\n>>\r\nendobj\r\n");
        beginObject();
        put("<<\r\n /Type /FontDescriptor\r\n /FontName /");
        put(name);
        put("\r\n /Flags 39\r\n /FontBBox [ -150 -147 1100 853 ]\r\n /MissingWidth 507\r\n /StemV 92\r\n"
            " /StemH 92\r\n /ItalicAngle 0\r\n /CapHeight 853\r\n /XHeight 597\r\n /Ascent 853\r\n"
            " /Descent -147\r\n /Leading 0\r\n /MaxWidth 1000\r\n /AvgWidth 507\r\n /Leading 0\r\n"
            " /Style << /Panose <0805020B0609000000000000> >>\r\n>>\r\nendobj\r\n");
    } else {
        put("<<\r\n /Type /Font\r\n /Subtype /TrueType\r\n /BaseFont /");
        put(name);
        put("\r\n /Widths [722 500 611 389 611 444 537]\r\n");
        putf(" /FontDescriptor %lld 0 R \r\n", a + 1);
        put(" /FirstChar 1\r\n /LastChar 7\r\n>>\r\nendobj\r\n");
        beginObject();
        put("<<\r\n /Type /FontDescriptor\r\n /FontName /");
        put(name);
        put("\r\n /Flags 4\r\n /FontBBox [ 20 -194 673 737 ]\r\n /MissingWidth 750\r\n /StemV 100\r\n"
            " /ItalicAngle 0\r\n /CapHeight 733\r\n /XHeight 471\r\n /Ascent 737\r\n /Descent -194\r\n"
            " /Leading 0\r\n>>\r\nendobj\r\n");
    }
    return a;
}

void putMatrix() { putNumbers({S().ctm[0], S().ctm[1], S().ctm[2], S().ctm[3], S().ctm[4], S().ctm[5]}, "cm"); }

// g is the tangent of a quarter of the arc's angle, and the arc runs anticlockwise from p0 to p1.
// From 0,0 to 10,0 with g = 1, t is 0, the centre 5,0 and the radius 5: a half circle below the
// chord. g must be positive, since it is a divisor.
void putArc(const double* p0, const double* p1, double g)
{
    const double m[2] = {(p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2};
    const double h[2] = {m[0] - p0[0], m[1] - p0[1]};
    const double t = (1 - g * g) / (2 * g);
    const double c[3] = {m[0] - t * h[1], m[1] + t * h[0], 0};
    const double r = std::hypot(p0[0] - c[0], p0[1] - c[1]);
    std::vector<std::array<double, 3>> ends;
    // One curve follows a short arc closely enough; this bound is an arc of about 65 degrees.
    if (g < 0.2928932188) {
    } else if (g < 1) {
        // The arc's middle lies g half-chords away from the chord's midpoint, so each half stays
        // below 90 degrees.
        ends.push_back({m[0] + g * h[1], m[1] - g * h[0], 0});
    } else {
        // Four pieces of atan(g) each, which is below 90 degrees for any g.
        const double step = std::atan(g);
        for (int i = 1; i <= 3; ++i) {
            const double cs = std::cos(i * step), sn = std::sin(i * step);
            const double dx = p0[0] - c[0], dy = p0[1] - c[1];
            ends.push_back({c[0] + cs * dx - sn * dy, c[1] + sn * dx + cs * dy, 0});
        }
    }
    // The last piece ends on p1 as given, not on a rotated point, so rounding leaves no gap before
    // the next segment.
    ends.push_back({p1[0], p1[1], 0});
    const double axis[3] = {0, 0, 1};
    double from[3] = {p0[0], p0[1], 0};
    for (const auto& to : ends) {
        double cp[6];
        brArcToBezier(from, to.data(), c, r, axis, cp);
        putNumbers({cp[0], cp[1], cp[3], cp[4], to[0], to[1]}, "c");
        std::copy(to.begin(), to.end(), from);
    }
}

}  // namespace

extern "C" {

// Clears the state completely, so fonts and attributes must be given after this call. If the
// header cannot be written the document still counts as open, and brPdfClose is needed before
// another can start.
KV_EXPORT int32_t brPdfOpen(const BrPdfSink* sink)
{
    State& s = S();
    if (!sink || !sink->write || !sink->seek || !sink->close || s.open) return kv::fail(kBrPdfOutOfOrder);
    s = State{};
    s.open = true;
    s.sink = *sink;
    s.offsets.push_back(0);
    put("%PDF-1.4\r\n");
    return done(status());
}

// Writes the page object and opens its content stream. Until brPdfEndPage closes that stream no
// other object may begin, which is why images are only noted while the page is open.
KV_EXPORT int32_t brPdfBeginPage(double width, double height)
{
    State& s = S();
    if (!s.open || s.pageOpen) return kv::fail(s.failed ? kBrPdfSinkFailed : kBrPdfOutOfOrder);
    if (s.failed) return kv::fail(kBrPdfSinkFailed);
    const double w = width * kPoints, h = height * kPoints;
    // Written as a negated test so that NaN is refused too. The upper bound keeps the conversion
    // to 32-bit integers below in range.
    if (!(w >= 0 && w < 2e9 && h >= 0 && h < 2e9)) return kv::fail(1);
    s.pageFirst = s.images.size();
    s.placed.clear();
    s.saved = s.clip = false;
    Page page{};
    page.object = beginObject();
    put("<<\r\n /Type /Page\r\n /Parent ");
    page.parentAt = placeholder(kRefHolder);
    put(" /Resources ");
    page.resourcesAt = placeholder(kRefHolder);
    // Refers to the content stream ahead of time; it must be the next object begun.
    putf(" /Contents %lld 0 R\r\n", page.object + 1);
    std::string box = " /MediaBox [ 0 0 " + std::to_string(static_cast<int32_t>(w)) + " " +
                      std::to_string(static_cast<int32_t>(h)) + " ]\r\n";
    put(box);
    put(">>\r\nendobj\r\n");
    s.pages.push_back(page);
    beginObject();
    put("<<\r\n /Length ");
    s.lengthAt = placeholder(kLengthHolder);
    put(">>\r\nstream\r\n");
    s.dataStart = s.position;
    s.pageOpen = true;
    return done(status());
}

namespace {

// Checks the record, writes the drawing operators into the page's stream and notes the image for
// brPdfEndPage. Returns 9 for a damaged record and 1 for a compression or mode that is not
// handled.
int32_t placeImage(const double* record, int32_t words, int32_t mode, const int32_t* source, const double* placement,
                   bool share)
{
    State& s = S();
    if (s.failed) return kv::fail(kBrPdfSinkFailed);
    if (!s.pageOpen || !placement) return kv::fail(kBrPdfOutOfOrder);
    if (!record || words < 6) return kv::fail(9);
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    // Five words after the header word make 48 bytes, enough for every bitmap header field read
    // below.
    if (i32(bytes) != 110 || i32(bytes + 4) < 5) return kv::fail(9);
    // The smaller of the caller's count and the record's own, which leaves out the header word,
    // hence the + 1.
    const int64_t size = 8 * std::min<int64_t>(words, int64_t{i32(bytes + 4)} + 1);
    const int32_t compression = i32(bytes + kInfo + 16);
    double sign = 0;
    if (compression == 0) {
        const int64_t width = i32(bytes + kInfo + 4), rows = std::abs(int64_t{i32(bytes + kInfo + 8)});
        const int32_t bits = u16(bytes + kInfo + 14);
        // The width limit comes before the size product: with at most 32 bits and 2^31 rows the
        // product then stays within 64 bits.
        if (width <= 0 || rows == 0 || width > (int64_t{1} << 24) || bits == 0 || bits > 32 ||
            kTable + 4 * paletteEntries(bits) + rowBytes(width, bits) * rows > size)
            return kv::fail(9);
        sign = -0.5;
    } else if (compression == -1) {
        const int64_t length = size >= kJpegData ? i32(bytes + kJpegData - 8) : -1;
        if (length < 0 || kJpegData + length > size) return kv::fail(9);
        int32_t w = 0, h = 0;
        const Frame frame = findFrame(bytes + kJpegData, length, &w, &h);
        if (frame == Frame::endOfImage || frame == Frame::noStart) return kv::fail(9);
        sign = 0.5;
    } else {
        return kv::fail(1);
    }
    if (mode != 0) return kv::fail(1);
    // The source rectangle runs from -1 to 1 across the picture, so this default takes all of it.
    const int32_t whole[4] = {-1, -1, 2, 2};
    const int32_t* r = source ? source : whole;
    // For the whole picture g is 1 and e is 0. A bitmap gets f = -1 and d = 1, a JPEG f = 1 and d
    // = 0. The bitmap is thus turned over along the second edge, p[4] and p[5], because its rows
    // normally run from the bottom up.
    const double g = 0.5 * r[2], f = sign * r[3], e = 0.5 * r[0] + 0.5, d = sign * r[1] + 0.5;
    const double* p = placement;
    const double a = kPoints * p[2] / g, b = kPoints * p[3] / g, c = kPoints * p[4] / f, dd = kPoints * p[5] / f;
    const double tx = kPoints * p[0] - a * e - c * d, ty = kPoints * p[1] - b * e - dd * d;
    // A record placed before on this page is drawn from its object.
    auto index = static_cast<int32_t>(s.images.size());
    const auto seen = share ? s.placed.find(bytes) : s.placed.end();
    // The size must match as well: the same address with a different length counts as another
    // image.
    const bool again = seen != s.placed.end() && s.images[seen->second].size == size;
    if (again) index = static_cast<int32_t>(seen->second);
    if (s.saved) put("Q\r\n");
    // The q and Q pair keeps the image's matrix from affecting what is drawn later.
    put("q\r\n");
    putNumbers({a, b, c, dd, tx, ty}, "cm");
    // The name carries the index in s.images. brPdfEndPage and brPdfClose use the same index, so
    // entries must not be removed or reordered.
    putf("/Im%lld Do\r\n", index);
    put("Q\r\n");
    if (!again) {
        if (share) s.placed[bytes] = s.images.size();
        s.images.push_back({bytes, size, compression == -1, 0});
    }
    if (s.saved) {
        put("q\r\n");
        if (s.clip) brPdfClipPath(s.clipStore.data(), static_cast<int32_t>(s.clipStore.size() / 3));
        brPdfStrokeColour();
        putMatrix();
    }
    return done(status());
}

}  // namespace

// Each call adds a new image object, even for a record already placed.
KV_EXPORT int32_t brPdfPlaceImage(const double* record, int32_t words, int32_t mode, const int32_t* source,
                                  const double* placement)
{
    return placeImage(record, words, mode, source, placement, false);
}

// A record placed again on the same page reuses the first object; sharing ends with the page.
KV_EXPORT int32_t brPdfPlaceSharedImage(const double* record, int32_t words, int32_t mode, const int32_t* source,
                                        const double* placement)
{
    return placeImage(record, words, mode, source, placement, true);
}

// Closes the content stream, fills in its length and then writes the images noted on the page.
KV_EXPORT int32_t brPdfEndPage(void)
{
    State& s = S();
    if (s.failed) return kv::fail(kBrPdfSinkFailed);
    if (!s.pageOpen) return kv::fail(kBrPdfOutOfOrder);
    if (s.saved) {
        put("Q\r\n");
        s.saved = false;
    }
    patch(s.lengthAt, s.position - s.dataStart);
    put("endstream\r\nendobj\r\n");
    // Cleared before the images are written, so a refused image still leaves the page finished and
    // the document can be closed.
    s.pageOpen = false;
    int32_t result = 0;
    // Stops at the first image that fails; those after it keep object 0.
    for (size_t i = s.pageFirst; i < s.images.size() && result == 0 && !s.failed; ++i) {
        Image& im = s.images[i];
        result = im.jpeg ? writeJpeg(im, static_cast<int32_t>(i)) : writeBitmap(im, static_cast<int32_t>(i));
    }
    return done(s.failed ? kBrPdfSinkFailed : result);
}

// Only notes the name, which need not be terminated, so it may also be called while a page is
// open. Order matters: the first font becomes /F0, the next /F1.
KV_EXPORT int32_t brPdfAddFont(const char* name, int32_t length)
{
    State& s = S();
    if (!s.open || !name || length <= 0) return kv::fail(kBrPdfOutOfOrder);
    s.fonts.emplace_back(name, static_cast<size_t>(length));
    return 0;
}

// Replaces the whole list with a copy; a null pointer or a count of 0 or less empties it.
KV_EXPORT void brPdfSetAttributes(const BrPdfAttribute* entries, int32_t count)
{
    S().attributes.assign(entries, entries + (entries && count > 0 ? count : 0));
}

// Goes through the current attributes and writes an RG operator only when the direct colour
// differs from the last one. Of several colour entries the last one wins.
KV_EXPORT int32_t brPdfStrokeColour(void)
{
    State& s = S();
    if (s.failed || !s.open) return done(status());
    const BrPdfAttribute* colour = nullptr;
    for (const BrPdfAttribute& a : s.attributes) {
        switch (a.kind) {
        case 72: std::copy(a.value, a.value + 3, s.integers); break;
        case 73: s.integer = a.value[0]; break;
        case 74: colour = &a; break;
        case 75: s.lineWidth = a.value[0]; break;
        case 76: s.number = a.value[0]; break;
        default: break;
        }
    }
    if (!colour) return 0;
    // A colour given by number has no operator written for it, only the note that the stored
    // colour no longer counts.
    if (colour->flag != 0) {
        s.haveColour = s.colourByNumber = true;
        return 0;
    }
    if (s.haveColour && !s.colourByNumber && std::equal(s.colour, s.colour + 3, colour->value)) return 0;
    s.haveColour = true;
    s.colourByNumber = false;
    std::copy(colour->value, colour->value + 3, s.colour);
    putNumbers({s.colour[0], s.colour[1], s.colour[2]}, "RG");
    return done(status());
}

KV_EXPORT int32_t brPdfClipPath(const double* points, int32_t count)
{
    State& s = S();
    if (s.failed) return kv::fail(kBrPdfSinkFailed);
    if (!s.pageOpen || !points || count < 1) return kv::fail(kBrPdfOutOfOrder);
    // PDF can only narrow a clip, so the earlier one is dropped by returning to the state saved
    // before it. A new path therefore replaces the old one.
    if (s.saved || s.clip) put("Q\r\n");
    put("q\r\n");
    double from[2] = {points[0] * kPoints, points[1] * kPoints};
    putNumbers({from[0], from[1]}, "m");
    for (int32_t i = 1; i < count; ++i) {
        const double to[2] = {points[3 * i] * kPoints, points[3 * i + 1] * kPoints};
        // The bulge belongs to the segment ending at this vertex, so the first vertex's third
        // number is not used. Zero, negative or non-finite values give a straight line.
        const double g = points[3 * i + 2];
        if (g > 0 && std::isfinite(g)) putArc(from, to, g);
        else putNumbers({to[0], to[1]}, "l");
        from[0] = to[0], from[1] = to[1];
    }
    put("W n\r\n");
    // placeImage passes clipStore itself, and a vector must not be assigned from its own elements.
    if (points != s.clipStore.data()) s.clipStore.assign(points, points + 3 * int64_t{count});
    s.clip = true;
    brPdfStrokeColour();
    if (s.saved) putMatrix();
    return done(status());
}

// Gives the two inner control points of one cubic curve, each moved from its end along the tangent
// there. s is the sine of half the angle; for 90 degrees it is 0.7071 and kappa comes to about
// 0.5523. n must be a unit vector, seen from whose tip the arc runs anticlockwise.
KV_EXPORT int32_t brArcToBezier(const double* a, const double* b, const double* c, double r, const double* n,
                                double* result)
{
    const double chord =
        std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    double s = r != 0 ? chord / 2 / r : 1;
    // Rounding can push the ratio just past 1, and the square root below would then give NaN.
    s = std::clamp(s, -1.0, 1.0);
    const double kappa = s != 0 ? 4 * (1 - std::sqrt(1 - s * s)) / (3 * s) : 0;
    const double u[3] = {a[0] - c[0], a[1] - c[1], a[2] - c[2]};
    const double v[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
    // n x u and v x n
    const double nu[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    const double vn[3] = {v[1] * n[2] - v[2] * n[1], v[2] * n[0] - v[0] * n[2], v[0] * n[1] - v[1] * n[0]};
    for (int i = 0; i < 3; ++i) {
        result[i] = a[i] + kappa * nu[i];
        result[3 + i] = b[i] + kappa * vn[i];
    }
    return 0;
}

// Writes fonts, resources, page tree, catalog and cross-reference table, in that order because
// each needs the numbers of what precedes it.
KV_EXPORT int32_t brPdfClose(void)
{
    State& s = S();
    if (!s.open) return kv::fail(kBrPdfOutOfOrder);
    // Runs on every return below, so a close with a page still open is refused and discards the
    // document as well.
    struct Reset {
        ~Reset() { S() = State{}; }
    } reset;
    if (s.failed) return kv::fail(kBrPdfSinkFailed);
    if (s.pageOpen) return kv::fail(kBrPdfOutOfOrder);
    std::vector<int32_t> fontObjects;
    for (const std::string& f : s.fonts) fontObjects.push_back(writeFont(f));
    const int32_t resources = beginObject();
    put("<<\r\n /ProcSet [ /PDF /Text ]\r\n /Font \r\n  <<\r\n");
    for (size_t i = 0; i < fontObjects.size(); ++i) {
        putf("  /F%lld ", static_cast<long long>(i));
        putf("%lld 0 R\r\n", fontObjects[i]);
    }
    put("  >>\r\n /XObject\r\n  <<\r\n");
    for (size_t i = 0; i < s.images.size(); ++i) {
        if (s.images[i].object == 0) continue;  // not written: no reference to a missing object
        char line[64];
        const int n = std::snprintf(line, sizeof line, "  /Im%zu %d 0 R\r\n", i, s.images[i].object);
        put(line, static_cast<size_t>(n));
    }
    put("  >>\r\n /ColorSpace\r\n  <<\r\n");
    for (size_t i = 0; i < s.colourSpaces.size(); ++i) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, " /CSp%zu %d 0 R\r\n", i, s.colourSpaces[i]);
        put(line, static_cast<size_t>(n));
    }
    put("  >>\r\n>>\r\nendobj\r\n");
    // The pages were written long before this number was known; patch returns to the end each
    // time, so the next object is appended.
    for (const Page& p : s.pages) patch(p.resourcesAt, resources);
    const int32_t tree = beginObject();
    put("<<\r\n /Type /Pages\r\n /Kids [ ");
    for (const Page& p : s.pages) putf("%lld 0 R ", p.object);
    put("]\r\n /Count ");
    putf("%lld\r\n", static_cast<long long>(s.pages.size()));
    put(">>\r\nendobj\r\n");
    for (const Page& p : s.pages) patch(p.parentAt, tree);
    const int32_t catalog = beginObject();
    put("<<\r\n /Type /Catalog\r\n /Pages ");
    putf("%lld 0 R\r\n", tree);
    put(">>\r\nendobj\r\n");
    const int32_t info = beginObject();
    put("<<\r\n /Title (KLV PDF)\r\n /Author (Halvard Works)\r\n>>\r\nendobj\r\n");
    // Taken after the last patch, when position is the end of the file again; startxref points
    // here.
    const int64_t xref = s.position;
    const auto count = static_cast<long long>(s.offsets.size());
    put("xref\r\n");
    putf("0 %lld\r\n", count);
    // Table entries must be exactly 20 bytes including the line end, hence the fixed widths. Entry
    // 0 is the head of the free list and is part of count.
    put("0000000000 65535 f\r\n");
    for (size_t i = 1; i < s.offsets.size(); ++i) putf("%010lld 00000 n\r\n", s.offsets[i]);
    put("trailer\r\n<<\r\n /Root ");
    putf("%lld 0 R\r\n /Info ", catalog);
    putf("%lld 0 R\r\n /Size ", info);
    putf("%lld\r\n>>\r\n", count);
    putf("startxref\r\n%lld\r\n", xref);
    put("%%EOF\r\n");
    if (s.failed) return kv::fail(kBrPdfSinkFailed);
    // Reached only when every write succeeded, so a closed sink stands for a complete document.
    if (s.sink.close(s.sink.context) != 0) return kv::fail(kBrPdfSinkFailed);
    return 0;
}

}  // extern "C"

namespace kv::output {

// Writes to a ".part" file beside the target, which finish renames. A failed open shows up at the
// first write. part_ is built from target_, so target_ must be declared first in the class, and
// sink_ holds this object's address, so the object must not move.
PdfFile::PdfFile(std::string target) : target_(std::move(target)), part_(target_ + ".part")
{
    fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    sink_ = BrPdfSink{this, &PdfFile::write, &PdfFile::seek, &PdfFile::close};
}

PdfFile::~PdfFile()
{
    if (fd_ >= 0) ::close(fd_);
    // Without a successful finish the partial file is removed and the target stays untouched.
    if (!done_) ::unlink(part_.c_str());
}

int32_t PdfFile::write(void* self, const void* data, int64_t size)
{
    auto* f = static_cast<PdfFile*>(self);
    if (f->fd_ < 0 || size < 0) return 1;
    const auto* p = static_cast<const uint8_t*>(data);
    // A write may take only part of the data, so the rest is tried again. A result of 0 counts as
    // failure and keeps the loop from running forever.
    while (size > 0) {
        const ssize_t w = kvsys::fileWriteAt(f->fd_, p, static_cast<size_t>(size), f->position_);
        if (w <= 0) return 1;
        p += w, size -= w, f->position_ += w;
    }
    f->end_ = std::max(f->end_, f->position_);
    return 0;
}

int32_t PdfFile::seek(void* self, int64_t offset)
{
    auto* f = static_cast<PdfFile*>(self);
    // Moves only within what has been written, so no gap can arise in the file.
    if (f->fd_ < 0 || offset < 0 || offset > f->end_) return 1;
    f->position_ = offset;
    return 0;
}

int32_t PdfFile::close(void* self)
{
    auto* f = static_cast<PdfFile*>(self);
    if (f->fd_ < 0) return 1;
    f->synced_ = kvsys::fileSync(f->fd_) == 0;
    const bool closed = ::close(f->fd_) == 0;
    // Cleared even when closing failed, so the destructor does not close the same descriptor
    // again.
    f->fd_ = -1;
    f->closed_ = true;
    return f->synced_ && closed ? 0 : 1;
}

// Call after brPdfClose. Only data that was synced and closed replaces the target; a failed rename
// may be tried again, and a further call after success returns true.
bool PdfFile::finish()
{
    if (!closed_ || !synced_ || done_) return done_;
    done_ = kvsys::fileRename(part_.c_str(), target_.c_str()) == 0;
    return done_;
}

MemorySink::MemorySink() : sink_{this, &MemorySink::write, &MemorySink::seek, &MemorySink::close} {}

int32_t MemorySink::write(void* self, const void* data, int64_t size)
{
    auto* m = static_cast<MemorySink*>(self);
    // The counter rises before the comparison, so failWrite 1 refuses the first write and 0
    // refuses none.
    if (++m->writes == m->failWrite || m->closed || size < 0) return 1;
    const auto* p = static_cast<const uint8_t*>(data);
    const auto n = static_cast<size_t>(size);
    // Grows only when the write passes the end; patching a placeholder overwrites bytes and keeps
    // the length.
    if (m->position_ + n > m->bytes.size()) m->bytes.resize(m->position_ + n);
    std::copy(p, p + n, m->bytes.begin() + static_cast<std::ptrdiff_t>(m->position_));
    m->position_ += n;
    return 0;
}

int32_t MemorySink::seek(void* self, int64_t offset)
{
    auto* m = static_cast<MemorySink*>(self);
    if (++m->seeks == m->failSeek || offset < 0 || static_cast<size_t>(offset) > m->bytes.size()) return 1;
    m->position_ = static_cast<size_t>(offset);
    return 0;
}

int32_t MemorySink::close(void* self)
{
    auto* m = static_cast<MemorySink*>(self);
    // A second close is refused, and closed stays false when failClose is set, just as for a
    // document that was never completed.
    if (m->failClose || m->closed) return 1;
    m->closed = true;
    return 0;
}

}  // namespace kv::output
