// QVT renderer: QVF records as labelled text lines.
//
// A record is a block: the head line "PMT <code>{" (with the record's name as
// a comment when that switch is on), its field lines one tab deeper, and "}"
// at the indentation of its head. Records nested in an element's payload are
// blocks inside its block, rendered by recursion over the word range they
// occupy; the element's trailing fields follow them.
//
// Invariants
//  - No word is read outside the words handed to m_cdtout. A field that lies
//    beyond them ends the rendering: the blocks still open get their end
//    lines and the call fails with 9.
//  - After a line fails (too long, conversion, write), nothing more is
//    written in the call.
//  - Every line ends with CR LF in the file: each line feed byte written is
//    preceded by a carriage return, as a text-mode stream would do it.
//  - The UTF-16 text flag, the prefix and the nesting depth live for one call.
#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>

#include "hlwaz/codepage.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "hlwcn/qvf.h"
#include "hlwcn/qvt.h"
#include "qvtformat.h"
#include "qvtnames.h"

// Renders an array of 8-byte words as indented text blocks on a stdio stream. A Renderer lives for
// one m_cdtout call: run() steps through the words with record(), which writes the head line,
// picks a handler by code range and writes the end line. Handlers read through checked accessors,
// write mostly through line(), and come back to record() through nested(). One stop state joins
// reading and writing: after a failed read or write the handlers' remaining line() calls do
// nothing. The tab and comment switches are process-wide and copied when a call starts, so
// m_cdtini has to come before it.
static_assert(std::endian::native == std::endian::little, "QVF words are read in place as little-endian");

namespace {

// Includes the terminating zero, so a line holds at most 4095 bytes, its line feed among them.
// emit() refuses anything longer.
constexpr int kLineSize = 4096;
// One less than the buffers, which leaves text_[4095] for the zero. A text of the full 4095 bytes
// passes this limit but still fails later, because its label and quotes no longer fit in the line.
constexpr int kMaxText = 4095;
// Counts calls of nested() that are open at once. A record at the top of the words is at level 0,
// so nine further records can be open inside it and a tenth ends the rendering.
constexpr int kMaxLevels = 9;
// More than the nesting limit can use: ten open records, each with at most one extra block from
// setMember(), give 20 tabs. The cap in openBlock() is therefore not reached, and each
// closeBlock() takes back exactly the tab its openBlock() added.
constexpr int kMaxTabs = 31;

// One instance serves the whole process and has no lock. A Renderer copies both values when it is
// built, so a later change does not alter a rendering already under way.
struct Switches {
    bool tab = false;
    bool comment = false;
};

Switches& switches()
{
    static Switches s;
    return s;
}

// A field of a fixed layout, read in sequence. A point or vector (kVec)
// takes as many words as the record has axes; kVec3 is one that only 3D
// records have; kReal2 is two reals in either; kInt is the first half of
// its word; kRealSpaced2 is a real whose 2D line keeps a space before its end.
enum FieldKind : uint8_t { kVec, kVec3, kReal, kReal2, kInt, kRealSpaced2 };

// The order of the entries in a layout is the order of the words in the record, as fields() and
// trailing() walk them in sequence. Moving, adding or removing an entry shifts which words all
// later fields read. The label goes into the file as it stands.
struct Field {
    FieldKind kind;
    const char* label;
};

// Layouts 3D and 2D records share.
constexpr Field kAxes[] = {{kVec, "原点"}, {kVec, "X軸v"}, {kVec, "Y軸v"}, {kVec3, "Z軸v"}};
constexpr Field kLocalAxes[] = {{kVec, "座標原点"}, {kVec, "座標X軸v"}};
constexpr Field kPlacement[] = {{kVec, "座標原点"}, {kVec, "座標X軸v"}, {kReal, "拡大率"}};
constexpr Field kArc[] = {{kVec, "始点"}, {kVec, "中心点"}, {kReal, "半径"}, {kVec3, "法線v"}, {kReal, "粗さ"}};
constexpr Field kArcEnds[] = {{kVec, "始点"}, {kVec, "終点"}, {kVec, "中心点"},
                              {kReal, "半径"}, {kVec3, "法線v"}, {kReal, "粗さ"}};
// Takes 15 words in 3D (3+3+1+1+3+3+1) and 9 in 2D (2+2+1+1+2+0+1), where the kVec3 entry takes up
// no words and writes no line.
constexpr Field kEllipse[] = {{kVec, "始点"}, {kVec, "中心点"}, {kRealSpaced2, "長軸長"}, {kReal, "短軸長"},
                              {kVec, "長軸v"}, {kVec3, "法線v"}, {kReal, "粗さ"}};
constexpr Field kEllipseArc[] = {{kVec, "始点"}, {kVec, "終点"}, {kVec, "中心点"}, {kReal, "長軸長"},
                                 {kReal, "短軸長"}, {kVec, "長軸v"}, {kVec3, "法線v"}, {kReal, "粗さ"}};
constexpr Field kPolygon[] = {{kVec, "始点"}, {kVec, "中心点"}, {kReal, "半径"}, {kVec3, "法線v"}, {kReal, "角数"}};
// As a trailing layout this covers the last 8 words of a 3D record (3+3+1+1) and the last 4 of a
// 2D one (2+0+1+1). trailing() takes the start of the fields from this sum.
constexpr Field kRevolution[] = {{kVec, "軸点1"}, {kVec3, "軸点2"}, {kReal, "回転角"}, {kReal, "粗さ"}};
constexpr Field kTaper[] = {{kReal, "幅1"}, {kReal, "幅2"}, {kReal, "高さ"}, {kVec, "Y軸v"}};
constexpr Field kWidening[] = {{kVec, "幅v"}, {kReal, "幅1"}, {kReal, "幅2"}};

int64_t width(const Field& f, int dim)
{
    // A zero width for kVec3 in 2D does two jobs: fields() does not advance past it, and reals()
    // gets n = 0 and writes nothing. One table can therefore describe both forms.
    switch (f.kind) {
    case kVec: return dim;
    case kVec3: return dim == 3 ? 3 : 0;
    case kReal2: return 2;
    default: return 1;
    }
}
int64_t width(std::span<const Field> fields, int dim)
{
    int64_t n = 0;
    for (const Field& f : fields) n += width(f, dim);
    return n;
}

// One record: the word of its head and the word after its last word.
struct Rec {
    // For a head at word 10 with a count of 4, pos is 10 and end is 15; the payload is w(1) = 11
    // to w(4) = 14. The count does not include the head, so the payload length is end - pos - 1.
    int64_t pos;
    int64_t end;
    int64_t w(int64_t i) const { return pos + i; }  // payload word i (1 = first)
};

class Renderer {
public:
    Renderer(FILE* file, const void* words, int64_t count)
        : file_(file), in_(static_cast<const unsigned char*>(words)), limit_(count),
          utf8_(m_cdogparam(1) != 0), tab_(switches().tab), comment_(switches().comment)
    {
        // The first head line uses the prefix before any block has been opened, so it has to be an
        // empty string from the start. The line and text buffers need no such start value because
        // they are filled before they are read.
        prefix_[0] = 0;
    }

    // record() returns at least pos + 1, whatever count a head holds, so the loop ends. Both stop
    // states give 9. Lines written before the stop stay in the stream, which is why writeText()
    // renders into memory first and drops the result when this fails.
    int32_t run()
    {
        int64_t pos = 0;
        while (pos < limit_ && ok()) pos = record(pos);
        if (stop_ != Stop::None) return kv::fail(9);
        return 0;
    }

private:
    // Closing comes from missing words or nesting that is too deep: field lines stop, but the
    // blocks still open get their end lines. Failed comes from a line that could not be made or
    // written: end lines stop as well.
    enum class Stop { None, Closing, Failed };

    // The stream and the words belong to the caller. The renderer neither closes nor flushes the
    // stream, and it reads the words in place, so they must stay unchanged until run() returns.
    FILE* file_;
    const unsigned char* in_;
    int64_t limit_;
    // Read once from m_cdogparam(1) when the renderer is built, so one call does not mix two
    // encodings.
    bool utf8_;
    bool tab_;
    bool comment_;
    // Set by textAttribute() and read by the text records that follow, until another attribute
    // record replaces it. The order in which records are rendered therefore matters for how a text
    // is decoded.
    int utf16_ = 0;
    int levels_ = 0;
    int tabs_ = 0;
    Stop stop_ = Stop::None;
    char prefix_[kMaxTabs + 1];
    char line_[kLineSize];
    // The buffers form a chain in which each step reads the one before: text_ holds the first copy
    // or conversion, text2_ the second, line_ the formatted line and utf8Line_ its converted form.
    // cdtstr() may be given a pointer into text_, so it must write to text2_ and not to text_.
    char text_[kLineSize];
    char text2_[kLineSize];
    char utf8Line_[kLineSize];

    bool ok() const { return stop_ == Stop::None; }
    const char* P() const { return prefix_; }

    // The words end inside a record (or nesting is too deep): close what is open.
    void closeAll()
    {
        // Moves only from None, so that a read past the end after a failed write does not turn
        // Failed back into Closing and let end lines through.
        if (stop_ == Stop::None) stop_ = Stop::Closing;
    }
    void failed()
    {
        // Overrides Closing too: when an end line cannot be written while closing, the remaining
        // ones are not tried.
        stop_ = Stop::Failed;
    }

    // ---- reading words ------------------------------------------------------

