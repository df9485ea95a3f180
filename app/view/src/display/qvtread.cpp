// The small QVT reader. A record is read whole into a local word list and
// copied out only when it is complete and fits, so a damaged or too large
// record never leaves half its words behind.
//
// Invariants
//  - No line is used past its end; a line is at most 4095 bytes.
//  - Every block that is opened is closed by its own "}" before the record
//    counts as read; the end of the text inside a block is damage.
//  - Head counts are computed from the words read, never taken from the text.
#include "view/qvtread.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "hlwaz/status.h"

namespace {

constexpr size_t kLineSize = 4096;
// The top-level record is level 1, so a tenth level of nesting is damage. This also bounds the
// recursion of record().
constexpr int kMaxLevels = 9;
constexpr int32_t kDamaged = 3;
constexpr int32_t kNoRoom = 1;

// Lines of a file or of a text; false at the end, *bad when a line is too long.
class Lines {
public:
    virtual ~Lines() = default;
    // When *bad is set the result is still true and *line is left as it was, so callers must test
    // *bad before they use the line. The view points into the source's own storage; for a file the
    // next call overwrites it.
    virtual bool next(std::string_view* line, bool* bad) = 0;
};

class FileLines final : public Lines {
public:
    explicit FileLines(FILE* f) : f_(f) {}
    bool next(std::string_view* line, bool* bad) override
    {
        size_t n = 0;
        int c = 0;
        // Tells an empty line from the end of the file: "\n" alone gives an empty line, and a last
        // line without a line feed is still returned.
        bool any = false;
        while ((c = std::getc(f_)) != EOF) {
            any = true;
            if (c == '\n') break;
            // Tested before the byte is stored: with 4095 bytes in buf_ a line feed still ends the
            // line well, while one more byte would run past the buffer.
            if (n + 1 >= kLineSize) {
                *bad = true;
                return true;
            }
            buf_[n++] = static_cast<char>(c);
        }
        if (!any) return false;
        if (n > 0 && buf_[n - 1] == '\r') --n;
        *line = std::string_view(buf_, n);
        return true;
    }

private:
    // Stays the caller's and is not closed here. Bytes are taken one by one up to the line feed,
    // so the file is left just after the last line read and a later read goes on from there.
    FILE* f_;
    char buf_[kLineSize];
};

class TextLines final : public Lines {
public:
    TextLines(const char* text, size_t length, size_t* pos) : text_(text), length_(length), pos_(pos) {}
    bool next(std::string_view* line, bool* bad) override
    {
        // Also keeps the subtraction below from wrapping when the caller's position lies past the
        // end.
        if (*pos_ >= length_) return false;
        const char* start = text_ + *pos_;
        const void* lf = std::memchr(start, '\n', length_ - *pos_);
        // For "}\r\n" at position 0, n is 2 and the position moves to 3; the carriage return is
        // then cut and the line is "}". Without a line feed the rest of the text is the line.
        size_t n = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : length_ - *pos_;
        *pos_ += n + (lf ? 1 : 0);
        if (n > 0 && start[n - 1] == '\r') --n;
        if (n + 1 >= kLineSize) {
            *bad = true;
            return true;
        }
        *line = std::string_view(start, n);
        return true;
    }

private:
    const char* text_;
    size_t length_;
    // The caller's own offset, moved on with each line, so it keeps its place after this object is
    // gone.
    size_t* pos_;
};

std::string_view trimLeft(std::string_view s)
{
    while (!s.empty() && (s.front() == '\t' || s.front() == ' ')) s.remove_prefix(1);
    return s;
}
std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && (s.back() == '\t' || s.back() == ' ')) s.remove_suffix(1);
    return s;
}

// Packs two 32-bit integers into the bytes of one output word, a at the lower address. The result
// is a bit pattern to be copied, not a number to calculate with.
double word(int32_t a, int32_t b)
{
    const int32_t h[2] = {a, b};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}
double floatWord(float a, float b)
{
    const float h[2] = {a, b};
    double w;
    std::memcpy(&w, h, 8);
    return w;
}

// A label in either encoding the writer uses.
struct Label {
    const char* sjis;
    const char* utf8;
    bool is(std::string_view s) const { return s == sjis || s == utf8; }
};
// The plain literal follows the execution character set of the build, the u8 one is UTF-8 in any
// build. The cast is needed where u8 literals have the type char8_t.
#define KV_LABEL(text) Label{text, reinterpret_cast<const char*>(u8##text)}

