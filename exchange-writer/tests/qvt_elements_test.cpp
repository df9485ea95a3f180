// QVT text of the element records: curves and point lists, surfaces, solids
// and members, texts and dimensions, attributes, lights and hatchings. Each
// expected text is worked out from the record's field table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hlwcn/qvf.h"
#include "qvfwords.h"

namespace {

using qvftest::crlf;
using qvftest::line3;
using qvftest::rec;
using qvftest::render;
using qvftest::Words;

// One table row. The expected text uses plain "\n", because check() passes it through crlf()
// before comparing. The words hold the full record with its head, ready for render() as they
// stand.
struct Case {
    const char* what;
    Words words;
    std::string expected;
};

// Takes a pointer pair so that tables of differing length can share it; std::begin and std::end of
// a const Case array give exactly these types. The EXPECT macros record a failure without
// returning, so one bad row does not hide the rows after it.
void check(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        // Puts the row's name into any failure message below. Without it a mismatch would show two
        // texts but not which row they came from, as all rows fail at the same source line.
        SCOPED_TRACE(c->what);
        // The defaults of render() apply: tabs on, comments off, and a count of -1 that stands for
        // the whole word vector. The switches are set again by m_cdtini in every call, so a row
        // does not depend on the switches of the row before it.
        const auto out = render(c->words);
        EXPECT_EQ(out.result, 0);
        EXPECT_EQ(out.text, crlf(c->expected));
    }
}

// Doubles without a head, for payloads and for parts appended to them. Integer literals such as 0
// or 1 are accepted in the braces because they are constants that convert exactly; an int variable
// would need a cast.
Words r(std::initializer_list<double> vs) { return Words().reals(vs); }
// Twelve words: the origin, then the X, Y and Z vectors. AX3 is the text expected for them, so a
// change to one needs the same change to the other.
Words axesWords() { return r({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}); }
// The 2D counterpart has six words, origin, X and Y vectors with two values apiece, and pairs with
// AX2.
Words axes2Words() { return r({0, 0, 1, 0, 0, 1}); }
// The smallest nested figure, three words with its head. Tests put it where a record holds another
// record, and p2Block() gives its text, so a reader that misjudges the nested length shows wrong
// values in the fields that follow.
Words point2(double x, double y) { return rec(10002, r({x, y})); }
// Lets a float travel through helpers that take 32-bit integers, such as ints() and the last
// argument of bytes4(). For example 0.5f becomes 0x3F000000, which the renderer is expected to
// print as 0.5 again.
int32_t fbits(float f)
{
    int32_t i;
    // The bytes are copied because a cast would convert the value, turning 2.5f into 2.
    std::memcpy(&i, &f, 4);
    return i;
}

// Both axis blocks carry a single tab, so they fit fields directly inside a top-level record and
// not those of a nested one.
const std::string AX3 = "\t原点 0,0,0\n\tX軸v 1,0,0\n\tY軸v 0,1,0\n\tZ軸v 0,0,1\n";
const std::string AX2 = "\t原点 0,0\n\tX軸v 1,0\n\tY軸v 0,1\n";
// Text of point2(). The caller gives the tabs of the PMT line and the point goes one tab deeper:
// p2Block("3,4", "\t\t") is the figure inside an entry of record 133, with its point at three
// tabs.
std::string p2Block(const char* xy, const std::string& tabs = "\t")
{
    return tabs + "PMT 10002{\n" + tabs + "\t点 " + xy + "\n" + tabs + "}\n";
}
const std::string P2 = p2Block("1,2");

// Covers when a repeated end point is dropped. Record 8 with four points, the last equal to the
// first, writes three, while 10008 writes all four. Record 14 compares the position alone: its
// second entry has other texture values (1,1 against 0.5,0.5) and is still dropped.
TEST(QvtElements, PointsLinesAndCurves)
{
    // Tabs are one deeper than for a top-level arc because the text is used inside record 22.
    const std::string arc = "\tPMT 11{\n\t\t始点 1,0,0\n\t\t終点 0,1,0\n\t\t中心点 0,0,0\n\t\t半径 1\n"
                            "\t\t法線v 0,0,1\n\t\t粗さ 0.5\n\t}\n";
    // Fourteen payload words: start, end and centre (9), radius (1), normal (3), roughness (1).
    // With its head the arc takes 15 words, so the composite curve built from two of them has a
    // payload of 30.
    const Words arcWords = rec(11, r({1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0.5}));
    // Expected texts are compared byte for byte, so odd blanks count, such as the one after the
    // major axis length in 10012. Surplus words must leave no trace: record 3 gets seven words,
    // uses six for a point and its vector, and the 9 must not appear; 10002 with four values
    // writes just the first two.
    const Case cases[] = {
        {"closed polyline drops the repeated point", rec(8, r({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0})),
         "PMT 8{\n\t点 0,0,0\n\t点 1,0,0\n\t点 1,1,0\n}\n"},
        {"2D closed polyline keeps every point", rec(10008, r({0, 0, 1, 0, 1, 1, 0, 0})),
         "PMT 10008{\n\t点 0,0\n\t点 1,0\n\t点 1,1\n\t点 0,0\n}\n"},
        {"point record of two points", rec(2, r({1, 2, 3, 4, 5, 6})), "PMT 2{\n\t点 1,2,3\n\t点 4,5,6\n}\n"},
        {"2D point writes one line whatever n is", rec(10002, r({1, 2, 3, 4})), "PMT 10002{\n\t点 1,2\n}\n"},
        {"vector point: a word left over", rec(3, r({1, 2, 3, 0, 0, 1, 9})), "PMT 3{\n\t点 1,2,3\n\t点v 0,0,1\n}\n"},
        {"Bezier curve of two points", rec(16, Words().reals({0.1}).pair(3, 0).reals({0, 0, 0, 1, 1, 1})),
         "PMT 16{\n\t粗さ 0.1\n\tセ数 3\n\t点 0,0,0\n\t点 1,1,1\n}\n"},
        {"2D Bezier curve", rec(10017, Words().reals({0.5}).pair(1, 0).reals({0, 0, 1, 1})),
         "PMT 10017{\n\t粗さ 0.5\n\tセ数 1\n\t点 0,0\n\t点 1,1\n}\n"},
        {"coloured vector vertex", rec(217, Words().reals({1, 2, 3, 1, 0, 0}).bytes4(255, 128, 0, 7, 0)),
         "PMT 217{\n\t点 1,2,3\n\t点v 1,0,0\n\tRGBA 255,128,0,7\n}\n"},
        {"textured closed list drops the repeated point", rec(14, r({0, 0, 0, 0.5, 0.5, 0, 0, 0, 1, 1})),
         "PMT 14{\n\t点 0,0,0\n\t点 0.5,0.5\n}\n"},
        {"composite curve of two arcs", rec(22, Words(arcWords).append(arcWords)), "PMT 22{\n" + arc + arc + "}\n"},
        {"2D ellipse: a blank after the major axis", rec(10012, r({1, 0, 0, 0, 2, 1, 1, 0, 0.5})),
         "PMT 10012{\n\t始点 1,0\n\t中心点 0,0\n\t長軸長 2 \n\t短軸長 1\n\t長軸v 1,0\n\t粗さ 0.5\n}\n"},
        {"coordinate system", rec(1, axesWords()), "PMT 1{\n" + AX3 + "}\n"},
        {"move-rotate line: profile, then axis", rec(20, point2(1, 2).reals({0, 0, 0, 0, 0, 1, 3.5, 0.25})),
         "PMT 20{\n" + P2 + "\t軸点1 0,0,0\n\t軸点2 0,0,1\n\t回転角 3.5\n\t粗さ 0.25\n}\n"},
        {"exponent form and negative values", rec(10002, r({1e20, -0.000125})), "PMT 10002{\n\t点 1E+20,-0.000125\n}\n"},
    };
    check(std::begin(cases), std::end(cases));
}

