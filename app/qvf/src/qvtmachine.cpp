// The QVT assembly machine: the default rules by command number, the opening
// reservations and the element records' field rules and closing rules.
#include "qvf/qvtmachine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "graphics/outlines.h"
#include "hlwa6/plane.h"
#include "hlwa6/vector.h"

namespace kv::qvf {
namespace {

// Builds a stream of 8-byte words in the caller's area from numbered commands: 1 opens a record, 2
// closes it, and other numbers carry values. Each command first passes the part filter, then goes
// to open, to close, to the default rules, or to the field rules of the innermost open record.
// Fields write behind the record's head at once or collect in its scratch words, which the close
// sets behind nested records before it stores the word count in the head. The methods share the
// write position pos_, counted in 4-byte halves, the stack of open records, and the text state.
constexpr int32_t kBadValues = 2000;
// Returned when a word would lie outside the area, so the same input may pass with a larger one.
// kLimit further down is kept apart from it for sizes that more room cannot cure.
constexpr int32_t kRoom = 1;
constexpr int32_t kNoNormal = 9;

// The kinds as the code reads them: 1 an integer in i, 2 a single in f, 3 a double in d, 4 a text.
// Singles and doubles are the kinds tested here, so integers and texts count as finite, and
// asDouble has to turn texts away by itself.
bool finite(const QvtValue& v) { return v.kind == 2 ? std::isfinite(v.f) : v.kind != 3 || std::isfinite(v.d); }

bool asDouble(const QvtValue& v, double* out)
{
    // out is left as it was when the value is refused. Callers that convert several values
    // straight into the area can thus leave the earlier ones written when a later one fails.
    if (v.kind == 4 || !finite(v)) return false;
    *out = v.kind == 1 ? v.i : v.kind == 2 ? v.f : v.d;
    return true;
}

// A value past the range of a single would be stored as one that is not
// finite: refused like one.
bool asFloat(const QvtValue& v, float* out)
{
    double d = 0;
    if (!asDouble(v, &d)) return false;
    // A kind 2 value already is a single that asDouble found finite, so just the other kinds need
    // the range test. The double 1e39 is refused because it exceeds about 3.4e38, while 16777217
    // passes and is rounded to 16777216 by the cast.
    if (v.kind != 2 && std::fabs(d) > std::numeric_limits<float>::max()) return false;
    *out = v.kind == 2 ? v.f : static_cast<float>(d);
    return true;
}

// The 4 bytes of a value as they are: an integer stays an integer, a single
// a single (a double is taken as a single).
bool asRaw(const QvtValue& v, int32_t* out)
{
    // The kind decides the bits that are stored: the integer 3 gives 0x00000003, while 3.0 goes
    // through asFloat and gives 0x40400000. Texts fail in asFloat, so this method refuses them
    // too.
    if (v.kind == 1) {
        *out = v.i;
        return true;
    }
    float f = 0;
    if (!asFloat(v, &f)) return false;
    std::memcpy(out, &f, 4);
    return true;
}

// The structure records with rules of their own here.
bool structural(int32_t code)
{
    // The ranges have gaps on purpose of the rules below: 30034 and 30036 to 30100 are in none of
    // them, so open gives such a record handler 0 and its fields go by the default rules.
    return (code >= 30001 && code <= 30033) || code == 30035 || (code >= 30101 && code <= 30109);
}

// The limit of a text field in words: a longer text cannot be read by
// growing the area.
constexpr int32_t kTextWords = 299986;
// Given back for input that is too long whatever the area's size: a text of kTextWords words or
// more, or scratch items that would pass kScratchWords.
constexpr int32_t kLimit = 2001;
// Goes into W1.lo of record 30008 at its close when command 70 gave no value for that half.
constexpr int32_t kMagic = 0x0E5F0D4D;

// Where a field command of a tabled record puts its values.
enum class Form {
    Doubles,      // `values` doubles from the word
    Raw,          // one 4-byte value into a half (the other half cleared with `clear`)
    Raw2,         // two 4-byte values into both halves
    Single,       // one value as a single into a half
    Text,         // a text: its byte count in the half, its bytes from the next word
    Bytes,        // the first bytes of `values` values into the half, in order, the rest zero
    T4,           // the first value as it is, the rest singles, up to four (two words)
    Append,       // `values` doubles appended (0 any number)
    AppendRaw,    // 4-byte values appended, any number
    AppendBytes,  // four first bytes appended, then four zero bytes
    SinglePair,   // two singles: the high half of the word and the low half of the next
    Degrees,      // any number of values in degrees, from the word on as radians
};
// One field rule. For a record row word counts from the head, so 1 is the first word behind it;
// for a scratch row it counts from 0 at the start of r.s. flag is added to r.flags, which lets the
// close see that the field was given. values is the count the form demands, and forms with 0 here
// check the count themselves or take any number.
struct Row {
    int32_t command;
    bool scratch;
    int32_t word;
    bool high;
    Form form;
    int32_t values;
    uint32_t flag;
    bool clear;
};
// W rows write into the record itself. That does not move pos_, so the close has to know the
// record's size or the words must have been reserved at the opening.
constexpr Row W(int32_t command, int32_t word, Form form, int32_t values = 1, bool high = false, uint32_t flag = 0,
                bool clear = false)
{
    return {command, false, word, high, form, values, flag, clear};
}
// S rows collect values in r.s until the close or appendScratch copies them. They need no clear
// flag, because scratch words are zero when the vector first grows to them.
constexpr Row S(int32_t command, int32_t word, Form form, int32_t values = 1, bool high = false, uint32_t flag = 0)
{
    return {command, true, word, high, form, values, flag, false};
}
constexpr Form kD = Form::Doubles;
constexpr Form kR = Form::Raw;
constexpr Form kF = Form::Single;

constexpr Row kAxes[] = {W(95, 1, kD, 3), W(90, 4, kD, 3), W(91, 7, kD, 3), W(92, 10, kD, 3)};
// Eight scratch words: 0 to 2 from command 99, 3 to 5 from 100, 6 from 63 and 7 from 76. Flag 128
// records that 76 came; without it closeTabled puts 3.0 in word 7. The 2D rows below do the same
// with four words.
constexpr Row kCurve[] = {S(99, 0, kD, 3), S(100, 3, kD, 3), S(63, 6, kD), S(76, 7, kD, 1, false, 128)};
constexpr Row kCurve2[] = {S(99, 0, kD, 2), S(63, 2, kD), S(76, 3, kD, 1, false, 128)};
constexpr Row kFace[] = {S(112, 0, kD, 3, false, 1)};
constexpr Row kBox[] = {W(137, 1, kR, 1, false, 0, true), S(112, 0, kD, 3)};
// The text's byte count stands in W13.hi and its bytes start at W14. The clear flag on 114 sets
// W13.lo to zero, since no other row fills it. The close counts 13 words plus the text's own.
constexpr Row kText[] = {W(94, 1, kD, 3),        W(89, 4, kD, 3),
                         W(88, 7, kD, 3),        W(23, 10, kR),
                         W(13, 10, kR, 1, true), W(29, 11, kR),
                         W(52, 11, kF, 1, true), W(53, 12, kF),
                         W(54, 12, kF, 1, true), W(114, 13, Form::Text, 1, true, 0, true)};
// The 2D text takes the 3D text's rules with two axes: the default rules
// would want three values for each of its points.
constexpr Row kText2[] = {W(94, 1, kD, 2),       W(89, 3, kD, 2),
                          W(88, 5, kD, 2),       W(23, 7, kR),
                          W(13, 7, kR, 1, true), W(29, 8, kR),
                          W(52, 8, kF, 1, true), W(53, 9, kF),
                          W(54, 9, kF, 1, true), W(114, 10, Form::Text, 1, true, 0, true)};
// 114 has no clear flag here because W1.lo belongs to command 10: clearing it would erase that
// value when the text comes second. kTextAttr shares W4 between 36 and 120 in the same way.
constexpr Row kLine[] = {W(10, 1, kR), W(114, 1, Form::Text, 1, true)};
constexpr Row kFrame[] = {W(95, 1, kD, 3),  W(90, 4, kD, 3),   W(91, 7, kD, 3),
                          W(92, 10, kD, 3), W(108, 13, kD, 4), W(86, 17, kD, 2)};
constexpr Row kTextAttr[] = {W(124, 1, Form::Bytes, 4),
                             W(52, 1, kF, 1, true),
                             W(53, 2, kF),
                             W(54, 2, kF, 1, true),
                             W(57, 3, kF),
                             W(58, 3, kF, 1, true),
                             W(36, 4, kR),
                             W(120, 4, Form::Text, 1, true)};
constexpr Row kNote[] = {S(95, 0, kD, 3), S(90, 3, kD, 3), S(91, 6, kD, 3), S(92, 9, kD, 3),
                         S(114, 12, Form::Text, 1, true)};
constexpr Row kNote2[] = {S(95, 0, kD, 2), S(90, 2, kD, 2), S(91, 4, kD, 2), S(114, 6, Form::Text, 1, true)};
// Each field has a bit of its own, but the close asks just whether any bit is set. A record given
// no field closes with no words instead of fifteen.
constexpr Row kLight[] = {W(44, 1, kR, 1, false, 1),   W(45, 1, kR, 1, true, 2),    W(72, 2, kD, 1, false, 4),
                          W(73, 3, kD, 1, false, 8),   W(95, 4, kD, 3, false, 16),  W(90, 7, kD, 3, false, 32),
                          W(91, 10, kD, 3, false, 64), W(92, 13, kD, 3, false, 128)};
// A T4 row covers two words, so command 19 fills W4 and W5, and 32 fills W6 and W7. That is why
// the close of this record counts seven words, and the mapping below, with two such rows from W1,
// counts four.
constexpr Row kSurface[] = {W(28, 1, kR, 1, false, 1),         W(37, 1, kR, 1, true, 2),
                            W(51, 2, Form::Raw2, 2, false, 4), W(50, 3, Form::Raw2, 2, false, 8),
                            W(19, 4, Form::T4, 0, false, 16),  W(32, 6, Form::T4, 0, false, 64)};
constexpr Row kMapping[] = {W(132, 1, Form::T4, 0, false, 1), W(133, 3, Form::T4, 0, false, 2)};
// The append forms write where pos_ stands, so the word of such a row is not used.
constexpr Row kRaws[] = {W(3, 0, Form::AppendRaw, 0)};
constexpr Row kCylinder[] = {W(95, 1, kD, 3), W(90, 4, kD, 3), W(91, 7, kD, 3), W(92, 10, kD, 3),
                             W(14, 13, kD),   W(62, 14, kD),   W(87, 15, kD, 2)};
constexpr Row kSphere[] = {W(95, 1, kD, 3), W(90, 4, kD, 3),  W(91, 7, kD, 3), W(92, 10, kD, 3),
                           W(80, 13, kD),   W(87, 14, kD, 2), W(76, 16, kD)};
constexpr Row kCone[] = {W(95, 1, kD, 3), W(90, 4, kD, 3), W(91, 7, kD, 3), W(92, 10, kD, 3), W(14, 13, kD),
                         W(62, 14, kD),   W(125, 15, kD),  W(126, 16, kD),  W(87, 17, kD, 2)};
constexpr Row kMark[] = {W(47, 1, kR, 1, false, 0, true), W(106, 2, kD, 3)};
constexpr Row kMark2[] = {W(47, 1, kR, 1, false, 0, true), W(106, 2, kD, 2)};
constexpr Row kPoints[] = {W(106, 0, Form::Append, 3)};
constexpr Row kVectors[] = {W(106, 0, Form::Append, 3), W(107, 0, Form::Append, 3)};
constexpr Row kColoured[] = {W(106, 0, Form::Append, 3), W(149, 0, Form::AppendBytes, 4)};
constexpr Row kColouredVectors[] = {W(106, 0, Form::Append, 3), W(107, 0, Form::Append, 3),
                                    W(149, 0, Form::AppendBytes, 4)};
// The fixed fields end at W16, and reserved() sets 16 words aside for this record. The values of
// commands 3 and 5 therefore start at W17 whatever order the fields come in. The 2D rows end at W9
// and reserve nine.
constexpr Row kPicture[] = {
    W(130, 1, kR),           W(124, 1, kR, 1, true), W(95, 2, kD, 3),   W(90, 5, kD, 3),
    W(91, 8, kD, 3),         W(92, 11, kD, 3),       W(129, 14, kD, 3), W(3, 0, Form::AppendRaw, 0),
    W(5, 0, Form::Append, 0)};
constexpr Row kPicture2[] = {
    W(130, 1, kR),    W(124, 1, kR, 1, true),      W(95, 2, kD, 2),         W(90, 4, kD, 2), W(91, 6, kD, 2),
    W(129, 8, kD, 2), W(3, 0, Form::AppendRaw, 0), W(5, 0, Form::Append, 0)};
constexpr Row kSweep[] = {S(97, 0, kD, 3), S(69, 3, kD)};
constexpr Row kRevolve[] = {S(81, 0, kD), S(82, 1, kD), S(69, 2, kD), S(91, 3, kD, 3)};
constexpr Row kRange[] = {S(81, 0, kD), S(82, 1, kD)};
constexpr Row kTwist[] = {S(110, 0, kD, 3), S(81, 3, kD), S(82, 4, kD)};
constexpr Row kTwist2[] = {S(110, 0, kD, 2), S(81, 2, kD), S(82, 3, kD)};
constexpr Row kHelix[] = {S(110, 0, kD, 3), S(97, 3, kD, 3), S(81, 6, kD), S(82, 7, kD), S(69, 8, kD)};
constexpr Row kOffset[] = {S(146, 0, kD)};
constexpr Row kPlaced[] = {W(99, 1, kD, 3), W(100, 4, kD, 3), S(63, 0, kD)};
constexpr Row kPlaced2[] = {W(99, 1, kD, 3), W(100, 4, kD, 3)};
constexpr Row kPath[] = {W(48, 1, kR),          W(46, 1, kR, 1, true),      W(30, 2, kR),
                         W(31, 2, kR, 1, true), W(106, 0, Form::Append, 3), W(107, 0, Form::Append, 3)};
constexpr Row kPath2[] = {W(48, 1, kR), W(46, 1, kR, 1, true), W(106, 0, Form::Append, 3), W(107, 0, Form::Append, 3)};
constexpr Row kSymbol[] = {W(14, 1, kR),    W(69, 1, kR, 1, true), W(95, 2, kD, 3),          W(90, 5, kD, 3),
                           W(91, 8, kD, 3), W(92, 11, kD, 3),      W(127, 14, Form::Raw2, 2)};
// Flag 2 from command 38 decides the close: with it the appended points are kept as they stand,
// without it a curve is computed through them. The first two words are reserved, so the points
// begin at W3.
constexpr Row kSpline[] = {W(76, 1, kD, 1, false, 1), W(38, 2, kR, 1, false, 2, true), W(106, 0, Form::Append, 3)};
constexpr Row kSpline2[] = {W(76, 1, kD, 1, false, 1), W(38, 2, kR, 1, false, 2, true), W(106, 0, Form::Append, 2)};
// The scratch words serve twice. Commands 134, 135 and 129 fill words 0 to 6 as the first group;
// the first 66 or 139 writes that group out. From then on 66 or 139, 95, 67 and 55 fill words 0 to
// 5 for one line family at a time, and 55 writes the family out. The first group's fields must
// therefore come ahead of the families.
constexpr Row kHatch[] = {W(40, 1, kR),
                          W(145, 1, kR, 1, true),
                          S(134, 0, kD, 3),
                          S(135, 3, kD, 3),
                          S(129, 6, kF, 2, false, 4),
                          S(66, 0, kD, 1, false, 8),
                          S(139, 0, Form::Degrees, 0, false, 8),
                          S(95, 1, kD, 2),
                          S(67, 3, kD, 2),
                          S(55, 5, kF, 1)};
constexpr Row kHatch2[] = {W(40, 1, kR),
                           W(145, 1, kR, 1, true),
                           S(134, 0, kD, 2),
                           S(135, 2, kD, 2),
                           S(129, 4, kF, 2, false, 4),
                           S(66, 0, kD, 1, false, 8),
                           S(139, 0, Form::Degrees, 0, false, 8),
                           S(95, 1, kD, 2),
                           S(67, 3, kD, 2),
                           S(55, 5, kF, 1)};
// This row serves to make the record tabled and the command known. tabledField handles record 86
// before it looks at the form, so the form and word given here are not used.
constexpr Row kMemo[] = {W(114, 1, kR, 0)};
constexpr Row kStamp[] = {W(137, 1, kR), W(124, 1, Form::Bytes, 3, true), S(140, 0, kD), S(141, 1, kD), S(142, 2, kD)};
constexpr Row kLevel[] = {W(130, 1, kR, 1, false, 0, true), S(134, 0, kD, 3), S(135, 3, kD, 3), S(129, 6, kD)};
constexpr Row kLevel2[] = {W(130, 1, kR, 1, false, 0, true), S(134, 0, kD, 2), S(135, 2, kD, 2), S(129, 4, kD)};
constexpr Row kImage[] = {W(14, 1, kR), W(69, 1, kR, 1, true), W(21, 2, kR, 1, false, 0, true),
                          W(3, 0, Form::AppendRaw, 0)};
// Words 14 and 15 are packed from three commands: 11 in 14.lo, the two singles of 59 in 14.hi and
// 15.lo, and 20 in 15.hi. The table fills 22 words, and the close splits them as 20 leading and 2
// trailing, so the split has to change with any row added here.
constexpr Row kAngle[] = {
    S(95, 0, kD, 3),        S(90, 3, kD, 3),        S(91, 6, kD, 3), S(92, 9, kD, 3),
    S(71, 12, kD),          S(84, 13, kD),          S(11, 14, kR),   S(59, 14, Form::SinglePair, 2),
    S(20, 15, kR, 1, true), S(102, 16, kD, 3),      S(17, 19, kR),   S(18, 19, kR, 1, true),
    S(22, 20, kR),          S(33, 20, kR, 1, true), S(74, 21, kD)};
// Twenty words, split by the close as 18 and 2. The trailing pair is the word shared by commands
// 22 and 33 and the one of 74, as in the other dimension tables closed by closeDimension.
constexpr Row kLength[] = {S(95, 0, kD, 3),
                           S(90, 3, kD, 3),
                           S(91, 6, kD, 3),
                           S(92, 9, kD, 3),
                           S(84, 12, kD),
                           S(11, 13, kR),
                           S(59, 13, Form::SinglePair, 2),
                           S(20, 14, kR, 1, true),
                           S(103, 15, kD, 3),
                           S(22, 18, kR),
                           S(33, 18, kR, 1, true),
                           S(74, 19, kD)};
constexpr Row kAngle2[] = {S(95, 0, kD, 2),
                           S(90, 2, kD, 2),
                           S(91, 4, kD, 2),
                           S(71, 6, kD),
                           S(84, 7, kD),
                           S(11, 8, kR),
                           S(59, 8, Form::SinglePair, 2),
                           S(20, 9, kR, 1, true),
                           S(102, 10, kD, 2),
                           S(17, 12, kR),
                           S(18, 12, kR, 1, true),
                           S(22, 13, kR),
                           S(33, 13, kR, 1, true),
                           S(74, 14, kD)};
constexpr Row kLength2[] = {S(95, 0, kD, 2),        S(90, 2, kD, 2),  S(91, 4, kD, 2),
                            S(84, 6, kD),           S(11, 7, kR),     S(59, 7, Form::SinglePair, 2),
                            S(20, 8, kR, 1, true),  S(103, 9, kD, 2), S(22, 11, kR),
                            S(33, 11, kR, 1, true), S(74, 12, kD)};
// The light type (128) is kept as the integer the writer prints.
constexpr Row kLight2[] = {W(95, 1, kD, 3), W(90, 4, kD, 3), W(91, 7, kD, 3),        W(92, 10, kD, 3),
                           W(78, 13, kD),   W(128, 23, kR),  W(26, 23, kR, 1, true), W(66, 24, kD),
                           W(61, 25, kD),   W(96, 26, kD, 3)};
// These rows fill scratch words 0 to 24. The point items follow from word 25 on and are placed by
// specialField, not by rows. In the 2D table the rows end at word 15 and the items start at 16, so
// both places must be changed together.
constexpr Row kPointed[] = {
    S(95, 0, kD, 3),        S(90, 3, kD, 3),   S(91, 6, kD, 3),   S(92, 9, kD, 3),
    S(71, 12, kD),          S(84, 13, kD),     S(11, 14, kR),     S(59, 14, Form::SinglePair, 2),
    S(20, 15, kR, 1, true), S(102, 16, kD, 3), S(103, 19, kD, 3), S(111, 22, kD, 3)};
constexpr Row kPointed2[] = {S(95, 0, kD, 2),
                             S(90, 2, kD, 2),
                             S(91, 4, kD, 2),
                             S(71, 6, kD),
                             S(84, 7, kD),
                             S(11, 8, kR),
                             S(59, 8, Form::SinglePair, 2),
                             S(20, 9, kR, 1, true),
                             S(102, 10, kD, 2),
                             S(103, 12, kD, 2),
                             S(111, 14, kD, 2)};
// Word 14 holds three bytes of command 124 in its low half and the text's byte count in its high
// half. The text or, alternatively, the integer pairs of command 47 begin at word 15.
constexpr Row kBoxed[] = {S(95, 0, kD, 3),
                          S(90, 3, kD, 3),
                          S(91, 6, kD, 3),
                          S(92, 9, kD, 3),
                          S(14, 12, kD),
                          S(69, 13, kD),
                          S(124, 14, Form::Bytes, 3),
                          S(114, 14, Form::Text, 1, true)};
constexpr Row kBoxed2[] = {S(95, 0, kD, 2),
                           S(90, 2, kD, 2),
                           S(91, 4, kD, 2),
                           S(14, 6, kD),
                           S(69, 7, kD),
                           S(124, 8, Form::Bytes, 3),
                           S(114, 8, Form::Text, 1, true)};
constexpr Row kPlacedText[] = {W(14, 1, kR),    W(69, 1, kR, 1, true), S(95, 0, kD, 3),          S(90, 3, kD, 3),
                               S(91, 6, kD, 3), S(92, 9, kD, 3),       S(127, 12, Form::Raw2, 2)};
// The 2D memo text and picture: their fields ahead of and behind the record
// they hold (the text content at W3, the picture at W8).
constexpr Row kPlacedText2[] = {W(14, 1, kR, 1, false, 1), W(69, 1, kR, 1, true, 1),
                                S(95, 0, kD, 2, false, 1), S(90, 2, kD, 2, false, 1),
                                S(91, 4, kD, 2, false, 1), S(127, 6, Form::Raw2, 2, false, 1)};
constexpr Row kPicture2D[] = {W(14, 1, kR, 1, false, 1), W(69, 1, kR, 1, true, 1),  W(95, 2, kD, 2, false, 1),
                              W(90, 4, kD, 2, false, 1), W(91, 6, kD, 2, false, 1), W(127, 8, Form::Raw2, 2, false, 1)};
// An array: its items, then its four points and the numbers of copies.
constexpr Row kArray[] = {S(95, 0, kD, 3), S(90, 3, kD, 3), S(91, 6, kD, 3), S(92, 9, kD, 3), S(15, 12, Form::Raw2, 2)};
constexpr Row kArray2[] = {S(95, 0, kD, 2), S(90, 2, kD, 2), S(91, 4, kD, 2), S(92, 6, kD, 2), S(15, 8, Form::Raw2, 2)};
constexpr Row kNormalled[] = {W(112, 0, kD, 3)};
constexpr Row kPolyface[] = {W(147, 0, Form::AppendRaw, 0), W(148, 0, Form::AppendRaw, 0)};
constexpr Row kLabel[] = {S(124, 0, Form::Bytes, 4), S(114, 0, Form::Text, 1, true)};

// A view of a static row array, with nothing copied. A null rows pointer means that the code has
// no table, which is what tabled() tests.
struct Table {
    const Row* rows;
    size_t size;
};
template <size_t N>
constexpr Table of(const Row (&rows)[N])
{
    return {rows, N};
}

// The records whose fields are placed by a table of rows.
Table tableOf(int32_t code)
{
    // A code added here becomes handled at once. It also needs its word count in reserved() if it
    // holds fixed words ahead of appended ones, and a case in closeTabled() unless its size is
    // just what was appended.
    switch (code) {
    case 20:
    case 29:
    case 30:
    case 33:
    case 34: return of(kCurve);
    case 10029: return of(kCurve2);
    case 25:
    case 65: return of(kFace);
    case 40:
    case 41:
    case 159: return of(kBox);
    case 42: return of(kText);
    case 10042: return of(kText2);
    case 43: return of(kLine);
    case 45: return of(kFrame);
    case 46:
    case 10046: return of(kTextAttr);
    case 47: return of(kNote);
    case 10047: return of(kNote2);
    case 83: return of(kLight);
    case 84: return of(kSurface);
    case 87: return of(kMapping);
    case 110:
    case 131:
    case 115:
    case 10115: return of(kRaws);
    case 117:
    case 118: return of(kCylinder);
    case 119:
    case 120: return of(kSphere);
    case 121:
    case 122: return of(kCone);
    case 148: return of(kMark);
    case 10148: return of(kMark2);
    case 214: return of(kPoints);
    case 215: return of(kVectors);
    case 216: return of(kColoured);
    case 217: return of(kColouredVectors);
    case 100: return of(kPicture);
    case 10100: return of(kPicture2);
    case 104:
    case 108: return of(kSweep);
    case 105: return of(kRevolve);
    case 106:
    case 10105: return of(kRange);
    case 107: return of(kTwist);
    case 10107: return of(kTwist2);
    case 109: return of(kHelix);
    case 116:
    case 123: return of(kOffset);
    case 61: return of(kPlaced);
    case 62: return of(kPlaced2);
    case 53: return of(kPath);
    case 54: return of(kPath2);
    case 51: return of(kSymbol);
    case 149:
    case 10149: return of(kLabel);
    case 111: return of(kLight2);
    case 140: return of(kPointed);
    case 10140: return of(kPointed2);
    case 44: return of(kBoxed);
    case 10044: return of(kBoxed2);
    case 50: return of(kPlacedText);
    case 10050: return of(kPlacedText2);
    case 10051: return of(kPicture2D);
    case 158: return of(kArray);
    case 10158: return of(kArray2);
    case 133: return of(kNormalled);
    case 213: return of(kPolyface);
    case 16:
    case 17: return of(kSpline);
    case 10016:
    case 10017: return of(kSpline2);
    case 130:
    case 136: return of(kHatch);
    case 10130:
    case 10136: return of(kHatch2);
    case 86: return of(kMemo);
    case 132:
    case 10132: return of(kStamp);
    case 134: return of(kLevel);
    case 10134: return of(kLevel2);
    case 135: return of(kImage);
    case 141: return of(kAngle);
    case 142:
    case 143: return of(kLength);
    case 10141: return of(kAngle2);
    case 10142:
    case 10143: return of(kLength2);
    default: return {nullptr, 0};
    }
}

bool tabled(int32_t code) { return tableOf(code).rows != nullptr; }

// Codes whose records have rules of their own here.
bool handled(int32_t code)
{
    if (code >= 1 && code <= 15) return true;
    if (code == 24 || code == 124 || code == 128 || code == 137 || code == 138) return true;
    // The four codes left out of this range have tables, so the last line still accepts them.
    // Codes that no line here accepts, such as 10009, get handler 0 from open.
    if (code >= 70 && code <= 99 && code != 83 && code != 84 && code != 86 && code != 87) return true;
    if ((code >= 10000 && code <= 10008) || (code >= 10010 && code <= 10014) || code == 10124) return true;
    return tabled(code) || structural(code);
}

// The range includes 83, 84, 86 and 87, which have tables. element() and closeElement() therefore
// ask tabled() first and come here afterwards, so that those four do not fall under the attribute
// rules.
bool attribute(int32_t code) { return code >= 70 && code <= 99; }

// Words an opening reserves behind the head.
int32_t reserved(int32_t code)
{
    // The words counted here are zeroed by open, and pos_ steps over them, so nested records and
    // appended values begin behind them. A 0 does not mean a record without fixed words: record 45
    // fills W1 to W18 ahead of pos_, and its close sets the size.
    switch (code) {
    case 16:
    case 17:
    case 50:
    case 10050:
    case 53:
    case 135:
    case 10016:
    case 10017:
    case 30017:
    case 30107: return 2;
    case 51: return 13;
    case 10051: return 7;
    case 61:
    case 62: return 6;
    case 100: return 16;
    case 10100: return 9;
    case 148: return 4;
    case 10148: return 3;
    case 54:
    case 130:
    case 132:
    case 134:
    case 136:
    case 137:
    case 138:
    case 159:
    case 10130:
    case 10132:
    case 10134:
    case 10136:
    case 30003:
    case 30005:
    case 30007:
    case 30009:
    case 30032:
    case 30104: return 1;
    default: return 0;
    }
}

double distance(const double* a, const double* b, int32_t n)
{
    double s = 0;
    for (int32_t i = 0; i < n; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s);
}

}  // namespace

// The area stays the caller's; the machine keeps the pointer and writes through it. A negative
// capacity is taken as 0, so the comparisons with 2 * capacity_ below stay meaningful.
QvtMachine::QvtMachine(double* area, int32_t capacity) : area_(area), capacity_(std::max(capacity, 0)) {}

// A word one half of which is set by a single field is cleared first: the
// caller's area holds whatever an earlier call left there.
void QvtMachine::half(int32_t k, bool clear)
{
    // halves_ holds one mark per word, not per half. The setters pass clear as false and still
    // leave the mark, so a later rawInto on the same word keeps what they stored. If rawInto comes
    // first, the whole word is zeroed before its half goes in, and setting the other half
    // afterwards does not clear it again.
    const auto at = static_cast<size_t>(k);
    if (at >= halves_.size()) halves_.resize(at + 1, 0);
    if (halves_[at]) return;
    halves_[at] = 1;
    if (clear) area_[k] = 0.0;
}
void QvtMachine::setLo(int32_t k, int32_t v)
{
    // None of the four setters tests the index, so the word must be known to lie in the area
    // before the call. The low half is the first four bytes in memory; memcpy changes those four
    // and leaves the other half of the double alone.
    half(k, false);
    std::memcpy(reinterpret_cast<char*>(area_ + k), &v, 4);
}
void QvtMachine::setHi(int32_t k, int32_t v)
{
    half(k, false);
    std::memcpy(reinterpret_cast<char*>(area_ + k) + 4, &v, 4);
}
void QvtMachine::setLoF(int32_t k, float v)
{
    half(k, false);
    std::memcpy(reinterpret_cast<char*>(area_ + k), &v, 4);
}
void QvtMachine::setHiF(int32_t k, float v)
{
    half(k, false);
    std::memcpy(reinterpret_cast<char*>(area_ + k) + 4, &v, 4);
}
int32_t QvtMachine::lo(int32_t k) const
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(area_ + k), 4);
    return v;
}
int32_t QvtMachine::hi(int32_t k) const
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(area_ + k) + 4, 4);
    return v;
}

