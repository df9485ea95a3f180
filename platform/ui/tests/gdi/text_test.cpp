// Text: face mapping, metrics, extents, Shift-JIS and UTF-16 output,
// alignment, background modes and DrawText.
#include <cstdlib>
#include <string>

#include "gdi_fixture.h"

namespace kvgditest {
namespace {


// Selects a font into a DC for the life of the object.
class WithFont {
public:
    // Creates the font, selects it and keeps what it replaced for the destructor. The DC is
    // borrowed and must outlive the object, so the tests declare the canvas first. A negative
    // height asks for an em size, a positive one for a cell height.
    WithFont(HDC dc, int height, const char* face, int width = 0, int weight = FW_NORMAL) : dc_(dc) {
        font_ = CreateFontA(height, width, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, 0, face);
        old_ = SelectObject(dc_, font_);
    }
    ~WithFont() {
        // The earlier font goes back first, so that the DC does not hold the font while it is
        // deleted.
        SelectObject(dc_, old_);
        DeleteObject(font_);
    }
    HFONT font() const { return font_; }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ old_;
};

// Measures a narrow string with the font now selected. The length is in bytes, not characters: a
// full-width character takes two in Shift-JIS, so the literals in these tests have to be compiled
// as Shift-JIS.
SIZE extentA(HDC dc, const char* s) {
    SIZE sz{};
    GetTextExtentPoint32A(dc, s, static_cast<int>(std::strlen(s)), &sz);
    return sz;
}

TEST(GdiText, JapaneseFacesMapToTheIpaFonts) {
    const struct {
        const char* face;
        const char* family;
    } cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},   {"ＭＳ 明朝", "IPAMincho"},   {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},    {"MS Gothic", "IPAGothic"},   {"@ＭＳ ゴシック", "IPAGothic"},
        {"", "IPAGothic"},
    };
    Canvas cv(4, 4);
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so each face is selected into a DC that has its earlier
        // font back.
        WithFont f(cv.dc(), -16, c.face);
        char name[64] = {};
        EXPECT_GT(GetTextFaceA(cv.dc(), sizeof name, name), 0);
        // The name returned is that of the mapped family, not the one asked for. A leading @ makes
        // no difference to it, and an empty name falls back to the Gothic.
        EXPECT_STREQ(name, c.family) << c.face;
        EXPECT_NE(std::string(FontFileForFace(c.face)), "") << c.face;
    }
}

TEST(GdiText, HeightsFollowTheLogicalFontSign) {
    Canvas cv(4, 4);
    const struct {
        int height;
        int cell;   // expected tmHeight, 0 when only the em is known
        int em;     // expected tmHeight - tmInternalLeading, 0 when only the cell is known
    } cases[] = {{-16, 0, 16}, {-12, 0, 12}, {20, 20, 0}, {13, 13, 0}};
    for (const auto& c : cases) {
        WithFont f(cv.dc(), c.height, "ＭＳ ゴシック");
        TEXTMETRICA tm{};
        ASSERT_TRUE(GetTextMetricsA(cv.dc(), &tm));
        // Zero marks the figure that the sign of the height does not fix, so each case checks
        // either the cell or the em.
        if (c.cell) {
            EXPECT_EQ(tm.tmHeight, c.cell) << c.height;
        }
        if (c.em) {
            // The internal leading is the part of the cell beyond the em; taking it off a font
            // made with -16 leaves 16.
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.em) << c.height;
        }
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << c.height;
        // The flag's name reads backwards: by the GDI convention the bit is set for variable
        // pitch, so a fixed-pitch font has it clear.
        EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "Gothic is fixed pitch";
        EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
    }
}