// Mostly records that hold other records. The fields after a nested figure have no fixed word
// number, since they begin where that figure ends, so these rows check the step over the nested
// block as well as the field order.
TEST(QvtElements, SurfacesSolidsAndMembers)
{
    // In record 213 the pair after the vertices gives the number of index values and the vertices
    // per face. With 9,0 the sizes stand in the list: 3 leads 1,2,3 and -4 leads 4,5,6,7, so a
    // size may be negative. The ninth value leaves half a word of padding, which must not be
    // printed. With 6,3 the six values make two faces of three. Records 61 and 62 expect an
    // ideographic space after the first axis label, a plain one after the second, and an empty
    // line after both.
    const Case cases[] = {
        {"set of a line and a 2D arc", rec(35, line3().append(rec(10011, r({1, 0, 0, 1, 0, 0, 1, 0.5})))),
         "PMT 35{\n\tPMT 5{\n\t\t点 0,0,0\n\t\t点 1,1,1\n\t}\n"
         "\tPMT 10011{\n\t\t始点 1,0\n\t\t終点 0,1\n\t\t中心点 0,0\n\t\t半径 1\n\t\t粗さ 0.5\n\t}\n}\n"},
        {"face writes its vertices, not its normal", rec(25, rec(8, r({0, 0, 0, 1, 0, 0, 0, 1, 0})).reals({0, 0, 1})),
         "PMT 25{\n\tPMT 8{\n\t\t点 0,0,0\n\t\t点 1,0,0\n\t\t点 0,1,0\n\t}\n}\n"},
        {"revolved surface 1: empty lines after the axes",
         rec(61, r({0, 0, 0, 0, 0, 1}).append(point2(1, 2)).reals({6.5})),
         "PMT 61{\n\t軸点1　0,0,0 \n\n\t軸点2 0,0,1 \n\n" + P2 + "\t回転角 6.5\n}\n"},
        {"revolved surface 2: no angle", rec(62, r({0, 0, 0, 0, 0, 1}).append(point2(1, 2))),
         "PMT 62{\n\t軸点1　0,0,0 \n\n\t軸点2 0,0,1 \n\n" + P2 + "}\n"},
        {"2D board: its two widths", rec(10105, point2(1, 2).reals({1, 2})),
         "PMT 10105{\n" + P2 + "\t幅1 1\n\t幅2 2\n}\n"},
        {"2D revolved surface", rec(10029, point2(1, 2).reals({4, 5, 6.5, 0.5})),
         "PMT 10029{\n" + P2 + "\t軸点1 4,5\n\t回転角 6.5\n\t粗さ 0.5\n}\n"},
        {"steel section with five values", rec(191, axesWords().reals({1, 2, 3, 4, 5})),
         "PMT 191{\n" + AX3 + "\tdouble 1,2\n\tdouble 3,4\n\tdouble 5\n}\n"},
        {"steel section P ends with roughness", rec(194, axesWords().reals({1, 2, 3, 4, 5})),
         "PMT 194{\n" + AX3 + "\tdouble 1,2\n\tdouble 3,4\n\t粗さ 5\n}\n"},
        {"polyface with faces of varying size",
         rec(213, rec(214, r({1, 2, 3})).pair(9, 0).ints({3, 1, 2, 3, -4, 4, 5, 6, 7})),
         "PMT 213{\n\tPMT 214{\n\t\t点 1,2,3\n\t}\n\t面頂点数 9,0\n\t面INDEX 3,1,2,3\n\t面INDEX -4,4,5,6,7\n}\n"},
        {"polyface of triangles", rec(213, rec(214, r({1, 2, 3})).pair(6, 3).ints({1, 2, 3, 4, 5, 6})),
         "PMT 213{\n\tPMT 214{\n\t\t点 1,2,3\n\t}\n\t面頂点数 3\n\t面INDEX 1,2,3\n\t面INDEX 4,5,6\n}\n"},
        {"polyface faces end with the record",
         rec(213, rec(214, r({1, 2, 3})).pair(4, 4).ints({1, 2, 3, 4})).append(Words().head(30006, 0)),
         "PMT 213{\n\tPMT 214{\n\t\t点 1,2,3\n\t}\n\t面頂点数 4\n\t面INDEX 1,2,3,4\n}\nPMT 30006{\n}\n"},
        {"mesh", rec(53, Words().pair(2, 1).pair(0, 0).reals({0, 0, 0, 1, 0, 0})),
         "PMT 53{\n\tM 2\n\tN 1\n\t滑M 0\n\t滑N 0\n\t点 0,0,0\n\t点 1,0,0\n}\n"},
        {"move-rotate copy: the figure, its path, then the axis, angle and copies",
         rec(101, point2(1, 2).append(rec(5, r({0, 0, 0, 0, 0, 9}))).reals({0, 0, 0, 0, 0, 1, 1.5}).pair(4, 0)),
         "PMT 101{\n" + P2 +
             "\tPMT 5{\n\t\t点 0,0,0\n\t\t点 0,0,9\n\t}\n\t軸点1 0,0,0\n\t軸点2 0,0,1\n"
             "\t回転角 1.5\n\t個数 4\n}\n"},
        {"move-rotate copy along a 2D path: the centre, angle and copies",
         rec(101, point2(1, 2).append(rec(10005, r({0, 0, 0, 9}))).reals({5, 6, 1.5}).pair(4, 0)),
         "PMT 101{\n" + P2 +
             "\tPMT 10005{\n\t\t点 0,0\n\t\t点 0,9\n\t}\n\tdouble 5,6\n\t回転角 1.5\n"
             "\t個数 4\n}\n"},
        {"array: its item, the four points and the copies along each way",
         rec(158, point2(1, 2).reals({0, 0, 0, 1, 0, 0, 9, 0, 0, 1, 8, 0}).pair(3, 2)),
         "PMT 158{\n" + P2 + "\t原点 0,0,0\n\tX軸v 1,0,0\n\tY軸v 9,0,0\n\tZ軸v 1,8,0\n\t個数 3,2\n}\n"},
        {"2D array", rec(10158, point2(1, 2).reals({0, 0, 1, 0, 9, 0, 1, 8}).pair(3, 2)),
         "PMT 10158{\n" + P2 + "\t原点 0,0\n\tX軸v 1,0\n\tY軸v 9,0\n\tZ軸v 1,8\n\t個数 3,2\n}\n"},
        {"line member", rec(159, Words().pair(7, 0).append(point2(1, 2)).reals({0, 0, 1})),
         "PMT 159{\n\t立体PMT 7\n" + P2 + "\t法線v 0,0,1\n}\n"},
        {"square column", rec(117, axesWords().reals({2, 3, 0.5, -0.5})),
         "PMT 117{\n" + AX3 + "\t幅 2\n\t奥行 3\n\t偏芯XY 0.5,-0.5\n}\n"},
    };
    check(std::begin(cases), std::end(cases));
}