int32_t QvtMachine::append4(int32_t v)
{
    if (!room(pos_ / 2 + 1)) return kRoom;
    // An even pos_ starts a new word, whose high half is zeroed at once, so a word left half
    // filled does not show what the area held before. With pos_ 10 the value goes to word 5 low
    // and pos_ becomes 11; the next value takes word 5 high and pos_ becomes 12.
    if ((pos_ & 1) == 0) {
        setLo(pos_ / 2, v);
        setHi(pos_ / 2, 0);
    } else {
        setHi(pos_ / 2, v);
    }
    ++pos_;
    return 0;
}

int32_t QvtMachine::appendF(float v)
{
    int32_t raw = 0;
    std::memcpy(&raw, &v, 4);
    return append4(raw);
}

int32_t QvtMachine::appendD(double v)
{
    // A double needs a whole word, so an odd pos_ is first brought to the next one. With pos_ 11
    // the value goes to word 6 and pos_ becomes 14; the half skipped is the zero that append4
    // left.
    align();
    if (!room(pos_ / 2 + 1)) return kRoom;
    area_[pos_ / 2] = v;
    pos_ += 2;
    return 0;
}

int32_t QvtMachine::putDoubles(const Open& r, int32_t first, const QvtCommand& c, int32_t n)
{
    if (static_cast<int32_t>(c.values.size()) != n) return kBadValues;
    // The sum is formed in 64 bits so that it cannot overflow. first counts from the head, and
    // pos_ does not move: the fields may come in any order, and the close sets the size.
    if (!room(int64_t{r.head} + first + n)) return kRoom;
    for (int32_t i = 0; i < n; ++i)
        if (!asDouble(c.values[static_cast<size_t>(i)], &area_[r.head + first + i])) return kBadValues;
    return 0;
}

