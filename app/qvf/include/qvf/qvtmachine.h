// The assembly machine of the QVT text reader: numbered field commands with
// typed values, as the command language cuts a text line into them, become
// the words of binary exchange records, laid out as a QVB file holds them.
// Command 1 opens a record (its first value the code), command 2 closes the
// innermost one; every other number is a field of the record open, placed by
// the rules of its code or, for codes without rules of their own, by the
// default rules of its number.
//
// Results: 0 the command was taken (done() tells whether a top-level record
// was completed); 1 the output area is too small (the caller may grow it and
// read the record again); 2000 a field with the wrong values, a record closed
// before it is complete, nesting deeper than 12 records, a value that is not
// finite; 2001 a field or scratch limit passed (growing the area cannot
// help); 9 a normal that cannot be computed.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

namespace kv::qvf {

// One value of a command: kind 1 integer, 2 single, 3 double, 4 text.
struct QvtValue {
    int32_t kind = 1;
    int32_t i = 0;
    float f = 0;
    double d = 0;
    std::string text;
    // A text of a UTF-8 line as UTF-16 too (qvtUtf16Text), kept instead
    // when the text attribute asks for UTF-16 (bit 3).
    std::u16string wide;

    static QvtValue integer(int32_t v) { return {1, v, 0, 0, {}, {}}; }
    static QvtValue single(float v) { return {2, 0, v, 0, {}, {}}; }
    static QvtValue real(double v) { return {3, 0, 0, v, {}, {}}; }
    static QvtValue string(std::string v, std::u16string wide = {})
    {
        return {4, 0, 0, 0, std::move(v), std::move(wide)};
    }
};

struct QvtCommand {
    int32_t number = 0;
    std::vector<QvtValue> values;
};

class QvtMachine {
public:
    static constexpr int32_t kDepth = 12;
    static constexpr int32_t kScratchWords = 300000;

    // The records go to area (capacity words) from its start.
    QvtMachine(double* area, int32_t capacity);

    int32_t command(const QvtCommand& c);
    // The part whose contents the importer skips (above 0): the records of
    // layers, layer names, classes and parts pass with their contents, the
    // end of that part passes, every other record is dropped.
    void setPartSkip(int32_t part) { partSkip_ = part; }
    // A top-level record was closed.
    bool done() const { return done_; }
    // Records open.
    int32_t depth() const { return static_cast<int32_t>(open_.size()); }
    // Words from the area's start to the write position (a half word
    // counted whole).
    int32_t words() const { return (pos_ + 1) / 2; }

private:
    struct Open {
        int32_t head;  // word index of the head
        int32_t code;
        int32_t handler;  // 0 default handling
        uint32_t flags;
        int32_t items;          // per-record counters (list commands, lights)
        std::vector<double> s;  // the record's scratch words
    };

    bool skipped(const QvtCommand& c);
    int32_t open(int32_t code);
    int32_t close();
    int32_t field(Open& r, const QvtCommand& c);
    int32_t defaultRule(Open* r, const QvtCommand& c);
    int32_t element(Open& r, const QvtCommand& c, bool* known);
    int32_t closeElement(Open& r);
    int32_t structure(Open& r, const QvtCommand& c, bool* known);
    int32_t tabledField(Open& r, const QvtCommand& c, bool* known);
    int32_t specialField(Open& r, const QvtCommand& c, bool* known);
    int32_t closeTabled(Open& r);
    int32_t closeFace(Open& r);
    int32_t closeSpline(Open& r);
    int32_t closeDimension(Open& r, int32_t leading, int32_t trailing);
    // The record's first n scratch words appended.
    int32_t appendScratch(Open& r, int32_t n);
    int32_t closeStructure(Open& r);
    // A text line into a text field: its byte count in the half (hi or lo)
    // of word countWord, its bytes from word from, of the record (or of its
    // scratch words); further lines join with CR LF.
    int32_t text(Open& r, const QvtCommand& c, bool scratch, int32_t countWord, bool countHi, int32_t from,
                 bool fromHigh = false);
    int32_t textBytes(const Open& r, bool scratch, int32_t countWord, bool countHi) const;
    // One 4-byte value into a half of W(k) (or S(k)); exactly one value
    // unless any count is taken.
    int32_t rawInto(Open& r, const QvtCommand& c, int32_t k, bool high, bool anyCount = false, bool scratch = false);
    int32_t finish(Open& r, int32_t count);

    // Words of the area: k from the area's start.
    bool room(int64_t end) const { return end <= capacity_; }
    void half(int32_t k, bool clear);
    void setLo(int32_t k, int32_t v);
    void setHi(int32_t k, int32_t v);
    void setLoF(int32_t k, float v);
    void setHiF(int32_t k, float v);
    int32_t lo(int32_t k) const;
    int32_t hi(int32_t k) const;
    double& word(int32_t k) { return area_[k]; }
    // Values into W(first) onward of the innermost record as doubles: the
    // command must come with exactly n values.
    int32_t putDoubles(const Open& r, int32_t first, const QvtCommand& c, int32_t n);
    int32_t append4(int32_t v);
    int32_t appendF(float v);
    int32_t appendD(double v);
    // The write position to the next whole word.
    void align() { pos_ += pos_ & 1; }
    // Words written behind the record's head.
    int32_t written(const Open& r) const { return (pos_ + 1) / 2 - r.head - 1; }

    double* area_;
    int32_t capacity_;
    // The write position in 4-byte halves from the area's start.
    int32_t pos_ = 0;
    bool done_ = false;
    // Lines the current text field has taken.
    int32_t textLines_ = 0;
    int32_t textField_ = 0;
    int32_t partSkip_ = 0;
    // A part end record is open: everything passes until it closes.
    bool endOfPart_ = false;
    // Records being dropped while a part is skipped, nested ones counted.
    int32_t dropped_ = 0;
    // The text attribute byte the last text attribute record set.
    int32_t textAttribute_ = 0;
    std::vector<Open> open_;
    // Words a half of which was written in this machine's run.
    std::vector<uint8_t> halves_;
};

}  // namespace kv::qvf