TEST(GdiText, ExtentsOfKnownStringsInTheFixedPitchGothic) {
    // At a 16-pixel em, half-width characters advance 8 pixels and full-width 16.
    Canvas cv(4, 4);
    WithFont f(cv.dc(), -16, "ＭＳ ゴシック");
    const struct {
        const char* text;
        int width;
    } cases[] = {{"ABC", 24}, {"日本", 32}, {"A日", 24}, {"ｱｲｳ", 24}, {"図面 12", 56}, {"", 0}};
    TEXTMETRICA tm{};
    GetTextMetricsA(cv.dc(), &tm);
    for (const auto& c : cases) {
        SIZE sz = extentA(cv.dc(), c.text);
        int chars = static_cast<int>(std::strlen(c.text));
        // Allows a pixel of rounding, but none for the empty string, which must be exactly 0 wide.
        // As an example, 図面 12 is two full-width and three half-width characters: 2 x 16 + 3 x 8 =
        // 56.
        EXPECT_NEAR(sz.cx, c.width, chars ? 1 : 0) << c.text;
        // Holds for the empty string too: its height is still that of the cell.
        EXPECT_EQ(sz.cy, tm.tmHeight) << c.text;
    }
    SIZE w{};
    // The wide call counts UTF-16 units, so the length is 2 where the narrow string has 4 bytes.
    EXPECT_TRUE(GetTextExtentPoint32W(cv.dc(), u"日本", 2, &w));
    EXPECT_EQ(w.cx, extentA(cv.dc(), "日本").cx);
    EXPECT_FALSE(GetTextExtentPoint32A(cv.dc(), "A", -1, &w));
}

TEST(GdiText, ProportionalExtentsAddUpAndWidthScales) {
    Canvas cv(4, 4);
    {
        // The inner blocks end each font before the next is selected, so the two do not overlap in
        // the DC.
        WithFont f(cv.dc(), -20, "ＭＳ Ｐゴシック");
        int whole = extentA(cv.dc(), "Wil").cx;
        // The extent must be the plain sum of the advances, with no kerning between letters and no
        // rounding that depends on the neighbours.
        EXPECT_EQ(whole, extentA(cv.dc(), "W").cx + extentA(cv.dc(), "i").cx + extentA(cv.dc(), "l").cx);
        EXPECT_GT(extentA(cv.dc(), "W").cx, extentA(cv.dc(), "i").cx);
    }
    {
        // A 4-pixel average width halves the Gothic's 8-pixel half-width advance.
        WithFont f(cv.dc(), -16, "ＭＳ ゴシック", 4);
        TEXTMETRICA tm{};
        GetTextMetricsA(cv.dc(), &tm);
        EXPECT_EQ(tm.tmAveCharWidth, 4);
        // Four characters at 4 pixels each; the 2 pixels of slack leave room for rounding when the
        // glyphs are scaled.
        EXPECT_NEAR(extentA(cv.dc(), "ABCD").cx, 16, 2);
    }
}

