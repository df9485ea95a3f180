// The property panels 177 and 182 of a dimension under edit: filled from
// DimSettings and dimValueTable, and the user's input written back into
// them. Panel 182 is panel 177 with the prefix and suffix rows 7 and 8 (the
// later rows four lower), a four-way value mode and panes 7 and 8.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "dimedit/panels.h"
#include "dimedit/values.h"
#include "figset/dialogs.h"
#include "figset/settings.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/keyin.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/target.h"
#include "hlwaz/codepage.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "view/table.h"
#include "window/controls.h"
#include "window/events.h"

namespace {

// Used only to turn the angle row's degrees into the radians kept in markerSize2, and back.
constexpr double kPi = 3.14159265358979323846;
// Palette colour 0 is the panel's ground: texts in it would not show.
constexpr int32_t kInk = 1;

// The places of one panel.
struct Panel {
    // Window number of the panel, passed to the bx calls and compared with the window of an
    // incoming event.
    int32_t n;
    // Linear dimensions (kind 0) get the greater height, since only for them does fill draw the
    // gap and overshoot rows and load the pane 5 list.
    int32_t heightLinear, heightOther;
    // Row numbers in the cell table of pane 1, field 1. Rows 1 to 4 are the same on both panels
    // and are written as plain numbers in the code.
    int32_t offsetRow, size1Row, size2Row, inwardRow, gapRow, overshootRow;
    // Rows firstLabel to lastLabel never take input, and lastRow is the highest row that
    // editable() accepts.
    int32_t lastRow, firstLabel, lastLabel;
    // Tells panel 182 from 177 wherever they differ in more than row numbers: the affix rows, the
    // mode list in place of a check box, and panes 7 and 8.
    bool ext;
};

// The initialisers are positional, so a field added to Panel must be added at the same place in
// both. Here the offset is row 8, the marker sizes rows 10 and 11, the inward length row 13.
constexpr Panel kDim{177, 309, 252, 8, 10, 11, 13, 15, 16, 16, 5, 7, false};
constexpr Panel kExt{182, 391, 332, 12, 14, 15, 17, 19, 20, 20, 9, 11, true};

double drawScale()
{
    // A zero, negative, NaN or infinite scale becomes 1, so storeRow can divide by the result and
    // rowValue can multiply by it without further tests.
    const double s = awGetDrawScale();
    return s > 0 && std::isfinite(s) ? s : 1.0;
}

Hwnd control(const Panel& p, int32_t pane, int32_t f)
{
    // Preset to null, so a lookup that writes no handle yields null rather than an undefined
    // value.
    Hwnd h = nullptr;
    bxControlHandle(p.n, pane, f, &h);
    return h;
}

bool isOpen(const Panel& p)
{
    int32_t state = 0;
    bxWindowOpenState(p.n, &state);
    return state != 0;
}

// The prefix and suffix of a kind's value text.
struct Affixes {
    // These point into DimSettings itself: what is written through them changes the settings at
    // once. The lengths count bytes, in UTF-16 too.
    char* prefix;
    int32_t* prefixLength;
    char* suffix;
    int32_t* suffixLength;
};

Affixes affixes(int32_t kind)
{
    DimSettingsRecord& d = DimSettings;
    switch (kind) {
    case 1: return {d.anglePrefix, &d.anglePrefixLength, d.angleSuffix, &d.angleSuffixLength};
    case 2: return {d.diameterPrefix, &d.diameterPrefixLength, d.diameterSuffix, &d.diameterSuffixLength};
    case 3: return {d.radiusPrefix, &d.radiusPrefixLength, d.radiusSuffix, &d.radiusSuffixLength};
    // Kind 0 and any number without a case of its own use the linear texts, so the pointers are
    // never null.
    default: return {d.linearPrefix, &d.linearPrefixLength, d.linearSuffix, &d.linearSuffixLength};
    }
}

// Marker families as the panels label them: 0 none, 1 circle, 2 arrow,
// 3 triangle, 4 side, 5 length and angle.
int32_t family(int32_t kind)
{
    switch (kind) {
    case 0: return 0;
    case 4:
    case 8:
    case 9: return 1;
    case 1:
    case 2: return 2;
    case 6:
    case 7:
    case 14:
    case 15:
    case 17: return 3;
    case 11:
    case 12:
    case 16: return 4;
    // Every kind not listed, an unknown number included, counts as length and angle. Its second
    // size is therefore converted between radians and degrees.
    default: return 5;
    }
}

const char* sizeLabel(int32_t kind, int32_t row)
{
    static const char* const first[] = {"", " 丸印の直径", " 矢印の長さ", " 三角の長さ", " 辺の長さ", " 長さ"};
    static const char* const second[] = {"", "", " 矢印の幅", " 三角の幅", " 辺の幅", " 角度"};
    // The row is 1 or 2 here, the ordinal of the size, not a row of the panel's table. Both arrays
    // need an entry for each result of family(), 0 to 5.
    return (row == 1 ? first : second)[family(kind)];
}

bool sizeInDegrees(int32_t kind) { return family(kind) == 5; }

std::string formatted(double value, int32_t decimals, int32_t size = 16)
{
    char field[32] = {};
    int32_t count = 0;
    // The number is written into a field of the given width. Decimals are held to 0 to 9 and the
    // returned count to the width, which must stay within the 32 bytes of the buffer.
    m_aaftoa2(value, size, std::clamp(decimals, 0, 9), field, &count);
    std::string text(field, static_cast<size_t>(std::clamp(count, 0, size)));
    // Strips the padding on the left. If the field is all blanks the search returns npos and the
    // erase leaves an empty string.
    text.erase(0, text.find_first_not_of(' '));
    return text;
}

// The value of a number row as shown, before formatting.
double rowValue(const Panel& p, int32_t row)
{
    // Lengths are kept without the drawing scale and shown multiplied by it: a charHeight of 2.5
    // at scale 2 is shown as 5. storeRow undoes each conversion made here, so a change to one
    // needs the same change in the other.
    const DimSettingsRecord& d = DimSettings;
    const double m = drawScale();
    if (row == 1) return d.charHeight * m;
    if (row == 2) return d.charWidth * m;
    if (row == 3) return d.charSpacing * m;
    if (row == p.offsetRow) return d.dimParamLength * m;
    // Marker sizes are the exception among the lengths: they are shown and stored without the
    // scale.
    if (row == p.size1Row) return d.markerSize1;
    // For the length and angle family the second size is an angle in radians, shown in degrees:
    // 0.5236 appears as 30.
    if (row == p.size2Row) return sizeInDegrees(d.markerKind) ? d.markerSize2 * 180.0 / kPi : d.markerSize2;
    if (row == p.inwardRow) return d.inwardLength * m;
    if (row == p.gapRow) return d.extGap * m;
    if (row == p.overshootRow) return d.extLength * m;
    return 0;
}

std::string rowText(const Panel& p, int32_t row)
{
    // The decimals are a plain count, so they bypass rowValue, which has no case for row 4 and
    // would give 0.
    if (row == 4) return std::to_string(DimSettings.decimals);
    return formatted(rowValue(p, row), 1);
}

void drawText(const Panel& p, int32_t row, const std::string& text, bool sunken = false)
{
    const int32_t length = static_cast<int32_t>(text.size());
    // An empty text is drawn as one blank, so the call always gets at least one character.
    bxCellTextBoxed(p.n, 1, 1, row, 2, 0, length ? text.data() : " ", length ? length : 1, kInk, sunken ? 4 : 3,
                    sunken ? 3 : 4, 0);
}

void drawRow(const Panel& p, int32_t row) { drawText(p, row, rowText(p, row)); }

void drawLabels(const Panel& p)
{
    // The label depends on the marker kind, so this must run again after each change of
    // markerKind. Families without a second size get a blank in its place.
    for (int32_t r = 1; r <= 2; ++r) {
        const char* label = sizeLabel(DimSettings.markerKind, r);
        const auto length = static_cast<int32_t>(std::strlen(label));
        bxCellTextFill(p.n, 1, 1, r == 1 ? p.size1Row : p.size2Row, 1, length ? label : " ", length ? length : 1, kInk);
    }
}

// Rows 7 and 8 of panel 182 in the encoding of the texts.
void drawAffixes(const Panel& p, int32_t kind)
{
    if (!p.ext) return;
    const Affixes a = affixes(kind);
    const bool utf16 = (DimSettings.flags & 8) != 0;
    for (int32_t row = 7; row <= 8; ++row) {
        const char* text = row == 7 ? a.prefix : a.suffix;
        // Limits a stored length to the 256 bytes that the text fields are handled with, and a
        // negative one to 0.
        const int32_t length = std::clamp(row == 7 ? *a.prefixLength : *a.suffixLength, 0, 256);
        if (utf16 && length >= 2) {
            // Two bytes make one unit, so an odd last byte is dropped: length 7 gives 3 units. The
            // bytes are copied into a u16string because the settings hold them as plain char.
            std::u16string w(static_cast<size_t>(length / 2), u'\0');
            std::memcpy(w.data(), text, w.size() * 2);
            bxCellTextBoxedW(p.n, 1, 1, row, 2, 0, w.data(), static_cast<int32_t>(w.size() * 2), kInk, 3, 4, 0);
        } else {
            // In UTF-16 mode this branch is reached only with fewer than 2 bytes, which hold no
            // whole unit, so the row is drawn empty.
            drawText(p, row, std::string(text, static_cast<size_t>(utf16 ? 0 : length)));
        }
    }
}

void check(Hwnd h, bool on) { myButtonSetCheck(h, on ? 1 : 0); }
bool checked(Hwnd h)
{
    int32_t on = 0;
    myButtonGetCheck(h, &on);
    return on != 0;
}
void enable(Hwnd h, bool on) { myEnableWindow(h, on ? 1 : 0); }

void fillCombo(Hwnd h, std::initializer_list<const char*> entries, int32_t selected)
{
    // Cleared first because fill() runs again on an open panel and would otherwise append the same
    // entries a second time.
    myComboClear(h);
    for (const char* e : entries) {
        int32_t index = 0;
        myComboAdd(h, e, &index);
    }
    myComboSetSel(h, selected);
}

void showFontControls(const Panel& p)
{
    const DimSettingsRecord& d = DimSettings;
    // Bit 2 selects the vector font and bit 8 UTF-16 texts. Each choice disables the other's check
    // box. With both bits set the user could clear neither, which is why fill() resolves that
    // state before it gets here.
    const bool vector = (d.flags & 2) != 0, utf16 = (d.flags & 8) != 0;
    // Font name, italic and bold apply only when the vector font is off.
    for (int32_t f : {2, 3, 4}) enable(control(p, 2, f), !vector);
    enable(control(p, 2, 5), !vector);
    enable(control(p, 2, 1), !utf16);
}

void showFontName(const Panel& p)
{
    const DimSettingsRecord& d = DimSettings;
    // Built from the stored length, held to 64, so the name needs no terminator in the settings;
    // c_str() supplies it.
    const std::string face(d.fontName, static_cast<size_t>(std::clamp(d.fontNameLength, 0, 64)));
    mySetWindowText(control(p, 2, 2), face.c_str());
}

bool linear(int32_t kind) { return kind == 0; }

int32_t& currentMode(int32_t kind)
{
    DimValueTable& t = dimValueTable;
    // A linear dimension has one mode per segment, picked by currentIndex. A missing array or an
    // index out of range falls back to the single mode, so the reference is always valid to read
    // and to assign.
    if (linear(kind) && t.modes && t.currentIndex >= 0 && t.currentIndex < t.count) return t.modes[t.currentIndex];
    return t.singleMode;
}

double& currentShown(int32_t kind)
{
    DimValueTable& t = dimValueTable;
    // Tests its own array rather than relying on currentMode: the two are separate pointers and
    // either may be null.
    if (linear(kind) && t.shownValues && t.currentIndex >= 0 && t.currentIndex < t.count)
        return t.shownValues[t.currentIndex];
    return t.singleShown;
}

int32_t& currentMoved(int32_t kind)
{
    DimValueTable& t = dimValueTable;
    static int32_t none = 0;
    const int32_t i = linear(kind) ? t.currentIndex : 0;
    // Other kinds use entry 0. The max lets that entry through even when count is 0, as it may be
    // for a single value.
    if (t.movedFlags && i >= 0 && i < std::max(t.count, 1)) return t.movedFlags[i];
    return none;
}

// The measured value as the value field shows it (times m but for angles).
double measuredShown(int32_t kind)
{
    const DimValueTable& t = dimValueTable;
    if (linear(kind)) {
        // Without a measured value for the current segment the field shows 0.
        const double v = t.measuredValues && t.currentIndex >= 0 && t.currentIndex < t.count
                             ? t.measuredValues[t.currentIndex]
                             : 0.0;
        return v * drawScale();
    }
    // Angles do not change with the drawing scale, so kind 1 is passed on as it is.
    return kind == 1 ? t.singleMeasured : t.singleMeasured * drawScale();
}

void showValue(const Panel& p, int32_t kind)
{
    // Unlike the table rows, which always show one decimal, the value follows the decimals
    // setting, in a field of 10 characters.
    const std::string text = formatted(currentShown(kind), DimSettings.decimals, 10);
    mySetWindowText(control(p, 4, 3), text.c_str());
}

// Pane 4 from the current segment (or the single value).
void showValuePane(const Panel& p, int32_t kind)
{
    // Modes are the entry numbers of the list in fill(): 0 hidden, 1 measured, 2 fixed, 3 ditto
    // mark. Panel 177 can show only whether the mode is 2.
    const int32_t mode = currentMode(kind);
    if (p.ext) myComboSetSel(control(p, 4, 1), mode);
    else check(control(p, 4, 1), mode == 2);
    // Only a fixed value may be typed over; in the other modes the field is for reading.
    enable(control(p, 4, 3), mode == 2);
    check(control(p, 4, 4), currentMoved(kind) == 1);
    showValue(p, kind);
}

int32_t fill(const Panel& p, int32_t kind)
{
    // A closed panel has no controls to fill, so this is a successful no-op. It also means open()
    // must open the window before calling here.
    if (!isOpen(p)) return 0;
    DimSettingsRecord& d = DimSettings;
    DimValueTable& t = dimValueTable;
    // The vector font draws no UTF-16 texts.
    if ((d.flags & 2) != 0 && (d.flags & 8) != 0) apDimTextEncoding(0);

    for (int32_t row : {1, 2, 3, 4, p.offsetRow}) drawRow(p, row);
    // Sizes a marker does not have are cleared in the settings too, before the rows are drawn from
    // them: no marker has neither size, a circle only the first.
    if (d.markerKind == 0) d.markerSize1 = d.markerSize2 = 0.0f;
    if (family(d.markerKind) == 1) d.markerSize2 = 0.0f;
    drawRow(p, p.size1Row);
    drawRow(p, p.size2Row);
    drawLabels(p);
    if (linear(kind)) {
        drawRow(p, p.gapRow);
        drawRow(p, p.overshootRow);
    }
    drawAffixes(p, kind);

    showFontName(p);
    check(control(p, 2, 1), (d.flags & 2) != 0);
    check(control(p, 2, 3), d.italic == 1);
    check(control(p, 2, 4), d.weight == 700);
    check(control(p, 2, 5), (d.flags & 8) != 0);
    showFontControls(p);

    // The list must be loaded before an entry can be selected. A kind without an entry maps below
    // 0 and then selects the first one.
    apMarkerKindList(p.n);
    myComboSetSel(control(p, 3, 1), std::max(apMarkerKindToEntry(d.markerKind), 0));

    if (p.ext) fillCombo(control(p, 4, 1), {"非表示", "計測値", "固定値", "〃表示"}, 0);
    const Hwnd values = control(p, 4, 2);
    myComboClear(values);
    if (linear(kind)) {
        // The list has count - 1 entries, numbered from 1, while currentIndex counts from 0: a
        // count of 4 gives three entries, and index 0 selects the one numbered 1.
        for (int32_t i = 1; i < t.count; ++i) {
            char entry[32];
            std::snprintf(entry, sizeof entry, "寸法値 %d", i);
            int32_t index = 0;
            myComboAdd(values, entry, &index);
        }
        // With fewer than two segments there is nothing to choose.
        enable(values, t.count - 1 >= 2);
        myComboSetSel(values, t.currentIndex);
    } else {
        int32_t index = 0;
        myComboAdd(values, "寸法値 1", &index);
        enable(values, false);
        myComboSetSel(values, 0);
        // A single value that is not fixed is taken anew from the measurement, so the field
        // follows the present drawing scale. A fixed one keeps what the user typed.
        if (t.singleMode != 2) t.singleShown = measuredShown(kind);
    }
    // Comes after the mode list and the segment list are filled, because it selects in the first
    // and shows the segment chosen in the second.
    showValuePane(p, kind);

    // Entry 0 means extension lines are present and entry 1 none. Any nonzero extLines counts as
    // present.
    if (linear(kind)) fillCombo(control(p, 5, 1), {"有り", "無し"}, d.extLines == 0 ? 1 : 0);
    fillCombo(control(p, 6, 1), {"外向き", "内向き"}, d.inward == 1 ? 1 : 0);
    drawRow(p, p.inwardRow);
    if (p.ext) {
        fillCombo(control(p, 7, 1), {"表示する", "表示しない"}, d.valueDisplay == 1 ? 1 : 0);
        fillCombo(control(p, 8, 1), {"四捨五入", "切捨て", "切上げ"}, std::clamp(d.rounding, 0, 2));
    }
    return 0;
}

int32_t open(const Panel& p, int32_t kind)
{
    int32_t x = 0, y = 0, w = 0, h = 0;
    // Position and width are read first and handed back unchanged, so only the height changes:
    // panel 177 is 309 high for kind 0 and 252 for the others.
    bxWindowRect(p.n, &x, &y, &w, &h);
    if (bxDefineWindow(p.n, x, y, w, kind == 0 ? p.heightLinear : p.heightOther) != 0 || bxOpenWindow(p.n) != 0)
        return kv::fail(2);
    // The definitions give the font boxes no captions of their own.
    for (const auto& [f, caption] :
         {std::pair{1, "ベクトル文字"}, std::pair{3, "斜体"}, std::pair{4, "太字"}, std::pair{5, "UNICODE"}})
        mySetWindowText(control(p, 2, f), caption);
    // Filled after opening, when the controls can be reached, and before bxhdsp. If that call
    // fails the window is closed again, so a failed open leaves no panel behind.
    fill(p, kind);
    if (bxhdsp(p.n) != 0) {
        bxCloseWindow(p.n);
        return kv::fail(2);
    }
    return 0;
}

// ---- input ----

void chooseFont(const Panel& p)
{
    DimSettingsRecord& d = DimSettings;
    // The dialog writes straight into the settings through these pointers. On 0 the panel is left
    // as it is; otherwise name, italic and bold are shown anew.
    if (apChooseSettingsFont(d.fontName, &d.fontNameLength, &d.italic, &d.weight) == 0) return;
    showFontName(p);
    check(control(p, 2, 3), d.italic == 1);
    check(control(p, 2, 4), d.weight == 700);
}

void button(const Panel& p, int32_t kind, int32_t pane, int32_t f)
{
    DimSettingsRecord& d = DimSettings;
    if (pane == 2) {
        const Hwnd h = control(p, 2, f);
        switch (f) {
        case 1:
            // Bits 1 and 2 exclude each other, so both are cleared before one is set, and the
            // higher bits stay: flags 5 with the box checked become 6.
            d.flags = (d.flags & ~3) | (checked(h) ? 2 : 1);
            showFontControls(p);
            break;
        case 2: chooseFont(p); break;
        case 3: d.italic = checked(h) ? 1 : 0; break;
        case 4: d.weight = checked(h) ? 700 : 0; break;
        case 5:
            // The encoding is switched before the redraws, since drawAffixes reads the same bytes
            // as UTF-16 or as single bytes depending on the flag.
            apDimTextEncoding(checked(h) ? 1 : 0);
            showFontControls(p);
            drawAffixes(p, kind);
            break;
        default: break;
        }
        return;
    }
    if (pane != 4) return;
    if (f == 1 && !p.ext) {
        const bool on = checked(control(p, 4, 1));
        // Checking the box fixes the value now shown. Unchecking returns the mode to optionA and
        // puts the measured value back, dropping the typed one.
        currentMode(kind) = on ? 2 : d.optionA;
        if (!on) currentShown(kind) = measuredShown(kind);
        enable(control(p, 4, 3), on);
        showValue(p, kind);
        return;
    }
    // Any other button in pane 4 sets the moved flag of the current segment, or of the single
    // value.
    const bool on = checked(control(p, 4, f));
    currentMoved(kind) = on ? 1 : 0;
    // Counts only switches to on; clearing the flag does not lower the count.
    if (on) ++dimValueTable.positionsPending;
}

void markerChosen(const Panel& p, int32_t entry)
{
    DimSettingsRecord& d = DimSettings;
    const MarkerSizeMemoryRecord& m = MarkerSizeMemory;
    const int32_t kind = apMarkerEntryToKind(entry);
    // An entry that stands for no kind leaves marker and sizes as they were.
    if (kind < 0) return;
    float s1 = 0, s2 = 0;
    // The sizes come from what is remembered for the new family, so an arrow's width is not
    // carried over to a triangle. No marker gives 0 for both.
    switch (family(kind)) {
    case 0: break;
    case 1: s1 = m.circleDiameter; break;
    case 2: s1 = m.arrowLength, s2 = m.arrowWidth; break;
    case 3: s1 = m.triangleLength, s2 = m.triangleWidth; break;
    case 4: s1 = m.sideLength, s2 = m.sideWidth; break;
    default: s1 = m.markerLength, s2 = m.markerAngle; break;
    }
    d.markerSize1 = s1;
    d.markerSize2 = s2;
    // Panel 177 stores kind 15 where the list gives 14. Both are triangles, so the sizes chosen
    // above fit either. The settings must be complete before the three draws below, which read
    // them.
    d.markerKind = kind == 14 && !p.ext ? 15 : kind;
    drawRow(p, p.size1Row);
    drawRow(p, p.size2Row);
    drawLabels(p);
}

void comboChosen(const Panel& p, int32_t kind, int32_t pane, int32_t f)
{
    DimSettingsRecord& d = DimSettings;
    int32_t e = -1;
    myComboGetSel(control(p, pane, f), &e);
    // No entry is selected, so there is nothing to store.
    if (e < 0) return;
    switch (pane) {
    case 3: markerChosen(p, e); return;
    case 5:
        // Inverse of the selection made in fill(): entry 0 turns the lines on as 3, entry 1 off as
        // 0. With 0, editable() closes the gap and overshoot rows.
        d.extLines = e == 0 ? 3 : 0;
        if (e == 1) drawRow(p, p.gapRow);
        return;
    case 6:
        // Entry 1 is inward. Only then does editable() open the inward length row.
        d.inward = e == 1 ? 1 : 0;
        if (e == 1) drawRow(p, p.inwardRow);
        return;
    case 7:
        if (p.ext) d.valueDisplay = e;
        return;
    case 8:
        // The entry number is the stored value: 0 rounds to nearest, 1 cuts off, 2 rounds up.
        if (p.ext) d.rounding = e;
        return;
    default: break;
    }
    if (pane == 4 && f == 1 && p.ext) {
        // The mode is stored first because currentMode() is what showValuePane and
        // refreshValueDecimals later go by.
        currentMode(kind) = e;
        enable(control(p, 4, 3), e == 2);
        if (kind == 1 && e != 2) dimValueTable.singleShown = dimValueTable.singleMeasured;
        showValue(p, kind);
        return;
    }
    // What remains is the segment list, whose entry number is the new index. It is held within 0
    // to count - 1, and the pane is then reloaded for that segment.
    if (linear(kind)) dimValueTable.currentIndex = std::min(e, std::max(dimValueTable.count - 1, 0));
    showValuePane(p, kind);
}

void valueTyped(int32_t kind)
{
    int32_t n = 0, pane = 0, f = 0, length = 0;
    char16_t text[20] = {};
    bxFocusTextW(&n, &pane, &f, text, 19, &length);
    // The events leading here can come from any control, so the focus is tested and only the value
    // field is read.
    if (pane != 4 || f != 3) return;
    const std::u16string w(text, static_cast<size_t>(std::clamp(length, 0, 19)));
    // The field gives UTF-16, while the number parser takes bytes, hence the conversion.
    const std::string sjis = kv::codepage::utf16ToSjis(w);
    double v = 0;
    // An empty, unreadable or non-finite text leaves the stored value as it was.
    if (sjis.empty() || m_aaatof(sjis.data(), static_cast<int32_t>(sjis.size()), &v) != 0 || !std::isfinite(v)) return;
    currentShown(kind) = v;
}

bool editable(const Panel& p, int32_t row)
{
    const DimSettingsRecord& d = DimSettings;
    const int32_t k = d.markerKind;
    // Rejects rows outside the table and the label rows before the tests that depend on settings.
    if (row < 1 || row > p.lastRow || (row >= p.firstLabel && row <= p.lastLabel)) return false;
    // Rows whose setting is switched off are closed: without extension lines there is no gap or
    // overshoot to edit.
    if ((row == p.gapRow || row == p.overshootRow) && d.extLines == 0) return false;
    if (row == p.inwardRow && d.inward == 0) return false;
    if (row == p.size1Row && k == 0) return false;
    // Kinds 4, 8 and 9 are circles, which have a diameter only; kinds 0 and 5 are closed here as
    // well.
    if (row == p.size2Row && (k == 0 || k == 4 || k == 5 || k == 8 || k == 9)) return false;
    if (row <= 4) return true;
    if (p.ext && (row == 7 || row == 8)) return true;
    return row == p.offsetRow || row == p.size1Row || row == p.size2Row || row == p.inwardRow || row == p.gapRow ||
           row == p.overshootRow;
}

void storeRow(const Panel& p, int32_t row, double v)
{
    DimSettingsRecord& d = DimSettings;
    // Inverse of rowValue: 5 typed at scale 2 is stored as 2.5, and 30 in an angle row as about
    // 0.5236. A row without a branch here, such as 4, changes nothing.
    const double m = drawScale();
    if (row == 1) d.charHeight = static_cast<float>(v / m);
    else if (row == 2) d.charWidth = static_cast<float>(v / m);
    else if (row == 3) d.charSpacing = static_cast<float>(v / m);
    else if (row == p.offsetRow) d.dimParamLength = v / m;
    else if (row == p.size1Row) d.markerSize1 = static_cast<float>(v);
    else if (row == p.size2Row) d.markerSize2 = static_cast<float>(sizeInDegrees(d.markerKind) ? v * kPi / 180.0 : v);
    else if (row == p.inwardRow) d.inwardLength = static_cast<float>(v / m);
    else if (row == p.gapRow) d.extGap = v / m;
    else if (row == p.overshootRow) d.extLength = v / m;
}

// The value field after the decimals changed.
void refreshValueDecimals(const Panel& p, int32_t kind)
{
    const DimValueTable& t = dimValueTable;
    double v = 0;
    if (linear(kind)) {
        // A fixed value is shown as typed, any other is worked out again from the measurement.
        // Only the field's text changes, not the table.
        v = currentMode(kind) == 2 ? currentShown(kind) : measuredShown(kind);
    } else {
        v = t.singleMode == 2 ? t.singleShown : measuredShown(kind);
    }
    mySetWindowText(control(p, 4, 3), formatted(v, DimSettings.decimals, 10).c_str());
}

// Done: the entry ended normally. Cancelled: it was given up and the row shows the stored value.
// Pressed: the entry was taken and ended by a left press that input() still has to handle.
enum class Typed { Done, Cancelled, Pressed };

// A number keyed into a row; *window, *event the press that ended it.
Typed typeNumber(const Panel& p, int32_t kind, int32_t row, int32_t* window, int32_t* event)
{
    const bool decimals = row == 4;
    // Repeats only after an unreadable number. Each turn starts from the stored value, so the
    // refused text does not come back.
    for (;;) {
        const std::string initial = rowText(p, row);
        char buffer[16] = {};
        int32_t length = 0, n = 0, code = -1;
        const int32_t st =
            bxKeyNumberInCell(decimals ? 1 : 2, p.n, 1, 1, row, 2, initial.data(), static_cast<int32_t>(initial.size()),
                              buffer, decimals ? 3 : 11, &length, &n, &code);
        // Code 999 or any nonzero status drops the typed text; drawing the row again brings back
        // the stored value.
        if (code == 999 || (st != 0 && st != 1)) {
            drawRow(p, row);
            return Typed::Cancelled;
        }
        if (st == 1) {
            drawRow(p, row);
            return Typed::Cancelled;
        }
        if (decimals) {
            int32_t v = 0;
            const std::string typed(buffer, static_cast<size_t>(std::clamp(length, 0, 2)));
            // Text without a digit counts as a failure without being parsed, so blanking the cell
            // cannot set the decimals to 0.
            const int32_t parsed = typed.find_first_of("0123456789") == std::string::npos
                                       ? 1
                                       : m_aaatoi(typed.data(), static_cast<int32_t>(typed.size()), &v);
            if (parsed != 0 || v < 0) {
                azmShowError("bqsnpt", 32, parsed);
                continue;
            }
            // Up to two digits can be typed but the setting stops at 3: 12 is stored as 3. The row
            // is drawn again to show the number really kept.
            DimSettings.decimals = std::min(v, 3);
            drawRow(p, row);
            // The value in pane 4 is written with this many decimals, so it must be redone at
            // once.
            refreshValueDecimals(p, kind);
        } else if (length > 0) {
            // For the other rows an empty entry is no error: this branch is skipped and the old
            // value stays.
            double v = 0;
            const int32_t parsed = m_aaatof(buffer, length, &v);
            if (parsed != 0 || !std::isfinite(v)) {
                azmShowError("bqsnpt", 32, parsed);
                continue;
            }
            // Stored before the row is drawn, since drawRow reads the settings and not the typed
            // text.
            storeRow(p, row, v);
            drawRow(p, row);
        } else {
            drawRow(p, row);
        }
        // The typed number is already stored here; only the press is handed back, through *window
        // and *event.
        if (code == kEvLeftDown) {
            *window = n;
            *event = code;
            return Typed::Pressed;
        }
        return Typed::Done;
    }
}

int32_t typeAffix(const Panel& p, int32_t kind, int32_t row)
{
    const Affixes a = affixes(kind);
    char* text = row == 7 ? a.prefix : a.suffix;
    int32_t* length = row == 7 ? a.prefixLength : a.suffixLength;
    // Read before anything is changed, and limited so that a bad stored length cannot read past
    // 256 bytes.
    const int32_t old = std::clamp(*length, 0, 256);
    int32_t n = 0, code = -1, typed = 0, st = 0;
    if ((DimSettings.flags & 8) != 0) {
        // Room for 64 units and a terminator, matching the limit of 128 bytes below.
        char16_t buffer[65] = {};
        std::u16string initial(static_cast<size_t>(old / 2), u'\0');
        std::memcpy(initial.data(), text, initial.size() * 2);
        st = bxKeyInCellW(p.n, 1, 1, row, 2, initial.data(), static_cast<int32_t>(initial.size() * 2), buffer,
                          static_cast<int32_t>(sizeof buffer), &typed, &n, &code);
        if (st == 0 && code != 999) {
            typed = std::clamp(typed, 0, 128);
            // The whole 256 bytes are cleared first, so nothing of a longer earlier text remains
            // behind the new one. Each affix field must therefore be at least that large.
            std::memset(text, 0, 256);
            std::memcpy(text, buffer, static_cast<size_t>(typed));
        }
    } else {
        char buffer[130] = {};
        st = bxKeyInCell(p.n, 1, 1, row, 2, text, old, buffer, 129, &typed, &n, &code);
        if (st == 0 && code != 999) {
            typed = std::clamp(typed, 0, 128);
            std::memset(text, 0, 256);
            std::memcpy(text, buffer, static_cast<size_t>(typed));
        }
    }
    // Drawn before the outcome is tested, so a cancelled entry gets its old text back in the cell.
    drawAffixes(p, kind);
    if (st != 0 || code == 999) return 1;
    *length = typed;
    // Drawn once more because only now does the stored length match the new text.
    drawAffixes(p, kind);
    return 0;
}

int32_t input(const Panel& p, int32_t kind, int32_t* window, int32_t* event)
{
    // Goes round again only when a number entry was ended by a left press, which typeNumber has
    // put into *event. A press that fits no editable cell returns 1 with *window and *event still
    // set, so the caller can act on it.
    for (;;) {
        const int32_t code = *event;
        if (code == kEvClose) {
            bxCloseWindow(p.n);
            return 1;
        }
        // A control is found through its handle, which gives window, pane and field. One in
        // another window is passed over, still with result 0.
        if (code == kEvButton || code == kEvComboSelect) {
            Hwnd h = nullptr;
            myEventControl(&h);
            int32_t n = 0, pane = 0, f = 0;
            bxFindControl(h, &n, &pane, &f);
            if (n == p.n) {
                if (code == kEvButton) button(p, kind, pane, f);
                else comboChosen(p, kind, pane, f);
            }
            return 0;
        }
        // These events may end typing in the value field; valueTyped finds out whether it was that
        // field.
        if (code == kEvEnter || code == kEvControlKey || code == kEvFocusLeft) {
            valueTyped(kind);
            return 0;
        }
        if (code == 999) return 1;
        int32_t n = 0, pane = 0, f = 0, row = 0, column = 0;
        bxEventCell(&n, &pane, &f, &row, &column);
        // Only column 2 of the table in pane 1 takes input; column 1 holds the labels.
        if (n != p.n || pane != 1 || f != 1 || column != 2) return 1;
        if (!editable(p, row)) return 1;
        // Marks the cell as being typed in. The redraws in typeNumber and typeAffix restore the
        // usual frame, on cancelling too.
        bxFrameCellSwapped(p.n, 1, 1, row, 2, 3, 4, 0);
        if (p.ext && (row == 7 || row == 8)) return typeAffix(p, kind, row);
        const Typed t = typeNumber(p, kind, row, window, event);
        if (t == Typed::Cancelled) return 1;
        if (t == Typed::Done) return 0;
        // The press that ended the typing is the next event.
    }
}

}  // namespace

extern "C" {

// Each pair of entry points differs only in the Panel it passes on, so both panels share all
// behaviour. The kind must be the same in the open, fill and input calls of one dimension, as
// nothing here remembers it.
KV_EXPORT int32_t bqsnOpenPanel(int32_t kind) { return open(kDim, kind); }
KV_EXPORT int32_t bqsnOpenPanelExt(int32_t kind) { return open(kExt, kind); }
KV_EXPORT int32_t bqsnFillPanel(int32_t kind) { return fill(kDim, kind); }
KV_EXPORT int32_t bqsnFillPanelExt(int32_t kind) { return fill(kExt, kind); }
KV_EXPORT int32_t bqsnpt(int32_t kind, int32_t* window, int32_t* event) { return input(kDim, kind, window, event); }
KV_EXPORT int32_t bqsnptExt(int32_t kind, int32_t* window, int32_t* event) { return input(kExt, kind, window, event); }

}  // extern "C"