// Texts differ by record in how they treat quotes and line ends. For "It's\r\n", record 44 doubles
// the quote and drops the empty piece after the break, while 47 doubles it and writes the empty
// piece. Records 42 and 10044 leave quotes as stored.
TEST(QvtElements, TextsMemosAndDimensions)
{
    // Some of these lines end in a blank and the 0.5,0.25 line does not; the difference is part of
    // the expected text.
    const std::string dimHead = "\t寸法H 10 \n\t寸文字高 2.5 \n\t矢印type 1 \n\ttype値 0.5,0.25\n\t小数点数 2 \n";
    // Four words, the last two of mixed type: integer 1 with 0.5f, then 0.25f with integer 2. The
    // line "0.5,0.25" therefore joins the second half of one word with the first half of the next.
    const Words dimStyle = Words().reals({10, 2.5}).intFloat(1, 0.5f).floatInt(0.25f, 2);
    // Nine words: a point, a length, two modes in one word, the value and a display position.
    // Record 140 appends it twice and expects the text twice, so the points repeat up to the end
    // of the record.
    const Words dimPoint = Words().reals({1, 0, 0, 1}).pair(0, 1).reals({100, 5, 5, 0});
    const std::string dimPointText =
        "\t寸法点 1,0,0\n\t長さ 1\n\t寸値mode 0\n\t位置mode 1\n\t寸法値 100\n\t表示位置 5,5,0\n";
    // The last half word before the content of record 44 selects its form: -1 means ID pairs
    // follow, while 6 is the byte length of the text. Texts are stored padded to whole words, so
    // the length decides what is printed: "A'C" takes eight bytes but three are written. A format
    // byte of -1 in 10044 prints as -1, so it is read as signed, unlike the colour bytes of record
    // 217, where 255 stays 255.
    const Case cases[] = {
        {"3D text as stored",
         rec(42, r({1, 2, 3, 0, 1, 0, 1, 0, 0}).pair(1, 2).intFloat(3, 2.5f).floats(1.5f, 0.5f).pair(0, 3).text("A'C")),
         "PMT 42{\n\t位置 1,2,3\n\tUPv 0,1,0\n\tBASEv 1,0,0\n\t種類 1\n\t方向 2\n\t基準位置 3\n\t文字高 2.5\n"
         "\t文字幅 1.5\n\t文字間隔 0.5\n\t文字列 'A'C'\n}\n"},
        {"boxed text with ID pairs",
         rec(44, point2(1, 2).append(axesWords()).reals({2, 1}).bytes4(1, 2, 3, 0, -1).pair(5, 6).pair(7, 8)),
         "PMT 44{\n" + P2 + AX3 + "\t幅 2\n\t高さ 1\n\t形式 1 2 3\n\tID 5,6\n\tID 7,8\n}\n"},
        {"boxed text drops an empty last piece",
         rec(44, point2(1, 2).append(axesWords()).reals({2, 1}).bytes4(0, 0, 0, 0, 6).text("It's\r\n")),
         "PMT 44{\n" + P2 + AX3 + "\t幅 2\n\t高さ 1\n\t形式 0 0 0\n\t文字列 'It''s'\n}\n"},
        {"new text keeps an empty last piece", rec(47, point2(1, 2).append(axesWords()).pair(0, 6).text("It's\r\n")),
         "PMT 47{\n" + P2 + AX3 + "\t文字列 'It''s'\n\t文字列 ''\n}\n"},
        {"split text of two lines", rec(47, point2(1, 2).append(axesWords()).pair(0, 6).text("AB\r\nCD")),
         "PMT 47{\n" + P2 + AX3 + "\t文字列 'AB'\n\t文字列 'CD'\n}\n"},
        {"2D boxed text: quotes as stored",
         rec(10044, point2(1, 2).append(axes2Words()).reals({2, 1}).bytes4(-1, 0, 0, 0, 4).text("It's")),
         "PMT 10044{\n" + P2 + AX2 + "\t幅 2\n\t高さ 1\n\t形式 -1 0 0\n\t文字列 'It's'\n}\n"},
        {"dimension extension", rec(149, point2(1, 2).bytes4(1, 2, 3, 4, 4).text("AB\r\n")),
         "PMT 149{\n" + P2 + "\t形式 1 2 3 4\n\t文字列 'AB'\n\t文字列 ''\n}\n"},
        {"memo bitmap", rec(51, Words().pair(640, 480).append(axesWords()).pair(3, 4)),
         "PMT 51{\n\t幅 640\n\t高さ 480\n" + AX3 + "\tメモID 3,4\n}\n"},
        {"memo text", rec(50, Words().pair(64, 48).pair(9, 9).append(point2(1, 2)).append(axesWords()).pair(3, 4)),
         "PMT 50{\n\t幅 64\n\t高さ 48\n" + P2 + AX3 + "\tメモID 3,4\n}\n"},
        {"2D memo bitmap", rec(10051, Words().pair(640, 480).append(axes2Words()).pair(3, 4)),
         "PMT 10051{\n\t幅 640\n\t高さ 480\n" + AX2 + "\tメモID 3,4\n}\n"},
        {"2D memo text",
         rec(10050, Words().pair(64, 48).pair(9, 9).append(point2(1, 2)).append(axes2Words()).pair(3, 4)),
         "PMT 10050{\n\t幅 64\n\t高さ 48\n" + P2 + AX2 + "\tメモID 3,4\n}\n"},
        {"linear dimension with two points",
         rec(140, point2(1, 2)
                      .append(axesWords())
                      .append(dimStyle)
                      .reals({0, 0, 0, 1, 0, 0, 0, 1, 0})
                      .append(dimPoint)
                      .append(dimPoint)),
         "PMT 140{\n" + P2 + AX3 + dimHead + "\t寸法始点 0,0,0\n\t寸法線v 1,0,0\n\t補助線v 0,1,0\n" + dimPointText +
             dimPointText + "}\n"},
        {"angle dimension: two nested blocks before its value",
         rec(141, point2(1, 2)
                      .append(axesWords())
                      .append(dimStyle)
                      .reals({0, 0, 0})
                      .pair(3, 4)
                      .append(point2(1, 2))
                      .append(point2(3, 4))
                      .pair(1, 0)
                      .reals({45})),
         "PMT 141{\n" + P2 + AX3 + dimHead + "\t寸法始点 0,0,0\n\t線1方向 3 \n\t線2方向 4 \n" + P2 + p2Block("3,4") +
             "\t寸値mode 1\n\t位置mode 0\n\t寸法値 45\n}\n"},
        {"2D radius dimension",
         rec(10143, point2(1, 2)
                        .append(axes2Words())
                        .reals({2.5})
                        .intFloat(1, 0.5f)
                        .floatInt(0.25f, 2)
                        .reals({1, 0})
                        .append(point2(3, 4))
                        .pair(0, 0)
                        .reals({7})),
         "PMT 10143{\n" + P2 + AX2 +
             "\t寸文字高 2.5 \n\t矢印type 1 \n\ttype値 0.5,0.25\n\t小数点数 2 \n"
             "\t寸法線v 1,0\n" +
             p2Block("3,4") + "\t寸値mode 0\n\t位置mode 0\n\t寸法値 7\n}\n"},
    };
    check(std::begin(cases), std::end(cases));
}

