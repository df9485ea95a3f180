// The picture coding dispatcher: any stored picture decoded to a plain one,
// or coded in the kind asked for.
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "db/intfile.h"
#include "forms/images.h"
#include "hlwaz/status.h"
#include "output/jpegpic.h"
#include "output/piccode.h"

namespace {

constexpr int32_t kPictureCode = 110;
constexpr int32_t kInternalFileKind = -5;
// The largest working copy taken: well above any picture a drawing holds,
// far below what a damaged header could claim.
constexpr int64_t kMaxWorkWords = int64_t{1} << 26;

const kv::output::PictureFiles kDrawingFiles{b4IntFileCreate, b4IntFileRead, b4IntFileWrite};
const kv::output::PictureFiles* files = &kDrawingFiles;

int32_t i32(const void* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

struct Element {
    int32_t code = 0, count = 0, kind = 0;
};

Element elementOf(const double* e)
{
    Element r;
    std::memcpy(&r.code, e, 4);
    std::memcpy(&r.count, reinterpret_cast<const uint8_t*>(e) + 4, 4);
    if (r.code == kPictureCode && r.count >= 5) r.kind = i32(reinterpret_cast<const uint8_t*>(e + 1) + 16);
    return r;
}

// A failure of a converter as the dispatcher reports it.
int32_t composed(int32_t s, int32_t step) { return s == 1 ? 1 : s * 1000 + step; }

bool take(std::vector<double>& work, int64_t n)
{
    if (n < 1 || n > kMaxWorkWords) return false;
    try {
        work.assign(static_cast<size_t>(n), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool jpgExtension(const uint8_t* e)
{
    return std::tolower(e[0]) == 'j' && std::tolower(e[1]) == 'p' && std::tolower(e[2]) == 'g' && e[3] == 0;
}

// Kind -5: the internal file's bytes put in place of word 7 and decoded.
int32_t decodeInternalFile(const double* source, int32_t sourceWords, double* destination, int32_t capacity,
                           int32_t* words)
{
    if (sourceWords < 8) return 2;
    const auto* word6 = reinterpret_cast<const uint8_t*>(source + 6);
    const int32_t length = i32(word6), number = i32(source + 7);
    if (length <= 0) return 6;
    const int64_t w = (int64_t{length} + 7) / 8;
    // The file's own size is asked first: a damaged length would otherwise
    // have half a gigabyte taken and cleared before the read refuses it.
    int32_t size = 0, none = 0;
    const int32_t saved = azerr;
    int32_t r = files->read(number, &none, 0, &size);
    azerr = saved;
    if (r != 0 && r != 1) return r * 1000 + 7;
    if (size != 2 * w) return 6;
    std::vector<double> work;
    if (!take(work, w + 7)) return 3;
    std::memcpy(work.data(), source, 7 * sizeof(double));
    r = files->read(number, reinterpret_cast<int32_t*>(work.data() + 7), static_cast<int32_t>(2 * w), &size);
    azerr = saved;
    // A file longer than word 6 says is refused as too small a buffer.
    if (r == 1 || (r == 0 && size != 2 * w)) return 6;
    if (r != 0) return r * 1000 + 7;
    const bool jpg = jpgExtension(word6 + 4);
    const int32_t kind = jpg ? -1 : -4;
    std::memcpy(reinterpret_cast<uint8_t*>(work.data() + 1) + 16, &kind, 4);
    const int32_t head[2] = {kPictureCode, static_cast<int32_t>(w + 6)};
    std::memcpy(work.data(), head, 8);
    const int32_t s = jpg ? biJpegToBmp2(work.data(), static_cast<int32_t>(w + 7), destination, capacity, words)
                          : biJpegToBmp(work.data(), static_cast<int32_t>(w + 7), destination, capacity, words);
    return s == 0 ? 0 : composed(s, jpg ? 13 : 16);
}

// A coded picture decoded; the element is known to be coded.
int32_t decode(const double* source, double* destination, int32_t capacity, int32_t* words)
{
    const Element e = elementOf(source);
    const int32_t sourceWords = e.count + 1;
    if (source == destination && sourceWords > capacity) return 2;
    if (e.kind == kInternalFileKind) return decodeInternalFile(source, sourceWords, destination, capacity, words);
    int32_t (*convert)(const double*, int32_t, double*, int32_t, int32_t*) = nullptr;
    int32_t step = 0;
    switch (e.kind) {
    case -1: convert = biJpegToBmp2, step = 3; break;
    case -2: convert = biUnpackPicture, step = 4; break;
    case -3: convert = biUnpackAcpPicture, step = 5; break;
    case -4: convert = biJpegToBmp, step = 6; break;
    default: return 2;
    }
    std::vector<double> copy;
    if (source == destination) {
        if (!take(copy, sourceWords)) return 3;
        std::memcpy(copy.data(), source, static_cast<size_t>(sourceWords) * sizeof(double));
        source = copy.data();
    }
    const int32_t s = convert(source, sourceWords, destination, capacity, words);
    return s == 0 ? 0 : composed(s, step);
}

int32_t code(int32_t mode, const double* source, double* destination, int32_t capacity, int32_t* words)
{
    const Element e = elementOf(source);
    if (mode < 1 || mode > 3) return 2;
    if (e.kind == -mode) return 0;
    std::vector<double> work;
    int32_t sourceWords = e.count + 1;
    if (e.kind < 0) {
        const auto* header = reinterpret_cast<const uint8_t*>(source + 1);
        int32_t plain = 0;
        bxDibWords(header[14] | header[15] << 8, i32(header + 4), i32(header + 8), &plain);
        const int64_t room = std::max<int64_t>(plain, sourceWords);
        if (plain <= 1 || !take(work, room)) return 3;
        std::memcpy(work.data(), source, static_cast<size_t>(sourceWords) * sizeof(double));
        int32_t n = 0;
        if (const int32_t s = decode(work.data(), work.data(), static_cast<int32_t>(room), &n); s != 0) return s;
        source = work.data();
        sourceWords = n;
    } else if (source == destination) {
        if (!take(work, sourceWords)) return 3;
        std::memcpy(work.data(), source, static_cast<size_t>(sourceWords) * sizeof(double));
        source = work.data();
    }
    int32_t s = 0;
    switch (mode) {
    case 1: s = biBmpToJpeg(source, &sourceWords, destination, capacity, words); break;
    case 2: s = biPackPicture(source, sourceWords, destination, capacity, words); break;
    default: s = biPackAcpPicture(source, sourceWords, destination, capacity, words); break;
    }
    return s == 0 ? 0 : composed(s, mode + 2);
}

}  // namespace

namespace kv::output {

const PictureFiles& pictureFiles() { return *files; }
void setPictureFiles(const PictureFiles* f) { files = f ? f : &kDrawingFiles; }

}  // namespace kv::output

extern "C" {

int32_t bixtob(int32_t mode, const double* source, double* destination, int32_t capacity, int32_t* words)
{
    if (!source || !destination || !words) return kv::fail(2);
    const Element e = elementOf(source);
    if (e.code != kPictureCode) return azerr = 0;
    if (e.count < 5) return kv::fail(2);
    if (mode <= 0 && e.kind >= 0) return azerr = 0;
    int32_t n = 0;
    const int32_t s =
        mode <= 0 ? decode(source, destination, capacity, &n) : code(mode, source, destination, capacity, &n);
    if (s != 0) {
        *words = 0;
        return kv::fail(s);
    }
    // A source of the asked kind was left as it stands.
    if (n > 0) *words = n;
    return azerr = 0;
}

}  // extern "C"