// Records that pass while a part's contents are skipped.
bool passesSkip(int32_t code) { return code == 30003 || code == 30004 || code == 30012 || code == 30030; }

bool QvtMachine::skipped(const QvtCommand& c)
{
    // partSkip_ names the part whose contents are passed over, with 0 or less for none. While
    // endOfPart_ is set everything goes through, so that the end record's fields reach it;
    // closeStructure takes the flag back.
    if (partSkip_ <= 0 || endOfPart_) return false;
    // The records dropped whole, nested ones and closes included.
    if (dropped_ > 0) {
        // dropped_ is the nesting depth inside a record being dropped. Opening the record sets 1,
        // a nested opening makes it 2, and the two closes bring it back to 1 and 0. The last close
        // is swallowed as well, as its opening was.
        if (c.number == 1) ++dropped_;
        if (c.number == 2) --dropped_;
        return true;
    }
    if (c.number == 1) {
        // An opening without an integer code is taken as code 0, which does not pass, so it is
        // dropped with its contents here instead of being refused by command().
        const int32_t code = !c.values.empty() && c.values[0].kind == 1 ? c.values[0].i : 0;
        if (passesSkip(code)) return false;
        if (code == 30031) {
            // The end record is let in on trial. Its id is known just after its fields, so
            // closeStructure decides whether it ends the skipped part.
            endOfPart_ = true;
            return false;
        }
        dropped_ = 1;
        return true;
    }
    // A field or close goes through when the innermost open record is one that passes. Outside any
    // record, or inside another one, it is swallowed.
    return open_.empty() || !passesSkip(open_.back().code);
}

int32_t QvtMachine::command(const QvtCommand& c)
{
    // done_ says whether this very command completed an outermost record, so it is reset each time
    // and set again by finish.
    done_ = false;
    if (skipped(c)) return 0;
    if (c.number == 1) {
        // The code must be an integer value; further values of the opening are not looked at.
        if (c.values.empty() || c.values[0].kind != 1) return kBadValues;
        return open(c.values[0].i);
    }
    if (c.number == 2) {
        // A close with nothing open is passed over with 0, not refused.
        if (open_.empty()) return 0;
        return close();
    }
    // Handler 0 marks a record without rules of its own. Its fields, and those given outside any
    // record, are appended in the order they come; the default rule gets a null record in the
    // second case and has to allow for it.
    if (open_.empty() || open_.back().handler == 0) return defaultRule(open_.empty() ? nullptr : &open_.back(), c);
    return field(open_.back(), c);
}

int32_t QvtMachine::open(int32_t code)
{
    // Limits the nesting. The depth is tested before anything is written, so a refused opening
    // leaves pos_ and the stack as they were.
    if (static_cast<int32_t>(open_.size()) >= kDepth) return kBadValues;
    align();
    const int32_t head = pos_ / 2;
    if (!room(int64_t{head} + 1)) return kRoom;
    // The head holds the code in its low half and the word count in its high half. The count stays
    // 0 until finish knows it.
    setLo(head, code);
    setHi(head, 0);
    pos_ += 2;
    // The code stays as it was given, while handler selects the rules. They are kept apart because
    // handler can change while the record is open, as record 30035 does after its bytes.
    Open r{head, code, handled(code) ? code : 0, 0, 0, {}};
    if (r.handler != 0) {
        const int32_t n = reserved(code);
        if (!room(int64_t{head} + 1 + n)) return kRoom;
        // The area may hold words from an earlier call, so the reserved words are zeroed before
        // any field comes. A field that is left out then reads as zero.
        for (int32_t k = 1; k <= n; ++k) area_[head + k] = 0.0;
        pos_ += 2 * n;
        // A record's text fields start texts of their own.
        textLines_ = 0;
        textField_ = 0;
        if (structural(code)) {
            if (code == 30001 || code == 30004) {
                const int32_t k = code == 30001 ? 14 : 2;
                if (!room(int64_t{head} + k + 1)) return kRoom;
                area_[head + k] = 0.0;
            }
            if (code == 30003) r.s.assign(1, 0.0);
        }
    }
    open_.push_back(std::move(r));
    return 0;
}

int32_t QvtMachine::finish(Open& r, int32_t count)
{
    // The record's words must lie in the area, whatever its rule counted.
    if (count < 0 || !room(int64_t{r.head} + count + 1) || pos_ > 2 * capacity_) return kRoom;
    setHi(r.head, count);
    // Records 137 and 138 enclose what was written after them, yet count one word. Setting pos_
    // back to the end of that word would let the next record overwrite the contents, so pos_
    // stays. For the others pos_ may move forward over fixed words or back over surplus ones.
    const bool bracket = r.handler == 137 || r.handler == 138;
    if (!bracket) pos_ = 2 * (r.head + count + 1);
    // r refers to the entry on the stack and is no longer valid after this line. The closing rules
    // must therefore do all their work on r before they call finish and then return its result.
    open_.pop_back();
    done_ = open_.empty();
    return 0;
}

int32_t QvtMachine::close()
{
    Open& r = open_.back();
    if (structural(r.handler)) return closeStructure(r);
    if (r.handler == 0) {
        // What follows starts on a whole word; the half left over is zero.
        if ((pos_ & 1) != 0) {
            setHi(pos_ / 2, 0);
            ++pos_;
        }
        return finish(r, written(r));
    }
    return closeElement(r);
}

int32_t QvtMachine::defaultRule(Open* r, const QvtCommand& c)
{
    const int32_t n = c.number;
    const auto count = static_cast<int32_t>(c.values.size());
    // A negative expected count allows any number of values. In all three helpers the values ahead
    // of a bad one are already appended when the refusal is returned.
    auto raw = [&](int32_t expected) {
        if (expected >= 0 && count != expected) return kBadValues;
        for (const QvtValue& v : c.values) {
            int32_t x = 0;
            if (!asRaw(v, &x)) return kBadValues;
            if (const int32_t s = append4(x); s != 0) return s;
        }
        return 0;
    };
    auto singles = [&](int32_t expected) {
        if (expected >= 0 && count != expected) return kBadValues;
        for (const QvtValue& v : c.values) {
            float x = 0;
            if (!asFloat(v, &x)) return kBadValues;
            if (const int32_t s = appendF(x); s != 0) return s;
        }
        return 0;
    };
    auto doubles = [&](int32_t expected) {
        if (expected >= 0 && count != expected) return kBadValues;
        for (const QvtValue& v : c.values) {
            double x = 0;
            if (!asDouble(v, &x)) return kBadValues;
            if (const int32_t s = appendD(x); s != 0) return s;
        }
        return 0;
    };
    if (n == 3) return raw(-1);
    if (n == 4) return singles(-1);
    if (n == 5) return doubles(-1);
    if (n == 6 || n == 7) {
        // Bytes: whole 4-byte groups, the last one zero filled.
        std::vector<uint8_t> bytes;
        // Command 6 gives two bytes per value, the low one first, and command 7 gives one. The
        // values 1, 2 and 3 of command 7 become the bytes 01 02 03 00 and take one 4-byte half.
        for (const QvtValue& v : c.values) {
            int32_t x = 0;
            if (!asRaw(v, &x)) return kBadValues;
            bytes.push_back(static_cast<uint8_t>(x & 0xFF));
            if (n == 6) bytes.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
        }
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        for (size_t i = 0; i < bytes.size(); i += 4) {
            int32_t x = 0;
            std::memcpy(&x, &bytes[i], 4);
            if (const int32_t s = append4(x); s != 0) return s;
        }
        return 0;
    }
    if ((n >= 10 && n <= 48) || n == 70 || n == 132 || n == 133 || (n >= 136 && n <= 138) || (n >= 143 && n <= 145)) {
        if (const int32_t s = raw(1); s != 0) return s;
        // These fields take two halves: the value, then a zero. r is tested first because a field
        // may come outside any record.
        if ((n == 47 && r && r->code == 146) || n == 132) return append4(0);
        return 0;
    }
    if (n >= 49 && n <= 51) return raw(2);
    if (n >= 52 && n <= 58) return singles(1);
    if (n == 59) return singles(2);
    if (n == 60) return singles(3);
    if ((n >= 61 && n <= 85) || n == 125 || n == 126 || n == 131 || (n >= 139 && n <= 142) || n == 146)
        return doubles(1);
    if (n == 86 || n == 87) return doubles(2);
    if ((n >= 88 && n <= 112) || n == 134 || n == 135) return doubles(3);
    if (n >= 113 && n <= 123) {
        // One text value is needed, and its length does not decide the space: that is fixed by the
        // count appended before it.
        if (count != 1 || c.values[0].kind != 4) return kBadValues;
        // The byte count is the value written just before.
        int32_t bytes = 0;
        if (pos_ > 2 * capacity_) return kRoom;
        // Finds the half written last. With pos_ 7 that is the low half of word 3, with pos_ 8 its
        // high half. The test above it keeps the read inside the area, and at pos_ 0 there is no
        // count, so it is taken as 0.
        if (pos_ > 0) bytes = (pos_ & 1) != 0 ? lo(pos_ / 2) : hi(pos_ / 2 - 1);
        if (bytes < 0 || bytes > QvtMachine::kScratchWords * 8) return kBadValues;
        align();
        // A count of 10 needs 2 words. If the text then has just 3 bytes, bytes 3 to 9 stay zero
        // from the memset and the last 6 bytes become blanks. A text longer than its count is cut
        // to it.
        const int32_t words = (bytes + 7) / 8;
        if (!room(int64_t{pos_ / 2} + words)) return kRoom;
        auto* to = reinterpret_cast<char*>(area_ + pos_ / 2);
        std::memset(to, 0, static_cast<size_t>(words) * 8);
        const size_t given = std::min<size_t>(c.values[0].text.size(), static_cast<size_t>(bytes));
        std::memcpy(to, c.values[0].text.data(), given);
        // Padded with blanks to the word's end.
        std::memset(to + bytes, ' ', static_cast<size_t>(words * 8 - bytes));
        pos_ += 2 * words;
        return 0;
    }
    if (n == 124) {
        if (count != 4) return kBadValues;
        // The first value lands in the highest byte: 1, 2, 3, 4 give 0x01020304. The Bytes form of
        // the tables puts the first value in the first byte in memory instead, so the two are not
        // interchangeable.
        uint32_t group = 0;
        for (int32_t i = 0; i < 4; ++i) {
            int32_t x = 0;
            if (!asRaw(c.values[static_cast<size_t>(i)], &x)) return kBadValues;
            group |= static_cast<uint32_t>(x & 0xFF) << (8 * (3 - i));
        }
        return append4(static_cast<int32_t>(group));
    }
    // A number without a default rule, such as 8, is passed over with 0 and writes nothing.
    return 0;
}