    bool have(int64_t word)
    {
        // The test every word accessor goes through. A word outside the range sets the stop state
        // and the accessor returns 0; that 0 does not reach the file, because line() sees the stop
        // state before it formats.
        if (word >= 0 && word < limit_) return true;
        closeAll();
        return false;
    }
    int32_t half(int64_t word, int h)
    {
        // h is 0 for the first four bytes of the word and 1 for the last four. memcpy is used
        // because the caller's words need not be aligned.
        if (!have(word)) return 0;
        int32_t v;
        std::memcpy(&v, in_ + word * 8 + h * 4, 4);
        return v;
    }
    int32_t ia(int64_t word) { return half(word, 0); }
    int32_t ib(int64_t word) { return half(word, 1); }
    double d(int64_t word)
    {
        if (!have(word)) return 0;
        double v;
        std::memcpy(&v, in_ + word * 8, 8);
        return v;
    }
    // Reinterprets the bits of a half word as a float and widens it to double. The value is not
    // converted from an integer: the half 0x3F800000 gives 1.0.
    double fa(int64_t word) { return std::bit_cast<float>(ia(word)); }
    double fb(int64_t word) { return std::bit_cast<float>(ib(word)); }
    int byteAt(int64_t word, int k)
    {
        if (!have(word)) return 0;
        // Sign-extends, so the byte 0xFF reads as -1 here and as 255 through ubyteAt(). The style
        // lines show signed bytes, while the colour bytes and the flag test in textAttribute()
        // need the unsigned value.
        return static_cast<signed char>(in_[word * 8 + k]);
    }
    int ubyteAt(int64_t word, int k)
    {
        if (!have(word)) return 0;
        return in_[word * 8 + k];
    }
    // 32-bit value number index, counted from the start of the words.
    int32_t intAt(int64_t index) { return half(index / 2, static_cast<int>(index % 2)); }
    // length bytes from byte offset; nullptr (and closing) when they pass the end.
    const unsigned char* bytesAt(int64_t offset, int64_t length)
    {
        // A negative stored length counts as an empty text. Offsets are 64-bit, so adding a 32-bit
        // length cannot wrap around before the comparison. An empty text that starts exactly at
        // the end of the words is still accepted.
        if (length < 0) length = 0;
        if (offset < 0 || offset + length > limit_ * 8) {
            closeAll();
            return nullptr;
        }
        return in_ + offset;
    }

    // ---- writing lines ------------------------------------------------------

    // Writes bytes as a text-mode stream does: each line feed becomes CR LF.
    bool writeRaw(const char* bytes, size_t length)
    {
        // Sends the run before each line feed, then CR LF in its place. "A\nB" goes out as "A", CR
        // LF, "B". A carriage return already in front of the line feed is kept, so CR LF in the
        // input becomes CR CR LF.
        while (length > 0) {
            const void* lf = std::memchr(bytes, '\n', length);
            const size_t run = lf ? static_cast<size_t>(static_cast<const char*>(lf) - bytes) : length;
            if (run > 0 && std::fwrite(bytes, 1, run, file_) != run) return false;
            if (!lf) break;
            if (std::fwrite("\r\n", 1, 2, file_) != 2) return false;
            bytes += run + 1;
            length -= run + 1;
        }
        return true;
    }

    // One formatted line; converted to UTF-8 when that switch is on.
    int32_t cdtline(const char* line, int length)
    {
        // The whole line is converted, labels and texts together, so everything put into it must
        // be in the same source encoding. Text that is already UTF-8 has to go around this through
        // writeRaw(), as cdtstr() does.
        if (utf8_ && length > 0) {
            int32_t n = 0;
            if (m_aaConvSJIStoUTF8(line, length, utf8Line_, kLineSize - 1, &n) != 0) return kv::fail(2);
            line = utf8Line_;
            length = n;
        }
        if (!writeRaw(line, static_cast<size_t>(length))) return kv::fail(2);
        return 0;
    }

    void emit(int length)
    {
        // The formatter returns the length the full line needs, even when it had to cut it.
        // Testing that length makes an overlong line fail the call: 4095 passes, 4096 does not. A
        // length of -1, from a conversion the formatter does not know, fails here too.
        if (length < 0 || length >= kLineSize) {
            kv::fail(9);
            failed();
            return;
        }
        if (cdtline(line_, length) != 0) failed();
    }

    // Arguments are evaluated before the stop state is tested, so a line whose words could not be
    // read is dropped whole. The compiler checks formats as for printf, but formatLineV() knows
    // only %s, %d, %c, %.16G and %.8G; any other conversion compiles and then fails the call at
    // run time.
    __attribute__((format(printf, 2, 3))) void line(const char* format, ...)
    {
        if (!ok()) return;
        va_list args;
        va_start(args, format);
        const int n = hlwcn::formatLineV(line_, kLineSize, format, args);
        va_end(args);
        emit(n);
    }

    // Head and end lines are written while closing, too.
    void headLine(int32_t code)
    {
        // Only Failed stops the line. The comment follows the brace after a tab (character 9), and
        // a code without a name gets the bare head.
        if (stop_ == Stop::Failed) return;
        const char* name = comment_ ? hlwcn::qvtRecordName(code) : nullptr;
        int n;
        // Has to be tested before the general name: with comments and UTF-8 both on, the version
        // record carries a fixed comment that states the encoding instead of its name from the
        // table.
        if (code == QVF_VERSION && comment_ && utf8_)
            n = hlwcn::formatLine(line_, kLineSize, "%sPMT %d{%c%s\n", P(), code, 9, "/* Ｖｅｒ番号設定 UTF8形式 */");
        else if (name)
            n = hlwcn::formatLine(line_, kLineSize, "%sPMT %d{%c%s%s%s\n", P(), code, 9, "/*", name, "*/");
        else
            n = hlwcn::formatLine(line_, kLineSize, "%sPMT %d{\n", P(), code);
        emit(n);
    }
    void endLine()
    {
        if (stop_ == Stop::Failed) return;
        emit(hlwcn::formatLine(line_, kLineSize, "%s}\n", P()));
    }
    void openBlock()
    {
        // Called after the head line is written, so the fields stand one tab deeper than the head.
        // With tabs switched off the prefix stays empty at any depth.
        if (tab_ && tabs_ < kMaxTabs) prefix_[tabs_++] = '\t';
        prefix_[tabs_] = 0;
    }
    void closeBlock()
    {
        // The tab is taken away before the end line is written; this order puts the closing brace
        // at the indentation of its head.
        if (tab_ && tabs_ > 0) --tabs_;
        prefix_[tabs_] = 0;
        endLine();
    }

    // ---- field helpers --------------------------------------------------------

    void d1(const char* f, int64_t w) { double a = d(w); line(f, P(), a); }
    // The words go into locals first, so a missing one stops the rendering before line() is
    // entered. With only one of the two reals present, nothing is written rather than half a line.
    void d2(const char* f, int64_t w) { double a = d(w), b = d(w + 1); line(f, P(), a, b); }
    void d3(const char* f, int64_t w) { double a = d(w), b = d(w + 1), c = d(w + 2); line(f, P(), a, b, c); }
    void i1(const char* f, int32_t v) { line(f, P(), v); }
    void i2(const char* f, int32_t a, int32_t b) { line(f, P(), a, b); }
    void f1(const char* f, double v) { line(f, P(), v); }
    void pairWord(const char* f, int64_t w) { int32_t a = ia(w), b = ib(w); line(f, P(), a, b); }

    // One line of n reals (0 to 3) from word w.
    void reals(const char* label, int64_t w, int64_t n)
    {
        // A count of 0, which a kVec3 field has in 2D, matches no branch and writes nothing.
        if (n == 1) {
            double a = d(w);
            line("%s%s %.16G\n", P(), label, a);
        } else if (n == 2) {
            double a = d(w), b = d(w + 1);
            line("%s%s %.16G,%.16G\n", P(), label, a, b);
        } else if (n == 3) {
            double a = d(w), b = d(w + 1), c = d(w + 2);
            line("%s%s %.16G,%.16G,%.16G\n", P(), label, a, b, c);
        }
    }
    // The fields of a layout from word w in a record of dim axes; returns the
    // word after them.
    int64_t fields(int64_t w, int dim, std::span<const Field> layout)
    {
        // Advances by the width of each field even after the rendering has stopped, so the
        // returned position follows from the layout alone. kArc from word 1 ends at word 12 in 3D
        // (3+3+1+3+1) and at word 7 in 2D (2+2+1+0+1).
        for (const Field& f : layout) {
            if (f.kind == kInt) {
                const int32_t v = ia(w);
                line("%s%s %d\n", P(), f.label, v);
            } else if (f.kind == kRealSpaced2 && dim == 2) {
                double a = d(w);
                line("%s%s %.16G \n", P(), f.label, a);
            } else {
                reals(f.label, w, width(f, dim));
            }
            w += width(f, dim);
        }
        return w;
    }
    int64_t fields(int64_t w, int dim, std::initializer_list<Field> layout)
    {
        return fields(w, dim, std::span(layout.begin(), layout.size()));
    }
    int64_t axes(int64_t w, int dim) { return fields(w, dim, kAxes); }
    // Every word from..end as an integer pair line.
    void pairLines(int64_t from, int64_t end, const char* format = "%sI %d,%d\n")
    {
        for (int64_t w = from; w < end && ok(); ++w) pairWord(format, w);
    }
    // m 32-bit values from value index first: two to a line, an odd last alone.
    void intList(int64_t first, int64_t m)
    {
        // first counts 32-bit values, not words, so callers pass a word number times 2. With m = 3
        // the lines hold two values and then one; m of 0 or less writes nothing. A count larger
        // than the words ends at the first value that cannot be read.
        int64_t i = 0;
        for (; i + 1 < m && ok(); i += 2) {
            int32_t a = intAt(first + i), b = intAt(first + i + 1);
            i2("%sI %d,%d\n", a, b);
        }
        if (i < m && ok()) i1("%sI %d\n", intAt(first + i));
    }
    // Doubles from..end, two to a line, an odd last alone.
    void doubleList(int64_t from, int64_t end)
    {
        int64_t w = from;
        for (; w + 1 < end && ok(); w += 2) d2("%sdouble %.16G,%.16G\n", w);
        if (w < end && ok()) d1("%sdouble %.16G\n", w);
    }