const Label kPoint = KV_LABEL("点");
const Label kPointV = KV_LABEL("点v");
const Label kStart = KV_LABEL("始点");
const Label kEnd = KV_LABEL("終点");
const Label kCentre = KV_LABEL("中心点");
const Label kRadius = KV_LABEL("半径");
const Label kNormal = KV_LABEL("法線v");
const Label kRough = KV_LABEL("粗さ");
const Label kId = KV_LABEL("ID");
const Label kType = KV_LABEL("TYPE");
const Label kSize = KV_LABEL("大きさ");
const Label kRgb = KV_LABEL("RGB");
const Label kPalette = KV_LABEL("パレット");
const Label kRate = KV_LABEL("率");
const Label kWidth = KV_LABEL("線幅");

// One field line: its label and its comma-separated numbers.
struct FieldLine {
    // A copy, because the line it is cut from does not outlive the next read.
    std::string label;
    std::vector<double> values;
};

// The whole text must be one finite number. "1.5x" fails because parsing stops before the x,
// "1e999" because it is out of range, and "inf" and "nan", which from_chars accepts, at the last
// test.
bool parseNumber(std::string_view s, double* v)
{
    s = trimRight(trimLeft(s));
    if (s.empty()) return false;
    if (s.front() == '+') return false;  // the writer never writes a plus sign
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(*v);
}

// "1, 2,3" gives three values. "1,,2" and "1," fail, since the empty piece is no number; values
// before the bad one stay in *out, so the caller must drop the list.
bool parseValues(std::string_view s, std::vector<double>* out)
{
    while (true) {
        const size_t comma = s.find(',');
        double v = 0;
        if (!parseNumber(s.substr(0, comma), &v)) return false;
        out->push_back(v);
        if (comma == std::string_view::npos) return true;
        s.remove_prefix(comma + 1);
    }
}