int32_t QvtMachine::field(Open& r, const QvtCommand& c)
{
    // The field methods answer twice: known tells whether the record has a rule for the command,
    // and the status counts just in that case. A command the record does not know is ignored, not
    // refused.
    bool known = false;
    const int32_t s = structural(r.handler) ? structure(r, c, &known) : element(r, c, &known);
    return known ? s : 0;
}

int32_t QvtMachine::rawInto(Open& r, const QvtCommand& c, int32_t k, bool high, bool anyCount, bool scratch)
{
    // With anyCount set, a field may carry further values, of which the first is used and the rest
    // are dropped.
    if (c.values.empty() || (!anyCount && c.values.size() != 1)) return kBadValues;
    int32_t x = 0;
    if (!asRaw(c.values[0], &x)) return kBadValues;
    double* w = nullptr;
    if (scratch) {
        if (r.s.size() <= static_cast<size_t>(k)) r.s.resize(static_cast<size_t>(k) + 1, 0.0);
        w = &r.s[static_cast<size_t>(k)];
    } else {
        if (!room(int64_t{r.head} + k + 1)) return kRoom;
        // Clears the word on its first use, so a record given one of two fields that share a word
        // holds zero in the other half. pos_ does not move here; the close or the reserved words
        // account for the space.
        half(r.head + k, true);
        w = area_ + r.head + k;
    }
    std::memcpy(reinterpret_cast<char*>(w) + (high ? 4 : 0), &x, 4);
    return 0;
}

int32_t QvtMachine::text(Open& r, const QvtCommand& c, bool scratch, int32_t countWord, bool countHi, int32_t from,
                         bool fromHigh)
{
    // fromHigh lets the bytes start in the high half of word from, 4 bytes in. The same offset has
    // to enter each size computed below, or the last bytes would fall outside the words counted.
    const int32_t offset = fromHigh ? 4 : 0;
    if (c.values.size() != 1 || c.values[0].kind != 4) return kBadValues;
    // Another text field of the record starts a text of its own.
    if (c.number != textField_) textLines_ = 0;
    textField_ = c.number;
    const std::string& line = c.values[0].text;
    auto half = [&](double* w) { return reinterpret_cast<char*>(w) + (countHi ? 4 : 0); };
    // The count word is read back just for a further line of the same text. On the first line it
    // may hold anything, so the length so far is 0. Lines are joined by a line break: after "ab"
    // the line "c" adds 3 bytes at position 2, which makes 5.
    int32_t before = 0;
    if (textLines_ > 0) {
        const double* w =
            scratch ? (r.s.size() > static_cast<size_t>(countWord) ? &r.s[static_cast<size_t>(countWord)] : nullptr)
                    : area_ + r.head + countWord;
        if (w) std::memcpy(&before, reinterpret_cast<const char*>(w) + (countHi ? 4 : 0), 4);
        before = std::max(before, 0);
    }
    std::string add = textLines_ > 0 ? "\r\n" + line : line;
    // Only the texts the writer writes from UTF-16 (boxed texts, new texts
    // and dimension labels) are kept in UTF-16; names and the other texts
    // are Shift-JIS whatever the attribute says.
    const int32_t code = r.handler % 10000;
    const bool wideField = c.number == 114 && (code == 44 || code == 47 || code == 149);
    // Bit 8 comes from the last text attribute record, 46 or 10046, and outlasts that record.
    // Without a wide form of the line the bytes in text are used. The count stays in bytes, so a
    // UTF-16 line break adds 4 to it.
    if ((textAttribute_ & 8) != 0 && wideField && !c.values[0].wide.empty()) {
        // The text kept in UTF-16, its lines joined by a UTF-16 line break.
        const std::u16string wide = textLines_ > 0 ? u"\r\n" + c.values[0].wide : c.values[0].wide;
        add.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(char16_t));
    }
    const int64_t bytes = int64_t{before} + static_cast<int64_t>(add.size());
    // A 5-byte text fills 1 word from a word's start and is followed by 3 blanks. Started in a
    // high half it needs (5 + 4 + 7) / 8 = 2 words, with 7 blanks.
    const int64_t words = (bytes + offset + 7) / 8;
    if (words >= kTextWords) return kLimit;
    char* base = nullptr;
    if (scratch) {
        // The vector is grown before a pointer into it is taken, since growing may move its
        // contents. The count word lies ahead of the text's first word, so it is covered by the
        // same size.
        r.s.resize(std::max(r.s.size(), static_cast<size_t>(from + words + 1)), 0.0);
        base = reinterpret_cast<char*>(&r.s[static_cast<size_t>(from)]);
    } else {
        if (!room(int64_t{r.head} + from + words) || !room(int64_t{r.head} + countWord + 1)) return kRoom;
        base = reinterpret_cast<char*>(area_ + r.head + from);
        // The words the text grows into start zero.
        for (int64_t k = (int64_t{before} + offset + 7) / 8; k < words; ++k) area_[r.head + from + k] = 0.0;
    }
    // Each line begins right behind the bytes counted so far and so overwrites the blanks that
    // padded the previous line.
    std::memcpy(base + offset + before, add.data(), add.size());
    // The rest of the last word is padded with blanks, as stored records
    // are; an internal file's bytes with zeros.
    std::memset(base + offset + bytes, r.handler == 30035 ? 0 : ' ', static_cast<size_t>(words * 8 - offset - bytes));
    const auto n = static_cast<int32_t>(bytes);
    // The count is stored with each line, not at the close. The next line and the closing rules
    // both read it back from there.
    std::memcpy(half(scratch ? &r.s[static_cast<size_t>(countWord)] : area_ + r.head + countWord), &n, 4);
    ++textLines_;
    return 0;
}

// The byte count a text field holds.
int32_t QvtMachine::textBytes(const Open& r, bool scratch, int32_t countWord, bool countHi) const
{
    // The counterpart of text() for the closing rules. A negative count reads as 0, so the word
    // counts computed from it cannot go below zero.
    int32_t n = 0;
    // A count word the record never reached holds no text.
    const double* w =
        scratch ? (r.s.size() > static_cast<size_t>(countWord) ? &r.s[static_cast<size_t>(countWord)] : nullptr)
                : (room(int64_t{r.head} + countWord + 1) ? area_ + r.head + countWord : nullptr);
    if (w) std::memcpy(&n, reinterpret_cast<const char*>(w) + (countHi ? 4 : 0), 4);
    return std::max(n, 0);
}

// The fields of the structure records.
int32_t QvtMachine::structure(Open& r, const QvtCommand& c, bool* known)
{
    *known = true;
    const int32_t code = r.handler, n = c.number;
    struct Raw {
        int32_t command, word;
        bool high;
    };
    // A command found in no row sets known to false, which makes field() pass over it. This helper
    // therefore has to be the last word on a command: cases that need more handle it before they
    // call raws.
    auto raws = [&](std::initializer_list<Raw> rows) {
        for (const Raw& x : rows)
            if (x.command == n) return rawInto(r, c, x.word, x.high);
        *known = false;
        return 0;
    };
    // A text field of the common form: W1.lo r by 47, the text's count in
    // W(k).hi and its bytes from W(k + 1).
    auto named = [&](int32_t textCommand, int32_t k) {
        if (n == textCommand) return text(r, c, false, k, true, k + 1);
        *known = false;
        return 0;
    };
    switch (code) {
    case 30001:
        if (n == 95 || n == 90 || n == 91 || n == 92)
            return putDoubles(r, n == 95 ? 1 : n == 90 ? 4 : n == 91 ? 7 : 10, c, 3);
        if (n == 64) return putDoubles(r, 13, c, 1);
        if (n == 47) return rawInto(r, c, 14, false);
        if (n == 115) {
            if (const int32_t s = text(r, c, false, 14, true, 15); s != 0) return s;
            // Moves pos_ behind the text, so that the values of command 41 follow it. A 10-byte
            // text takes W15 and W16, which puts pos_ at 2 * (head + 17). The maximum keeps pos_
            // from going back over what was already appended.
            pos_ = std::max(pos_, 2 * (r.head + 15 + (textBytes(r, false, 14, true) + 7) / 8));
            return 0;
        }
        if (n == 41) {
            if (c.values.size() != 1) return kBadValues;
            int32_t x = 0;
            if (!asRaw(c.values[0], &x)) return kBadValues;
            // Each value of command 41 takes a word of its own: the value low and a zero high.
            align();
            if (const int32_t s = append4(x); s != 0) return s;
            return append4(0);
        }
        if (n == 3) return defaultRule(&r, c);
        break;
    case 30002:
    case 30011:
    case 30016:
        if (n == (code == 30002 ? 115 : code == 30011 ? 113 : 123)) {
            // The count goes into W1.hi, and no field of these records sets W1.lo, so it is zeroed
            // here.
            if (!room(int64_t{r.head} + 2)) return kRoom;
            setLo(r.head + 1, 0);
            return text(r, c, false, 1, true, 2);
        }
        break;
    case 30003:
        // This record's id and name wait in scratch, because they go behind the nested records,
        // whose size is known just at the close. Word 0 holds the id low and the name's byte count
        // high, and the name starts at word 1.
        if (n == 47) return rawInto(r, c, 0, false, false, true);
        if (n == 115) return text(r, c, true, 0, true, 1);
        break;
    case 30004:
    case 30019:
    case 30024:
    case 30026:
    case 30108:
        if (n == 47) {
            // Remembers that an id was given. The text field zeroes W1.lo when this bit is
            // missing; without the bit, a name that follows its id would erase the id.
            r.flags |= 0x100;
            return rawInto(r, c, 1, false);
        }
        if (n == 115 && (r.flags & 0x100) == 0) {
            // Without an id (a schema's delete has none) W1.lo is zero.
            if (!room(int64_t{r.head} + 2)) return kRoom;
            setLo(r.head + 1, 0);
        }
        return named(115, 1);
    case 30012:
    case 30030:
    case 30031:
        if (n == 47) return rawInto(r, c, 1, false);
        return named(121, 1);
    case 30005:
        if (n == 47) return rawInto(r, c, 1, false);
        break;
    case 30006:
        if (n == 47) {
            if (const int32_t s = rawInto(r, c, 1, false); s != 0) return s;
            setHi(r.head + 1, 0);
            return 0;
        }
        break;
    case 30007:
    case 30009:
        if (n == 47) {
            // One value or two: a missing second one is stored as 0 in W1.hi.
            if (c.values.empty() || c.values.size() > 2) return kBadValues;
            int32_t a = 0, b = 0;
            if (!asRaw(c.values[0], &a) || (c.values.size() == 2 && !asRaw(c.values[1], &b))) return kBadValues;
            setLo(r.head + 1, a);
            setHi(r.head + 1, b);
            return 0;
        }
        break;
    case 30008:
        if (n == 70) r.flags |= 1;
        if (n == 43) r.flags |= 2;
        return raws({{70, 1, false}, {43, 1, true}});
    case 30013: return raws({{130, 1, false}, {131, 1, true}});
    case 30015:
    case 30029:
        if (n == 122) {
            if (code == 30015) {
                // Record 30015 has no field for W2.lo, so it is zeroed. In 30029 that half belongs
                // to command 41 and must stay as it is.
                if (!room(int64_t{r.head} + 3)) return kRoom;
                setLo(r.head + 2, 0);
            }
            return text(r, c, false, 2, true, 3);
        }
        if (code == 30029 && n == 41) return rawInto(r, c, 2, false);
        return raws({{47, 1, false}, {39, 1, true}});
    case 30010:
        if (n == 47) {
            r.flags |= 0x100;
            return rawInto(r, c, 1, false);
        }
        if (n == 119) {
            if (!room(int64_t{r.head} + 2)) return kRoom;
            // The writer gives the id before the path: it stays.
            if ((r.flags & 0x100) == 0) setLo(r.head + 1, 0);
            return text(r, c, false, 1, true, 2);
        }
        if (n == 118) {
            r.s.resize(std::max<size_t>(r.s.size(), 1), 0.0);
            return text(r, c, true, 0, true, 1);
        }
        break;
    case 30014:
        if (n == 47) return rawInto(r, c, 0, false, true, true);
        if (n == 118) {
            r.s.resize(std::max<size_t>(r.s.size(), 1), 0.0);
            if (const int32_t s = text(r, c, true, 0, true, 1); s != 0) return s;
            // Named before its figure: room for the name block at once, so
            // the figure comes behind it.
            if (written(r) == 0 && r.items == 0) {
                // A 10-byte name needs 2 words and one for its id and count, so block is 3 and
                // what follows starts 4 words behind the head. r.items keeps the room given here.
                // If a further line makes the name longer, the close compares by this number and
                // moves the nested words on.
                const int32_t block = (textBytes(r, true, 0, true) + 7) / 8 + 1;
                if (!room(int64_t{r.head} + 1 + block)) return kRoom;
                for (int32_t k = 1; k <= block; ++k) area_[r.head + k] = 0.0;
                pos_ = 2 * (r.head + 1 + block);
                r.items = block;
                r.flags |= 2;
            }
            return 0;
        }
        break;
    case 30017:
        if (n == 106 || n == 107) {
            if (c.values.size() != 3) return kBadValues;
            for (const QvtValue& v : c.values) {
                double x = 0;
                if (!asDouble(v, &x)) return kBadValues;
                if (const int32_t s = appendD(x); s != 0) return s;
            }
            return 0;
        }
        return raws({{131, 1, false}, {47, 1, true}, {34, 2, false}});
    case 30018:
    case 30028:
        if (n == 131 || n == 41 || n == 47 || n == 40 || n == 3) {
            // Command 3 may bring any number of values, 40 brings two and the others one. After
            // that check they are all appended as 4-byte values by the rule of command 3.
            if ((n != 3 && n != 40 && c.values.size() != 1) || (n == 40 && c.values.size() != 2)) return kBadValues;
            return defaultRule(&r, {3, c.values});
        }
        break;
    case 30021:
        if (n == 115) return text(r, c, false, 2, true, 3);
        return raws({{130, 1, false}, {143, 1, true}, {39, 2, false}});
    case 30022:
        if (n == 130) {
            if (const int32_t s = rawInto(r, c, 1, false); s != 0) return s;
            setHi(r.head + 1, 0);
            return 0;
        }
        return raws({{47, 2, false}, {144, 2, true}, {143, 3, false}, {39, 3, true}});
    case 30023:
        if (n == 70) {
            if (const int32_t s = rawInto(r, c, 2, true); s != 0) return s;
            if (!room(int64_t{r.head} + 4)) return kRoom;
            setLo(r.head + 3, 0);
            return 0;
        }
        if (n == 3) {
            // The values from W4.lo on, after those already given.
            for (const QvtValue& v : c.values) {
                int32_t x = 0;
                if (!asRaw(v, &x)) return kBadValues;
                // The place is counted from W4 in halves by r.items, not by pos_. With two values
                // already there, the third goes to W5.lo. The count also lets the close check that
                // enough values came.
                const int32_t at = 2 * (r.head + 4) + r.items;
                if (!room(int64_t{at / 2} + 1)) return kRoom;
                if ((at & 1) == 0) {
                    setLo(at / 2, x);
                    setHi(at / 2, 0);
                } else {
                    setHi(at / 2, x);
                }
                ++r.items;
            }
            return 0;
        }
        return raws({{131, 1, false}, {47, 1, true}, {144, 2, false}, {41, 3, true}});
    case 30035:
        if (n == 47) return rawInto(r, c, 1, false, true);
        if (n == 41) return rawInto(r, c, 1, true, true);
        if (n == 118) {
            if (const int32_t s = text(r, c, false, 2, false, 3); s != 0) return s;
            setHi(r.head + 2, 0);
            pos_ = 2 * (r.head + 3 + (textBytes(r, false, 2, false) + 7) / 8);
            // What follows the file's bytes is read by the default rules.
            r.handler = 0;
            return 0;
        }
        break;
    case 30101:
    case 30102:
    case 30103:
    case 30105:
        // These three commands are appended in the order they come, one value each, as if given by
        // command 3.
        if (n == 47 || n == 12 || n == 40) {
            if (c.values.size() != 1) return kBadValues;
            return defaultRule(&r, {3, c.values});
        }
        break;
    case 30104: return raws({{47, 1, false}, {41, 1, true}});
    case 30107:
        if (n == 3) return defaultRule(&r, c);
        return raws({{47, 1, false}, {12, 1, true}});
    case 30020:
        if (n == 138) {
            if (const int32_t s = rawInto(r, c, 1, false); s != 0) return s;
            setHi(r.head + 1, 0);
            return 0;
        }
        break;
    case 30025:
        if (n == 70) {
            if (const int32_t s = rawInto(r, c, 1, true); s != 0) return s;
            if (!room(int64_t{r.head} + 3)) return kRoom;
            setLo(r.head + 2, 0);
            return 0;
        }
        if (n == 115) return text(r, c, false, 2, true, 3);
        return raws({{47, 1, false}});
    case 30027: return raws({{131, 1, false}, {47, 1, true}});
    case 30032:
        if (n == 47) return rawInto(r, c, 1, false);
        if (n == 3) return defaultRule(&r, c);
        break;
    case 30033: return raws({{47, 1, false}, {70, 1, true}});
    case 30106:
        if (n == 40) {
            if (const int32_t s = rawInto(r, c, 2, false); s != 0) return s;
            setHi(r.head + 2, 0);
            return 0;
        }
        return raws({{47, 1, false}, {16, 1, true}});
    case 30109:
        if (n == 4) {
            // Accepts any number kind and stores it as a single in W1.hi, beside the id of command
            // 47 in the low half.
            double d = 0;
            if (c.values.size() != 1 || !asDouble(c.values[0], &d)) return kBadValues;
            if (!room(int64_t{r.head} + 2)) return kRoom;
            setHiF(r.head + 1, static_cast<float>(d));
            return 0;
        }
        return raws({{47, 1, false}});
    default: break;
    }
    *known = false;
    return 0;
}