    // A name of length bytes from word w; returns the word after its words.
    int64_t name(const char* format, int32_t length, int64_t w, bool doubled)
    {
        // Worked out from the stored length before anything can fail, so the caller gets the same
        // next position in each case. Names fill whole words: a length of 10 takes (10 + 7) / 8 =
        // 2 words, a length of 8 takes one, and 0 or less takes none.
        const int64_t after = w + (static_cast<int64_t>(std::max(length, 0)) + 7) / 8;
        if (!ok()) return after;
        const unsigned char* bytes = bytesAt(w * 8, length);
        if (!bytes) return after;
        const int32_t n = std::max(length, 0);
        // Tested before the copy, since the length comes from the record and text_ is only one
        // byte larger than this limit.
        if (n > kMaxText) return textFailed(after);
        std::memcpy(text_, bytes, static_cast<size_t>(n));
        const char* shown = text_;
        // The doubled form is built in text2_ because m_aasqconv still reads text_. Either result
        // is printed with %s, so a zero byte inside the stored length ends the name early.
        if (doubled && n > 0) {
            int32_t out = 0;
            if (m_aasqconv(text_, n, text2_, kMaxText, &out) != 0) return textFailed(after);
            text2_[out] = 0;
            shown = text2_;
        }
        text_[n] = 0;
        line(format, P(), shown);
        return after;
    }
    int64_t textFailed(int64_t after)
    {
        pieceFailed();
        return after;
    }
    int32_t pieceFailed()
    {
        // Sets the status as well as the stop state, and returns 9 so that cdtstr() can pass it
        // straight on.
        kv::fail(9);
        failed();
        return 9;
    }

    // One piece of a split text as a text line.
    int32_t cdtstr(bool utf16, const unsigned char* piece, int32_t length)
    {
        if (!ok()) return 9;
        int32_t n = 0;
        if (utf16 && length > 0) {
            // UTF-16 goes directly to UTF-8 here and is written in three parts. Placing it in a
            // normal line would send it through the conversion in cdtline() a second time. The
            // label and the closing quote are ordinary text and still use line().
            if (utf8_) {
                line("%s文字列 '", P());
                if (!ok()) return 9;
                if (m_aaConvUTF16toUTF8(piece, length, text2_, kMaxText, &n) != 0) return pieceFailed();
                if (!writeRaw(text2_, static_cast<size_t>(n))) return pieceFailed();
                line("'\n");
                return ok() ? 0 : 9;
            }
            if (m_aaConvUTF16toSJIS(piece, length, text2_, kMaxText, &n) != 0) return pieceFailed();
        } else {
            // Only unconverted text needs this test, because the converters are given the limit
            // themselves. An empty UTF-16 piece also takes this branch and is written as an empty
            // text.
            if (length > kMaxText) return pieceFailed();
            n = std::max(length, 0);
            std::memcpy(text2_, piece, static_cast<size_t>(n));
        }
        text2_[n] = 0;
        line("%s文字列 '%s'\n", P(), text2_);
        return ok() ? 0 : 9;
    }

    // A text of several lines: cut at every carriage return; the next piece
    // starts after the CR LF pair (UTF-16 units when the flag is set).
    void splitText(int64_t offset, int32_t length, bool doubled, bool lastWhenEmpty, bool utf16)
    {
        if (!ok()) return;
        // The whole text is checked against the end of the words before its first piece is
        // written, so a text that is cut short produces no lines at all.
        const unsigned char* bytes = bytesAt(offset, length);
        if (!bytes) return;
        const int unit = utf16 ? 2 : 1;
        const int64_t total = std::max(length, 0);
        int64_t start = 0;
        // In UTF-16 a carriage return is the byte 13 followed by 0. The loop's test of i + unit
        // against the total keeps the second byte inside the text.
        auto isCr = [&](int64_t i) { return bytes[i] == 13 && (unit == 1 || bytes[i + 1] == 0); };
        auto piece = [&](int64_t from, int64_t to) {
            const unsigned char* p = bytes + from;
            int32_t n = static_cast<int32_t>(to - from);
            if (doubled && n > 0) {
                int32_t out = 0;
                const int32_t rc = utf16 ? m_aasqconvW(reinterpret_cast<const char16_t*>(p), n,
                                                       reinterpret_cast<char16_t*>(text_), kMaxText, &out)
                                         : m_aasqconv(reinterpret_cast<const char*>(p), n, text_, kMaxText, &out);
                if (rc != 0) {
                    pieceFailed();
                    return;
                }
                p = reinterpret_cast<const unsigned char*>(text_);
                n = out;
            }
            cdtstr(utf16, p, n);
        };
        // For the six bytes "AB", CR, LF, "CD" the CR is found at i = 2 and bytes 0 to 2 are
        // written. start becomes 4 and i becomes 3, which the loop step raises to 4, and "CD" is
        // left for the code after the loop.
        for (int64_t i = 0; i + unit <= total && ok(); i += unit) {
            if (!isCr(i)) continue;
            piece(start, i);
            // Two units are skipped without looking at the second, so what follows a carriage
            // return is taken for its line feed.
            start = i + 2 * unit;
            i = start - unit;
        }
        if (!ok()) return;
        // start can lie beyond total when the text ends in a bare carriage return, so this
        // comparison also keeps the piece length from going negative. With lastWhenEmpty, an empty
        // text or one that ends in a line break gets a final empty text line; otherwise that line
        // is left out.
        if (start < total) piece(start, total);
        else if (lastWhenEmpty) piece(0, 0);
    }

    // ---- nesting ------------------------------------------------------------

    // The records from start up to end, as blocks; returns the read position.
    int64_t nested(int64_t start, int64_t end)
    {
        // A stopped rendering still returns a position at or after both ends, so callers that go
        // on computing do not move backwards.
        if (!ok()) return std::max(start, end);
        // Too deep a nesting ends like missing words: no further records are opened, the open ones
        // get their end lines and the call returns 9. The limit also bounds the recursion through
        // record().
        if (levels_ == kMaxLevels) {
            kv::fail(9);
            closeAll();
            return std::max(start, end);
        }
        ++levels_;
        int64_t pos = start;
        // The range decides only where a record may start. One that starts before end is read
        // whole, so the returned position can lie beyond it, and callers that read on must use the
        // returned value.
        while (pos < end && ok()) {
            if (pos >= limit_) {
                closeAll();
                break;
            }
            pos = record(pos);
        }
        --levels_;
        return pos;
    }
    // Exactly one nested record at pos.
    int64_t nestedOne(int64_t pos)
    {
        // The count is read ahead to form a range of exactly this record. For a head at word 20
        // with a count of 3 the range is 20 to 24; record() returns at least 24, so the loop in
        // nested() runs once.
        if (!have(pos)) return pos + 1;
        const int32_t count = ib(pos);
        return nested(pos, pos + 1 + std::max(count, 0));
    }

    // One record at pos (pos < limit); returns the position reading goes on.
    int64_t record(int64_t pos)
    {
        // The code chooses the family: 1 to 10000 are 3D elements, 10001 to 30000 are 2D elements
        // whose kind is the code less 10000, and larger ones are control records. Code 10011 is
        // thus kind 11 in 2D. A code of 0 or less writes a block without fields.
        const int32_t code = ia(pos);
        const int32_t count = ib(pos);
        headLine(code);
        // An empty record still gets its head and end line. A negative count is treated as 0 and
        // moves on by one word, so a damaged count cannot send the reading backwards.
        if (count < 1) {
            endLine();
            return pos + 1;
        }
        openBlock();
        // Computed in 64 bits, because the largest 32-bit count plus the position would overflow
        // an int.
        const Rec r{pos, pos + 1 + static_cast<int64_t>(count)};
        int64_t next = r.end;
        if (code >= 1 && code <= 10000) next = element(code, r, false);
        else if (code >= 10001 && code <= 30000) next = element(code - 10000, r, true);
        else if (code > 30000) next = control(code, r);
        // A record that claims more words than there are stops the rendering even when its handler
        // did not read that far. This comes before closeBlock(), which still writes the end line
        // in that state.
        if (r.end > limit_) closeAll();
        closeBlock();
        // Words that a handler leaves unread are skipped through r.end. The handler's own position
        // wins when it is larger, as for the brackets of kinds 137 and 138, which take in words
        // after their record.
        return std::max(next, r.end);
    }

    // ---- element records ----------------------------------------------------

    static bool isContainer3(int kind)
    {
        // The payload of these kinds consists of nested records alone, with no fields of its own.
        // element() tests this before the field handlers, so a kind listed here does not reach
        // element3().
        switch (kind) {
        case 22: case 23: case 26: case 27: case 28: case 31: case 32: case 35: case 36: case 37: case 38:
        case 39: case 48: case 49: case 58: case 59: case 60: case 63: case 125: case 126: case 129: case 139:
        case 155:
        case 156:
        case 157:
        case 160:
        case 161: return true;
        default:
            return false;
        }
    }
    static bool isContainer2(int kind)
    {
        // Shorter than the 3D list. Kind 31 is a container in 3D, but code 10031 is not found
        // here, falls to the default of element2() and leaves an empty block.
        switch (kind) {
        case 22: case 23: case 26: case 27: case 28: case 35: case 36: case 38: case 48: case 129: case 139:
            return true;
        default:
            return false;
        }
    }