bool asInt(double v, int32_t* i)
{
    // The range is tested before the cast, which is undefined for a value int32_t cannot hold. 3.0
    // passes as 3 and 3.5 is refused.
    if (v != std::trunc(v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    *i = static_cast<int32_t>(v);
    return true;
}

// A float field: what %.8G printed of a float must be a float again.
bool asFloat(double v, float* f)
{
    // Tested before the cast for the same reason as in asInt: a double outside the range of float
    // has no defined conversion.
    if (std::fabs(v) > std::numeric_limits<float>::max()) return false;
    *f = static_cast<float>(v);
    return true;
}

// "PMT <code>{", optionally followed by a comment; the code in *code.
bool headLine(std::string_view line, int32_t* code)
{
    line = trimLeft(line);
    if (line.substr(0, 4) != "PMT ") return false;
    line.remove_prefix(4);
    const size_t brace = line.find('{');
    if (brace == std::string_view::npos) return false;
    double v = 0;
    // "PMT 10{" and "PMT 10 {" both give 10; "PMT 1.5{" is no head line. Inside a block such a
    // line then fails as a field or as an inner record, so it ends as damage.
    if (!parseNumber(line.substr(0, brace), &v) || !asInt(v, code)) return false;
    std::string_view rest = trimLeft(line.substr(brace + 1));
    if (rest.empty()) return true;
    rest = trimRight(rest);
    return rest.size() >= 4 && rest.substr(0, 2) == "/*" && rest.substr(rest.size() - 2) == "*/";
}

bool endLine(std::string_view line) { return trimRight(trimLeft(line)) == "}"; }

// Codes whose block holds other records. A code not listed here is read as fields, so an inner
// head line in its block makes the whole record damaged.
bool container3(int32_t k)
{
    switch (k) {
    case 22: case 23: case 26: case 27: case 28: case 31: case 32: case 35: case 36: case 37: case 38:
    case 39: case 48: case 49: case 58: case 59: case 60: case 63: case 125: case 126: case 129: case 139:
    case 155: case 156: case 157: case 158: case 160: case 161:
        return true;
    default:
        return false;
    }
}
bool container2(int32_t k)
{
    switch (k) {
    case 22: case 23: case 26: case 27: case 28: case 35: case 36: case 38: case 48: case 129: case 139:
        return true;
    default:
        return false;
    }
}

// What a code's block holds.
enum class Body { Nested, Bracket, Fields };

// Codes above 10000 use the shorter list after 10000 is taken off: 22 and 10022 are both nested,
// but 31 is nested while 10031 holds fields. Codes outside 1 to 30000 also land on Fields, and
// payload() then refuses them.
Body bodyOf(int32_t code)
{
    if (code >= 1 && code <= 10000) {
        if (container3(code)) return Body::Nested;
        if (code == 137 || code == 138) return Body::Bracket;
    } else if (code >= 10001 && code <= 30000) {
        if (container2(code - 10000)) return Body::Nested;
    }
    return Body::Fields;
}

// Repeated groups of labelled reals: labels[i] with widths[i] values each.
bool groups(const std::vector<FieldLine>& f, std::initializer_list<std::pair<const Label*, int>> group,
            std::vector<double>* w)
{
    // With a group of two labels, four lines make two rounds and three lines are refused. A
    // failure on a later line leaves earlier values in *w, which the caller throws away.
    const size_t k = group.size();
    if (f.size() % k != 0) return false;
    for (size_t i = 0; i < f.size(); ++i) {
        const auto& g = *(group.begin() + i % k);
        if (!g.first->is(f[i].label) || f[i].values.size() != static_cast<size_t>(g.second)) return false;
        w->insert(w->end(), f[i].values.begin(), f[i].values.end());
    }
    return true;
}

// Exactly these fields in this order (or none: the writer's empty record).
bool fixed(const std::vector<FieldLine>& f, std::initializer_list<std::pair<const Label*, int>> layout,
           std::vector<double>* w)
{
    if (f.empty()) return true;
    // With the line count equal to the layout, groups() runs exactly one round.
    if (f.size() != layout.size()) return false;
    return groups(f, layout, w);
}

bool oneInt(const FieldLine& f, const Label& label, int32_t* v)
{
    return label.is(f.label) && f.values.size() == 1 && asInt(f.values[0], v);
}
bool oneFloat(const FieldLine& f, const Label& label, float* v)
{
    return label.is(f.label) && f.values.size() == 1 && asFloat(f.values[0], v);
}

// The payload words of a field record; false when the fields do not make one.
bool payload(int32_t code, const std::vector<FieldLine>& f, std::vector<double>* w)
{
    // Code 10010 becomes kind 10 of the two-dimensional table: start 2, centre 2, radius 1 and
    // roughness 1 make 6 words, where code 10 has 11.
    const bool twoD = code > 10000;
    const int32_t kind = twoD ? code - 10000 : code;
    // Such a record is its head alone, with a count of 0.
    if (f.empty()) return code >= 1 && code <= 30000;  // the writer's record of no words
    if (!twoD) {
        switch (kind) {
        case 2: case 4: case 5: case 6: case 8: case 52: case 214: case 55:
            return groups(f, {{&kPoint, 3}}, w);
        case 3: case 7: case 9: case 215:
            return groups(f, {{&kPoint, 3}, {&kPointV, 3}}, w);
        case 10: case 128:
            return fixed(f, {{&kStart, 3}, {&kCentre, 3}, {&kRadius, 1}, {&kNormal, 3}, {&kRough, 1}}, w);
        case 11:
            return fixed(f, {{&kStart, 3}, {&kEnd, 3}, {&kCentre, 3}, {&kRadius, 1}, {&kNormal, 3}, {&kRough, 1}},
                         w);
        default:
            break;
        }
        switch (kind) {
        case 70: case 82: {
            int32_t id = 0;
            if (f.size() != 1 || !oneInt(f[0], kId, &id)) return false;
            w->push_back(word(id, 0));
            return true;
        }
        case 71: {
            int32_t type = 0;
            float size = 0;
            if (f.size() != 2 || !oneInt(f[0], kType, &type) || !oneFloat(f[1], kSize, &size)) return false;
            double v = word(type, 0);
            // The float replaces the zero in the second half of the word, so one word carries the
            // integer type and then the size.
            std::memcpy(reinterpret_cast<char*>(&v) + 4, &size, 4);
            w->push_back(v);
            return true;
        }
        case 74: case 77: case 78: case 79: case 80: case 88: case 89: case 90: {
            int32_t type = 0;
            if (f.size() != 2 || !oneInt(f[0], kType, &type)) return false;
            // Type 0 carries a colour: type and red share the first word, green and blue the
            // second. Other types carry a palette number instead, so the type must be read before
            // the second line can be judged.
            if (type == 0) {
                float c[3];
                if (!kRgb.is(f[1].label) || f[1].values.size() != 3) return false;
                for (int i = 0; i < 3; ++i)
                    if (!asFloat(f[1].values[i], &c[i])) return false;
                double first = word(type, 0);
                std::memcpy(reinterpret_cast<char*>(&first) + 4, &c[0], 4);
                w->push_back(first);
                w->push_back(floatWord(c[1], c[2]));
                return true;
            }
            int32_t palette = 0;
            if (!oneInt(f[1], kPalette, &palette)) return false;
            w->push_back(word(type, palette));
            // A zero word keeps the palette form at two words, the same length as the colour form.
            w->push_back(word(0, 0));
            return true;
        }
        case 75: case 81: case 85:
            return fixed(f, {{&kRate, 1}}, w);
        case 76: case 91: case 92: case 93: {
            float width = 0;
            if (f.size() != 1 || !oneFloat(f[0], kWidth, &width)) return false;
            w->push_back(floatWord(width, 0));
            return true;
        }
        default:
            return false;
        }
    }
    switch (kind) {
    case 2:
        return fixed(f, {{&kPoint, 2}}, w);
    case 4: case 5: case 6: case 8: case 55:
        return groups(f, {{&kPoint, 2}}, w);
    case 14:
        // The label stands twice, so the point lines must come in pairs; an odd number is refused.
        return groups(f, {{&kPoint, 2}, {&kPoint, 2}}, w);
    case 10:
        return fixed(f, {{&kStart, 2}, {&kCentre, 2}, {&kRadius, 1}, {&kRough, 1}}, w);
    case 11:
        return fixed(f, {{&kStart, 2}, {&kEnd, 2}, {&kCentre, 2}, {&kRadius, 1}, {&kRough, 1}}, w);
    default:
        return false;
    }
}

class Reader {
public:
    Reader(Lines& lines, int64_t capacity) : lines_(lines), capacity_(capacity) {}

    // One top-level record into words_; 0 with *eof at the end.
    int32_t top(bool* eof)
    {
        std::string_view line;
        do {
            bool bad = false;
            if (!lines_.next(&line, &bad)) {
                *eof = true;
                return 0;
            }
            // Tested before the loop condition looks at the line, which a bad read has not set.
            if (bad) return kDamaged;
        } while (trimLeft(line).empty());
        int32_t code = 0;
        if (!headLine(line, &code)) return kDamaged;
        return record(code, 1) ? 0 : kDamaged;
    }

    std::vector<double> words_;
    // Set when reading stopped for lack of room. record() returns false for that and for damage
    // alike, so this flag is what tells them apart.
    bool full_ = false;

private:
    Lines& lines_;
    int64_t capacity_;
    int64_t pending_ = 0;  // values of field lines not yet made words

    // Reading stops as soon as the record cannot fit any more.
    bool room(size_t more)
    {
        // With a capacity of 10 and a head already stored, three lines of three values reach 1 + 9
        // = 10 and pass; a fourth would make 13 and stops the reading.
        pending_ += static_cast<int64_t>(more);
        if (static_cast<int64_t>(words_.size()) + pending_ <= capacity_) return true;
        full_ = true;
        return false;
    }

    bool nextLine(std::string_view* line)
    {
        bool bad = false;
        // Within a block the end of the text and a line that is too long are the same failure.
        return lines_.next(line, &bad) && !bad;
    }

    // The block of a record whose head was read; false on damage.
    bool record(int32_t code, int level)
    {
        if (level > kMaxLevels) return false;
        const Body body = bodyOf(code);
        // Kept as an index, not a pointer, since inner records grow words_ and may move its
        // storage.
        const size_t head = words_.size();
        if (!room(1)) return false;
        // The room just claimed becomes a real word in the next step, so the claim is given back
        // or the word would count twice.
        --pending_;
        words_.push_back(0);
        std::vector<FieldLine> fields;
        bool nested = false;
        std::string_view line;
        for (;;) {
            if (!nextLine(&line)) return false;
            if (trimLeft(line).empty()) continue;
            if (endLine(line)) break;
            int32_t inner = 0;
            if (headLine(line, &inner)) {
                if (body != Body::Nested && body != Body::Bracket) return false;
                // The inner record appends its own head and words straight to words_, behind this
                // block's head.
                if (!record(inner, level + 1)) return false;
                nested = true;
                continue;
            }
            if (body != Body::Fields) return false;
            line = trimLeft(line);
            // The first space ends the label. Neither Shift-JIS nor UTF-8 has a space byte inside
            // a longer character, so a label is not cut in the middle of one.
            const size_t space = line.find(' ');
            if (space == std::string_view::npos || space == 0) return false;
            FieldLine f;
            f.label.assign(line.substr(0, space));
            if (!parseValues(line.substr(space + 1), &f.values)) return false;
            if (!room(f.values.size())) return false;
            fields.push_back(std::move(f));
        }
        int64_t count = 0;
        if (body == Body::Bracket) {
            // The bracket's one word counts the words it holds; they follow it.
            if (nested) {
                if (!room(1)) return false;
                --pending_;
                // Taken before the insertion, so the count leaves itself out. A bracket 137 around
                // a record 2 with one point encloses 4 words and comes out as head (137, 1), word
                // (4, 0), head (2, 3), x, y, z. An empty bracket gets no such word and a count of
                // 0.
                const int64_t enclosed = static_cast<int64_t>(words_.size() - head - 1);
                if (enclosed > std::numeric_limits<int32_t>::max()) return false;
                words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(head) + 1,
                              word(static_cast<int32_t>(enclosed), 0));
                count = 1;
            }
        } else if (body == Body::Nested) {
            // Inner heads are counted too: a block 22 around that same record 2 has a count of 4.
            count = static_cast<int64_t>(words_.size() - head - 1);
        } else {
            std::vector<double> w;
            if (!payload(code, fields, &w)) return false;
            // The claim for the raw values is released first, then the packed words are claimed,
            // as both stand for the same data.
            for (const FieldLine& f : fields) pending_ -= static_cast<int64_t>(f.values.size());
            if (!room(w.size())) return false;
            pending_ -= static_cast<int64_t>(w.size());
            words_.insert(words_.end(), w.begin(), w.end());
            count = static_cast<int64_t>(w.size());
        }
        if (count > std::numeric_limits<int32_t>::max()) return false;
        // Fills the place held since the block was opened, because the count is known only now.
        words_[head] = word(code, static_cast<int32_t>(count));
        return true;
    }
};

int32_t readWith(Lines& lines, double* out, int32_t capacity, int32_t* words)
{
    // Cleared first, so a failed read reports 0 words.
    if (words) *words = 0;
    if (!out || !words || capacity < 0) return kv::fail(kDamaged);
    Reader r(lines, capacity);
    bool eof = false;
    const int32_t st = r.top(&eof);
    // Must come before the status test: a record that ran out of room also carries the damage
    // status.
    if (r.full_) return kv::fail(kNoRoom);
    if (st != 0) return kv::fail(st);
    // Success with 0 words marks the end of the input. A record that was read has at least its
    // head word, so the two cannot be confused.
    if (eof) return 0;
    if (r.words_.size() > static_cast<size_t>(capacity)) return kv::fail(kNoRoom);
    // Copied as bytes, since many words hold packed integers or floats and not a double.
    std::memcpy(out, r.words_.data(), r.words_.size() * sizeof(double));
    *words = static_cast<int32_t>(r.words_.size());
    return 0;
}

}  // namespace

// Each call reads one record from the current position of the file. After a failure the position
// may lie inside the record, so a retry with a larger buffer has to go back to where the record
// began.
extern "C" int32_t aoQvtRead(FILE* file, double* out, int32_t capacity, int32_t* words)
{
    if (!file) {
        if (words) *words = 0;
        return kv::fail(kDamaged);
    }
    FileLines lines(file);
    return readWith(lines, out, capacity, words);
}

namespace kvview {

// *pos moves over the lines read even when the call fails, so keep the old value if the same
// record is to be read again with more room.
int32_t qvtReadText(const char* text, size_t length, size_t* pos, double* out, int32_t capacity, int32_t* words)
{
    if (!text || !pos) {
        if (words) *words = 0;
        return kv::fail(kDamaged);
    }
    TextLines lines(text, length, pos);
    return readWith(lines, out, capacity, words);
}

}  // namespace kvview