int32_t QvtMachine::closeStructure(Open& r)
{
    const int32_t code = r.handler;
    if (code == 30031) {
        endOfPart_ = false;
        // The end of another part than the one skipped is dropped.
        if (partSkip_ > 0 && (!room(int64_t{r.head} + 2) || lo(r.head + 1) != partSkip_)) {
            // The record is taken back by setting pos_ to its head, and the whole stack is emptied
            // with it. partSkip_ is left alone, so skipping goes on until the right end comes.
            // done_ stays false, since no record was completed.
            pos_ = 2 * r.head;
            open_.clear();
            return 0;
        }
    }
    // k is the word with the text's count, and the bytes follow it. With k 1 and 10 bytes the
    // record counts 2 + 1 = 3 words.
    auto withText = [&](int32_t k) { return finish(r, (textBytes(r, false, k, true) + 7) / 8 + k); };
    switch (code) {
    case 30001: return finish(r, written(r));
    case 30002:
    case 30004:
    case 30011:
    case 30012:
    case 30016:
    case 30019:
    case 30024:
    case 30026:
    case 30030:
    case 30031:
    case 30108: return withText(1);
    case 30015:
    case 30025:
    case 30029: return withText(2);
    case 30003: {
        // The name behind the nested records.
        align();
        // The words between W1 and the name. With the head at word 10 and pos_ at 30, the nested
        // records fill words 12 to 14 and between is 3. It is taken before the name is appended,
        // which moves pos_.
        const int32_t between = pos_ / 2 - r.head - 2;
        const int32_t m = (textBytes(r, true, 0, true) + 7) / 8;
        // Makes sure of the m + 1 words that are copied next, even if neither id nor name was
        // given; the words added are zero.
        r.s.resize(std::max(r.s.size(), static_cast<size_t>(m + 1)), 0.0);
        if (!room(int64_t{pos_ / 2} + m + 1)) return kRoom;
        std::memcpy(area_ + pos_ / 2, r.s.data(), sizeof(double) * static_cast<size_t>(m + 1));
        pos_ += 2 * (m + 1);
        setLo(r.head + 1, 0);
        setHi(r.head + 1, between);
        return finish(r, written(r));
    }
    case 30005: {
        align();
        const int32_t count = written(r);
        // W1.hi receives the number of words behind W1, so the one for W1 itself comes off the
        // count.
        setHi(r.head + 1, count - 1);
        return finish(r, count);
    }
    case 30006:
    case 30013:
    case 30020:
    case 30027:
    case 30033:
    case 30109: return finish(r, 1);
    case 30007:
    case 30009: return finish(r, std::max(written(r), 1));
    case 30008:
        if (!room(int64_t{r.head} + 2)) return kRoom;
        // Bit 1 tells whether command 70 set this half.
        if ((r.flags & 1) == 0) setLo(r.head + 1, kMagic);
        return finish(r, 1);
    case 30032: {
        // Counts 4-byte values, not words, from the half behind W1 on, and does so before any
        // alignment could add an empty half. Five values give 5 in W1.hi and (5 + 1) / 2 + 1 = 4
        // words for the record.
        const int32_t values = std::max(pos_ - 2 * (r.head + 2), 0);
        setHi(r.head + 1, values);
        return finish(r, (values + 1) / 2 + 1);
    }
    case 30106: return finish(r, 2);
    case 30021: return withText(2);
    case 30022: return finish(r, 3);
    case 30010: {
        // The scratch text behind the first one.
        const int32_t first = (textBytes(r, false, 1, true) + 7) / 8 + 1;
        const int32_t second = (textBytes(r, true, 0, true) + 7) / 8 + 1;
        r.s.resize(std::max(r.s.size(), static_cast<size_t>(second)), 0.0);
        if (!room(int64_t{r.head} + 1 + first + second)) return kRoom;
        if (!room(int64_t{r.head} + 2)) return kRoom;
        std::memcpy(area_ + r.head + 1 + first, r.s.data(), sizeof(double) * static_cast<size_t>(second));
        return finish(r, first + second);
    }
    case 30014: {
        align();
        const int32_t block = (textBytes(r, true, 0, true) + 7) / 8 + 1;
        // Nested words begin behind the room set aside when the name came first, or right behind
        // the head when r.items is 0. With 3 words set aside and a final block of 4 they move on
        // by one word.
        const int32_t nestedAt = r.head + 1 + r.items;
        const int32_t nested = std::max(pos_ / 2 - nestedAt, 0);
        if (!room(int64_t{r.head} + 1 + block + nested)) return kRoom;
        r.s.resize(std::max(r.s.size(), static_cast<size_t>(block)), 0.0);
        // The move comes before the name is copied, since the longer name would otherwise
        // overwrite the first nested words. The two ranges can overlap, which memmove allows and
        // memcpy does not.
        std::memmove(area_ + r.head + 1 + block, area_ + nestedAt, sizeof(double) * static_cast<size_t>(nested));
        std::memcpy(area_ + r.head + 1, r.s.data(), sizeof(double) * static_cast<size_t>(block));
        return finish(r, block + nested);
    }
    case 30017: {
        const int32_t count = written(r);
        // W2.hi counts the words behind the two reserved ones.
        setHi(r.head + 2, std::max(count - 2, 0));
        return finish(r, count);
    }
    case 30018:
    case 30028: {
        const int32_t values = pos_ - 2 * (r.head + 1);
        const int32_t count = written(r);
        // Overwrites the second of the appended values with the number of values past the first
        // four: ten values give 6, four or fewer give 0.
        if (count >= 1) setHi(r.head + 1, std::max(values - 4, 0));
        return finish(r, count);
    }
    case 30023: {
        if (!room(int64_t{r.head} + 4)) return kRoom;
        const int32_t listed = std::max(hi(r.head + 3), 0);
        // The list length in W3.hi comes from the input and may not exceed the values that
        // arrived, or the record would take in words nobody set. With 3 listed the record has 2 +
        // 3 = 5 words; values past the list are left out.
        if (listed > r.items) return kBadValues;
        return finish(r, (listed + 1) / 2 + 3);
    }
    case 30101:
    case 30102:
    case 30103:
    case 30105: return finish(r, written(r));
    case 30104: {
        align();
        const int32_t count = written(r);
        setHi(r.head + 1, count - 1);
        return finish(r, count);
    }
    case 30107: {
        // The values start behind W2, and an odd number of them is counted exactly, as no
        // alignment has happened yet. Five give 5 in W2.hi and 3 + 2 = 5 words.
        const int32_t values = std::max(pos_ - 2 * (r.head + 3), 0);
        setLo(r.head + 2, 0);
        setHi(r.head + 2, values);
        return finish(r, (values + 1) / 2 + 2);
    }
    default: return finish(r, written(r));
    }
}