    // Points in groups of size words from w1; closing drops a last group
    // that repeats the first point.
    template <class Group>
    void groups(const Rec& r, int size, bool closing, Group writeGroup)
    {
        // Words left over after the last full group are not written: with groups of 3, a payload
        // of 11 words gives 3 points.
        const int64_t n = r.end - r.pos - 1;
        int64_t count = n / size;
        // Compares the first three reals of the last and the first group for exact equality. Four
        // groups of 3 whose last equals the first are written as 3, while a single group is kept.
        // The 2D callers pass false: in groups of two the third real would belong to the next
        // point.
        if (closing && count >= 2) {
            const int64_t last = r.w(1) + (count - 1) * size;
            if (d(last) == d(r.w(1)) && d(last + 1) == d(r.w(2)) && d(last + 2) == d(r.w(3))) --count;
        }
        for (int64_t g = 0; g < count && ok(); ++g) writeGroup(r.w(1) + g * size);
    }

    // Nested part from w1 up to the last k words; returns the trailing start.
    int64_t nestedUpToLast(const Rec& r, int64_t from, int64_t k)
    {
        // The trailing fields are located from the end of the record, not from where the nested
        // records stop. With a payload of words 1 to 20 and kTaper in 3D (6 words), nesting covers
        // 1 to 14 and the fields start at 15. The maximum keeps a short payload from putting them
        // before from.
        const int64_t stop = std::max(from, r.end - k);
        nested(from, stop);
        return stop;
    }
    // Nested part from from up to a trailing layout, then that layout.
    void trailing(const Rec& r, int64_t from, int dim, std::span<const Field> layout)
    {
        fields(nestedUpToLast(r, from, width(layout, dim)), dim, layout);
    }
    void trailing(const Rec& r, int64_t from, int dim, std::initializer_list<Field> layout)
    {
        trailing(r, from, dim, std::span(layout.begin(), layout.size()));
    }

    int64_t element(int kind, const Rec& r, bool twoD)
    {
        // The kind is the same number for both forms, so twoD has to be passed along: it selects
        // the container list, the handler and the number of axes.
        if (twoD ? isContainer2(kind) : isContainer3(kind)) return nested(r.w(1), r.end);
        return twoD ? element2(kind, r) : element3(kind, r);
    }

    int64_t element3(int kind, const Rec& r)
    {
        const int64_t n = r.end - r.pos - 1;
        switch (kind) {
        case 1:
            axes(r.w(1), 3);
            break;
        case 10: case 128:
            fields(r.w(1), 3, kArc);
            break;
        case 11:
            fields(r.w(1), 3, kArcEnds);
            break;
        case 12:
            fields(r.w(1), 3, kEllipse);
            break;
        case 13:
            fields(r.w(1), 3, kEllipseArc);
            break;
        case 2: case 4: case 5: case 6: case 8: case 52: case 214: case 55:
            groups(r, 3, kind == 8, [&](int64_t w) { d3("%s点 %.16G,%.16G,%.16G\n", w); });
            break;
        case 3: case 7: case 9: case 215:
            groups(r, 6, kind == 9, [&](int64_t w) {
                d3("%s点 %.16G,%.16G,%.16G\n", w);
                d3("%s点v %.16G,%.16G,%.16G\n", w + 3);
            });
            break;
        case 216:
            groups(r, 4, false, [&](int64_t w) {
                d3("%s点 %.16G,%.16G,%.16G\n", w);
                rgba(w + 3);
            });
            break;
        case 217:
            groups(r, 7, false, [&](int64_t w) {
                d3("%s点 %.16G,%.16G,%.16G\n", w);
                d3("%s点v %.16G,%.16G,%.16G\n", w + 3);
                rgba(w + 6);
            });
            break;
        case 14:
            groups(r, 5, true, [&](int64_t w) {
                d3("%s点 %.16G,%.16G,%.16G\n", w);
                d2("%s点 %.16G,%.16G\n", w + 3);
            });
            break;
        case 15:
            groups(r, 8, true, [&](int64_t w) {
                d3("%s点 %.16G,%.16G,%.16G\n", w);
                d3("%s点 %.16G,%.16G,%.16G\n", w + 3);
                d2("%s点 %.16G,%.16G\n", w + 6);
            });
            break;
        case 16: case 17: {
            d1("%s粗さ %.16G\n", r.w(1));
            i1("%sセ数 %d\n", ia(r.w(2)));
            // Two words precede the points, so n is 2 + 3k and n / 3 still gives k: 11 words hold
            // 3 points. The division absorbs the two extra words only because a point takes three.
            for (int64_t i = 0; i < n / 3 && ok(); ++i) d3("%s点 %.16G,%.16G,%.16G\n", r.w(3) + 3 * i);
            break;
        }
        case 20: case 29: case 30: case 33: case 34:
            trailing(r, r.w(1), 3, kRevolution);
            break;
        case 24:
            fields(r.w(1), 3, {{kVec, "点"}, {kVec, "法線v"}});
            break;
        case 25: case 65:
            // The last three words are kept out of the nested range, so that they are not taken
            // for record heads; they are not written.
            nestedUpToLast(r, r.w(1), 3);
            break;
        case 40: case 41:
            trailing(r, r.w(1), 3, {{kVec, "法線v"}});
            break;
        case 159:
            i1("%s立体PMT %d\n", ia(r.w(1)));
            trailing(r, r.w(2), 3, {{kVec, "法線v"}});
            break;
        case 61: case 62: {
            d3("%s軸点1　%.16G,%.16G,%.16G \n\n", r.w(1));
            d3("%s軸点2 %.16G,%.16G,%.16G \n\n", r.w(4));
            // Kind 62 has nested records up to its end, whereas kind 61 keeps its last word for
            // the angle. Nesting over that word in kind 61 would read a real as a head.
            if (kind == 62) return nested(r.w(7), r.end);
            const int64_t t = nestedUpToLast(r, r.w(7), 1);
            d1("%s回転角 %.16G\n", t);
            break;
        }
        case 101: moveRotateCopy(r); break;
        case 104: case 108:
            trailing(r, r.w(1), 3, {{kVec, "高さv"}, {kReal, "高さ"}});
            break;
        case 105:
            trailing(r, r.w(1), 3, kTaper);
            break;
        case 106:
            trailing(r, r.w(1), 3, {{kReal, "幅1"}, {kReal, "幅2"}});
            break;
        case 107:
            trailing(r, r.w(1), 3, kWidening);
            break;
        case 109:
            trailing(r, r.w(1), 3,
                     {{kVec, "幅v"}, {kVec, "高さv"}, {kReal, "幅1"}, {kReal, "幅2"}, {kReal, "高さ"}});
            break;
        case 116: case 123:
            trailing(r, r.w(1), 3, {{kReal, "倍率"}});
            break;
        case 127:
            trailing(r, r.w(1), 3, {{kReal, "切断高さ"}});
            break;
        case 45:
            axes(r.w(1), 3);
            line("%s範囲 %.16G,%.16G,%.16G,%.16G\n", P(), d(r.w(13)), d(r.w(14)), d(r.w(15)), d(r.w(16)));
            d2("%sMESH間隔 %.16G,%.16G\n", r.w(17));
            break;
        case 117: case 118:
            fields(axes(r.w(1), 3), 3, {{kReal, "幅"}, {kReal, "奥行"}, {kReal2, "偏芯XY"}});
            break;
        case 119: case 120:
            fields(axes(r.w(1), 3), 3, {{kReal, "半径"}, {kReal2, "偏芯XY"}, {kReal, "粗さ"}});
            break;
        case 121: case 122:
            fields(axes(r.w(1), 3), 3,
                   {{kReal, "幅"}, {kReal, "奥行"}, {kReal, "WEB"}, {kReal, "FRA"}, {kReal2, "偏芯XY"}});
            break;
        case 124:
            fields(r.w(1), 3, kPolygon);
            break;
        case 53:
            i1("%sM %d\n", ia(r.w(1)));
            i1("%sN %d\n", ib(r.w(1)));
            i1("%s滑M %d\n", ia(r.w(2)));
            i1("%s滑N %d\n", ib(r.w(2)));
            for (int64_t i = 0; i < n / 3 && ok(); ++i) d3("%s点 %.16G,%.16G,%.16G\n", r.w(3) + 3 * i);
            break;
        case 54: case 56: case 57:
            i1("%sM %d\n", ia(r.w(1)));
            i1("%sN %d\n", ib(r.w(1)));
            // Here a single word precedes the groups: n is 1 + 6k, and the division gives k.
            for (int64_t i = 0; i < n / 6 && ok(); ++i) {
                d3("%s点 %.16G,%.16G,%.16G\n", r.w(2) + 6 * i);
                d3("%s点v %.16G,%.16G,%.16G\n", r.w(2) + 6 * i + 3);
            }
            break;
        case 213:
            return polyface(r);
        case 191: case 192: case 193: case 194: case 195: case 196: case 197: case 198: case 199: case 200:
        case 201: case 202: case 203: case 204: case 205: case 206: case 207: case 208: case 209: case 210:
        case 211: case 212: {
            // Steel sections: axes, then the section values; three kinds end
            // with a roughness.
            axes(r.w(1), 3);
            const bool rough = kind == 194 || kind == 210 || kind == 211;
            // For the three kinds with a roughness the last word is held back from the values.
            // With 17 payload words the values are w(13) to w(16), on two lines, and the roughness
            // is w(17). The maximum stops a short record from placing it inside the axes.
            const int64_t valuesEnd = std::max(r.w(13), rough ? r.end - 1 : r.end);
            doubleList(r.w(13), valuesEnd);
            if (rough) d1("%s粗さ %.16G\n", valuesEnd);
            break;
        }
        case 42:
            placedText(r, 3);
            break;
        case 43:
            i1("%sFontID %d\n", ia(r.w(1)));
            name("%s文字列 '%s'\n", ib(r.w(1)), r.w(2), false);
            break;
        case 46:
            textAttribute(r);
            break;
        case 44: case 47:
            return boxedText(kind, r, false);
        case 50: memoText(r, 3); break;
        case 51: memoPicture(r, 3); break;
        case 158: array(r, 3); break;
        case 148:
            return markedPoint(r, 3);
        case 154:
            return nested(fields(r.w(1), 3, {{kVec, "UPv"}, {kVec, "BASEv"}}), r.end);
        case 149:
            return dimensionExtension(r);
        case 140: case 141: case 142: case 143:
            return dimension(kind, r, false);
        default:
            return attributeOrMember(kind, r, false);
        }
        return r.end;
    }