TEST(GdiText, StylesQualityAndSpacing) {
    Canvas cv(4, 4);
    {
        WithFont f(cv.dc(), -16, "ＭＳ ゴシック");
        int widths[3] = {};
        // Both ends of the range are included, so 'A' to 'C' fills all three entries.
        EXPECT_TRUE(GetCharWidth32A(cv.dc(), 'A', 'C', widths));
        for (int w : widths) EXPECT_EQ(w, 8);
        // A double-byte code (lead byte high) has its character's advance.
        int wide = 0;
        EXPECT_TRUE(GetCharWidth32A(cv.dc(), 0x82A0, 0x82A0, &wide));  // あ
        EXPECT_EQ(wide, 16);
        EXPECT_EQ(wide, extentA(cv.dc(), "あ").cx);
        // Character extra spacing adds to every character's advance.
        SetTextCharacterExtra(cv.dc(), 3);
        // The last character gets the extra as well: 32 + 12 = 44, not 32 + 9 = 41.
        EXPECT_EQ(extentA(cv.dc(), "ABCD").cx, 4 * 8 + 4 * 3);
        // The spacing belongs to the DC, not to the font, so it has to be put back by hand.
        SetTextCharacterExtra(cv.dc(), 0);
    }
    // Underline and strike-out add full-width rows of ink; anti-aliasing adds
    // shades between the text and background colours, one-bit text none.
    struct Look {
        const char* what;
        unsigned underline, strike, quality;
    };
    const Look looks[] = {{"plain", 0, 0, PROOF_QUALITY},
                          {"underlined", 1, 0, PROOF_QUALITY},
                          {"struck out", 0, 1, PROOF_QUALITY},
                          {"anti-aliased", 0, 0, ANTIALIASED_QUALITY}};
    // Counts the rows that are black at every x from `from` up to, but not including, `to`. An
    // underline or strike-out makes such a row, while letters leave gaps.
    auto fullRows = [](const Canvas& c, int from, int to) {
        int n = 0;
        for (int y = 0; y < c.surface().height; ++y) {
            bool full = true;
            for (int x = from; x < to; ++x) full = full && c.at(x, y) == 0;
            n += full;
        }
        return n;
    };
    // -1 means not measured yet. The first entry of looks sets it, so the plain one has to stay
    // first.
    int plainRows = -1;
    for (const Look& l : looks) {
        Canvas c(80, 30, kWhite);
        HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, l.underline, l.strike, DEFAULT_CHARSET, 0, 0, l.quality, 0,
                                 "ＭＳ ゴシック");
        HGDIOBJ old = SelectObject(c.dc(), font);
        SetBkMode(c.dc(), TRANSPARENT);
        TextOutA(c.dc(), 4, 4, "o-o-o", 5);
        int shades = 0;
        // Counts pixels that are neither black nor white, which only smoothed glyph edges can give
        // here.
        for (uint32_t p : c.surface().pixels) shades += (p & 0xFFFFFF) != 0 && (p & 0xFFFFFF) != kWhite;
        // Measured while the font is still selected, so the range is exactly the advance of the
        // text, starting at x = 4 where it was drawn.
        int rows = fullRows(c, 4, 4 + extentA(c.dc(), "o-o-o").cx);
        if (l.quality == ANTIALIASED_QUALITY) {
            EXPECT_GT(shades, 0) << l.what;
        } else {
            EXPECT_EQ(shades, 0) << l.what;
        }
        if (plainRows < 0) plainRows = rows;
        if (l.underline || l.strike) {
            EXPECT_GT(rows, plainRows) << l.what;
        }
        SelectObject(c.dc(), old);
        DeleteObject(font);
    }
    // Confirms the baseline of the comparisons above: plain text has no full row, so any row found
    // in the other looks comes from the line drawn.
    EXPECT_EQ(plainRows, 0);
}

TEST(GdiText, ShiftJisAndUtf16DrawTheSamePixels) {
    Canvas a(120, 24, kWhite), b(120, 24, kWhite);
    WithFont fa(a.dc(), -16, "ＭＳ ゴシック"), fb(b.dc(), -16, "ＭＳ ゴシック");
    const char* sjis = "図面ABC";
    // Seven bytes here, two for each kanji and one for each letter, against five UTF-16 units in
    // the wide call below.
    EXPECT_TRUE(TextOutA(a.dc(), 2, 2, sjis, static_cast<int>(std::strlen(sjis))));
    EXPECT_TRUE(TextOutW(b.dc(), 2, 2, u"図面ABC", 5));
    // Two blank canvases would also be equal, so this makes sure that something was drawn.
    EXPECT_GT(a.countNot(kWhite), 50);
    EXPECT_EQ(a.snapshot(), b.snapshot());
}

TEST(GdiText, EmptyTextDrawsNothingAndNegativeLengthsAreRefused) {
    Canvas cv(40, 20, kWhite);
    WithFont f(cv.dc(), -16, "ＭＳ ゴシック");
    EXPECT_TRUE(TextOutA(cv.dc(), 0, 0, "", 0));
    // Here -1 is an error. It does not mean "up to the terminating null", as it does for
    // DrawTextA.
    EXPECT_FALSE(TextOutA(cv.dc(), 0, 0, "AB", -1));
    // Checked after both calls, so it also shows that the refused one drew nothing.
    EXPECT_EQ(cv.countNot(kWhite), 0);
}