// The fields of the element records: each sets its words and its flag.
// The fields of the tabled records that do more than put values: the
// lights' lists, the point items of a dimension, the integer pairs of a
// boxed text and the normal of a composite.
int32_t QvtMachine::specialField(Open& r, const QvtCommand& c, bool* known)
{
    *known = true;
    const int32_t code = r.handler, n = c.number;
    const auto count = static_cast<int32_t>(c.values.size());
    if (code == 111) {
        if (n == 39) {
            if (r.items >= 3) return kBadValues;
            // Up to three lists have fixed places of three words, at W14, W17 and W20, ending just
            // ahead of W23. pos_ is set to the list's start, and the fields that follow append
            // there: one value of 39 and three singles of 60 fill two words, and the double of 68
            // fills the third.
            if (!room(int64_t{r.head} + 14 + 3 * r.items)) return kRoom;
            pos_ = 2 * (r.head + 14 + 3 * r.items);
            ++r.items;
            return defaultRule(&r, {3, c.values});
        }
        if (n == 60) return count == 3 ? defaultRule(&r, {4, c.values}) : kBadValues;
        if (n == 68) return count == 1 ? defaultRule(&r, {5, c.values}) : kBadValues;
        if (n == 47) {
            // Word 29 belongs to the record just when this field came, so the close counts 29
            // words with the bit and 28 without it.
            r.flags |= 8;
            return rawInto(r, c, 29, false, true);
        }
    }
    if (code == 140 || code == 10140) {
        const int32_t first = code == 140 ? 25 : 16, size = code == 140 ? 9 : 7, dim = code == 140 ? 3 : 2;
        // The place of the item opened last: the third 3D item starts at 25 + 9 * 2 = 43. The
        // value is usable just when an item exists, so the two helpers refuse a field that comes
        // before the first command 93.
        const int32_t item = first + size * (r.items - 1);
        auto into = [&](int32_t word, int32_t values) {
            if (r.items < 1 || count != values) return kBadValues;
            r.s.resize(std::max(r.s.size(), static_cast<size_t>(item + size)), 0.0);
            for (int32_t i = 0; i < values; ++i)
                if (!asDouble(c.values[static_cast<size_t>(i)], &r.s[static_cast<size_t>(item + word + i)]))
                    return kBadValues;
            return 0;
        };
        auto half = [&](int32_t word, bool high) {
            if (r.items < 1 || count != 1) return kBadValues;
            int32_t x = 0;
            if (!asRaw(c.values[0], &x)) return kBadValues;
            r.s.resize(std::max(r.s.size(), static_cast<size_t>(item + size)), 0.0);
            std::memcpy(reinterpret_cast<char*>(&r.s[static_cast<size_t>(item + word)]) + (high ? 4 : 0), &x, 4);
            return 0;
        };
        switch (n) {
        case 93: {
            // Items gather in scratch, whose length is limited apart from the area; hence kLimit
            // and not kRoom. The test precedes the increment, so a refused item is not counted.
            if (first + size * (r.items + 1) >= kScratchWords) return kLimit;
            if (count != dim) return kBadValues;
            ++r.items;
            // Computed anew because item above was formed with the old number of items. The words
            // added for the item are zero, so its fields that are left out read as zero.
            const int32_t at = first + size * (r.items - 1);
            r.s.resize(std::max(r.s.size(), static_cast<size_t>(at + size)), 0.0);
            for (int32_t i = 0; i < dim; ++i)
                if (!asDouble(c.values[static_cast<size_t>(i)], &r.s[static_cast<size_t>(at + i)])) return kBadValues;
            return 0;
        }
        case 78: return into(dim, 1);
        case 22: return half(dim + 1, false);
        case 33: return half(dim + 1, true);
        case 74: return into(dim + 2, 1);
        case 109: return into(dim + 3, dim);
        default: break;
        }
    }
    if ((code == 44 || code == 10044) && n == 47) {
        const int32_t base = code == 44 ? 15 : 9, counted = code == 44 ? 14 : 8;
        if (count != 2) return kBadValues;
        int32_t a = 0, b = 0;
        if (!asRaw(c.values[0], &a) || !asRaw(c.values[1], &b)) return kBadValues;
        // The pairs are collected in the scratch words: past them no larger
        // area can help.
        if (base + r.items + 1 > kScratchWords) return kLimit;
        r.s.resize(std::max(r.s.size(), static_cast<size_t>(base + r.items + 1)), 0.0);
        double& pair = r.s[static_cast<size_t>(base + r.items)];
        std::memcpy(&pair, &a, 4);
        std::memcpy(reinterpret_cast<char*>(&pair) + 4, &b, 4);
        ++r.items;
        // The high half that otherwise holds the text's byte count runs below zero here, by one
        // for each pair. A negative value is how the close tells the pair form from a text. It
        // relies on the count being zero before the first pair.
        int32_t pairs = 0;
        char* at = reinterpret_cast<char*>(&r.s[static_cast<size_t>(counted)]) + 4;
        std::memcpy(&pairs, at, 4);
        --pairs;
        std::memcpy(at, &pairs, 4);
        return 0;
    }
    if ((code == 44 || code == 10044) && n == 95) {
        // The origin clears the text's count; its values go by the table.
        const int32_t counted = code == 44 ? 14 : 8;
        r.s.resize(std::max(r.s.size(), static_cast<size_t>(counted + 1)), 0.0);
        std::memset(reinterpret_cast<char*>(&r.s[static_cast<size_t>(counted)]) + 4, 0, 4);
        *known = false;
        return 0;
    }
    if (code == 213 && (n == 147 || n == 148)) {
        // The index word behind the vertex record, then the face lines of
        // as many values as it names (any number when it names none).
        if (n == 147) {
            // With two values the first is the total and the second the face size; with one value
            // just the size is given and the total is 0 until the close.
            if (count != 1 && count != 2) return kBadValues;
            int32_t v = 0, m = 0;
            if ((count == 2 && !asRaw(c.values[0], &v)) || !asRaw(c.values[static_cast<size_t>(count - 1)], &m) ||
                m < 0)
                return kBadValues;
            align();
            if (const int32_t st = append4(v); st != 0) return st;
            // Without its total the close counts the values, whatever the face size.
            if (count == 1) r.flags |= 1;
            r.items = m;
            return append4(m);
        }
        // Once a face size was named, each face line must bring exactly that many values.
        if (r.items > 0 && count != r.items) return kBadValues;
        return defaultRule(&r, {3, c.values});
    }
    if (code == 133 && n == 112) {
        // Room for the normal where it stands; its values go in at the close.
        if (count != 3) return kBadValues;
        r.s.resize(std::max<size_t>(r.s.size(), 3), 0.0);
        for (int32_t i = 0; i < 3; ++i)
            if (!asDouble(c.values[static_cast<size_t>(i)], &r.s[static_cast<size_t>(i)])) return kBadValues;
        align();
        if (!room(int64_t{pos_ / 2} + 3)) return kRoom;
        for (int32_t i = 0; i < 3; ++i) area_[pos_ / 2 + i] = 0.0;
        // Three words, counted in halves. The values wait in scratch, and bit 1 tells the close to
        // put them behind the first nested record.
        pos_ += 6;
        r.flags |= 1;
        return 0;
    }
    *known = false;
    return 0;
}

int32_t QvtMachine::tabledField(Open& r, const QvtCommand& c, bool* known)
{
    // The special rules come first. They can also do part of the work and answer unknown, as the
    // origin of a boxed text does, and then the table row below still stores the values.
    if (const int32_t st = specialField(r, c, known); *known) return st;
    const Table t = tableOf(r.handler);
    const Row* row = nullptr;
    for (size_t i = 0; i < t.size; ++i)
        if (t.rows[i].command == c.number) row = &t.rows[i];
    *known = row != nullptr;
    if (!row) return 0;
    const auto count = static_cast<int32_t>(c.values.size());
    const bool hatch = r.handler == 130 || r.handler == 136 || r.handler == 10130 || r.handler == 10136;
    if (hatch && (c.number == 66 || c.number == 139) && (r.items & 1) == 0) {
        // The hatching's first group goes ahead of its line families.
        r.items |= 1;
        if (const int32_t st = appendScratch(r, r.handler < 10000 ? 7 : 5); st != 0) return st;
    }
    if (hatch && c.number == 55) {
        float f = 0;
        if (count != 1 || !asFloat(c.values[0], &f)) return kBadValues;
        // Command 55 completes a line family: its single goes into the low half of word 5, the
        // high half is zeroed, and six words are appended. The scratch words are not cleared
        // afterwards, so a field left out of the next family keeps the value of the one before.
        r.s.resize(std::max<size_t>(r.s.size(), 6), 0.0);
        std::memcpy(&r.s[5], &f, 4);
        std::memset(reinterpret_cast<char*>(&r.s[5]) + 4, 0, 4);
        return appendScratch(r, 6);
    }
    if (r.handler == 86) {
        // A memo's text: its byte count in W1.lo, its bytes from W1.hi.
        r.flags |= 1;
        return text(r, c, false, 1, false, 1, true);
    }
    r.flags |= row->flag;
    // The word a row names, in the record or in its scratch words.
    auto at = [&](int32_t k) -> double* {
        // A pointer into the scratch words lasts until the vector grows. The forms that use
        // several words therefore ask for the last one first, which makes later calls for the
        // earlier words harmless.
        if (row->scratch) {
            if (r.s.size() <= static_cast<size_t>(k)) r.s.resize(static_cast<size_t>(k) + 1, 0.0);
            return &r.s[static_cast<size_t>(k)];
        }
        return room(int64_t{r.head} + k + 1) ? area_ + r.head + k : nullptr;
    };
    auto put4 = [](double* w, bool high, int32_t v) {
        std::memcpy(reinterpret_cast<char*>(w) + (high ? 4 : 0), &v, 4);
    };
    switch (row->form) {
    case Form::Doubles: {
        if (count != row->values) return kBadValues;
        // Tests the last word, in the area or by growing the scratch, so the calls in the loop
        // cannot come back null.
        if (!at(row->word + row->values - 1)) return kRoom;
        for (int32_t i = 0; i < count; ++i)
            if (!asDouble(c.values[static_cast<size_t>(i)], at(row->word + i))) return kBadValues;
        return 0;
    }
    case Form::Single:
        if (row->values == 2) {
            // Two singles filling the word.
            if (count != 2) return kBadValues;
            double* w = at(row->word);
            if (!w) return kRoom;
            for (int32_t i = 0; i < 2; ++i) {
                float f = 0;
                if (!asFloat(c.values[static_cast<size_t>(i)], &f)) return kBadValues;
                std::memcpy(reinterpret_cast<char*>(w) + 4 * i, &f, 4);
            }
            return 0;
        }
        [[fallthrough]];
    case Form::Raw: {
        if (count != 1) return kBadValues;
        double* w = at(row->word);
        if (!w) return kRoom;
        int32_t x = 0;
        float f = 0;
        if (row->form == Form::Raw ? !asRaw(c.values[0], &x) : !asFloat(c.values[0], &f)) return kBadValues;
        if (row->form == Form::Single) std::memcpy(&x, &f, 4);
        put4(w, row->high, x);
        // Zeroes the other half for a row that owns the whole word, so that nothing of the
        // caller's area stays in it. Rows that share a word must leave clear unset, or the second
        // field would erase the first.
        if (row->clear) put4(w, !row->high, 0);
        return 0;
    }
    case Form::Raw2: {
        if (count != 2) return kBadValues;
        double* w = at(row->word);
        if (!w) return kRoom;
        // Both values as they are: the writer prints a memo picture's pair
        // (51) as two integers, as it does a memo text's (50).
        int32_t a = 0, b = 0;
        if (!asRaw(c.values[0], &a) || !asRaw(c.values[1], &b)) return kBadValues;
        put4(w, false, a);
        put4(w, true, b);
        return 0;
    }
    case Form::Text:
        if (row->clear) {
            double* w = at(row->word);
            if (!w) return kRoom;
            put4(w, false, 0);
        }
        if (row->scratch) at(row->word);
        return text(r, c, row->scratch, row->word, row->high, row->word + 1);
    case Form::Bytes: {
        if (count != row->values) return kBadValues;
        double* w = at(row->word);
        if (!w) return kRoom;
        uint8_t bytes[4] = {};
        for (int32_t i = 0; i < count && i < 4; ++i) {
            int32_t x = 0;
            if (!asRaw(c.values[static_cast<size_t>(i)], &x)) return kBadValues;
            bytes[i] = static_cast<uint8_t>(x & 0xFF);
        }
        // A label keeps three colour bytes.
        if (r.handler == 149 || r.handler == 10149) bytes[3] = 0;
        std::memcpy(reinterpret_cast<char*>(w) + (row->high ? 4 : 0), bytes, 4);
        // Keeps the first byte for the texts that follow. It stays in force after this record
        // closes, until another text attribute record replaces it.
        if (r.handler == 46 || r.handler == 10046) textAttribute_ = bytes[0];
        return 0;
    }
    case Form::T4: {
        if (count < 1 || count > 4) return kBadValues;
        if (!at(row->word + 1)) return kRoom;
        // Starts from zeros, so with fewer than four values the remaining halves are written as 0.
        // The first value keeps its bits as an integer or a single, and the others are turned into
        // singles.
        int32_t v[4] = {};
        if (!asRaw(c.values[0], &v[0])) return kBadValues;
        for (int32_t i = 1; i < count; ++i) {
            float f = 0;
            if (!asFloat(c.values[static_cast<size_t>(i)], &f)) return kBadValues;
            std::memcpy(&v[i], &f, 4);
        }
        put4(at(row->word), false, v[0]);
        put4(at(row->word), true, v[1]);
        put4(at(row->word + 1), false, v[2]);
        put4(at(row->word + 1), true, v[3]);
        return 0;
    }
    case Form::Append: {
        if (row->values > 0 && count != row->values) return kBadValues;
        for (const QvtValue& v : c.values) {
            double x = 0;
            if (!asDouble(v, &x)) return kBadValues;
            if (const int32_t st = appendD(x); st != 0) return st;
        }
        return 0;
    }
    case Form::AppendRaw: return defaultRule(&r, {3, c.values});
    case Form::SinglePair: {
        if (count != 2) return kBadValues;
        if (!at(row->word + 1)) return kRoom;
        float a = 0, b = 0;
        if (!asFloat(c.values[0], &a) || !asFloat(c.values[1], &b)) return kBadValues;
        std::memcpy(reinterpret_cast<char*>(at(row->word)) + 4, &a, 4);
        std::memcpy(at(row->word + 1), &b, 4);
        return 0;
    }
    case Form::Degrees: {
        // The count is tested ahead of the word, because with no values the index could fall to
        // -1. The second test then tells which of the two reasons applied.
        if (count < 1 || !at(row->word + count - 1)) return count < 1 ? kBadValues : kRoom;
        for (int32_t i = 0; i < count; ++i) {
            double d = 0;
            if (!asDouble(c.values[static_cast<size_t>(i)], &d)) return kBadValues;
            *at(row->word + i) = d * 0.017453292519943295;
        }
        return 0;
    }
    case Form::AppendBytes: {
        if (count != 4) return kBadValues;
        uint8_t bytes[4] = {};
        for (int32_t i = 0; i < 4; ++i) {
            int32_t x = 0;
            if (!asRaw(c.values[static_cast<size_t>(i)], &x)) return kBadValues;
            bytes[i] = static_cast<uint8_t>(x & 0xFF);
        }
        int32_t group = 0;
        std::memcpy(&group, bytes, 4);
        if (const int32_t st = append4(group); st != 0) return st;
        // The zero half brings the group up to 8 bytes, so each colour takes as much as a double.
        return append4(0);
    }
    }
    return 0;
}

int32_t QvtMachine::appendScratch(Open& r, int32_t n)
{
    align();
    if (n <= 0) return 0;
    if (!room(int64_t{pos_ / 2} + n)) return kRoom;
    // Fields that were not given become zeros where the vector has to grow. The contents stay in
    // r.s after the copy, which the line families of a hatching build on.
    r.s.resize(std::max(r.s.size(), static_cast<size_t>(n)), 0.0);
    std::memcpy(area_ + pos_ / 2, r.s.data(), sizeof(double) * static_cast<size_t>(n));
    pos_ += 2 * n;
    return 0;
}