// A text attribute sets the UTF-16 flag for the texts after it in the call.
Words utf16TextAfterAttribute()
{
    // The explicit length is needed because the string holds zero bytes, at which the plain
    // constructor would stop. Units are little-endian, and the 12 must agree with the length given
    // in pair(0, 12) below; text() pads the stored bytes to 16.
    const std::string utf16("\x42\x30\x27\x00\x0D\x00\x0A\x00\x43\x00\x44\x00", 12);  // あ' CR LF CD
    // The attribute record has to come first and in the same word stream, or the second record
    // would be read as 8-bit text. Its font name "Mgot" is itself stored in single bytes, with
    // length 4.
    return rec(46, Words().bytes4(8, 1, 2, 3, fbits(2.5f)).floats(1.5f, 0.5f).floats(0, 90).pair(1, 4).text("Mgot"))
        .append(rec(47, point2(1, 2).append(axesWords()).pair(0, 12).text(utf16)));
}

TEST(QvtElements, Utf16TextsAfterATextAttribute)
{
    const auto sjis = render(utf16TextAfterAttribute());
    EXPECT_EQ(sjis.result, 0);
    // The first piece is あ', whose quote is doubled before the closing quote is added, which gives
    // three quotes in a row. The leading format byte was stored as 8 but is written as 0 in this
    // output mode.
    EXPECT_EQ(sjis.text, crlf("PMT 46{\n\t形式 0 1 2 3\n\t文字高 2.5\n\t文字幅 1.5\n\t文字間隔 0.5\n\tU角度 0\n"
                              "\tB角度 90\n\tボールド 1\n\tFONT名 'Mgot'\n}\n"
                              "PMT 47{\n" + P2 + AX3 + "\t文字列 'あ'''\n\t文字列 'CD'\n}\n"));
    // The setting outlives the call, and render() must not reset it through m_cdtini, or the UTF-8
    // text below would not appear.
    m_cdosparam(1, 1);
    const auto utf8 = render(utf16TextAfterAttribute());
    // Put back straight after rendering and before any check, so that later tests in the same
    // process get the default output again.
    m_cdosparam(1, 0);
    EXPECT_EQ(utf8.result, 0);
    // A u8 literal has UTF-8 bytes whatever the compiler's execution character set. P2 and AX3
    // come from ordinary literals, which follow that set, so their text is spelled out here. The
    // format line now shows the stored 8.
    const char8_t* expected = u8"PMT 46{\n\t形式 8 1 2 3\n\t文字高 2.5\n\t文字幅 1.5\n\t文字間隔 0.5\n\tU角度 0\n"
                              u8"\tB角度 90\n\tボールド 1\n\tFONT名 'Mgot'\n}\nPMT 47{\n\tPMT 10002{\n\t\t点 1,2\n\t}\n"
                              u8"\t原点 0,0,0\n\tX軸v 1,0,0\n\tY軸v 0,1,0\n\tZ軸v 0,0,1\n"
                              u8"\t文字列 'あ'''\n\t文字列 'CD'\n}\n";
    // Viewing char8_t data as char is allowed and changes no bytes. crlf() may work bytewise,
    // since in UTF-8 the byte of "\n" is never part of a longer character.
    EXPECT_EQ(utf8.text, crlf(reinterpret_cast<const char*>(expected)));
}