    int64_t element2(int kind, const Rec& r)
    {
        const int64_t n = r.end - r.pos - 1;
        switch (kind) {
        case 10:
            fields(r.w(1), 2, kArc);
            break;
        case 11:
            fields(r.w(1), 2, kArcEnds);
            break;
        case 12:
            fields(r.w(1), 2, kEllipse);
            break;
        case 13:
            fields(r.w(1), 2, kEllipseArc);
            break;
        case 2:
            d2("%s点 %.16G,%.16G\n", r.w(1));
            break;
        case 4: case 5: case 6: case 8: case 55:
            groups(r, 2, false, [&](int64_t w) { d2("%s点 %.16G,%.16G\n", w); });
            break;
        case 14:
            groups(r, 4, false, [&](int64_t w) {
                d2("%s点 %.16G,%.16G\n", w);
                d2("%s点 %.16G,%.16G\n", w + 2);
            });
            break;
        case 16: case 17:
            d1("%s粗さ %.16G\n", r.w(1));
            i1("%sセ数 %d\n", ia(r.w(2)));
            // The two leading words have to be subtracted here, unlike in 3D. With 2 + 2k words, n
            // / 2 would be k + 1 and one point too many would be read from behind the record.
            for (int64_t i = 0; i < (n - 2) / 2 && ok(); ++i) d2("%s点 %.16G,%.16G\n", r.w(3) + 2 * i);
            break;
        case 29:
            trailing(r, r.w(1), 2, kRevolution);
            break;
        case 105:  // a 2D board holds its two widths only
            trailing(r, r.w(1), 2, {{kReal, "幅1"}, {kReal, "幅2"}});
            break;
        case 107:
            trailing(r, r.w(1), 2, kWidening);
            break;
        case 50: memoText(r, 2); break;
        case 51: memoPicture(r, 2); break;
        case 158: array(r, 2); break;
        case 124:
            fields(r.w(1), 2, kPolygon);
            break;
        case 42:
            placedText(r, 2);
            break;
        case 46:
            textAttribute(r);
            break;
        case 44: case 47:
            return boxedText(kind, r, true);
        case 148:
            return markedPoint(r, 2);
        case 149:
            return dimensionExtension(r);
        case 140: case 141: case 142: case 143:
            return dimension(kind, r, true);
        // Only the kinds listed here have a 2D form in the shared handler. Others that it does
        // know, such as 74, must not reach it from here; code 10074 therefore leaves an empty
        // block.
        case 100: case 115: case 131: case 132: case 146: case 130: case 136: case 134:
            return attributeOrMember(kind, r, true);
        default:
            break;  // no 2D form: an unlisted code
        }
        return r.end;
    }

    // 101 move-rotate copy: the figure copied and the path it moves along,
    // then the axis (two points, or in a 2D figure the centre), the whole
    // angle and the number of copies in the last word. The path's form
    // tells which: its words are where the trailing fields begin.
    void moveRotateCopy(const Rec& r)
    {
        // Skips over the figure without rendering it to find the head of the second record. Its
        // code must be known first, because the size of the trailing fields, and so the end of the
        // nested range, depends on it.
        const int64_t path = nestedEnd(r.w(1));
        const bool flat = have(path) && ia(path) > 10000;
        // In the 2D case a centre of 2 words, the angle and the number make 4 words; otherwise two
        // points of 3 words with the angle and the number make 8.
        const int64_t trailer = flat ? 4 : 8;
        const int64_t t = nestedUpToLast(r, r.w(1), trailer);
        if (flat) {
            line("%sdouble %.16G,%.16G\n", P(), d(t), d(t + 1));
            fields(t + 2, 2, {{kReal, "回転角"}, {kInt, "個数"}});
        } else {
            fields(t, 3, {{kVec, "軸点1"}, {kVec, "軸点2"}, {kReal, "回転角"}, {kInt, "個数"}});
        }
    }
    // The word after the record at pos, pos + 1 when it cannot be read.
    int64_t nestedEnd(int64_t pos)
    {
        // Reads the count directly instead of through ib(), so that looking ahead does not set the
        // stop state by itself.
        if (pos < 0 || pos >= limit_) return pos + 1;
        int32_t count = 0;
        std::memcpy(&count, in_ + pos * 8 + 4, 4);
        return pos + 1 + std::max(count, 0);
    }
    // 50 memo text: the box's size (two halves), the text it holds at w3 (w2
    // is reserved), then its placement and the memo's id word.
    void memoText(const Rec& r, int dim)
    {
        i1("%s幅 %d\n", ia(r.w(1)));
        i1("%s高さ %d\n", ib(r.w(1)));
        pairWord("%sメモID %d,%d\n", axes(nestedOne(r.w(3)), dim));
    }
    // 51 memo picture: the box's size, its placement and the memo's id word.
    void memoPicture(const Rec& r, int dim)
    {
        i1("%s幅 %d\n", ia(r.w(1)));
        i1("%s高さ %d\n", ib(r.w(1)));
        pairWord("%sメモID %d,%d\n", axes(r.w(2), dim));
    }
    // 158 array: the items repeated, then the four points of the array
    // (the base, the first copy's and the two far corners') and the numbers
    // of copies along each direction in the last word.
    void array(const Rec& r, int dim)
    {
        const int64_t t = nestedUpToLast(r, r.w(1), 4 * dim + 1);
        // kAxes cannot serve here although its labels are the same: its last entry is kVec3 and
        // would vanish in 2D, where all four points are stored. The record ends with 4 * 3 + 1 =
        // 13 such words in 3D and 4 * 2 + 1 = 9 in 2D.
        static constexpr Field kCorners[] = {{kVec, "原点"}, {kVec, "X軸v"}, {kVec, "Y軸v"}, {kVec, "Z軸v"}};
        pairWord("%s個数 %d,%d\n", fields(t, dim, kCorners));
    }

    // 42 text: position and directions, the style halves, then the text; the
    // 2D form also shows the text's length.
    void placedText(const Rec& r, int dim)
    {
        // p is the first word after the three vectors: w(10) in 3D and w(7) in 2D. The style takes
        // four words from there, with the text length in the second half of the last, so the text
        // starts at w(14) or w(11).
        const int64_t p = fields(r.w(1), dim, {{kVec, "位置"}, {kVec, "UPv"}, {kVec, "BASEv"}});
        i1("%s種類 %d\n", ia(p));
        i1("%s方向 %d\n", ib(p));
        i1("%s基準位置 %d\n", ia(p + 1));
        f1("%s文字高 %.8G\n", fb(p + 1));
        f1("%s文字幅 %.8G\n", fa(p + 2));
        f1("%s文字間隔 %.8G\n", fb(p + 2));
        const int32_t length = ib(p + 3);
        if (dim == 2) i1("%s文字長 %d\n", length);
        name("%s文字列 '%s'\n", length, p + 4, false);
    }

    // 148: an id and a point, then nested records.
    int64_t markedPoint(const Rec& r, int dim)
    {
        i1("%sID %d\n", ia(r.w(1)));
        return nested(fields(r.w(2), dim, {{kVec, "点"}}), r.end);
    }

    void rgba(int64_t w)
    {
        int a = ubyteAt(w, 0), b = ubyteAt(w, 1), c = ubyteAt(w, 2), e = ubyteAt(w, 3);
        line("%sRGBA %d,%d,%d,%d\n", P(), a, b, c, e);
    }

    // Vertex-list polyface: a vertex record, then the face indices.
    int64_t polyface(const Rec& r)
    {
        // The nested vertex record has no fixed size, so the index data is found through the
        // position nestedOne() returns. The word there holds the two counts, and the indices
        // follow it as 32-bit values.
        const int64_t indexWord = nestedOne(r.w(1));
        const int32_t total = ia(indexWord);
        const int32_t perFace = ib(indexWord);
        if (!ok()) return r.end;
        if (perFace == 0) i2("%s面頂点数 %d,%d\n", total, perFace);
        else i1("%s面頂点数 %d\n", perFace);
        const int64_t first = (indexWord + 1) * 2;                       // first index value
        // Counts 32-bit values up to the end of the record or of the words, whichever comes first.
        // With the counts in word 10 and r.end = 14, first is 22 and available is 28 - 22 = 6.
        const int64_t available = std::max<int64_t>(0, std::min(r.end, limit_) * 2 - first);
        if (perFace == 0) {
            int64_t i = 0;
            // Without a fixed face size, each face is a count followed by that many indices. total
            // covers the counts as well: the values 3,a,b,c,4,d,e,f,g make a total of 9 and two
            // lines.
            while (i < total && i < available && ok()) {
                const int32_t c = intAt(first + i);
                // A negative count is shown with its sign, while its magnitude gives the number of
                // indices. It is widened before the sign changes, because the smallest 32-bit
                // value has no positive counterpart.
                const int64_t m = c < 0 ? -static_cast<int64_t>(c) : c;
                int len = std::snprintf(line_, kLineSize, m == 0 ? "%s面INDEX %d\n" : "%s面INDEX %d,", P(), c);
                // snprintf returns the length it needed, so len can pass the buffer size; the loop
                // then stops before computing room for another piece, and emit() refuses the line.
                // A missing index stops the rendering, and the partly built line is not written.
                for (int64_t k = 1; k <= m && ok() && len < kLineSize; ++k)
                    len += std::snprintf(line_ + len, static_cast<size_t>(kLineSize - len), k < m ? "%d," : "%d\n",
                                         intAt(first + i + k));
                if (ok()) emit(len);
                i += 1 + m;
            }
        } else if (perFace > 0) {
            // The division drops values that do not fill a face, which includes the unused half
            // word after an odd number of indices: one triangle takes 2 words, available is 4 and
            // faces is 1.
            const int64_t faces = available / perFace;
            for (int64_t f = 0; f < faces && ok(); ++f) {
                const int64_t at = first + f * perFace;
                if (perFace == 3) {
                    int32_t a = intAt(at), b = intAt(at + 1), c = intAt(at + 2);
                    line("%s面INDEX %d,%d,%d\n", P(), a, b, c);
                } else {
                    int32_t a = intAt(at), b = intAt(at + 1), c = intAt(at + 2), e = intAt(at + 3);
                    line("%s面INDEX %d,%d,%d,%d\n", P(), a, b, c, e);
                }
            }
        }
        return r.end;
    }