TEST(GdiText, AlignmentPlacesTheTextAroundItsReferencePoint) {
    const unsigned horizontal[] = {TA_LEFT, TA_CENTER, TA_RIGHT};
    const unsigned vertical[] = {TA_TOP, TA_BASELINE, TA_BOTTOM};
    const int x = 60, y = 30;
    for (unsigned h : horizontal)
        for (unsigned v : vertical) {
            Canvas cv(120, 60, kWhite);
            WithFont f(cv.dc(), -16, "ＭＳ ゴシック");
            // The horizontal and vertical choices are separate bits of one value, so all nine
            // pairs can be made by OR.
            SetTextAlign(cv.dc(), h | v);
            SetBkMode(cv.dc(), TRANSPARENT);
            TextOutA(cv.dc(), x, y, "HH", 2);
            RECT ink = cv.inkBox(kWhite);
            TEXTMETRICA tm{};
            GetTextMetricsA(cv.dc(), &tm);
            SCOPED_TRACE(::testing::Message() << "align " << h << "|" << v);
            if (h == TA_LEFT) {
                EXPECT_TRUE(ink.left >= x && ink.left <= x + 2);
            }
            if (h == TA_RIGHT) {
                // The ink may stop up to two pixels short of the reference point, because a glyph
                // has some blank space inside its advance.
                EXPECT_TRUE(ink.right <= x && ink.right >= x - 2);
            }
            if (h == TA_CENTER) {
                // The sum of the edges is twice the middle, which keeps the check in whole
                // numbers; 3 means at most a pixel and a half off centre.
                EXPECT_LE(std::abs((ink.left + ink.right) - 2 * x), 3);
            }
            // "HH" sits on the baseline, in the ascent (IPA Gothic draws its
            // capitals up to a pixel above the baseline).
            int baseline = v == TA_TOP ? y + tm.tmAscent : v == TA_BOTTOM ? y - tm.tmDescent : y;
            // The box's bottom is one past the last inked row, so ink that ends directly above the
            // baseline gives equality.
            EXPECT_LE(ink.bottom, baseline);
            EXPECT_GE(ink.bottom, baseline - 1);
            EXPECT_GE(ink.top, baseline - tm.tmAscent);
        }
}

TEST(GdiText, TurnedTextKeepsItsExtentAndRunsUpTheScreen) {
    Canvas cv(120, 120, kWhite);
    // Taken from an unturned font in its own block, which has left the DC by the time the turned
    // one is selected.
    int flat = 0;
    {
        WithFont f(cv.dc(), -16, "ＭＳ ゴシック");
        flat = extentA(cv.dc(), "ABCD").cx;
    }
    // Angles are in tenths of a degree, so 900 is 90 degrees.
    HFONT turned = CreateFontA(-16, 0, 900, 900, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    HGDIOBJ old = SelectObject(cv.dc(), turned);
    // The extent is measured along the text, not across the screen, so turning must not change it.
    EXPECT_EQ(extentA(cv.dc(), "ABCD").cx, flat);
    TEXTMETRICA tm{};
    GetTextMetricsA(cv.dc(), &tm);
    SetBkMode(cv.dc(), TRANSPARENT);
    const int x = 40, y = 100;
    TextOutA(cv.dc(), x, y, "ABCD", 4);
    // A quarter turn counter-clockwise: the baseline runs up from (x, y) and
    // the cell's top lies to the left, so the text fills x..x+height, y-extent..y.
    RECT ink = cv.inkBox(kWhite);
    EXPECT_GE(ink.left, x);
    EXPECT_LE(ink.right, x + tm.tmHeight);
    EXPECT_LE(ink.bottom, y + 1);
    EXPECT_GE(ink.top, y - flat - 1);
    // Without this a short blot would pass the limits above. The ink has to cover nearly the whole
    // advance: with flat = 32, at least 28 rows.
    EXPECT_GE(ink.bottom - ink.top, flat - 4);
    SelectObject(cv.dc(), old);
    DeleteObject(turned);
}

TEST(GdiText, OpaqueBackgroundFillsTheTextCell) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        Canvas cv(80, 40, kWhite);
        WithFont f(cv.dc(), -16, "ＭＳ ゴシック");
        SetBkMode(cv.dc(), mode);
        SetBkColor(cv.dc(), RGB(255, 0, 0));
        // Text and background share one colour, so in opaque mode the glyphs vanish into the cell
        // and the red count must be exactly width x height. A glyph reaching outside its cell
        // would break it.
        SetTextColor(cv.dc(), RGB(255, 0, 0));
        TextOutA(cv.dc(), 5, 7, "Ag", 2);
        SIZE sz = extentA(cv.dc(), "Ag");
        if (mode == OPAQUE) {
            EXPECT_EQ(cv.count(kRed), sz.cx * sz.cy);
            RECT box = cv.inkBox(kWhite);
            EXPECT_EQ(box.left, 5);
            EXPECT_EQ(box.top, 7);
            EXPECT_EQ(box.right, 5 + sz.cx);
            EXPECT_EQ(box.bottom, 7 + sz.cy);
        } else {
            EXPECT_GT(cv.count(kRed), 0);
            // Without the background only the strokes are red, well under half of the cell.
            EXPECT_LT(cv.count(kRed), sz.cx * sz.cy / 2);
        }
    }
}