// Guards the splitting step against searching single bytes. The string is five two-byte units; a
// byte search would find 0x0D at offset 4, in the middle of the bracket, while the real carriage
// return is at offset 6.
TEST(QvtElements, Utf16TextsSplitAtCarriageReturnCharactersOnly)
{
    // 「A」 CR LF: the closing bracket U+300D holds the byte 0x0D but is no
    // carriage return; the text ends with a line break, so an empty line follows.
    const std::string utf16("\x0C\x30\x41\x00\x0D\x30\x0D\x00\x0A\x00", 10);
    // The attribute again precedes the text to switch it to UTF-16. The text record is the 2D one,
    // 10047, so this also covers the split there.
    const Words words = rec(46, Words().bytes4(8, 0, 0, 0, fbits(1)).floats(1, 1).floats(0, 0).pair(0, 1).text("F"))
                            .append(rec(10047, point2(1, 2).append(axes2Words()).pair(0, 10).text(utf16)));
    const auto out = render(words);
    EXPECT_EQ(out.result, 0);
    // One break at the very end still yields two pieces, the second empty, as for the 8-bit text
    // of record 47.
    EXPECT_EQ(out.text, crlf("PMT 46{\n\t形式 0 0 0 0\n\t文字高 1\n\t文字幅 1\n\t文字間隔 1\n\tU角度 0\n\tB角度 0\n"
                             "\tボールド 0\n\tFONT名 'F'\n}\n"
                             "PMT 10047{\n" + P2 + AX2 + "\t文字列 '「A」'\n\t文字列 ''\n}\n"));
}

