// The PLY file reader.
//
// Invariants
//  - Nothing is allocated before the counts it depends on have been checked
//    against kPlyArrayLimit and against the bytes the file still holds, so
//    a damaged header cannot make the import take memory the data cannot
//    fill.
//  - Every index stored in PlyMesh::faces lies in 0 .. vertex count - 1 and
//    every face has k vertices; every position and normal is finite.
#include "sxf/plyread.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "cmdlang/token.h"
#include "hlwa4/fileio.h"
#include "hlwa4/fileutil.h"

namespace kv::sxf {
namespace {

// Reads a PLY mesh in three calls that have to come in this order: open parses the header and
// notes where the wanted properties lie, readVertices fills positions, normals and colours,
// readFaces fills the index table. ASCII data goes on through the line stream, while binary data
// is read in blocks through a second handle on the same path. Both keep their place between the
// calls, so the faces start where the vertices ended. Results are 2 for missing or unreadable
// data, 3 for a malformed line, 4 for refused content and 12 for size or memory.
constexpr int32_t kPropertyToken = 32;  // type, list types and name
constexpr int32_t kHeaderToken = 32;    // the first token of the file

struct TypeName {
    const char* name;
    int32_t type;
};
constexpr TypeName kTypes[] = {{"double", kPlyDouble}, {"float", kPlyFloat}, {"uint", kPlyUint},   {"int", kPlyInt},
                               {"ushort", kPlyUshort}, {"short", kPlyShort}, {"uchar", kPlyUchar}, {"char", kPlyChar}};

// Only whole names in this spelling match: "float32" or "Float" give kPlyNoType.
int32_t typeOf(const std::string& name)
{
    for (const TypeName& t : kTypes)
        if (name == t.name) return t.type;
    return kPlyNoType;
}

// A name's place in this list is its property number, used as index into vertexAt and vertexType,
// so the order has to follow kPlyX and its successors.
constexpr const char* kVertexNames[kPlyUsed] = {"x", "y", "z", "nx", "ny", "nz", "red", "green", "blue", "alpha"};

// Relies on the numbering positions, normals, colours. A known name with another type is not taken
// but still fills its column: a short x ends in 13803, float colours are simply left out.
bool accepted(int32_t property, int32_t type)
{
    if (property <= kPlyZ) return type == kPlyDouble || type == kPlyFloat || type == kPlyInt || type == kPlyUint;
    if (property <= kPlyNz) return type == kPlyDouble || type == kPlyFloat;
    return type == kPlyUchar;
}

// Tokens of one line split at blanks and tabs.
class Tokens {
public:
    // Keeps a pointer into the line, not a copy, so the next readLine ends its use.
    Tokens(const char* text, int32_t length) : text_(text), length_(length) {}
    // 0 with the token; 2 none left; 1 longer than limit.
    int32_t next(std::string* token, int32_t limit)
    {
        // No token is longer than what is left of the line.
        const int32_t room = std::min(limit, std::max(0, length_ - at_) + 1);
        // Callers pass limits as large as kPlyLineRoom; cutting them to the rest of the line keeps
        // this buffer small. With 5 characters left and a limit of 32, room is 6 and the buffer 7.
        token->resize(static_cast<size_t>(room) + 1);
        int32_t n = 0;
        char met = 0;
        const int32_t r = acNextToken(text_, length_, &at_, token->data(), room, &n, " ", 1, &met);
        // Empty after a failure, so no earlier token shows through.
        token->resize(r == 0 ? static_cast<size_t>(n) : 0);
        return r;
    }

private:
    const char* text_;
    int32_t length_;
    int32_t at_ = 0;
};

// A whole token as a decimal integer.
bool integerOf(const std::string& t, int64_t* value)
{
    if (t.empty()) return false;
    // strtoll reports an overflow through errno alone, which it never resets itself.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // "12.5" stops at the point and is refused, as is "12x".
    if (errno != 0 || end != t.c_str() + t.size()) return false;
    *value = v;
    return true;
}

// A whole token as a decimal number.
bool numberOf(const std::string& t, double* value)
{
    if (t.empty()) return false;
    char* end = nullptr;
    // Overflow is not tested here: "1e999" gives infinity, and "nan" is taken too. Both are
    // stopped by scaled where the value is used as a coordinate or normal.
    const double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size()) return false;
    *value = v;
    return true;
}

// A value of the type at p, in the file's byte order.
double valueAt(const unsigned char* p, int32_t type, bool swap)
{
    unsigned char b[8];
    const int32_t n = blpTypeSize(type);
    // swap is set for big-endian files, so b ends up in little-endian order: the bytes 00 00 01 02
    // become 02 01 00 00 and read as 258. Values are copied out because a record's fields need not
    // be aligned. A double holds every 32-bit integer exactly.
    for (int32_t i = 0; i < n; ++i) b[i] = swap ? p[n - 1 - i] : p[i];
    switch (type) {
    case kPlyChar: return static_cast<signed char>(b[0]);
    case kPlyUchar: return b[0];
    case kPlyShort: {
        int16_t v;
        std::memcpy(&v, b, 2);
        return v;
    }
    case kPlyUshort: {
        uint16_t v;
        std::memcpy(&v, b, 2);
        return v;
    }
    case kPlyInt: {
        int32_t v;
        std::memcpy(&v, b, 4);
        return v;
    }
    case kPlyUint: {
        uint32_t v;
        std::memcpy(&v, b, 4);
        return v;
    }
    case kPlyFloat: {
        float v;
        std::memcpy(&v, b, 4);
        return v;
    }
    case kPlyDouble: {
        double v;
        std::memcpy(&v, b, 8);
        return v;
    }
    default: return 0;
    }
}

// A value as a float times factor; false when it is not finite or lies
// past what a float holds (a cast of it would not be defined).
bool scaled(double v, float factor, float* out)
{
    // Written as a negation so that NaN, which fails every comparison, is refused as well.
    if (!(std::fabs(v) <= FLT_MAX)) return false;
    *out = static_cast<float>(v) * factor;
    // The product can still overflow: 1e38 times 1000 is past the float range.
    return std::isfinite(*out);
}

// Turns a failed allocation into false, which the callers report as 12. A count of 0 gives an
// empty vector.
template <typename T>
bool sized(std::vector<T>& v, int64_t count)
{
    if (count < 0 || count * static_cast<int64_t>(sizeof(T)) > kPlyArrayLimit) return false;
    try {
        v.assign(static_cast<size_t>(count), T{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

uint32_t colourWord(const unsigned char rgba[4])
{
    uint32_t w = 0;
    // Bytes stay in the order red, green, blue, alpha in memory; on a little-endian machine 10,
    // 20, 30, 255 is 0xFF1E140A.
    std::memcpy(&w, rgba, 4);
    return w;
}

}  // namespace

// The sizes add up to record lengths and field offsets. An unknown type adds 0, which lets the
// header be parsed to its end.
int32_t blpTypeSize(int32_t type)
{
    switch (type) {
    case kPlyChar:
    case kPlyUchar: return 1;
    case kPlyShort:
    case kPlyUshort: return 2;
    case kPlyInt:
    case kPlyUint:
    case kPlyFloat: return 4;
    case kPlyDouble: return 8;
    default: return 0;
    }
}

// May be called at any time and more than once, as both handles are cleared. open calls it first,
// so a reader can be used again.
void PlyReader::close()
{
    if (stream_) m_aifcls(stream_);
    stream_ = nullptr;
    if (number_ > 0) m_aiccls(number_);
    number_ = 0;
}

int64_t PlyReader::remainingBytes() const
{
    // With an unknown size the checks against this value all pass, and a file too short is noticed
    // only when a read fails.
    return fileSize_ < 0 ? INT64_MAX : std::max<int64_t>(0, fileSize_ - position_);
}

// One line without its line end into line_: 0; 1 at the end of the file;
// 2 a read error; 3 longer than kPlyLineRoom.
int32_t PlyReader::readLine(int32_t* length)
{
    *length = 0;
    // Allocated once and used for every line. The room past kPlyLineRoom lets an overlong line be
    // told from one that just fits.
    if (line_.empty()) line_.assign(static_cast<size_t>(kPlyLineRoom) + 3, '\0');
    const int32_t r = m_aifgetsNCR(stream_, line_.data(), static_cast<int32_t>(line_.size()), length);
    if (r == 1) return 1;
    if (r != 0) return 2;
    return *length > kPlyLineRoom ? 3 : 0;
}

// Reads only the header. A file that does not begin with "ply" ends with 4 and message 0; later
// refusals name their message. A reader that failed here has no valid layout to read records with.
int32_t PlyReader::open(const char* path, int32_t* message)
{
    *message = 0;
    close();
    header_ = PlyHeader{};
    // Absent is -1, because 0 is the first property.
    for (int32_t& a : header_.vertexAt) a = -1;
    header_.indicesAt = header_.texcoordAt = -1;
    vertexTypes_.clear();
    faceProperties_.clear();
    // Kept because openBinary opens the file a second time.
    path_ = path;
    if (m_aifopn(&stream_, path, "rb") != 0) return 2;
    const int32_t size = m_aiqfsz(path);
    // A negative size or the largest 32-bit value is taken as unknown and stored as -1.
    fileSize_ = size < 0 || size == 0x7FFFFFFF ? -1 : size;
    int32_t length = 0;
    const int32_t r = readLine(&length);
    if (r == 1) return 2;
    if (r != 0) return r;
    Tokens tokens(line_.data(), length);
    std::string first;
    if (tokens.next(&first, kHeaderToken) != 0) return 3;
    if (first != "ply") return 4;
    bool foreignType = false;
    if (const int32_t h = parseHeader(message, &foreignType)) return h;
    // The order decides which message a file with several defects gets: format first, then no
    // vertices, then missing coordinates.
    if (header_.format == kPlyNoFormat) return *message = 13802, 4;
    if (header_.vertexCount == 0) return *message = 13805, 4;
    for (int32_t p = kPlyX; p <= kPlyZ; ++p)
        if (header_.vertexAt[p] < 0) return *message = 13803, 4;
    // A type the reader does not know leaves the records' layout unknown:
    // refused, after the checks that say what the file lacks (a file of
    // float32 properties is told that its x, y and z are not taken).
    if (foreignType) return *message = 13801, 4;
    return 0;
}

// Goes line by line, with current telling which element a property line belongs to. Properties of
// other elements are split but not kept, and lines with an unknown keyword are passed over.
// Returns 0 also when the file ends before end_header; dataStart is then -1.
int32_t PlyReader::parseHeader(int32_t* message, bool* foreignType)
{
    enum Element { kNone, kVertex, kFace, kOther } current = kNone;
    bool vertexSeen = false, faceSeen = false, dataBefore = false;
    const auto refuse = [&](int32_t number) { return *message = number, 4; };
    // A property of a type or form outside what is read: noted, refused
    // after the header checks.
    const auto foreign = [&] { *foreignType = true; };
    for (;;) {
        int32_t length = 0;
        const int32_t r = readLine(&length);
        if (r == 1) break;  // no end_header: no data either
        if (r != 0) return r;
        Tokens tokens(line_.data(), length);
        std::string key, a, b, c, d;
        // An empty line has no token, so it ends the import with 3.
        if (tokens.next(&key, kPlyLineRoom) != 0) return 3;
        if (key == "end_header") {
            // The end_header line has been read whole by now, so this is the first byte of the
            // data.
            const int32_t at = m_aiftel(stream_);
            if (at < 0) return 2;
            header_.dataStart = at;
            return 0;
        }
        if (key == "format") {
            if (tokens.next(&a, kPlyLineRoom) != 0) return 3;
            // Another word sets no format, which open answers with 13802 if no line named a known
            // one.
            if (a == "ascii") header_.format = kPlyAscii;
            else if (a == "binary_big_endian") header_.format = kPlyBigEndian;
            else if (a == "binary_little_endian") header_.format = kPlyLittleEndian;
        } else if (key == "comment") {
            if (tokens.next(&a, kPlyLineRoom) != 0) return 3;
            if (a == "TextureFile" && tokens.next(&b, kPlyLineRoom) != 0) return 3;
        } else if (key == "element") {
            if (tokens.next(&a, kPlyLineRoom) != 0) return 3;
            const int32_t hasCount = tokens.next(&b, kPlyLineRoom);
            int64_t count = -1;
            // count is valid only when this is true. A missing count ends with 3 for vertex and
            // face, one such as "-5" with 13801.
            const bool counted = hasCount == 0 && integerOf(b, &count) && count >= 0;
            if (a == "vertex" || a == "face") {
                if (hasCount != 0) return 3;
                if (!counted) return refuse(13801);
                // The records are read in the order vertex, face: anything
                // holding data before them would be taken for theirs.
                const bool again = a == "vertex" ? vertexSeen : faceSeen;
                // A vertex element after the faces is let through only when there are no faces,
                // since then no data lies between.
                if (again || dataBefore || (a == "vertex" && faceSeen && header_.faceCount > 0)) return refuse(13801);
                if (a == "vertex") {
                    vertexSeen = true, current = kVertex, header_.vertexCount = count;
                } else {
                    faceSeen = true, current = kFace, header_.faceCount = count;
                }
            } else {
                current = kOther;
                // Data after both elements does no harm, as reading stops before it. "element edge
                // 5" between vertex and face sets the flag and the face line is then refused; with
                // a count of 0 it is not set. A count that cannot be read is treated as data.
                if (!counted || count > 0) dataBefore = !(vertexSeen && faceSeen) || dataBefore;
            }
        } else if (key == "property") {
            if (tokens.next(&a, kPropertyToken) != 0 || tokens.next(&b, kPropertyToken) != 0) return 3;
            if (current == kVertex) {
                if (a == "list") {
                    // A list would give each vertex record its own length, and offsets are worked
                    // out once for all.
                    foreign();
                    continue;
                }
                const int32_t type = typeOf(a);
                int32_t used = -1;
                for (int32_t p = 0; p < kPlyUsed; ++p)
                    if (b == kVertexNames[p]) used = p;
                if (type == kPlyNoType && !(used >= kPlyX && used <= kPlyZ)) foreign();
                // Counted for unused properties too, so that it is both the column of an ASCII
                // line and the index into vertexTypes_: in x, y, z, quality, red the last one is
                // 4.
                const int32_t position = header_.vertexProperties++;
                vertexTypes_.push_back(type);
                header_.vertexRecord += blpTypeSize(type);
                // The first property of an accepted type wins; a later one of the same name is
                // just a column to step over.
                if (used >= 0 && header_.vertexAt[used] < 0 && accepted(used, type)) {
                    header_.vertexAt[used] = position;
                    header_.vertexType[used] = type;
                }
            } else if (current == kFace) {
                // The form for a single value: kind 0 and no count type. A list refills type and
                // name from the next two tokens.
                FaceProperty f{0, typeOf(a), kPlyNoType};
                std::string name = b;
                if (a == "list") {
                    if (tokens.next(&c, kPropertyToken) != 0 || tokens.next(&d, kPropertyToken) != 0) return 3;
                    f.countType = typeOf(b);
                    f.type = typeOf(c);
                    name = d;
                    if (f.countType == kPlyNoType || f.type == kPlyNoType) {
                        foreign();
                        continue;
                    }
                    // Only the first list of this name is kept as the indices; a second one falls
                    // through to foreign, as does a second texcoord.
                    if (name == "vertex_indices" && header_.indicesAt < 0) {
                        f.kind = 1;
                        header_.indicesAt = header_.faceProperties;
                        header_.indexCountType = f.countType;
                        header_.indexType = f.type;
                    } else if (name == "texcoord" && header_.texcoordAt < 0) {
                        const bool count = f.countType == kPlyUchar || f.countType == kPlyUint;
                        const bool value = f.type == kPlyFloat || f.type == kPlyDouble;
                        if (!count || !value) {
                            foreign();
                            continue;
                        }
                        f.kind = 2;
                        header_.texcoordAt = header_.faceProperties;
                        header_.texcoordCountType = f.countType;
                        header_.texcoordType = f.type;
                    } else if (name == "vertex_index") {
                        header_.misnamedIndices = 1;
                        // Stepped over like texcoord. With no other index list indicesAt stays -1,
                        // and readFaces refuses the faces with 13804.
                        f.kind = 3;
                    } else {
                        foreign();
                        continue;
                    }
                } else if (f.type == kPlyNoType) {
                    foreign();
                    continue;
                }
                // The order here is the order within a face record; both face readers walk the
                // list to find their way through it.
                faceProperties_.push_back(f);
                ++header_.faceProperties;
            }
        }
    }
    header_.dataStart = -1;
    return 0;
}

// Needs an open that returned 0. Fills mesh completely or returns an error with it partly filled.
int32_t PlyReader::readVertices(double scale, PlyMesh* mesh, int32_t* message)
{
    *message = 0;
    const int64_t n = header_.vertexCount;
    // Twelve bytes are the three floats of a position. The first test comes first because it keeps
    // the product from overflowing.
    if (n > INT32_MAX || n * 12 > kPlyArrayLimit) return 12;
    if (header_.dataStart < 0) return 2;
    position_ = header_.dataStart;
    // Normals need all three components, while one of red, green and blue is enough for colours.
    // Alpha alone gives none.
    const bool normals =
        header_.vertexAt[kPlyNx] >= 0 && header_.vertexAt[kPlyNy] >= 0 && header_.vertexAt[kPlyNz] >= 0;
    const bool colours =
        header_.vertexAt[kPlyRed] >= 0 || header_.vertexAt[kPlyGreen] >= 0 || header_.vertexAt[kPlyBlue] >= 0;
    // The bytes the records need at the least: a binary record each, or an
    // ASCII line of a value and a separator per property.
    const int64_t least = header_.format == kPlyAscii ? n * (2 * static_cast<int64_t>(header_.vertexProperties)) - 1
                                                      : n * header_.vertexRecord;
    // Ten ASCII vertices of 3 properties need 10 * 6 - 1 = 59 bytes, as the last value may lack a
    // separator.
    if (least > remainingBytes()) return 2;
    // Emptied first, because the readers below take an empty vector to mean that the file has no
    // such values.
    mesh->normals.clear();
    mesh->colours.clear();
    if (!sized(mesh->positions, 3 * n) || (normals && !sized(mesh->normals, 3 * n)) ||
        (colours && !sized(mesh->colours, n)))
        return 12;
    return header_.format == kPlyAscii ? asciiVertices(scale, mesh, message) : binaryVertices(scale, mesh, message);
}

int32_t PlyReader::asciiVertices(double scale, PlyMesh* mesh, int32_t* message)
{
    const int32_t properties = header_.vertexProperties;
    if (properties > kPlyAsciiProperties) return *message = 13801, 4;
    const float factor = static_cast<float>(scale);
    const int64_t n = header_.vertexCount;
    std::string token;
    std::vector<double> values(static_cast<size_t>(properties));
    // Each token is kept in two forms: coordinates and normals use the double, colours the
    // integer.
    std::vector<int64_t> integers(static_cast<size_t>(properties));
    for (int64_t v = 0; v < n; ++v) {
        int32_t length = 0;
        const int32_t r = readLine(&length);
        if (r == 1) return 2;
        if (r != 0) return r;
        Tokens tokens(line_.data(), length);
        for (int32_t p = 0; p < properties; ++p) {
            // A line with too few values ends with 3; tokens beyond the last property are ignored.
            if (tokens.next(&token, kPlyLineRoom) != 0) return 3;
            double d = 0;
            int64_t i = 0;
            const bool number = numberOf(token, &d);
            // A colour written as "254.7" becomes 254. The limit of 9e18 keeps the cast within 64
            // bits.
            if (!integerOf(token, &i))
                i = number && std::isfinite(d) && std::fabs(d) < 9e18 ? static_cast<int64_t>(d) : 0;
            // Text that is no number becomes NaN, so it stops the import only in a coordinate or
            // normal column.
            values[static_cast<size_t>(p)] = number ? d : NAN;
            integers[static_cast<size_t>(p)] = i;
        }
        for (int32_t c = 0; c < 3; ++c) {
            const size_t at = static_cast<size_t>(3 * v + c);
            if (!scaled(values[static_cast<size_t>(header_.vertexAt[kPlyX + c])], factor, &mesh->positions[at]))
                return *message = 13801, 4;
            if (!mesh->normals.empty() &&
                !scaled(values[static_cast<size_t>(header_.vertexAt[kPlyNx + c])], 1.0f, &mesh->normals[at]))
                return *message = 13801, 4;
        }
        if (!mesh->colours.empty()) {
            // Missing channels count as 0, a missing alpha as 255. The mask below wraps and does
            // not clamp: 256 becomes 0.
            unsigned char rgba[4] = {0, 0, 0, 255};
            for (int32_t c = 0; c < 4; ++c)
                if (const int32_t at = header_.vertexAt[kPlyRed + c]; at >= 0)
                    rgba[c] = static_cast<unsigned char>(integers[static_cast<size_t>(at)] & 0xFF);
            mesh->colours[static_cast<size_t>(v)] = colourWord(rgba);
        }
    }
    return 0;
}

int32_t PlyReader::openBinary()
{
    // Still open from the vertices, and then already standing at the first face.
    if (number_ > 0) return 0;
    if (stream_) m_aifcls(stream_);
    stream_ = nullptr;
    if (m_aicopn(path_.c_str(), "I", "", &number_) != 0 || number_ <= 0) return number_ = 0, 2;
    // The seek takes a 32-bit offset, hence the range test.
    if (position_ > INT32_MAX || m_aiclsk(number_, static_cast<int32_t>(position_), 0) != 0) return 2;
    return 0;
}

// A short read is an error. position_ moves only with a complete read, which keeps remainingBytes
// and the handle in step.
int32_t PlyReader::readBytes(void* to, int64_t bytes)
{
    if (bytes > INT32_MAX) return 2;
    int32_t got = 0;
    if (m_aicrd(number_, to, static_cast<int32_t>(bytes), &got) != 0 || got != bytes) return 2;
    position_ += bytes;
    return 0;
}

int32_t PlyReader::binaryVertices(double scale, PlyMesh* mesh, int32_t* message)
{
    if (const int32_t r = openBinary()) return r;
    const bool swap = header_.format == kPlyBigEndian;
    const float factor = static_cast<float>(scale);
    const int64_t record = header_.vertexRecord, n = header_.vertexCount;
    int64_t offset[kPlyUsed] = {};
    for (int32_t p = 0; p < kPlyUsed; ++p) {
        offset[p] = -1;
        if (header_.vertexAt[p] < 0) continue;
        int64_t o = 0;
        // The offset is the size of all properties before this one: after x, y and z as floats,
        // red at position 3 starts at byte 12.
        for (int32_t q = 0; q < header_.vertexAt[p]; ++q) o += blpTypeSize(vertexTypes_[static_cast<size_t>(q)]);
        offset[p] = o;
    }
    // Blocks hold at most 64 MiB, but at least one record. record is not 0 here, as open insists
    // on x, y and z of types with a size.
    const int64_t perBlock = std::max<int64_t>(1, std::min<int64_t>(kPlyBlockRecords, (int64_t{64} << 20) / record));
    std::vector<unsigned char> block;
    try {
        block.resize(static_cast<size_t>(std::min(perBlock, n) * record));
    } catch (const std::bad_alloc&) {
        return 12;
    }
    for (int64_t v0 = 0; v0 < n; v0 += perBlock) {
        const int64_t count = std::min(perBlock, n - v0);
        if (const int32_t r = readBytes(block.data(), count * record)) return r;
        for (int64_t i = 0; i < count; ++i) {
            const unsigned char* rec = block.data() + i * record;
            const int64_t v = v0 + i;
            for (int32_t c = 0; c < 3; ++c) {
                const size_t at = static_cast<size_t>(3 * v + c);
                const double x = valueAt(rec + offset[kPlyX + c], header_.vertexType[kPlyX + c], swap);
                if (!scaled(x, factor, &mesh->positions[at])) return *message = 13801, 4;
                if (mesh->normals.empty()) continue;
                const double nv = valueAt(rec + offset[kPlyNx + c], header_.vertexType[kPlyNx + c], swap);
                // Normals are directions, so the unit factor is not applied to them.
                if (!scaled(nv, 1.0f, &mesh->normals[at])) return *message = 13801, 4;
            }
            if (!mesh->colours.empty()) {
                // accepted lets only uchar through for colours, so a channel is one raw byte and
                // needs no swap.
                unsigned char rgba[4] = {0, 0, 0, 255};
                for (int32_t c = 0; c < 4; ++c)
                    if (offset[kPlyRed + c] >= 0) rgba[c] = rec[offset[kPlyRed + c]];
                mesh->colours[static_cast<size_t>(v)] = colourWord(rgba);
            }
        }
    }
    return 0;
}

// Needs readVertices before it, since the faces follow directly on its last record. mesh->k stays
// 0 unless all faces were read.
int32_t PlyReader::readFaces(PlyMesh* mesh, int32_t* message)
{
    *message = 0;
    mesh->faces.clear();
    mesh->k = 0;
    const int32_t indexType = header_.indexType;
    // Both index types take 4 bytes, and binaryFaces counts on that when it steps through a
    // record.
    const bool countOk =
        header_.indexCountType == kPlyUchar || header_.indexCountType == kPlyInt || header_.indexCountType == kPlyUint;
    if (header_.indicesAt < 0 || !countOk || (indexType != kPlyInt && indexType != kPlyUint))
        return *message = 13804, 4;
    if (header_.faceCount > INT32_MAX) return 12;
    if (header_.format == kPlyAscii) {
        // readLine does not move position_, so for ASCII the place is taken from the stream.
        const int32_t at = m_aiftel(stream_);
        if (at < 0) return 2;
        position_ = at;
    }
    // A face takes a byte at the least.
    if (header_.faceCount > remainingBytes()) return 2;
    return header_.format == kPlyAscii ? asciiFaces(mesh, message) : binaryFaces(mesh, message);
}

// Reads the first face line twice: once to learn k, which the size of the table depends on, then
// again with the other lines to store it.
int32_t PlyReader::asciiFaces(PlyMesh* mesh, int32_t* message)
{
    const int64_t m = header_.faceCount, n = header_.vertexCount;
    const int32_t start = m_aiftel(stream_);
    if (start < 0) return 2;
    std::string token;
    // One face line into the table at face f (none while k is learnt).
    const auto face = [&](int64_t f, int32_t* k) -> int32_t {
        int32_t length = 0;
        const int32_t r = readLine(&length);
        if (r == 1) return 2;
        if (r != 0) return r;
        Tokens tokens(line_.data(), length);
        for (const FaceProperty& p : faceProperties_) {
            if (tokens.next(&token, kPlyLineRoom) != 0) return 3;
            // A single value is one token, already taken; a list's token is its count.
            if (p.kind == 0) continue;
            int64_t count = 0;
            if (!integerOf(token, &count) || count < 0) return *message = p.kind == 1 ? 13804 : 13801, 4;
            if (p.kind == 1) {
                // The learning pass ends here, before the table exists; f is -1 and not used.
                if (*k == 0) {
                    if (count < 3 || count > kPlyLineRoom) return *message = 13804, 4;
                    *k = static_cast<int32_t>(count);
                    return 0;
                }
                // All faces need the same count: a quad after a first triangle ends with 13804.
                if (count != *k) return *message = 13804, 4;
            }
            for (int64_t i = 0; i < count; ++i) {
                if (tokens.next(&token, kPlyLineRoom) != 0) return 3;
                // Values of the other lists are taken off the line without being looked at.
                if (p.kind != 1) continue;
                int64_t index = 0;
                if (!integerOf(token, &index) || index < 0 || index >= n) return *message = 13804, 4;
                // Face 2 of a triangle mesh has its index 1 in slot 2 * 3 + 1 = 7.
                mesh->faces[static_cast<size_t>(f * *k + i)] = static_cast<int32_t>(index);
            }
        }
        return 0;
    };
    int32_t k = 0;
    if (const int32_t r = face(-1, &k)) return r;
    if (k == 0) return *message = 13804, 4;
    // Each face line holds k + 1 values with their separators at the least.
    if (m * (2 * (static_cast<int64_t>(k) + 1)) - 1 > remainingBytes()) return 2;
    if (m * k * 4 > kPlyArrayLimit) return 12;
    if (!sized(mesh->faces, m * k)) return 12;
    // Back to the first face line, which the learning pass has used up.
    if (m_aifsek(stream_, start, 0) != 0) return 2;
    for (int64_t f = 0; f < m; ++f)
        if (const int32_t r = face(f, &k)) return r;
    mesh->k = k;
    return 0;
}

// Takes the layout of the first record for all of them, which allows reading in blocks, and then
// checks each record's counts against it.
int32_t PlyReader::binaryFaces(PlyMesh* mesh, int32_t* message)
{
    if (const int32_t r = openBinary()) return r;
    const bool swap = header_.format == kPlyBigEndian;
    const int64_t m = header_.faceCount, n = header_.vertexCount, start = position_;
    // The first record piece by piece: it fixes k, the record length and
    // where the counts and the indices lie.
    int64_t length = 0, countAt = -1, indicesAt = -1;
    // The other lists' counts: a record whose count differs from the first
    // record's has another length.
    struct List {
        int64_t at;
        int32_t type;
        double count;
    };
    std::vector<List> lists;
    int32_t k = 0;
    unsigned char bytes[8];
    for (const FaceProperty& p : faceProperties_) {
        if (p.kind == 0) {
            const int32_t size = blpTypeSize(p.type);
            std::vector<unsigned char> skip(static_cast<size_t>(size));
            if (const int32_t r = readBytes(skip.data(), size)) return r;
            length += size;
            continue;
        }
        const int32_t countSize = blpTypeSize(p.countType), valueSize = blpTypeSize(p.type);
        if (const int32_t r = readBytes(bytes, countSize)) return r;
        const double count = valueAt(bytes, p.countType, swap);
        if (p.kind == 1) {
            // The upper limit also keeps m * k * 4 well within 64 bits.
            if (!(count >= 3 && count <= 1 << 20)) return *message = 13804, 4;
            k = static_cast<int32_t>(count);
            // Offsets within the record: with a uchar count and three int indices countAt is 0,
            // indicesAt 1 and the whole length 13.
            countAt = length;
            indicesAt = length + countSize;
        } else {
            // Unlike the indices, another list may be empty.
            if (!(count >= 0 && count <= 1 << 20)) return *message = 13801, 4;
            lists.push_back({length, p.countType, count});
        }
        const int64_t values = static_cast<int64_t>(count) * valueSize;
        if (values > remainingBytes()) return 2;
        std::vector<unsigned char> skip(static_cast<size_t>(values));
        if (const int32_t r = readBytes(skip.data(), values)) return r;
        length += countSize + values;
    }
    if (k == 0) return *message = 13804, 4;
    // The first record has been read already, so its length is added back: 10 faces of 13 bytes
    // need 130, with 117 left plus 13.
    if (m * length > remainingBytes() + length) return 2;
    if (m * k * 4 > kPlyArrayLimit) return 12;
    if (!sized(mesh->faces, m * k)) return 12;
    // Set back together with the seek, or readBytes would count the first record twice.
    position_ = start;
    if (start > INT32_MAX || m_aiclsk(number_, static_cast<int32_t>(start), 0) != 0) return 2;
    // length is at least the count and three indices, so the division holds.
    const int64_t perBlock = std::max<int64_t>(1, std::min<int64_t>(kPlyBlockRecords, (int64_t{64} << 20) / length));
    std::vector<unsigned char> block;
    try {
        block.resize(static_cast<size_t>(std::min(perBlock, m) * length));
    } catch (const std::bad_alloc&) {
        return 12;
    }
    for (int64_t f0 = 0; f0 < m; f0 += perBlock) {
        const int64_t count = std::min(perBlock, m - f0);
        if (const int32_t r = readBytes(block.data(), count * length)) return r;
        for (int64_t i = 0; i < count; ++i) {
            const unsigned char* rec = block.data() + i * length;
            // A record of another length would shift every one after it.
            if (valueAt(rec + countAt, header_.indexCountType, swap) != k) return *message = 13804, 4;
            for (const List& l : lists)
                if (valueAt(rec + l.at, l.type, swap) != l.count) return *message = 13804, 4;
            for (int32_t j = 0; j < k; ++j) {
                const double index = valueAt(rec + indicesAt + 4 * j, header_.indexType, swap);
                // A negative int and a uint past the last vertex both stop here. n has passed the
                // 32-bit test in readVertices, so the cast below fits.
                if (index < 0 || index >= static_cast<double>(n)) return *message = 13804, 4;
                mesh->faces[static_cast<size_t>((f0 + i) * k + j)] = static_cast<int32_t>(index);
            }
        }
    }
    mesh->k = k;
    return 0;
}

}  // namespace kv::sxf