TEST(GdiText, UpdateCurrentPositionMovesAlongTheText) {
    Canvas cv(100, 30, kWhite);
    WithFont f(cv.dc(), -16, "ＭＳ ゴシック");
    SetTextAlign(cv.dc(), TA_UPDATECP);
    MoveToEx(cv.dc(), 5, 5, nullptr);
    // (50, 50) is below the 30-row canvas, so using it by mistake would leave no ink to find.
    TextOutA(cv.dc(), 50, 50, "AB", 2);   // the position given is not used
    TextOutA(cv.dc(), 50, 50, "CD", 2);
    POINT cp{};
    GetCurrentPositionEx(cv.dc(), &cp);
    // Each call moves the position by its own extent, and in this fixed-pitch font AB and CD are
    // equally wide: 5 + 2 x 16 = 37.
    EXPECT_EQ(cp.x, 5 + 2 * extentA(cv.dc(), "AB").cx);
    EXPECT_EQ(cp.y, 5);
    EXPECT_GE(cv.inkBox(kWhite).left, 5);
    EXPECT_LT(cv.inkBox(kWhite).bottom, 30);
}

TEST(GdiText, DrawTextCalcRectMeasuresLinesWrapsAndPrefixes) {
    Canvas cv(4, 4);
    WithFont f(cv.dc(), -16, "ＭＳ ゴシック");
    TEXTMETRICA tm{};
    GetTextMetricsA(cv.dc(), &tm);
    const int H = tm.tmHeight;
    // Expected sizes follow from 8 pixels per half-width character. AB CD needs 40, so in a
    // 30-pixel box it breaks at the space, which then adds no width: 16 by two lines. Under
    // DT_EDITCONTROL a 20-pixel box holds two letters, since a third would need 24, so ABCDEFGH
    // takes four lines. Three kanji make 48 and fit into 50; a fourth would not.
    const struct {
        const char* what;
        const char* text;
        int boxWidth;
        unsigned format;
        int width, height;
    } cases[] = {
        {"one line", "ABCD", 100, 0, 32, H},
        {"wraps at the space", "AB CD", 30, DT_WORDBREAK, 16, 2 * H},
        {"single line never wraps", "AB CD", 30, DT_WORDBREAK | DT_SINGLELINE, 40, H},
        {"no break flag", "AB CD", 30, 0, 40, H},
        {"line breaks", "AB\r\nCDE\nF", 100, 0, 24, 3 * H},
        {"line breaks ignored on one line", "AB\r\nCD", 100, DT_SINGLELINE, 32, H},
        {"Japanese wraps between characters", "日本語日本語", 50, DT_WORDBREAK, 48, 2 * H},
        {"prefix", "&File", 100, 0, 32, H},
        {"no prefix", "&File", 100, DT_NOPREFIX, 40, H},
        {"doubled ampersand", "A&&B", 100, 0, 24, H},
        {"end ellipsis", "ABCDEFGH", 40, DT_END_ELLIPSIS | DT_SINGLELINE, 40, H},
        {"a word wider than the box stays whole", "ABCDEFGH", 20, DT_WORDBREAK, 64, H},
        {"as an edit control shows it, a word wider than the box breaks at its edge", "ABCDEFGH", 20,
         DT_WORDBREAK | DT_EDITCONTROL, 16, 4 * H},
        {"the wide word first goes to a line of its own", "A BCDEFG", 20, DT_WORDBREAK | DT_EDITCONTROL, 16, 4 * H},
        {"centred keeps the left edge", "AB", 100, DT_CENTER | DT_SINGLELINE, 16, H},
        {"right-aligned keeps the left edge", "AB", 100, DT_RIGHT, 16, H},
    };
    for (const auto& c : cases) {
        // Built anew for each case, because DT_CALCRECT writes the measured size back into it.
        RECT r{10, 20, 10 + c.boxWidth, 200};
        // The -1 length means that the text runs to its terminating null. DT_CALCRECT measures
        // only and draws nothing.
        int got = DrawTextA(cv.dc(), c.text, -1, &r, c.format | DT_CALCRECT);
        EXPECT_EQ(got, c.height) << c.what;
        EXPECT_EQ(r.bottom - r.top, c.height) << c.what;
        // The right edge moves either way: it shrinks from 100 to 32 for ABCD and grows from 20 to
        // 64 for the word that may not be broken.
        EXPECT_NEAR(r.right - r.left, c.width, 1) << c.what;
        EXPECT_EQ(r.left, 10) << c.what;
    }
}