    void textAttribute(const Rec& r)
    {
        const int stored = ubyteAt(r.w(1), 0);
        // Kept for the texts that follow, whichever output encoding is in use, since it describes
        // how their bytes are stored.
        utf16_ = stored & 8;
        int b0 = byteAt(r.w(1), 0);
        // Without the UTF-8 switch, UTF-16 texts are written converted to Shift-JIS, so the flag
        // is taken out of the value shown. A stored 73 appears as 65 then, and as 73 with the
        // switch on. utf16_ was taken from the stored byte beforehand and is not affected.
        if (!utf8_) b0 = static_cast<signed char>(b0 & ~8);
        int b1 = byteAt(r.w(1), 1), b2 = byteAt(r.w(1), 2), b3 = byteAt(r.w(1), 3);
        line("%s形式 %d %d %d %d\n", P(), b0, b1, b2, b3);
        f1("%s文字高 %.8G\n", fb(r.w(1)));
        f1("%s文字幅 %.8G\n", fa(r.w(2)));
        f1("%s文字間隔 %.8G\n", fb(r.w(2)));
        f1("%sU角度 %.8G\n", fa(r.w(3)));
        f1("%sB角度 %.8G\n", fb(r.w(3)));
        i1("%sボールド %d\n", ia(r.w(4)));
        name("%sFONT名 '%s'\n", ib(r.w(4)), r.w(5), false);
    }

    // 44 boxed text and 47 new text, 3D or 2D.
    int64_t boxedText(int kind, const Rec& r, bool twoD)
    {
        // The nested record has to be rendered before the text: if it is a text attribute it sets
        // utf16_, which the splitText() calls below pass on. Its end is also where the axes begin.
        int64_t p = axes(nestedOne(r.w(1)), twoD ? 2 : 3);
        if (kind == 44) {
            d1("%s幅 %.16G\n", p);
            d1("%s高さ %.16G\n", p + 1);
            int a = byteAt(p + 2, 0), b = byteAt(p + 2, 1), c = byteAt(p + 2, 2);
            line("%s形式 %d %d %d\n", P(), a, b, c);
            const int32_t length = ib(p + 2);
            // A length of -1 marks a record that holds pairs of ids up to its end in place of a
            // text. It must be caught here, since splitText() would treat a negative length as an
            // empty text.
            if (length == -1) {
                pairLines(p + 3, r.end, "%sID %d,%d\n");
                return r.end;
            }
            // The 2D form is written without the doubling and gets a line even for an empty text;
            // the 3D form is the opposite in both. Kind 47 below writes the empty line in either
            // form.
            splitText((p + 3) * 8, length, !twoD, twoD, utf16_ != 0);
            return r.end;
        }
        const int32_t length = ib(p);
        splitText((p + 1) * 8, length, !twoD, true, utf16_ != 0);
        return r.end;
    }

    int64_t dimensionExtension(const Rec& r)
    {
        const int64_t p = nestedOne(r.w(1));
        int a = byteAt(p, 0), b = byteAt(p, 1), c = byteAt(p, 2), e = byteAt(p, 3);
        line("%s形式 %d %d %d %d\n", P(), a, b, c, e);
        splitText((p + 1) * 8, ib(p), false, true, utf16_ != 0);
        return r.end;
    }

    // The shared middle of the dimension lines: 寸法H (when given) to 小数点数.
    void dimensionStyle(int64_t p, bool withHeight)
    {
        // p is a copy, so the caller has to step over the style itself: 4 words with the height
        // and 3 without it.
        if (withHeight) {
            d1("%s寸法H %.16G \n", p);
            ++p;
        }
        d1("%s寸文字高 %.16G \n", p);
        i1("%s矢印type %d \n", ia(p + 1));
        line("%stype値 %.8G,%.8G\n", P(), fb(p + 1), fa(p + 2));
        i1("%s小数点数 %d \n", ib(p + 2));
    }
    void dimensionValue(int64_t p)
    {
        i1("%s寸値mode %d\n", ia(p));
        i1("%s位置mode %d\n", ib(p));
        d1("%s寸法値 %.16G\n", p + 1);
    }

    int64_t dimension(int kind, const Rec& r, bool twoD)
    {
        const int dim = twoD ? 2 : 3;
        int64_t p = axes(nestedOne(r.w(1)), dim);
        switch (kind) {
        case 140:
            dimensionStyle(p, true);
            p = fields(p + 4, dim, {{kVec, "寸法始点"}, {kVec, "寸法線v"}, {kVec, "補助線v"}});
            // An entry is a point, a length, two words of value and a display position: 3+1+2+3 =
            // 9 words in 3D and 2+1+2+2 = 7 in 2D. The test against p + size leaves out an
            // incomplete entry at the end.
            for (const int64_t size = dim == 3 ? 9 : 7; p + size <= r.end && ok(); p += size) {
                const int64_t value = fields(p, dim, {{kVec, "寸法点"}, {kReal, "長さ"}});
                dimensionValue(value);
                reals("表示位置", value + 2, dim);
            }
            return r.end;
        case 141:
            dimensionStyle(p, true);
            p = fields(p + 4, dim, {{kVec, "寸法始点"}});
            i1("%s線1方向 %d \n", ia(p));
            i1("%s線2方向 %d \n", ib(p));
            // Two nested records follow each other here, and the value starts after the second, so
            // both calls have to be chained through p.
            p = nestedOne(p + 1);
            p = nestedOne(p);
            dimensionValue(p);
            return r.end;
        default:  // 142, 143
            dimensionStyle(p, false);
            // The style has no height for these kinds and takes 3 words, not 4; the vector follows
            // directly and then one nested record.
            p = nestedOne(fields(p + 3, dim, {{kVec, "寸法線v"}}));
            dimensionValue(p);
            return r.end;
        }
    }

    // Codes 70-146 and 189 of the attribute, light, member and hatching kinds.
    int64_t attributeOrMember(int kind, const Rec& r, bool twoD)
    {
        switch (kind) {
        case 70: case 82:
            i1("%sID %d\n", ia(r.w(1)));
            break;
        case 71:
            i1("%sTYPE %d\n", ia(r.w(1)));
            f1("%s大きさ %.8G\n", fb(r.w(1)));
            break;
        case 72: {
            const int32_t type = ia(r.w(1));
            i1("%sTYPE %d\n", type);
            if (type == 2) i1("%sパターン %d\n", ib(r.w(1)));
            i1("%sエッジ %d\n", ia(r.w(2)));
            break;
        }
        case 73:
            lineType(r);
            break;
        case 74: case 77: case 78: case 79: case 80: case 88: case 89: case 90:
            colour(r.w(1));
            break;
        case 75: case 81: case 85:
            d1("%s率 %.16G\n", r.w(1));
            break;
        case 76: case 91: case 92: case 93:
            f1("%s線幅 %.8G\n", fa(r.w(1)));
            break;
        case 83:
            i1("%sModeA %d\n", ia(r.w(1)));
            i1("%sModeB %d\n", ib(r.w(1)));
            d1("%s寸法横 %.16G\n", r.w(2));
            d1("%s寸法縦 %.16G\n", r.w(3));
            axes(r.w(4), 3);
            break;
        case 84:
            i1("%s関数 %d\n", ia(r.w(1)));
            i1("%sモード %d\n", ib(r.w(1)));
            pairWord("%sラップp %d %d\n", r.w(2));
            pairWord("%sフィルタ %d %d\n", r.w(3));
            line("%s境界線色 %d,%.8G,%.8G,%.8G\n", P(), ia(r.w(4)), fb(r.w(4)), fa(r.w(5)), fb(r.w(5)));
            line("%s環境色 %d,%.8G,%.8G,%.8G\n", P(), ia(r.w(6)), fb(r.w(6)), fa(r.w(7)), fb(r.w(7)));
            break;
        case 86:
            // The bytes follow the count inside the same word; always Shift-JIS.
            splitText(r.w(1) * 8 + 4, ia(r.w(1)), true, true, false);
            break;
        case 87:
            line("%s始点側 %d,%.8G,%.8G\n", P(), ia(r.w(1)), fb(r.w(1)), fa(r.w(2)));
            line("%s終点側 %d,%.8G,%.8G\n", P(), ia(r.w(3)), fb(r.w(3)), fa(r.w(4)));
            break;
        case 137: case 138:
            // With a count of 1 the bracket holds the n words after it; a
            // longer payload is not written.
            if (r.end - r.pos == 2) {
                const int32_t enclosed = ia(r.w(1));
                // The words taken in lie outside this record. At word 10 with a count of 1 and a
                // value of 5, r.end is 12, nested() reads from 12 to 17, and record() goes on at
                // the returned position, so these words are not rendered a second time.
                if (enclosed > 0) return nested(r.end, r.end + enclosed);
            }
            break;
        case 110: case 131:
            pairLines(r.w(1), r.end);
            break;
        case 111:
            light(r);
            break;
        case 112:
            lightColour(r.w(1));
            break;
        case 135:
            i1("%s幅 %d\n", ia(r.w(1)));
            i1("%s高さ %d\n", ib(r.w(1)));
            i1("%s深さ %d\n", ia(r.w(2)));
            pairLines(r.w(3), r.end);
            break;
        case 189:
            // Covers four words, w(1) to w(4), whatever the record's own length is.
            pairLines(r.w(1), r.w(5));
            break;
        case 145:
            i1("%s変位 %d\n", ia(r.w(1)));
            break;
        case 144:
            break;
        case 100:
            partMember(r, twoD);
            break;
        case 115: {
            const int64_t t = nestedUpToLast(r, r.w(1), 1);
            pairWord("%sI %d,%d\n", t);
            break;
        }
        case 132: {
            i1("%s立体PMT %d\n", ia(r.w(1)));
            // Bytes 4 to 6 lie in the second half of the word whose first half was shown as an
            // integer on the line before.
            int a = byteAt(r.w(1), 4), b = byteAt(r.w(1), 5), c = byteAt(r.w(1), 6);
            line("%s形式 %d %d %d\n", P(), a, b, c);
            int64_t p = nestedOne(r.w(2));
            p = nestedOne(p);
            pitch(p);
            break;
        }
        case 133:
            setMember(r);
            break;
        case 146: {
            const int64_t p = nestedOne(r.w(1));
            const int32_t k = ia(p);
            // The count is itself the first value listed, hence k + 1: with k = 3 the values
            // 3,a,b,c give two lines. Widening k before adding 1 avoids an overflow at the largest
            // 32-bit value.
            intList(p * 2, static_cast<int64_t>(k) + 1);
            break;
        }
        case 130: case 136:
            hatching(kind, r, twoD);
            break;
        case 134: {
            i1("%s部品ID %d\n", ia(r.w(1)));
            trailing(r, r.w(2), twoD ? 2 : 3, kPlacement);
            break;
        }
        default:
            break;  // an unlisted code: its block stays empty
        }
        return r.end;
    }