// Covers records whose layout depends on a value inside them, such as a type, a form number or the
// length of the payload.
TEST(QvtElements, AttributesLightsMembersAndHatchings)
{
    const std::string lightHead = "PMT 111{\n" + AX3 + "\t長さ 10\n";
    // Three equal colour blocks, matching the three that the loop below adds to the light. The two
    // loops must keep the same count.
    std::string colours;
    for (int i = 0; i < 3; ++i) colours += "\tTYPE 0\n\tRGB 1,0.5,0.25\n\t強さ 2\n";
    const std::string lightTail = "\t光源type 1\n\t光源 2\n\t角度 30\n\tspot指数 5\n\t減衰係数 1,0,0\n";
    // Copied into a variable of its own, because reals() returns a reference to the temporary made
    // by axesWords(), which ends with this statement.
    Words light = axesWords().reals({10});
    // Three words a block: type with red, green with blue, then the strength as a double.
    for (int i = 0; i < 3; ++i) light.intFloat(0, 1.0f).floats(0.5f, 0.25f).reals({2});
    // The light is now 28 words: 12 axes, 1 length, 9 colours, 6 for the rest. The row "light with
    // an id" adds one word, and the ID line is expected just in that case, so the payload length
    // decides whether it is written.
    light.pair(1, 2).reals({30, 5, 1, 0, 0});
    // Three bytes packed from the low end, 197121 in all, expected in the output as "1 2 3". The
    // fourth byte stays 0 and is not printed.
    const int32_t pitchFormat = 1 | 2 << 8 | 3 << 16;
    // Nine words: angle, origin, spacing, a word whose first half is the line width, and a nested
    // figure. Families follow one another without a count or head of their own, so the next begins
    // right after the figure.
    const Words family = Words().reals({45, 0, 0, 1, 1}).floatInt(0.5f, 0).append(point2(7, 8));
    const std::string familyText = "\t角度 45\n\t原点 0,0\n\t間隔 1,1\n\t線幅 0.5\n" + p2Block("7,8");
    // Line type -2 takes values 0 and 2 as integers, type -1 takes them as floats: the integer 2
    // then reads as the tiny float 2.8025969E-45. Record 86 has its byte length, 6, in the first
    // half word and the text straight after it in the second half. In record 146 the first integer
    // counts those after it: 3 gives four values on two lines, 2 gives three, so the last line
    // holds one and the padding is left out.
    const Case cases[] = {
        {"fill of type 1", rec(72, Words().pair(1, 9).pair(0, 0)), "PMT 72{\n\tTYPE 1\n\tエッジ 0\n}\n"},
        {"fill of type 2", rec(72, Words().pair(2, 9).pair(1, 0)), "PMT 72{\n\tTYPE 2\n\tパターン 9\n\tエッジ 1\n}\n"},
        {"line type -2: integers at even places",
         rec(73, Words().pair(-2, 4).ints({2, fbits(0.5f), 3, fbits(1.5f)})), "PMT 73{\n\tTYPE -2, 2, 0.5, 3, 1.5\n}\n"},
        {"line type -1: every value a float", rec(73, Words().pair(-1, 4).ints({2, fbits(0.5f), 3, fbits(1.5f)})),
         "PMT 73{\n\tTYPE -1, 2.8025969E-45, 0.5, 4.2038954E-45, 1.5\n}\n"},
        {"line type 0", rec(73, Words().pair(0, 4)), "PMT 73{\n\tTYPE 0\n}\n"},
        {"colour of type 0", rec(74, Words().intFloat(0, 0.5f).floats(0.25f, 1)), "PMT 74{\n\tTYPE 0\n\tRGB 0.5,0.25,1\n}\n"},
        {"colour of type 5", rec(88, Words().pair(5, 12).pair(0, 0)), "PMT 88{\n\tTYPE 5\n\tパレット 12\n}\n"},
        {"arrow", rec(87, Words().intFloat(1, 0.5f).floatInt(0.25f, 0).intFloat(2, 1.5f).floatInt(2.5f, 0)),
         "PMT 87{\n\t始点側 1,0.5,0.25\n\t終点側 2,1.5,2.5\n}\n"},
        {"POV-Ray text starts inside w1",
         rec(86, Words().text(std::string("\x06\0\0\0", 4) + "a'b\r\nc")), "PMT 86{\n\t文字列 'a''b'\n\t文字列 'c'\n}\n"},
        {"light without an id", rec(111, light), lightHead + colours + lightTail + "}\n"},
        {"light with an id", rec(111, Words(light).pair(77, 0)), lightHead + colours + lightTail + "\tID 77\n}\n"},
        {"part member", rec(100, Words().pair(5, 2).append(axesWords()).reals({1, 1, 1}).pair(7, 8)),
         "PMT 100{\n\t部品ID 5\n\t形式 2\n" + AX3 + "\t拡大率 1,1,1\n\tI 7,8\n}\n"},
        {"2D part member of form 2 writes doubles",
         rec(10100, Words().pair(5, 2).append(axes2Words()).reals({2, 2, 1.5, 2.5})),
         "PMT 10100{\n\t部品ID 5\n\t形式 2\n" + AX2 + "\t拡大率 2,2\n\tdouble 1.5\n\tdouble 2.5\n}\n"},
        {"2D part member of form 1 writes pairs", rec(10100, Words().pair(5, 1).append(axes2Words()).reals({2, 2}).pair(3, 4)),
         "PMT 10100{\n\t部品ID 5\n\t形式 1\n" + AX2 + "\t拡大率 2,2\n\tI 3,4\n}\n"},
        {"pitch member", rec(132, Words().pair(6, pitchFormat).append(point2(1, 2)).append(point2(3, 4)).reals({100, 1, 2})),
         "PMT 132{\n\t立体PMT 6\n\t形式 1 2 3\n" + P2 + p2Block("3,4") + "\tピッチ 100\n\t始offset 1\n\t終offset 2\n}\n"},
        {"set member with a pitch entry and a set entry",
         rec(133, point2(1, 2).reals({0, 0, 1}).pair(132, 0).pair(6, pitchFormat).append(point2(3, 4)).reals({100, 1, 2})
                      .pair(35, 0).pair(8, 0).append(point2(5, 6)).reals({0, 0, 0})),
         "PMT 133{\n" + P2 + "\t法線v 0,0,1\n\tPMT 132{\n\t\t立体PMT 6\n\t\t形式 1 2 3\n" + p2Block("3,4", "\t\t") +
             "\t\tピッチ 100\n\t\t始offset 1\n\t\t終offset 2\n\t}\n\tPMT 35{\n\t\t立体PMT 8\n" + p2Block("5,6", "\t\t") +
             "\t}\n}\n"},
        {"hatching with two line families",
         rec(130, Words().pair(0, 1).append(point2(1, 2)).reals({0, 0, 0, 1, 0, 0}).floats(1, 2).append(family).append(family)),
         "PMT 130{\n\t単位系 1\n" + P2 + "\t座標原点 0,0,0\n\t座標X軸v 1,0,0\n\t拡大率 1,2\n" + familyText + familyText + "}\n"},
        {"2D pattern hatching", rec(10136, Words().pair(4, 1).append(point2(1, 2)).reals({0, 0, 1, 0}).floats(1, 2).append(family)),
         "PMT 10136{\n\tコード 4\n\t単位系 1\n" + P2 + "\t座標原点 0,0\n\t座標X軸v 1,0\n\t拡大率 1,2\n" + familyText + "}\n"},
        {"user hatching", rec(134, Words().pair(5, 0).append(point2(1, 2)).reals({0, 0, 0, 1, 0, 0, 2})),
         "PMT 134{\n\t部品ID 5\n" + P2 + "\t座標原点 0,0,0\n\t座標X軸v 1,0,0\n\t拡大率 2\n}\n"},
        {"figure reference, even list", rec(146, point2(1, 2).ints({3, 10, 20, 30})), "PMT 146{\n" + P2 + "\tI 3,10\n\tI 20,30\n}\n"},
        {"figure reference, odd list", rec(146, point2(1, 2).ints({2, 10, 20})), "PMT 146{\n" + P2 + "\tI 2,10\n\tI 20\n}\n"},
        {"option member", rec(115, point2(1, 2).pair(3, 4)), "PMT 115{\n" + P2 + "\tI 3,4\n}\n"},
        {"image", rec(135, Words().pair(2, 3).pair(24, 0).pair(1, 2)), "PMT 135{\n\t幅 2\n\t高さ 3\n\t深さ 24\n\tI 1,2\n}\n"},
        {"Ker: payload not written", rec(144, Words().pair(1, 2)), "PMT 144{\n}\n"},
        {"texture coordinates", rec(83, Words().pair(1, 2).reals({3, 4}).append(axesWords())),
         "PMT 83{\n\tModeA 1\n\tModeB 2\n\t寸法横 3\n\t寸法縦 4\n" + AX3 + "}\n"},
    };
    check(std::begin(cases), std::end(cases));
}