// The normal of a face behind its boundary: the given one, or the unit
// normal of the boundary's points.
int32_t QvtMachine::closeFace(Open& r)
{
    align();
    // Taken before the normal is appended, so that it covers the boundary alone and 3 can be added
    // at the end.
    const int32_t words = written(r);
    double normal[3] = {};
    if ((r.flags & 1) != 0) {
        r.s.resize(std::max<size_t>(r.s.size(), 3), 0.0);
        std::memcpy(normal, r.s.data(), sizeof normal);
    } else {
        if (words < 1) return kNoNormal;
        // The boundary is the first nested record, with its head in W1: its code low and its
        // length high. The length is checked against the words present before it is used, since
        // without a nested record W1 can hold anything.
        const int32_t first = lo(r.head + 1), length = hi(r.head + 1);
        if (length < 0 || length > words - 1) return kNoNormal;
        std::vector<double> points;
        // A boundary of code 8 holds bare coordinates in threes, as appendPoints stored them, so
        // they can be taken without the outline call.
        if (first == 8) {
            points.assign(area_ + r.head + 2, area_ + r.head + 2 + length);
        } else {
            // Any other boundary through the outline's points, its
            // expansion taken as a solid's.
            int32_t option = 0;
            // The option is shared by all callers of the graphics library. It is read, changed for
            // one call and put back right after it, ahead of the test that can return.
            agGetIntOption(17, &option);
            agSetIntOption(17, 1);
            points.assign(kScratchWords, 0.0);
            int32_t width = 3, got = 0;
            const int32_t st = agstol0(area_ + r.head + 1, length + 1, &width, points.data(), kScratchWords, &got);
            agSetIntOption(17, option);
            if (st != 0 || width != 3 || got < 0) return kNoNormal;
            points.resize(static_cast<size_t>(got));
        }
        // Fewer than three points span no plane. That case and a failed normal both refuse the
        // close with kNoNormal, and the record stays open.
        const auto n = static_cast<int32_t>(points.size() / 3);
        if (n < 3 || m_a6pnr3(points.data(), n, normal) != 0) return kNoNormal;
    }
    if (!room(int64_t{pos_ / 2} + 3)) return kRoom;
    for (const double v : normal) area_[pos_ / 2] = v, pos_ += 2;
    return finish(r, words + 3);
}

// Points given without field 38 are where the curve passes: the spline
// element is built over the record.
int32_t QvtMachine::closeSpline(Open& r)
{
    align();
    const int32_t dim = r.handler < 10000 ? 3 : 2;
    const bool closed = r.handler == 17 || r.handler == 10017;
    // Read before the curve is built, since that writes from the record's head and would overwrite
    // W1. Without command 76 the value is 3.0.
    const double roughness = (r.flags & 1) != 0 ? area_[r.head + 1] : 3.0;
    if ((r.flags & 2) != 0) {
        area_[r.head + 1] = roughness;
        return finish(r, written(r));
    }
    // Two reserved words stand ahead of the points. A 3D record with 14 words has 12 coordinates
    // and so 4 points; an incomplete last point is dropped by the division.
    const int32_t n = std::max(written(r) - 2, 0) / dim;
    // The points are copied out because the result is written over the place where they stand.
    const std::vector<double> points(area_ + r.head + 3, area_ + r.head + 3 + n * dim);
    int32_t made = 0;
    const int32_t st = closed ? amcClosedSpline(dim, points.data(), n, area_ + r.head, capacity_ - r.head, &made)
                              : amcOpenSpline(dim, points.data(), n, area_ + r.head, capacity_ - r.head, &made);
    if (st != 0) return st;
    if (made < 2) return kBadValues;
    // Put in after the element is built. made includes the head, which the count in the head does
    // not, hence made - 1. A failure of the curve call is passed on as it is.
    area_[r.head + 1] = roughness;
    return finish(r, made - 1);
}

// The words behind the first nested record move on by the leading scratch
// words, which go right behind it; the trailing ones go behind everything.
int32_t QvtMachine::closeDimension(Open& r, int32_t leading, int32_t trailing)
{
    align();
    const int32_t words = written(r);
    // The size of the first nested record with its head. Its count is held within the words
    // present, so a false one cannot make the move below negative. If nothing was written it is 0.
    const int32_t first = words >= 1 ? std::clamp(hi(r.head + 1), 0, words - 1) + 1 : 0;
    if (!room(int64_t{r.head} + 1 + words + leading + trailing)) return kRoom;
    r.s.resize(std::max(r.s.size(), static_cast<size_t>(leading + trailing)), 0.0);
    double* behind = area_ + r.head + 1 + first;
    // With 12 words, a first nested record of 5, and 20 leading words, the other 7 words move on
    // by 20 before the leading ones fill the gap. The ranges can overlap, so this is memmove, and
    // it has to come before the copy. With 2 trailing words the record then counts 34.
    std::memmove(behind + leading, behind, sizeof(double) * static_cast<size_t>(words - first));
    std::memcpy(behind, r.s.data(), sizeof(double) * static_cast<size_t>(leading));
    std::memcpy(area_ + r.head + 1 + words + leading, r.s.data() + leading,
                sizeof(double) * static_cast<size_t>(trailing));
    return finish(r, words + leading + trailing);
}

int32_t QvtMachine::closeTabled(Open& r)
{
    const int32_t code = r.handler;
    auto textCount = [&](int32_t k, bool scratch) { return (textBytes(r, scratch, k, true) + 7) / 8; };
    // For records whose scratch words simply follow what is already written, nested records
    // included.
    auto scratchRecord = [&](int32_t n) {
        if (const int32_t st = appendScratch(r, n); st != 0) return st;
        return finish(r, written(r));
    };
    // For records whose fields stand at fixed words. pos_ was not moved over those fields, so the
    // count is given here, and finish brings pos_ behind them.
    auto fixed = [&](int32_t count) {
        if (!room(int64_t{r.head} + count + 1)) return kRoom;
        return finish(r, count);
    };
    switch (code) {
    case 20:
    case 29:
    case 30:
    case 33:
    case 34:
    case 10029: {
        const int32_t last = code == 10029 ? 3 : 7;
        r.s.resize(std::max(r.s.size(), static_cast<size_t>(last + 1)), 0.0);
        // The default for a missing command 76; the bit is needed because a given 0 could not be
        // told from a missing value.
        if ((r.flags & 128) == 0) r.s[static_cast<size_t>(last)] = 3.0;
        return scratchRecord(last + 1);
    }
    case 25:
    case 65: return closeFace(r);
    case 40:
    case 41:
    case 159: return scratchRecord(3);
    case 42: return fixed(textCount(13, false) + 13);
    case 10042: return fixed(textCount(10, false) + 10);
    case 43: return fixed(textCount(1, false) + 1);
    case 45: return fixed(18);
    case 46:
    case 10046: return fixed(textCount(4, false) + 4);
    case 47: return scratchRecord(textCount(12, true) + 13);
    case 10047: return scratchRecord(textCount(6, true) + 7);
    case 83:
        if (r.flags == 0) return finish(r, 0);
        // With 2 in W1.lo the record ends after that word, and whatever the other fields set is
        // left out by the count. Otherwise all fifteen words stand.
        if (lo(r.head + 1) == 2) {
            setHi(r.head + 1, 0);
            return finish(r, 1);
        }
        return fixed(15);
    case 84: return r.flags == 0 ? finish(r, 0) : fixed(7);
    case 87: return r.flags == 0 ? finish(r, 0) : fixed(4);
    case 117:
    case 118:
    case 119:
    case 120: return fixed(16);
    case 121:
    case 122: return fixed(18);
    case 51: return fixed(14);
    case 104:
    case 108: return scratchRecord(4);
    case 105: return scratchRecord(6);
    case 106:
    case 10105: return scratchRecord(2);
    case 107: return scratchRecord(5);
    case 10107: return scratchRecord(4);
    case 109: return scratchRecord(9);
    case 116:
    case 123:
    case 61: return scratchRecord(1);
    case 149:
    case 10149: return scratchRecord(textCount(0, true) + 1);
    case 16:
    case 17:
    case 10016:
    case 10017: return closeSpline(r);
    case 111: return fixed((r.flags & 8) != 0 ? 29 : 28);
    case 140:
    case 10140: {
        // A dimension without a point item has no size.
        if (r.items < 1) return kBadValues;
        align();
        // For two items in 3D this is 25 + 9 * 2 = 43 words, which go right behind the one nested
        // record. pos_ is not asked for the place, so anything written after that record is
        // overwritten or cut off.
        const int32_t n = (code == 140 ? 25 : 16) + (code == 140 ? 9 : 7) * r.items;
        const int32_t nested = written(r) >= 1 ? std::max(hi(r.head + 1), 0) : 0;
        const int32_t at = r.head + 2 + nested;
        if (!room(int64_t{at} + n)) return kRoom;
        r.s.resize(std::max(r.s.size(), static_cast<size_t>(n)), 0.0);
        std::memcpy(area_ + at, r.s.data(), sizeof(double) * static_cast<size_t>(n));
        return finish(r, nested + 1 + n);
    }
    case 44:
    case 10044: {
        const int32_t counted = code == 44 ? 14 : 8, base = code == 44 ? 15 : 9;
        r.s.resize(std::max(r.s.size(), static_cast<size_t>(base)), 0.0);
        char* at = reinterpret_cast<char*>(&r.s[static_cast<size_t>(counted)]) + 4;
        int32_t bytes = 0;
        std::memcpy(&bytes, at, 4);
        int32_t n = 0;
        if (bytes < 0) {
            // The pair form.
            n = base + r.items;
            // The count below zero has done its work: the number of pairs is in r.items, and the
            // stored mark is the same -1 for any number of them.
            const int32_t minus = -1;
            std::memcpy(at, &minus, 4);
        } else {
            n = (bytes + 7) / 8 + base;
        }
        return scratchRecord(n);
    }
    case 50: {
        align();
        // The held record's head is W3, behind the two reserved words, so its length is in W3.hi.
        // The 13 scratch words go behind it, which gives 3 + nested + 13 words in all.
        const int32_t nested = written(r) >= 3 ? std::max(hi(r.head + 3), 0) : 0;
        const int32_t at = r.head + 4 + nested;
        if (!room(int64_t{at} + 13)) return kRoom;
        r.s.resize(std::max<size_t>(r.s.size(), 13), 0.0);
        std::memcpy(area_ + at, r.s.data(), sizeof(double) * 13);
        return finish(r, 16 + nested);
    }
    // Given nothing at all it closes empty, as earlier writers wrote it.
    case 10051: return r.flags == 0 ? finish(r, 0) : fixed(8);
    case 158: return scratchRecord(13);
    case 10158: return scratchRecord(9);
    case 10050: {
        // The text it holds begins at W3; without it the record has no size.
        // Given nothing at all it closes empty, as earlier writers wrote it.
        align();
        if (written(r) < 3) {
            if (r.flags == 0) return finish(r, 0);
            return kBadValues;
        }
        const int32_t nested = std::max(hi(r.head + 3), 0);
        const int32_t at = r.head + 4 + nested;
        if (!room(int64_t{at} + 7)) return kRoom;
        r.s.resize(std::max<size_t>(r.s.size(), 7), 0.0);
        std::memcpy(area_ + at, r.s.data(), sizeof(double) * 7);
        return finish(r, 10 + nested);
    }
    case 213: {
        // Faces of varying size, or an index word given without its total:
        // the index word counts the values behind it.
        const int32_t values = pos_;
        align();
        const int32_t words = written(r);
        // The index word stands right behind the vertex record, whose length is in W1.hi. With the
        // index word at 20 and pos_ at 49 there are 49 - 42 = 7 values behind it. If there is no
        // vertex record, k is 0 and the next line does nothing.
        const int32_t k = words >= 1 ? r.head + 2 + std::max(hi(r.head + 1), 0) : 0;
        if (k > r.head && k < pos_ / 2 && (hi(k) == 0 || (r.flags & 1) != 0)) setLo(k, values - 2 * (k + 1));
        r.items = 0;
        return finish(r, words);
    }
    case 133: {
        align();
        const int32_t words = written(r);
        // The normal's place follows from the length of the first nested record, whose head is W1.
        // With a length of 3 it is W5 to W7, and the record must reach that far, which k + 4 <=
        // words makes sure of.
        const int32_t k = words >= 1 ? std::max(hi(r.head + 1), 0) : 0;
        if ((r.flags & 1) != 0 && k + 4 <= words) std::memcpy(area_ + r.head + k + 2, r.s.data(), sizeof(double) * 3);
        return finish(r, words);
    }
    case 130:
    case 136:
    case 10130:
    case 10136:
        // A hatching without line families has not written its first group yet, so it is done
        // here; otherwise the bit shows that it already stands ahead of them.
        if ((r.items & 1) == 0)
            if (const int32_t st = appendScratch(r, code < 10000 ? 7 : 5); st != 0) return st;
        return finish(r, written(r));
    case 86:
        if ((r.flags & 1) == 0) return finish(r, 0);
        // The first four bytes share W1 with the count. Ten bytes give 13 / 8 + 1 = 2 words, the
        // same size that text() used with its offset of 4.
        return fixed((std::max(lo(r.head + 1), 0) + 3) / 8 + 1);
    case 132:
    case 10132: return scratchRecord(3);
    case 134:
    case 10134: {
        // The level's values right behind its one nested record.
        const int32_t n = code == 134 ? 7 : 5;
        align();
        // The nested record starts at W2, behind the reserved W1, so its length is in W2.hi and
        // the values follow at head + 3 + nested.
        const int32_t nested = written(r) >= 2 ? std::max(hi(r.head + 2), 0) : 0;
        const int32_t at = r.head + 3 + nested;
        if (!room(int64_t{at} + n)) return kRoom;
        r.s.resize(std::max(r.s.size(), static_cast<size_t>(n)), 0.0);
        std::memcpy(area_ + at, r.s.data(), sizeof(double) * static_cast<size_t>(n));
        return finish(r, 2 + nested + n);
    }
    case 141: return closeDimension(r, 20, 2);
    case 142:
    case 143: return closeDimension(r, 18, 2);
    case 10141: return closeDimension(r, 13, 2);
    case 10142:
    case 10143: return closeDimension(r, 11, 2);
    default: align(); return finish(r, written(r));
    }
}