TEST(GdiText, DrawTextAlignsInsideTheRectangleAndClips) {
    const RECT box{10, 10, 110, 50};
    const struct {
        unsigned format;
        const char* what;
    } cases[] = {
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, "centred"},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, "bottom right"},
        {DT_LEFT | DT_TOP, "top left"},
    };
    for (const auto& c : cases) {
        Canvas cv(140, 80, kWhite);
        WithFont f(cv.dc(), -16, "ＭＳ ゴシック");
        TEXTMETRICA tm{};
        GetTextMetricsA(cv.dc(), &tm);
        // A copy, since DrawTextA takes a pointer it may write through, and the checks below need
        // the original box.
        RECT r = box;
        int h = DrawTextA(cv.dc(), "HHHH", -1, &r, c.format);
        RECT ink = cv.inkBox(kWhite);
        SCOPED_TRACE(c.what);
        int cellTop = box.top;
        // Half of the height left over goes above the text. With a 16-pixel cell in this 40-pixel
        // box the top would be 10 + (40 - 16) / 2 = 22.
        if (c.format & DT_VCENTER) cellTop = box.top + (box.bottom - box.top - tm.tmHeight) / 2;
        if (c.format & DT_BOTTOM) cellTop = box.bottom - tm.tmHeight;
        // The return value runs from the top of the rectangle to the bottom of the text, not just
        // over the text. For DT_BOTTOM it is therefore the whole box height, 40.
        EXPECT_EQ(h, c.format & (DT_VCENTER | DT_BOTTOM) ? cellTop - box.top + tm.tmHeight : tm.tmHeight);
        EXPECT_GE(ink.top, cellTop);
        EXPECT_LE(ink.bottom, cellTop + tm.tmHeight);
        if (c.format & DT_CENTER) {
            EXPECT_LE(std::abs(ink.left + ink.right - (box.left + box.right)), 3);
        }
        if (c.format & DT_RIGHT) {
            EXPECT_TRUE(ink.right <= box.right && ink.right >= box.right - 2);
        }
        // DT_LEFT is zero and cannot be tested as a bit, so left alignment is the absence of the
        // other two.
        if (!(c.format & (DT_CENTER | DT_RIGHT))) {
            EXPECT_TRUE(ink.left >= box.left && ink.left <= box.left + 2);
        }
    }
    // Clipped to the box unless DT_NOCLIP.
    for (bool noclip : {false, true}) {
        Canvas cv(140, 40, kWhite);
        WithFont f(cv.dc(), -16, "ＭＳ ゴシック");
        // Too small in both directions: the text is 8 x 8 = 64 pixels wide and taller than 10, so
        // each edge has something to cut.
        RECT r{0, 0, 20, 10};
        DrawTextA(cv.dc(), "ABCDEFGH", -1, &r, DT_SINGLELINE | (noclip ? DT_NOCLIP : 0));
        RECT ink = cv.inkBox(kWhite);
        if (noclip) {
            EXPECT_GT(ink.right, 20);
            EXPECT_GT(ink.bottom, 10);
        } else {
            EXPECT_LE(ink.right, 20);
            EXPECT_LE(ink.bottom, 10);
        }
    }
}