// Payload words 1..n hold the values 1..n, so a field read from the wrong
// word shows its number.
Words seq(int from, int to)
{
    Words w;
    // The cast is required, as an int variable inside braces would be a narrowing conversion to
    // double. Both ends are included, so seq(1, 1) is one word.
    for (int i = from; i <= to; ++i) w.reals({static_cast<double>(i)});
    return w;
}

// Distinct numbers make swapped or shifted fields visible, which the zeros and ones of the other
// tests could hide: a circle whose radius prints 8 instead of 7 was read one word too late.
TEST(QvtElements, FixedLayoutsReadEveryFieldFromItsWord)
{
    const std::string axes12 = "\t原点 1,2,3\n\tX軸v 4,5,6\n\tY軸v 7,8,9\n\tZ軸v 10,11,12\n";
    // After a nested figure or a leading pair, seq() starts again at 1, so the number counts from
    // there. In record 105 the first width prints 1 but sits in payload word 4, behind the three
    // words of point2(). Record 189 is given five words and must write four. The corner count of
    // 124 and 10124 is stored as a double, like the values before it.
    const Case cases[] = {
        {"circle", rec(10, seq(1, 11)), "PMT 10{\n\t始点 1,2,3\n\t中心点 4,5,6\n\t半径 7\n\t法線v 8,9,10\n\t粗さ 11\n}\n"},
        {"arc", rec(11, seq(1, 14)),
         "PMT 11{\n\t始点 1,2,3\n\t終点 4,5,6\n\t中心点 7,8,9\n\t半径 10\n\t法線v 11,12,13\n\t粗さ 14\n}\n"},
        {"ellipse", rec(12, seq(1, 15)),
         "PMT 12{\n\t始点 1,2,3\n\t中心点 4,5,6\n\t長軸長 7\n\t短軸長 8\n\t長軸v 9,10,11\n\t法線v 12,13,14\n\t粗さ 15\n}\n"},
        {"elliptic arc", rec(13, seq(1, 18)),
         "PMT 13{\n\t始点 1,2,3\n\t終点 4,5,6\n\t中心点 7,8,9\n\t長軸長 10\n\t短軸長 11\n\t長軸v 12,13,14\n"
         "\t法線v 15,16,17\n\t粗さ 18\n}\n"},
        {"2D elliptic arc", rec(10013, seq(1, 11)),
         "PMT 10013{\n\t始点 1,2\n\t終点 3,4\n\t中心点 5,6\n\t長軸長 7\n\t短軸長 8\n\t長軸v 9,10\n\t粗さ 11\n}\n"},
        {"2D arc", rec(10011, seq(1, 8)), "PMT 10011{\n\t始点 1,2\n\t終点 3,4\n\t中心点 5,6\n\t半径 7\n\t粗さ 8\n}\n"},
        {"infinite plane", rec(24, seq(1, 6)), "PMT 24{\n\t点 1,2,3\n\t法線v 4,5,6\n}\n"},
        {"work plane", rec(45, seq(1, 18)), "PMT 45{\n" + axes12 + "\t範囲 13,14,15,16\n\tMESH間隔 17,18\n}\n"},
        {"round column", rec(119, seq(1, 16)), "PMT 119{\n" + axes12 + "\t半径 13\n\t偏芯XY 14,15\n\t粗さ 16\n}\n"},
        {"H-beam", rec(121, seq(1, 18)),
         "PMT 121{\n" + axes12 + "\t幅 13\n\t奥行 14\n\tWEB 15\n\tFRA 16\n\t偏芯XY 17,18\n}\n"},
        {"polygon", rec(124, seq(1, 11)), "PMT 124{\n\t始点 1,2,3\n\t中心点 4,5,6\n\t半径 7\n\t法線v 8,9,10\n\t角数 11\n}\n"},
        {"2D polygon", rec(10124, seq(1, 6)), "PMT 10124{\n\t始点 1,2\n\t中心点 3,4\n\t半径 5\n\t角数 6\n}\n"},
        {"sphere", rec(128, seq(1, 11)), "PMT 128{\n\t始点 1,2,3\n\t中心点 4,5,6\n\t半径 7\n\t法線v 8,9,10\n\t粗さ 11\n}\n"},
        {"mesh with vectors", rec(54, Words().pair(1, 2).append(seq(1, 6))), "PMT 54{\n\tM 1\n\tN 2\n\t点 1,2,3\n\t点v 4,5,6\n}\n"},
        {"height surface", rec(104, point2(1, 2).append(seq(1, 4))), "PMT 104{\n" + P2 + "\t高さv 1,2,3\n\t高さ 4\n}\n"},
        {"board", rec(105, point2(1, 2).append(seq(1, 6))), "PMT 105{\n" + P2 + "\t幅1 1\n\t幅2 2\n\t高さ 3\n\tY軸v 4,5,6\n}\n"},
        {"width solid", rec(106, point2(1, 2).append(seq(1, 2))), "PMT 106{\n" + P2 + "\t幅1 1\n\t幅2 2\n}\n"},
        {"width surface", rec(107, point2(1, 2).append(seq(1, 5))), "PMT 107{\n" + P2 + "\t幅v 1,2,3\n\t幅1 4\n\t幅2 5\n}\n"},
        {"2D width surface", rec(10107, point2(1, 2).append(seq(1, 4))), "PMT 10107{\n" + P2 + "\t幅v 1,2\n\t幅1 3\n\t幅2 4\n}\n"},
        {"width and height solid", rec(109, point2(1, 2).append(seq(1, 9))),
         "PMT 109{\n" + P2 + "\t幅v 1,2,3\n\t高さv 4,5,6\n\t幅1 7\n\t幅2 8\n\t高さ 9\n}\n"},
        {"scaled sweep", rec(116, point2(1, 2).append(seq(1, 1))), "PMT 116{\n" + P2 + "\t倍率 1\n}\n"},
        {"frustum", rec(127, point2(1, 2).append(seq(1, 1))), "PMT 127{\n" + P2 + "\t切断高さ 1\n}\n"},
        {"fixed-axis sweep", rec(41, point2(1, 2).append(seq(1, 3))), "PMT 41{\n" + P2 + "\t法線v 1,2,3\n}\n"},
        {"source text", rec(154, seq(1, 6).append(point2(1, 2))), "PMT 154{\n\tUPv 1,2,3\n\tBASEv 4,5,6\n" + P2 + "}\n"},
        {"distance text", rec(148, Words().pair(9, 0).append(seq(1, 3)).append(point2(1, 2))),
         "PMT 148{\n\tID 9\n\t点 1,2,3\n" + P2 + "}\n"},
        {"2D distance text", rec(10148, Words().pair(9, 0).append(seq(1, 2)).append(point2(1, 2))),
         "PMT 10148{\n\tID 9\n\t点 1,2\n" + P2 + "}\n"},
        {"2D text", rec(10042, seq(1, 6).pair(1, 2).intFloat(3, 4.5f).floats(5.5f, 6.5f).pair(0, 3).text("ABC")),
         "PMT 10042{\n\t位置 1,2\n\tUPv 3,4\n\tBASEv 5,6\n\t種類 1\n\t方向 2\n\t基準位置 3\n\t文字高 4.5\n\t文字幅 5.5\n"
         "\t文字間隔 6.5\n\t文字長 3\n\t文字列 'ABC'\n}\n"},
        {"text content", rec(43, Words().pair(7, 2).text("Hi")), "PMT 43{\n\tFontID 7\n\t文字列 'Hi'\n}\n"},
        {"2D linear dimension",
         rec(10140, point2(1, 2).append(axes2Words()).reals({10, 2.5}).intFloat(1, 0.5f).floatInt(0.25f, 2)
                        .append(seq(1, 6)).reals({1, 2, 3}).pair(0, 1).reals({4, 5, 6})),
         "PMT 10140{\n" + P2 + AX2 + "\t寸法H 10 \n\t寸文字高 2.5 \n\t矢印type 1 \n\ttype値 0.5,0.25\n\t小数点数 2 \n"
         "\t寸法始点 1,2\n\t寸法線v 3,4\n\t補助線v 5,6\n\t寸法点 1,2\n\t長さ 3\n\t寸値mode 0\n\t位置mode 1\n\t寸法値 4\n"
         "\t表示位置 5,6\n}\n"},
        {"marker", rec(71, Words().intFloat(3, 1.5f)), "PMT 71{\n\tTYPE 3\n\t大きさ 1.5\n}\n"},
        {"transparency", rec(75, seq(1, 1)), "PMT 75{\n\t率 1\n}\n"},
        {"line width", rec(91, Words().floatInt(1.5f, 0)), "PMT 91{\n\t線幅 1.5\n}\n"},
        {"texture parameters",
         rec(84, Words().pair(1, 2).pair(3, 4).pair(5, 6).intFloat(7, 0.5f).floats(0.25f, 1).intFloat(8, 2).floats(3, 4)),
         "PMT 84{\n\t関数 1\n\tモード 2\n\tラップp 3 4\n\tフィルタ 5 6\n\t境界線色 7,0.5,0.25,1\n\t環境色 8,2,3,4\n}\n"},
        {"bitmap", rec(110, Words().pair(1, 2).pair(3, 4)), "PMT 110{\n\tI 1,2\n\tI 3,4\n}\n"},
        {"ambient light", rec(112, Words().intFloat(0, 0.5f).floats(0.25f, 1).reals({2})),
         "PMT 112{\n\tTYPE 0\n\tRGB 0.5,0.25,1\n\t強さ 2\n}\n"},
        {"2D program primitive", rec(10131, Words().pair(1, 2)), "PMT 10131{\n\tI 1,2\n}\n"},
        {"bitmap reference: four words", rec(189, Words().pair(1, 2).pair(3, 4).pair(5, 6).pair(7, 8).pair(9, 9)),
         "PMT 189{\n\tI 1,2\n\tI 3,4\n\tI 5,6\n\tI 7,8\n}\n"},
        {"relation", rec(145, Words().pair(3, 0)), "PMT 145{\n\t変位 3\n}\n"},
    };
    check(std::begin(cases), std::end(cases));
}

}  // namespace