    void lineType(const Rec& r)
    {
        const int32_t type = ia(r.w(1));
        if (type >= 0) {
            i1("%sTYPE %d\n", type);
            return;
        }
        const int32_t c = ib(r.w(1));
        if (!ok()) return;
        // Negative types carry a list that shares the line, so the line feed goes here only when
        // the list is empty; otherwise the last value brings it. The line is built in line_
        // without line() because its length varies.
        int len = std::snprintf(line_, kLineSize, c > 0 ? "%sTYPE %d" : "%sTYPE %d\n", P(), type);
        const int64_t first = r.w(2) * 2;
        for (int64_t i = 0; i < c && ok() && len < kLineSize; ++i) {
            const int32_t v = intAt(first + i);
            const size_t room = static_cast<size_t>(kLineSize - len);
            // The last value is written as a float even where its place in the sequence would make
            // it an integer. For type -2 with five values the order is integer, float, integer,
            // float, float. Other negative types show floats throughout.
            if (i == c - 1) len += std::snprintf(line_ + len, room, ", %.8G\n", std::bit_cast<float>(v));
            else if (i % 2 == 0 && type == -2) len += std::snprintf(line_ + len, room, ", %d", v);
            else len += std::snprintf(line_ + len, room, ", %.8G", static_cast<double>(std::bit_cast<float>(v)));
        }
        if (ok()) emit(len);
    }

    void colour(int64_t w)
    {
        const int32_t type = ia(w);
        i1("%sTYPE %d\n", type);
        // Both forms use the second half of the same word: as the first of three floats for type
        // 0, as a palette number for any other type.
        if (type == 0) rgb(w);
        else i1("%sパレット %d\n", ib(w));
    }

    // Three floats from the second half of word w.
    void rgb(int64_t w) { line("%sRGB %.8G,%.8G,%.8G\n", P(), fb(w), fa(w + 1), fb(w + 1)); }

    // A type, a colour and a strength in three words.
    void lightColour(int64_t w)
    {
        i1("%sTYPE %d\n", ia(w));
        rgb(w);
        d1("%s強さ %.16G\n", w + 2);
    }

    void light(const Rec& r)
    {
        axes(r.w(1), 3);
        d1("%s長さ %.16G\n", r.w(13));
        // Three colours of three words each, starting at w(14), w(17) and w(20); w(23) is the next
        // field.
        for (int64_t g = r.w(14); g < r.w(23) && ok(); g += 3) lightColour(g);
        i1("%s光源type %d\n", ia(r.w(23)));
        i1("%s光源 %d\n", ib(r.w(23)));
        d1("%s角度 %.16G\n", r.w(24));
        d1("%sspot指数 %.16G\n", r.w(25));
        d3("%s減衰係数 %.16G,%.16G,%.16G\n", r.w(26));
        // Two record lengths occur: the id is in word 29 and is shown only when the payload has
        // exactly that many words. Reading it without this test would take the next record's head
        // for an id.
        if (r.end - r.pos - 1 == 29) i1("%sID %d\n", ia(r.w(29)));
    }

    void partMember(const Rec& r, bool twoD)
    {
        const int32_t form = ib(r.w(1));
        i1("%s部品ID %d\n", ia(r.w(1)));
        i1("%s形式 %d\n", form);
        // The scale has one value per axis, so p is w(17) in 3D (12 words of axes and 3 of scale
        // after w(2)) and w(10) in 2D (6 and 2).
        const int64_t p = fields(axes(r.w(2), twoD ? 2 : 3), twoD ? 2 : 3, {{kVec, "拡大率"}});
        // The words that follow do not say what they hold: in 3D, and in 2D with form 1, they are
        // integer pairs, otherwise reals.
        if (!twoD || form == 1) {
            pairLines(p, r.end);
        } else {
            for (int64_t w = p; w < r.end && ok(); ++w) d1("%sdouble %.16G\n", w);
        }
    }

    void pitch(int64_t p)
    {
        d1("%sピッチ %.16G\n", p);
        d1("%s始offset %.16G\n", p + 1);
        d1("%s終offset %.16G\n", p + 2);
    }

    // Set member: a base figure, a normal, then entries each shown as a block.
    void setMember(const Rec& r)
    {
        int64_t p = nestedOne(r.w(1));
        d3("%s法線v %.16G,%.16G,%.16G\n", p);
        p += 3;
        while (p < r.end && ok()) {
            const int32_t kind = ia(p);
            const int32_t solid = ia(p + 1);
            int a = byteAt(p + 1, 4), b = byteAt(p + 1, 5), c = byteAt(p + 1, 6);
            // headLine() writes in the Closing state too, so without this test an entry whose
            // words are missing would still open a block with the code 0.
            if (!ok()) break;
            headLine(kind);
            openBlock();
            i1("%s立体PMT %d\n", solid);
            if (kind == 132) line("%s形式 %d %d %d\n", P(), a, b, c);
            const int64_t after = nestedOne(p + 2);
            if (kind == 132) pitch(after);
            closeBlock();
            // Three words are stepped over after the nested figure for any kind, although only
            // kind 132 shows them.
            p = after + 3;
        }
    }

    void hatching(int kind, const Rec& r, bool twoD)
    {
        if (kind == 136) i1("%sコード %d\n", ia(r.w(1)));
        i1("%s単位系 %d\n", ib(r.w(1)));
        // The nested record at w(2) comes first and sets the start of the local axes, which take 4
        // words in 2D and 6 in 3D. The scale is a single word of two floats after them.
        int64_t p = fields(nestedOne(r.w(2)), twoD ? 2 : 3, kLocalAxes);
        line("%s拡大率 %.8G,%.8G\n", P(), fa(p), fb(p));
        ++p;
        while (p < r.end && ok()) {
            d1("%s角度 %.16G\n", p);
            d2("%s原点 %.16G,%.16G\n", p + 1);
            d2("%s間隔 %.16G,%.16G\n", p + 3);
            f1("%s線幅 %.8G\n", fa(p + 5));
            // An entry has six fixed words and then one nested record, so its length varies and
            // the next entry can be found only from the returned position.
            p = nestedOne(p + 6);
        }
    }

    // ---- control records ----------------------------------------------------