int32_t QvtMachine::element(Open& r, const QvtCommand& c, bool* known)
{
    if (tabled(r.handler)) return tabledField(r, c, known);
    *known = true;
    const int32_t code = r.handler, n = c.number;
    const auto count = static_cast<int32_t>(c.values.size());
    struct Place {
        int32_t command, word, values;
        uint32_t flag;
    };
    // A small table for elements whose fields are all doubles at fixed words. The flag is set just
    // after the values were stored, so the close can trust a set bit to mean filled words.
    auto place = [&](std::initializer_list<Place> rows) {
        for (const Place& p : rows)
            if (p.command == n) {
                if (const int32_t s = putDoubles(r, p.word, c, p.values); s != 0) return s;
                r.flags |= p.flag;
                return 0;
            }
        *known = false;
        return 0;
    };
    auto appendPoints = [&](int32_t dimension) {
        if (n != 106 && n != 107) {
            *known = false;
            return 0;
        }
        // Dimension 0 allows any number of values; otherwise each command brings exactly one
        // point.
        if (dimension > 0 && count != dimension) return kBadValues;
        for (const QvtValue& v : c.values) {
            double x = 0;
            if (!asDouble(v, &x)) return kBadValues;
            if (const int32_t s = appendD(x); s != 0) return s;
        }
        return 0;
    };
    if (code == 1) return place({{95, 1, 3, 0}, {90, 4, 3, 0}, {91, 7, 3, 0}, {92, 10, 3, 0}});
    if (code >= 2 && code <= 9) return appendPoints(3);
    if (code == 14 || code == 15) return appendPoints(0);
    if ((code >= 10000 && code <= 10008) || code == 10014) return appendPoints(2);
    // The bits tell the close which parts came, so that it can work out what is missing. In the
    // next line commands 65 and 76 share W11 and one bit, so the later of the two stands.
    if (code == 10) return place({{98, 1, 3, 1}, {104, 4, 3, 2}, {80, 7, 1, 4}, {112, 8, 3, 8}, {76, 11, 1, 16}});
    if (code == 124 || code == 128)
        return place({{98, 1, 3, 1}, {104, 4, 3, 2}, {80, 7, 1, 4}, {112, 8, 3, 8}, {65, 11, 1, 16}, {76, 11, 1, 16}});
    if (code == 11)
        return place(
            {{98, 1, 3, 1}, {101, 4, 3, 2}, {104, 7, 3, 4}, {80, 10, 1, 8}, {112, 11, 3, 16}, {76, 14, 1, 32}});
    if (code == 12)
        return place({{98, 1, 3, 0},
                      {104, 4, 3, 0},
                      {79, 7, 1, 0},
                      {77, 8, 1, 0},
                      {105, 9, 3, 0},
                      {112, 12, 3, 0},
                      {76, 15, 1, 64}});
    if (code == 13)
        return place({{98, 1, 3, 0},
                      {101, 4, 3, 0},
                      {104, 7, 3, 0},
                      {79, 10, 1, 0},
                      {77, 11, 1, 0},
                      {105, 12, 3, 0},
                      {112, 15, 3, 0},
                      {76, 18, 1, 128}});
    if (code == 24) return place({{106, 1, 3, 0}, {112, 4, 3, 0}});
    if (code == 10010) return place({{98, 1, 2, 1}, {104, 3, 2, 2}, {80, 5, 1, 4}, {76, 6, 1, 16}});
    if (code == 10124) return place({{98, 1, 2, 1}, {104, 3, 2, 2}, {80, 5, 1, 4}, {65, 6, 1, 16}});
    if (code == 10011) return place({{98, 1, 2, 1}, {101, 3, 2, 2}, {104, 5, 2, 4}, {80, 7, 1, 8}, {76, 8, 1, 32}});
    if (code == 10012)
        return place({{98, 1, 2, 0}, {104, 3, 2, 0}, {79, 5, 1, 0}, {77, 6, 1, 0}, {105, 7, 2, 0}, {76, 9, 1, 64}});
    if (code == 10013)
        return place({{98, 1, 2, 0},
                      {101, 3, 2, 0},
                      {104, 5, 2, 0},
                      {79, 7, 1, 0},
                      {77, 8, 1, 0},
                      {105, 9, 2, 0},
                      {76, 11, 1, 128}});
    if (code == 137 || code == 138) {
        *known = false;
        return 0;
    }
    if (attribute(code)) {
        const int32_t k = r.head + 1;
        if (!room(int64_t{k} + 2)) return kRoom;
        // Fields set halves of W1 and W2: nothing of the caller's area stays.
        if (r.flags == 0) area_[k] = area_[k + 1] = 0.0;
        // Converts one value and stores it in the same step. The lambdas below store after the
        // conversion succeeded, so a refused value leaves the words as they were.
        auto one = [&](auto&& take) {
            if (count != 1) return kBadValues;
            return take(c.values[0]) ? 0 : kBadValues;
        };
        int32_t raw = 0;
        float f = 0;
        switch (n) {
        case 39:
            if (count > 1) {
                // A list: -1 singles; -2 every second value kept as it is.
                int32_t head = 0;
                if (!asRaw(c.values[0], &head) || c.values[0].kind != 1 || (head != -1 && head != -2))
                    return kBadValues;
                // The first value is the kind of list and the others are its contents, two to a
                // word behind W1. With -2 and three more values, W1 holds -2 and 3, and the record
                // has 1 + 2 = 3 words.
                const int32_t further = count - 1;
                const int32_t words = 1 + (further + 1) / 2;
                if (!room(int64_t{r.head} + 1 + words)) return kRoom;
                setLo(k, head);
                setHi(k, further);
                for (int32_t i = 0; i < further; ++i) {
                    const QvtValue& v = c.values[static_cast<size_t>(i + 1)];
                    int32_t x = 0;
                    float y = 0;
                    // In a -2 list the second, fourth and further even values keep their bits; the
                    // others are stored as singles.
                    if (head == -2 && (i + 1) % 2 == 0) {
                        if (!asRaw(v, &x)) return kBadValues;
                    } else {
                        if (!asFloat(v, &y)) return kBadValues;
                        std::memcpy(&x, &y, 4);
                    }
                    if ((i & 1) == 0) setLo(k + 1 + i / 2, x);
                    else setHi(k + 1 + i / 2, x);
                }
                if ((further & 1) != 0) setHi(k + 1 + further / 2, 0);
                r.flags |= 256;
                // The size goes into the head at once, and bit 256 makes the close take it from
                // there instead of using the fixed size of the code.
                setHi(r.head, words);
                pos_ = 2 * (r.head + 1 + words);
                return 0;
            }
            r.flags |= 1;
            return one([&](const QvtValue& v) { return asRaw(v, &raw) && (setLo(k, raw), true); });
        case 47: r.flags |= 2; return one([&](const QvtValue& v) { return asRaw(v, &raw) && (setLo(k, raw), true); });
        case 34: r.flags |= 2; return one([&](const QvtValue& v) { return asRaw(v, &raw) && (setHi(k, raw), true); });
        case 42:
            r.flags |= 4;
            return one([&](const QvtValue& v) { return asRaw(v, &raw) && (setLo(k + 1, raw), setHi(k + 1, 0), true); });
        // Command 35 zeroes W2, and 55 zeroes W1.hi. So 42 has to come after 35, and 34, 35 or 56
        // after 55, for their values to last.
        case 35:
            r.flags |= 8;
            return one([&](const QvtValue& v) { return asRaw(v, &raw) && (setHi(k, raw), area_[k + 1] = 0.0, true); });
        case 55:
            r.flags |= 16;
            return one([&](const QvtValue& v) { return asFloat(v, &f) && (setLoF(k, f), setHi(k, 0), true); });
        case 56: r.flags |= 32; return one([&](const QvtValue& v) { return asFloat(v, &f) && (setHiF(k, f), true); });
        case 60: {
            // All three values are converted before any is stored. They run over W1.hi, W2.lo and
            // W2.hi and leave W1.lo to another command.
            if (count != 3) return kBadValues;
            float v[3] = {};
            for (int32_t i = 0; i < 3; ++i)
                if (!asFloat(c.values[static_cast<size_t>(i)], &v[i])) return kBadValues;
            setHiF(k, v[0]);
            setLoF(k + 1, v[1]);
            setHiF(k + 1, v[2]);
            r.flags |= 64;
            return 0;
        }
        case 85: r.flags |= 128; return putDoubles(r, 1, c, 1);
        default: *known = false; return 0;
        }
    }
    *known = false;
    return 0;
}

int32_t QvtMachine::closeElement(Open& r)
{
    // Tabled codes go first for the same reason as in element(): some of them lie in the attribute
    // range.
    if (tabled(r.handler)) return closeTabled(r);
    const int32_t code = r.handler;
    double* w = area_ + r.head;
    // True just when all the bits asked for are set, so has(2 | 4) means both.
    auto has = [&](uint32_t f) { return (r.flags & f) == f; };
    if (code == 1) return finish(r, 12);
    if ((code >= 2 && code <= 9) || code == 14 || code == 15 || (code >= 10000 && code <= 10008) || code == 10014)
        return finish(r, written(r));
    if (code == 10 || code == 124 || code == 128) {
        if (!room(int64_t{r.head} + 12)) return kRoom;
        if (!has(1) && has(2) && has(4)) {
            // The code treats W4 to W6 as a centre, W7 as the distance from it and W1 to W3 as the
            // point at that distance. With a normal, the point is found along the direction that
            // m_a6vzgx gives; if that call fails, the bit stays unset and the record is refused
            // below.
            if (has(8)) {
                double u[3] = {};
                if (m_a6vzgx(w + 8, u) == 0) {
                    for (int32_t i = 0; i < 3; ++i) w[1 + i] = w[4 + i] + w[7] * u[i];
                    r.flags |= 1;
                }
            } else {
                // Without a normal the point lies on the x axis from the centre: centre (1, 2, 3)
                // and distance 5 give (6, 2, 3). The normal is then set to (0, 0, 1), and both
                // bits are marked.
                w[1] = w[4] + w[7], w[2] = w[5], w[3] = w[6];
                w[8] = 0, w[9] = 0, w[10] = 1;
                r.flags |= 1 | 8;
            }
        }
        // The opposite case: points (6, 2, 3) and (1, 2, 3) give the distance 5. For codes 124 and
        // 128 a missing normal is then derived from the direction between them; code 10 has to be
        // given one.
        if (has(1 | 2) && !has(4)) {
            w[7] = distance(w + 1, w + 4, 3);
            r.flags |= 4;
            if (code != 10 && !has(8)) {
                const double radial[3] = {w[1] - w[4], w[2] - w[5], w[3] - w[6]};
                if (m_a6vxgz(radial, w + 8) == 0) r.flags |= 8;
            }
        }
        if (!has(16)) {
            w[11] = 3.0;
            r.flags |= 16;
        }
        // All five parts are now either given or derived. If one is still missing the close is
        // refused, and the record stays open on the stack.
        if (!has(1 | 2 | 4 | 8 | 16)) return kBadValues;
        return finish(r, 11);
    }
    if (code == 11) {
        if (!room(int64_t{r.head} + 15)) return kRoom;
        if (has(1 | 2 | 4) && !has(8)) {
            w[10] = distance(w + 1, w + 7, 3);
            r.flags |= 8;
        }
        if (has(1 | 2 | 4) && !has(16)) {
            // The three given points lie in the plane sought, so they yield the normal. If the
            // call fails, bit 16 stays unset and the test below refuses the record.
            const double points[9] = {w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9]};
            if (m_a6pnr3(points, 3, w + 11) == 0) r.flags |= 16;
        }
        if (!has(32)) {
            w[14] = 3.0;
            r.flags |= 32;
        }
        if (!has(1 | 2 | 4 | 8 | 16 | 32)) return kBadValues;
        return finish(r, 14);
    }
    if (code == 12 || code == 13 || code == 10012 || code == 10013) {
        // The word that command 76 fills is also the last one of the record, so it serves as the
        // count too. The other words are not checked for having been given.
        const int32_t last = code == 12 ? 15 : code == 13 ? 18 : code == 10012 ? 9 : 11;
        const uint32_t flag = code == 12 || code == 10012 ? 64 : 128;
        if (!room(int64_t{r.head} + last + 1)) return kRoom;
        if (!has(flag)) w[last] = 3.0;
        return finish(r, last);
    }
    if (code == 24) return finish(r, 6);
    if (code == 10010 || code == 10124) {
        if (!room(int64_t{r.head} + 7)) return kRoom;
        // The 2D form of the rule above, without a normal: centre (1, 2) and distance 5 give the
        // point (6, 2). A record that lacks more than one of the three parts is refused.
        if (!has(1) && has(2 | 4)) {
            w[1] = w[3] + w[5], w[2] = w[4];
            r.flags |= 1;
        }
        if (has(1 | 2) && !has(4)) {
            w[5] = distance(w + 1, w + 3, 2);
            r.flags |= 4;
        }
        if (!has(16)) {
            w[6] = 3.0;
            r.flags |= 16;
        }
        if (!has(1 | 2 | 4 | 16)) return kBadValues;
        return finish(r, 6);
    }
    if (code == 10011) {
        if (!room(int64_t{r.head} + 9)) return kRoom;
        if (has(1 | 2 | 4) && !has(8)) {
            w[7] = distance(w + 1, w + 5, 2);
            r.flags |= 8;
        }
        if (!has(32)) {
            w[8] = 3.0;
            r.flags |= 32;
        }
        if (!has(1 | 2 | 4 | 8 | 32)) return kBadValues;
        return finish(r, 8);
    }
    if (code == 137 || code == 138) {
        // The bracket steps over what it encloses by W1.lo + 2 words.
        align();
        // With the head at word 10 and pos_ at 40, the enclosed words are 12 to 19 and the value
        // is 8; 8 + 2 words from the head lead to word 20. The alignment comes first, so that a
        // half filled word is counted whole.
        setLo(r.head + 1, pos_ / 2 - r.head - 2);
        setHi(r.head + 1, 0);
        return finish(r, 1);
    }
    if (attribute(code)) {
        // An attribute opened and closed without a known field has no words, not one of zeros.
        if (r.flags == 0) return finish(r, 0);
        if ((r.flags & 256) != 0) return finish(r, hi(r.head));
        // One word unless the code is known to use W2 as well. A value that a field set in W2 is
        // left out by the count for the other codes.
        int32_t count = 1;
        if (code == 72) {
            count = 2;
            // The high half has a meaning just beside a 2 in the low half, so it is zeroed in the
            // other cases. Code 73 below keeps it just beside a negative low half, and 82 does not
            // keep it at all.
            if (lo(r.head + 1) != 2) setHi(r.head + 1, 0);
        } else if (code == 73) {
            if (lo(r.head + 1) >= 0) setHi(r.head + 1, 0);
        } else if (code == 74 || (code >= 77 && code <= 80) || (code >= 88 && code <= 90)) {
            count = 2;
        } else if (code == 82) {
            setHi(r.head + 1, 0);
        }
        return finish(r, count);
    }
    return finish(r, written(r));
}

}  // namespace kv::qvf