TEST(GdiText, PrefixUnderlinesTheMarkedCharacter) {
    Canvas plain(60, 24, kWhite), marked(60, 24, kWhite);
    WithFont fa(plain.dc(), -16, "ＭＳ ゴシック"), fb(marked.dc(), -16, "ＭＳ ゴシック");
    RECT r{0, 0, 60, 24};
    DrawTextA(plain.dc(), "AB", -1, &r, 0);
    // Set again so that the second call starts from the same rectangle, whatever the first one did
    // to it.
    r = RECT{0, 0, 60, 24};
    DrawTextA(marked.dc(), "A&B", -1, &r, 0);
    // The same glyphs, plus a line under B (x 8..15) below the baseline.
    int extra = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 60; ++x)
            if (plain.at(x, y) != marked.at(x, y)) {
                ++extra;
                // B is the second half-width character, so its advance covers columns 8 to 15. A
                // difference elsewhere would mean that the ampersand was drawn or that a glyph
                // moved.
                EXPECT_TRUE(x >= 8 && x < 16) << x;
            }
    // The line must run under the full advance, at least one row of 8 pixels.
    EXPECT_GE(extra, 8);
}

TEST(GdiText, TextMatchesTheReferencePicture) {
    Canvas cv(240, 120, kWhite);
    HDC dc = cv.dc();
    SetBkMode(dc, TRANSPARENT);
    {
        WithFont f(dc, -16, "ＭＳ ゴシック");
        const char* s = "Kelvane 図面 ABC 123";
        TextOutA(dc, 4, 4, s, static_cast<int>(std::strlen(s)));
    }
    {
        WithFont f(dc, -20, "ＭＳ 明朝");
        SetTextColor(dc, RGB(0, 0, 160));
        const char* s = "明朝体 テキスト";
        TextOutA(dc, 4, 26, s, static_cast<int>(std::strlen(s)));
    }
    {
        WithFont f(dc, -14, "ＭＳ Ｐゴシック", 0, FW_BOLD);
        SetTextColor(dc, RGB(160, 0, 0));
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, RGB(255, 255, 160));
        const char* s = "Bold ﾊﾝｶｸ 全角";
        TextOutA(dc, 4, 52, s, static_cast<int>(std::strlen(s)));
        // The mode stays with the DC, not with the font's block, so without this the turned text
        // below would get a filled cell.
        SetBkMode(dc, TRANSPARENT);
    }
    {
        // Turned a quarter (escapement 900), read bottom to top.
        HFONT turned = CreateFontA(-14, 0, 900, 900, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
        HGDIOBJ old = SelectObject(dc, turned);
        SetTextColor(dc, RGB(0, 120, 0));
        // The length counts bytes: two for the kanji, one for the space and four for the letters,
        // 7 in all.
        TextOutA(dc, 210, 110, "縦 Text", 7);
        SelectObject(dc, old);
        DeleteObject(turned);
    }
    {
        WithFont f(dc, -12, "ＭＳ ゴシック");
        SetTextColor(dc, RGB(0, 0, 0));
        RECT r{4, 74, 150, 116};
        // The stock brush is shared, so it is neither kept nor deleted. The cast is needed because
        // GetStockObject returns the general handle type.
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        // Lays the text out in the same rectangle as the frame, 146 pixels wide, so the picture
        // shows where the lines wrap in relation to its edges.
        DrawTextA(dc, "DrawText wraps 日本語の文章を折り返す", -1, &r, DT_WORDBREAK | DT_CENTER);
    }
    // Glyph shapes depend on the FreeType version's hinting: allow a few pixels.
    EXPECT_TRUE(matchesReference(cv.surface(), "text-faces.png", 0, 240 * 120 / 50));
}

}  // namespace
}  // namespace kvgditest