    int64_t control(int32_t code, const Rec& r)
    {
        constexpr bool kDoubled = true;
        switch (code) {
        case QVF_GROUP_CREATE: {
            axes(r.w(1), 3);
            d1("%s階高 %.16G\n", r.w(13));
            i1("%sID %d\n", ia(r.w(14)));
            const int64_t after = name("%s名前 '%s'\n", ib(r.w(14)), r.w(15), kDoubled);
            // The list after the name is optional. It is present when the name's words end before
            // the record does; after a shorter record the next head would otherwise be read as its
            // size.
            if (after < r.end && ok()) {
                const int32_t m = ia(after);
                i1("%sサイズ %d\n", m);
                intList((after + 1) * 2, m);
            }
            break;
        }
        case QVF_GROUP_CURRENT: case QVF_SCHEMA_DELETE:
            name("%s名前 '%s'\n", ib(r.w(1)), r.w(2), kDoubled);
            break;
        case QVF_LAYER_NAME_CREATE: {
            // The second half of w(1) gives the length in words of the nested part. A value of 0
            // or less makes the range empty, and the id is then read from w(2) itself.
            const int64_t p = nested(r.w(2), r.w(2) + std::max(ib(r.w(1)), 0));
            i1("%sID %d\n", ia(p));
            name("%s名前 '%s'\n", ib(p), p + 1, kDoubled);
            break;
        }
        case QVF_LAYER_NAME_CURRENT: case QVF_OPTION_CREATE: case QVF_SHEET_GROUP_CREATE: case QVF_OBJECT_NAME:
            i1("%sID %d\n", ia(r.w(1)));
            name("%s名前 '%s'\n", ib(r.w(1)), r.w(2), kDoubled);
            break;
        case QVF_LAYER_CREATE:
            i1("%sID %d\n", ia(r.w(1)));
            return nested(r.w(2), r.end);
        case QVF_LAYER_CURRENT: case QVF_KER_CREATE:
            i1("%sID %d\n", ia(r.w(1)));
            break;
        case QVF_OBJECT_CREATE: case QVF_OPENING_CREATE: {
            const int32_t id = ia(r.w(1)), second = ib(r.w(1));
            // The second id is left out of the line when it is 0, so the line has one or two
            // numbers depending on the record.
            if (second != 0) i2("%sID %d,%d\n", id, second);
            else i1("%sID %d\n", id);
            return nested(r.w(2), r.end);
        }
        case QVF_VERSION:
            i1("%sver番号 %d\n", ib(r.w(1)));
            break;
        case QVF_TEXTURE_REGISTER: {
            i1("%sID %d\n", ia(r.w(1)));
            // Two names of varying length follow each other. p is the word that holds the second
            // one's length in its second half, and its bytes start one word later.
            const int64_t p = name("%sFILE名 '%s'\n", ib(r.w(1)), r.w(2), kDoubled);
            name("%sテクス名 '%s'\n", ib(p), p + 1, kDoubled);
            break;
        }
        case QVF_CLASS_CREATE:
            name("%s分類名 '%s'\n", ib(r.w(1)), r.w(2), kDoubled);
            break;
        case QVF_PART_CREATE: case QVF_PART_START: case QVF_PART_END:
            i1("%sID %d\n", ia(r.w(1)));
            name("%s部品名  '%s'\n", ib(r.w(1)), r.w(2), kDoubled);
            break;
        case QVF_MAKE_PART:
            i1("%s部品ID %d\n", ia(r.w(1)));
            i1("%s物ID %d\n", ib(r.w(1)));
            break;
        case QVF_TEXTURE_CREATE: {
            i1("%sID %d\n", ia(r.w(1)));
            const int64_t p = name("%sテクス名 '%s'\n", ib(r.w(1)), r.w(2), kDoubled);
            return nested(p, r.end);
        }
        case QVF_ATTRIBUTE_ITEM_CREATE:
            i1("%sID %d\n", ia(r.w(1)));
            i1("%sTYPE %d\n", ib(r.w(1)));
            name("%s項目名  '%s'\n", ib(r.w(2)), r.w(3), kDoubled);
            break;
        case QVF_MEMO_DB_NAME:
            name("%sDB名  '%s'\n", ib(r.w(1)), r.w(2), false);
            break;
        case QVF_TENANT_NAME_MOVE:
            i1("%s物ID %d\n", ia(r.w(1)));
            i1("%sID %d\n", ib(r.w(1)));
            i1("%sパターン %d\n", ia(r.w(2)));
            i1("%sサイズ %d\n", ib(r.w(2)));
            // The points run to the end of the record; the size shown above is not used as a
            // limit. One or two words left at the end are not written.
            for (int64_t w = r.w(3); w + 3 <= r.end && ok(); w += 3) d3("%s点 %.16G,%.16G,%.16G\n", w);
            break;
        case QVF_ATTRIBUTE_SET: case QVF_SHEET_SYNONYM_ATTRIBUTE:
            attributeEntries(r);
            break;
        case QVF_CURRENT_MODE:
            i1("%s次元 %d\n", ia(r.w(1)));
            break;
        case QVF_PART_PARAMETER:
            i1("%s部品ID %d\n", ia(r.w(1)));
            i1("%sパラID %d\n", ib(r.w(1)));
            i1("%sTYPE %d\n", ia(r.w(2)));
            name("%s名前 '%s'\n", ib(r.w(2)), r.w(3), kDoubled);
            break;
        case QVF_PART_FIGURE_PARAMETER:
            i1("%s部品ID %d\n", ia(r.w(1)));
            i1("%sID %d\n", ia(r.w(2)));
            i1("%s関係ID %d\n", ib(r.w(2)));
            i1("%sパラID %d\n", ia(r.w(3)));
            i1("%sTYPE %d\n", ib(r.w(3)));
            break;
        case QVF_KEY_DPR:
            i1("%s物ID %d\n", ia(r.w(1)));
            i1("%sID %d\n", ib(r.w(1)));
            i1("%s関係ID %d\n", ia(r.w(2)));
            i1("%s識別値 %d\n", ib(r.w(2)));
            i1("%sサイズ %d\n", ib(r.w(3)));
            pairLines(r.w(4), r.end);
            break;
        case QVF_OPTION_KEY_CREATE:
            i1("%sID %d\n", ia(r.w(1)));
            i1("%s識別値 %d\n", ib(r.w(1)));
            name("%s名前 '%s'\n", ib(r.w(2)), r.w(3), kDoubled);
            break;
        case QVF_SHEET_GROUP:
            i1("%s物ID %d\n", ia(r.w(1)));
            i1("%sID %d\n", ib(r.w(1)));
            break;
        case QVF_ATTRIBUTE_SUB_ITEM_CREATE:
            i1("%sID %d\n", ia(r.w(1)));
            i1("%sTYPE %d\n", ib(r.w(1)));
            i1("%sサイズ %d\n", ia(r.w(2)));
            name("%s項目名  '%s'\n", ib(r.w(2)), r.w(3), kDoubled);
            break;
        case QVF_SET_CREATE:
            i1("%sID %d\n", ia(r.w(1)));
            intList(r.w(2) * 2, ib(r.w(1)));
            break;
        case QVF_OPTION_CURRENT:
            i1("%sID %d\n", ia(r.w(1)));
            i1("%s識別値 %d\n", ib(r.w(1)));
            break;
        case QVF_USER_DATA:
            pairLines(r.w(1), r.end);
            break;
        case QVF_INTERNAL_FILE: {
            i1("%sID %d\n", ia(r.w(1)));
            i1("%sサイズ %d\n", ib(r.w(1)));
            const int64_t p = name("%sテクス名 '%s'\n", ia(r.w(2)), r.w(3), kDoubled);
            pairLines(p, r.end);
            break;
        }
        case QVF_INF_CREATE:
            i1("%sID %d\n", ia(r.w(1)));
            i1("%sコード %d\n", ib(r.w(1)));
            break;
        case QVF_RELATE: case QVF_RELATE_H:
            i1("%sID %d\n", ia(r.w(1)));
            i1("%s変位 %d\n", ib(r.w(1)));
            i1("%sID %d\n", ia(r.w(2)));
            i1("%s変位 %d\n", ib(r.w(2)));
            break;
        case QVF_FIGURE_CREATE:
            i1("%sID %d\n", ia(r.w(1)));
            i1("%sサイズ %d\n", ib(r.w(1)));
            return nested(r.w(2), r.end);
        case QVF_WRITE_IDENT_CODE:
            i1("%sID %d\n", ia(r.w(1)));
            i1("%s番目 %d\n", ib(r.w(1)));
            i1("%sコード %d\n", ia(r.w(2)));
            break;
        case QVF_WRITE_DATA:
            i1("%sID %d\n", ia(r.w(1)));
            i1("%s変位 %d\n", ib(r.w(1)));
            intList(r.w(3) * 2, ib(r.w(2)));
            break;
        case QVF_PRIORITY:
            i1("%sID %d\n", ia(r.w(1)));
            f1("%sfloat %.8G\n", fb(r.w(1)));
            break;
        default:
            break;  // an unlisted code: its block stays empty
        }
        return r.end;
    }

    // 30018 and 30028: entries of an id, a byte size and its 32-bit values,
    // read while the read position lies before the record's last word.
    void attributeEntries(const Rec& r)
    {
        i1("%s物ID %d\n", ia(r.w(1)));
        i1("%sサイズ %d\n", ib(r.w(1)));
        pairWord("%sコード %d %d\n", r.w(2));
        int64_t i = r.w(3) * 2;
        // Positions count 32-bit values here, since entries are not aligned to words. The final
        // word is left out of the range in which an entry may start.
        const int64_t stop = (r.end - 1) * 2;
        while (i < stop && ok()) {
            i1("%sID %d\n", intAt(i));
            const int32_t size = intAt(i + 1);
            i1("%sサイズ %d\n", size);
            // Rounds a byte size up to whole 32-bit values: 4 gives 1 and 6 gives 2. A size of 0
            // or less gives an entry without values.
            const int64_t values = size > 0 ? (static_cast<int64_t>(size) + 3) / 4 : 0;
            for (int64_t k = 0; k < values && ok(); ++k) i1("%sI %d\n", intAt(i + 2 + k));
            // Steps over the id, the size and the values. An entry with one value takes three
            // 32-bit values, so the next one starts in the middle of a word.
            i += 2 + values;
        }
    }
};

}  // namespace

// A value other than 1 switches the option off. m_cdoini1 turns both on for each text output it
// opens, and they stay on for later direct calls of m_cdtout until this is called again.
extern "C" KV_EXPORT void m_cdtini(int32_t tab, int32_t comment)
{
    switches().tab = tab == 1;
    switches().comment = comment == 1;
}

// The count is in 8-byte words. A null file fails even when there is nothing to render, while a
// count of 0 or less succeeds and writes nothing. On 9 the stream may already hold part of the
// text, so a caller that wants all or nothing has to render into a stream it can discard.
extern "C" KV_EXPORT int32_t m_cdtout(FILE* file, const void* words, int32_t count)
{
    if (!file || (count > 0 && !words)) return kv::fail(9);
    if (count <= 0) return 0;
    Renderer renderer(file, words, count);
    return renderer.run();
}
