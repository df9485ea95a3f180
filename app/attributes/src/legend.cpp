// The values legend of an attribute item and its window (310).
//
// Invariants
//  - At most 200 distinct values are held, each cut to 80 bytes without
//    splitting a double-byte character; values are told apart whole, and
//    the ones past the 200th are counted, never held.
//  - The window, the point-input option and the material panels, with
//    their current colour and texture, are as they were on every way out
//    of the window; a selected row lends its colour and texture to the
//    panels only while the window runs.
#include "attributes/legend.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "attributes/items.h"
#include "attributes/listcommand.h"
#include "attributes/panel.h"
#include "attributes/values.h"
#include "db/stream.h"
#include "edit/attrs.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwaz/date.h"
#include "hlwaz/fatal.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "input/driver.h"
#include "kvui/winconst.h"
#include "kvui/window.h"
#include "materials/api.h"
#include "output/offscreen.h"
#include "state.h"
#include "window/events.h"
#include "window/gditext.h"
#include "window/modal.h"

// Set when arxopn runs, before the values are collected, and cleared by legendReset.
int32_t arLegendDirty = 0;
// Ten characters with no terminating zero, so it must be read by length. Blank stands for a date
// not yet taken.
char arLegendDate[10] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

namespace kv::attributes {
namespace {

constexpr int32_t kWindow = 310;
constexpr int32_t kRows = 10;
constexpr int32_t kRowHeight = 22;
constexpr int32_t kLabelBytes = 16;
constexpr int32_t kRecords = 10000;
constexpr int32_t kCharWidth = 6;  // half the height of the fields' 12-pixel font
constexpr int32_t kMessageDropped = 3714;
constexpr int32_t kSwatchSize = 20;
// Room for a swatch picture, counted in doubles and not in bytes.
constexpr int32_t kSwatchWords = 1000;

// Handed out in order as new values are held, starting over after the last one. A repeated or
// dropped value uses up no colour.
constexpr int32_t kCycle[arLegendColours][3] = {{255, 255, 0}, {255, 255, 255}, {255, 0, 0},    {0, 255, 0},
                                                {180, 0, 180}, {0, 255, 255},   {0, 128, 0},    {0, 0, 255},
                                                {127, 0, 255}, {255, 127, 0},   {150, 100, 100}};

ValueLegend gLegend;
SwatchMaker gSwatchMaker = nullptr;
// The held values whole, for telling a value apart from one cut at 80.
std::vector<std::string> gWhole;

const char* const kNone = "なし";

// Today as "YYYY/MM/DD".
void setToday()
{
    // The first number counts years from 1900, so {125, 3, 7} becomes "2025/03/07".
    int32_t d[3] = {};
    m_aadate(d);
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", 1900 + d[0], d[1], d[2]);
    std::memcpy(arLegendDate, text, sizeof arLegendDate);
}

// Zero bytes count as blank as well as spaces. One other character is enough to keep the date, so
// a date once set stays until legendReset.
bool blankDate()
{
    return std::all_of(std::begin(arLegendDate), std::end(arLegendDate), [](char c) { return c == ' ' || c == 0; });
}

// Reads the value into 400 bytes and retries with the reported length when that was too small.
// Each retry strictly enlarges the buffer and lengths over 1 MiB are not retried, so the loop
// ends; such a value comes back cut to the buffer. A failed read gives an empty string, the same
// as no value.
std::string firstValue(int32_t record, int32_t item)
{
    std::vector<char> buffer(400);
    for (;;) {
        int32_t length = 0;
        // The global error number is put back after the call, so a record that cannot be read
        // leaves no error behind for the caller.
        const int32_t saved = azerr;
        const int32_t st = arGetAttrValue(record, item, 1, buffer.data(), int32_t(buffer.size()), &length);
        azerr = saved;
        if (st == 1 && length > int32_t(buffer.size()) && length <= (1 << 20)) {
            buffer.resize(size_t(length));
            continue;
        }
        if ((st != 0 && st != 1) || length <= 0) return {};
        return std::string(buffer.data(), size_t(std::min<int32_t>(length, int32_t(buffer.size()))));
    }
}

// The pick records of the panels: a colour (code 74, three floats from word
// 4) or a fill (code 72: mode, pattern; mode 2 a texture).
bool pickedColour(const int32_t* w, int32_t count, int32_t* rgb)
{
    // Six words are needed because the three floats sit in w[3] to w[5].
    if (count < 6 || w[0] != kv::db::EC::Colour) return false;
    for (int k = 0; k < 3; ++k) {
        float f = 0;
        std::memcpy(&f, &w[3 + k], sizeof f);
        // Scales 0..1 to 0..255 by truncation: 0.5 gives 127, and 1.2 gives 306, which is held at
        // 255.
        rgb[k] = std::clamp(int32_t(f * 255.0f), 0, 255);
    }
    return true;
}

// Succeeds for a fill of another mode too and then reports texture 0, so choosing a plain fill
// takes the row's texture away.
bool pickedTexture(const int32_t* w, int32_t count, int32_t* texture)
{
    if (count < 3 || w[0] != kv::db::EC::Fill) return false;
    *texture = w[2] == 2 ? std::max(w[3], 0) : 0;
    return true;
}

// The panels' current colour and texture (codes 74 and 72).
constexpr int32_t kPanelCodes[2] = {kv::db::EC::Colour, kv::db::EC::Fill};
constexpr int32_t kPanelWords = 64;

// Carries the float's bit pattern in an integer word, not its rounded value; pickedColour undoes
// this with the opposite memcpy.
int32_t floatBits(float f)
{
    int32_t w = 0;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

// A row's colour (RGB form) and texture (a fill of kind 2, or kind 1 none)
// as the panels' current settings.
void lendRow(const MaterialsApi& m, const int32_t* rgb, int32_t texture)
{
    // Two records of six words each, laid out as pickedColour and pickedTexture read them. For red
    // with texture 7 the colour floats are 1, 0, 0 and the fill holds mode 2, pattern 7; with
    // texture 0 it holds mode 1, pattern 0.
    const int32_t records[12] = {kv::db::EC::Colour,
                                 2,
                                 0,
                                 floatBits(float(rgb[0]) / 255.0f),
                                 floatBits(float(rgb[1]) / 255.0f),
                                 floatBits(float(rgb[2]) / 255.0f),
                                 kv::db::EC::Fill,
                                 2,
                                 texture > 0 ? 2 : 1,
                                 std::max(texture, 0),
                                 0,
                                 0};
    m.bcSetCurSettings1(records, 12);
}

// The window laid out for a text field of textWidth pixels.
int32_t layout(int32_t textWidth)
{
    // The position is kept and just the size is replaced. For a text width of 120 the window is
    // 168 wide: swatches from 2 to 22, text from 24 to 144, and the scroll bar's pane from 148.
    // The height is 10 * 22 + 34 = 254, with the button from 228 to 250.
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kWindow, &x, &y, &w, &h);
    const int32_t width = textWidth + 48;
    const int32_t rowsHeight = kRows * kRowHeight, height = rowsHeight + 34;
    if (bxDefineWindow(kWindow, x, y, width, height) != 0) return 1;
    if (bxDefinePane(kWindow, 1, 1, 0, 0, width - 20, height) != 0) return 1;
    // Pane 1 has field 1 for swatches, field 2 for texts and field 3 for the button; pane 2 has
    // the scroll bar. Drawing and click handling use these numbers directly, so they must change
    // together.
    if (bxDefineField(kWindow, 1, 1, 2, 2, 20, rowsHeight, kRows, 1, 0, 1, 20, kRowHeight, 1) != 0) return 1;
    if (bxDefineField(kWindow, 1, 2, 24, 2, textWidth, rowsHeight, kRows, 1, 2, 4, textWidth, kRowHeight, 1) != 0)
        return 1;
    if (bxDefineField(kWindow, 1, 3, width - 58, rowsHeight + 8, 36, 22, 1, 1, 0, 4, 36, 22, 1) != 0) return 1;
    if (bxDefinePane(kWindow, 2, 2, width - 20, 0, 17, height) != 0) return 1;
    if (bxDefineControl(kWindow, 2, 1, 0, 2, 17, rowsHeight, 11, 1) != 0) return 1;
    return 0;
}

// A view over the caller's arrays, which must outlive it; it owns nothing. Text k starts at k *
// stride and its colour at k * 3. top and selected are indices into the whole list, not screen
// rows, so a selection survives scrolling, and -1 means none.
struct Rows {
    const char* texts;
    const int32_t* lengths;
    int32_t stride;
    int32_t* colours;
    int32_t* textures;
    int32_t count;
    int32_t top = 0, selected = -1, visible = 0;

    // The row's colour and texture as a drawn picture; false when it cannot
    // be made.
    bool swatch(int32_t k) const
    {
        // With top 5, value 7 is on row 3. A value scrolled out of sight counts as success, since
        // a panel pick may still change its colour while it is not shown.
        const int32_t row = k - top + 1;
        if (row < 1 || row > kRows) return true;
        Hwnd canvas = nullptr;
        int32_t l = 0, t = 0, r = 0, b = 0;
        kvui::HFONT font{};
        if (bxCellRectChecked(kWindow, 1, 1, row, 1, &canvas, &l, &t, &r, &b, &font) != 0) return false;
        double picture[kSwatchWords] = {};
        int32_t words = 0;
        const int32_t saved = azerr;
        const int32_t st = (gSwatchMaker ? gSwatchMaker : bigimg)(
            colours + size_t(k) * 3, std::max(textures[k], 0), kSwatchSize, kSwatchSize, picture, kSwatchWords, &words);
        azerr = saved;
        // The drawing call is given the picture from its second word on, so a result of fewer than
        // two words has nothing to draw.
        if (st != 0 || words < 2 || words > kSwatchWords) return false;
        // A 20-pixel picture in a 22-pixel row: the odd pixels go below.
        ajwDrawDib(canvas, l, t + std::max((b - t - kSwatchSize) / 2, 0), 0, 0, picture + 1, 0);
        return true;
    }
    bool draw() const
    {
        // Goes through every screen row, also those past the end, so that old content is wiped
        // after a scroll. With 12 values and top 8, rows 1 to 4 are filled and 5 to 10 blanked.
        for (int32_t row = 1; row <= kRows; ++row) {
            const int32_t k = top + row - 1;
            if (k >= count) {
                bxCellText(kWindow, 1, 1, row, 1, 0, " ", 1, 1);
                bxCellText(kWindow, 1, 2, row, 1, 0, " ", 1, 1);
                continue;
            }
            if (!swatch(k)) return false;
            const char* text = texts + size_t(k) * size_t(stride);
            int32_t n = std::clamp(lengths[k], 0, stride);
            // Limits the text to what fits the field, ending on a whole character. A cut of zero
            // is drawn as one blank so the cell is still overwritten.
            int32_t cut = n;
            m_aambcut(text, n, std::min(n, visible), &cut);
            bxCellText(kWindow, 1, 2, row, 1, 0, cut > 0 ? text : " ", cut > 0 ? cut : 1, 1);
            // Has to follow the text drawing, which would otherwise paint over the highlight.
            if (k == selected) bxInvertCell(kWindow, 1, 2, row, 1);
        }
        // Total, rows shown and first index; the scroll branch of the window loop uses the same
        // order and reads the new top from the third place.
        const int32_t bar[3] = {count, kRows, top};
        bxSetScrollBar(kWindow, 2, 1, bar);
        return true;
    }
};

}  // namespace

ValueLegend& valueLegend() { return gLegend; }

// Passing null brings back bigimg as the maker.
void setSwatchMaker(SwatchMaker maker) { gSwatchMaker = maker; }

void legendReset()
{
    gLegend = ValueLegend{};
    gWhole.clear();
    arLegendDirty = 0;
    std::fill(std::begin(arLegendDate), std::end(arLegendDate), ' ');
}

// Builds the new legend aside and puts it in place at the very end, so a failed query leaves the
// previous one intact. Returns 0 on success and 1 on failure.
int32_t legendCollect(int32_t item)
{
    ensureLoaded();
    // Asking again for the held item keeps the colours and textures picked so far; changed records
    // are not noticed until legendReset or another item. Item 0 is collected afresh each time.
    if (item == gLegend.item && item != 0) return 0;
    std::vector<int32_t> records(kRecords);
    int32_t found = 0;
    const int32_t saved = azerr;
    const int32_t st = arvqid(0, 0, &item, 1, records.data(), kRecords, &found);
    azerr = saved;
    if (st != 0 && st != 1) return 1;
    ValueLegend next;
    next.item = item;
    next.type = itemType(item);
    std::vector<std::string> whole;
    std::set<std::string> seen;
    int32_t colour = 0;
    for (int32_t i = 0; i < std::clamp(found, 0, kRecords); ++i) {
        const std::string v = firstValue(records[size_t(i)], item);
        // The whole value goes into the set before the limit is tested, so a dropped value met
        // again is not counted twice. Two long texts that differ after byte 80 get a row each,
        // though their labels look alike.
        if (!seen.insert(v).second) continue;
        if (next.count >= arLegendValues) {
            ++next.dropped;
            continue;
        }
        const int32_t k = next.count++;
        // Values that fit are copied entire. With 81 bytes and a double-byte character starting at
        // the 80th, the cut falls at 79.
        int32_t cut = int32_t(std::min<size_t>(v.size(), arLegendValueBytes));
        if (v.size() > size_t(arLegendValueBytes)) m_aambcut(v.data(), int32_t(v.size()), arLegendValueBytes, &cut);
        std::memcpy(next.values[k], v.data(), size_t(cut));
        next.lengths[k] = cut;
        std::copy(kCycle[colour], kCycle[colour] + 3, next.colours[k]);
        colour = (colour + 1) % arLegendColours;
        next.textures[k] = 0;
        whole.push_back(v);
    }
    gLegend = next;
    gWhole = std::move(whole);
    return 0;
}

// Writes the label without a terminating zero and returns its length in bytes, or 0 when k is
// outside the held values or there is no capacity.
int32_t legendLabel(int32_t k, char* out, int32_t capacity)
{
    const ValueLegend& g = gLegend;
    if (k < 0 || k >= g.count || capacity <= 0) return 0;
    std::string text;
    if (g.lengths[k] == 0) {
        text = kNone;
    } else if (g.type == 4) {
        text.assign(g.values[k], size_t(g.lengths[k]));
    } else {
        char field[64] = {};
        int32_t n = 0;
        const unsigned char* v = reinterpret_cast<const unsigned char*>(g.values[k]);
        // The stored bytes are copied into a variable because they need not be aligned. Types 1,
        // 13 and 22 are read as 4-byte integers, 2 and 14 as 4-byte floats, and other numbers as
        // 8-byte doubles. A value too short for its type formats nothing and ends up as kNone.
        if ((g.type == 1 || g.type == 13 || g.type == 22) && g.lengths[k] >= 4) {
            int32_t i = 0;
            std::memcpy(&i, v, 4);
            m_aaitoa(i, kLabelBytes, field, &n);
        } else if ((g.type == 2 || g.type == 14) && g.lengths[k] >= 4) {
            float f = 0;
            std::memcpy(&f, v, 4);
            m_aaftoa(double(f), kLabelBytes, 4, field, &n);
        } else if (g.lengths[k] >= 8) {
            double d = 0;
            std::memcpy(&d, v, 8);
            m_aaftoa(d, kLabelBytes, 4, field, &n);
        }
        text.assign(field, size_t(std::clamp(n, 0, 64)));
        // Leading blanks of the number field are not shown.
        text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
        // In an all-blank field the search finds nothing; the min turns that into the full size,
        // so everything is erased and kNone is shown.
        if (text.empty()) text = kNone;
    }
    const int32_t n = std::min<int32_t>(int32_t(text.size()), capacity);
    std::memcpy(out, text.data(), size_t(n));
    return n;
}

}  // namespace kv::attributes

using namespace kv::attributes;

extern "C" {

void arxopn(int32_t item, int32_t* window, int32_t* event)
{
    if (blankDate()) setToday();
    arLegendDirty = 1;
    // On failure window and event are left as the caller passed them.
    if (legendCollect(item) != 0) return;
    ValueLegend& g = valueLegend();
    if (g.dropped > 0) {
        char entry[400] = {}, text[480] = {};
        int32_t length = 0;
        // The count is put in by replacing "%d" by hand, so other percent signs in the message
        // stay plain text. A message without "%d" is shown unchanged.
        if (azmerd2(kMessageDropped, entry, int32_t(sizeof entry) - 1, &length) == 0) {
            const std::string format(entry, size_t(std::clamp(length, 0, int32_t(sizeof entry) - 1)));
            const size_t at = format.find("%d");
            const std::string shown = at == std::string::npos
                                          ? format
                                          : format.substr(0, at) + std::to_string(g.dropped) + format.substr(at + 2);
            std::snprintf(text, sizeof text, "%s", shown.c_str());
            int32_t answer = 0;
            myMessageBox(text, int32_t(std::strlen(text)), 2, 1, 1, &answer);
        }
    }
    // The rows' texts, at a stride of 80 for texts and 16 for numbers.
    const int32_t stride = g.type == 4 ? arLegendValueBytes : kLabelBytes;
    // Rows are padded with blanks and not terminated; lengths tells where each ends. Sizing for at
    // least one row keeps the arrays non-empty when there are no values.
    std::vector<char> texts(size_t(std::max(g.count, 1)) * size_t(stride), ' ');
    std::vector<int32_t> lengths(size_t(std::max(g.count, 1)), 0);
    int32_t longest = 0;
    for (int32_t k = 0; k < g.count; ++k) {
        char label[arLegendValueBytes];
        // The limit to stride keeps a label from running into the next row.
        const int32_t n = std::min(legendLabel(k, label, arLegendValueBytes), stride);
        std::memcpy(texts.data() + size_t(k) * size_t(stride), label, size_t(n));
        lengths[size_t(k)] = n;
        longest = std::max(longest, n);
    }
    char name[120] = {};
    int32_t nameLength = 0, type = 0;
    arItemName(item, name, 100, &nameLength, &type);
    std::string title(name, size_t(std::clamp(nameLength, 0, 100)));
    title += "色";
    // Colours and textures come back into the held state.
    std::vector<int32_t> colours(size_t(std::max(g.count, 1)) * 3), textures(size_t(std::max(g.count, 1)));
    for (int32_t k = 0; k < g.count; ++k) {
        std::copy(g.colours[k], g.colours[k] + 3, colours.begin() + k * 3);
        textures[size_t(k)] = g.textures[k];
    }
    // A longest label of 12 bytes gives (12 + 2) * 6 = 84 pixels. The upper limit leaves out the
    // 48 pixels that layout adds, so the window is no wider than the screen.
    const int32_t textWidth =
        std::clamp((longest + 2) * kCharWidth, 20, std::max(20, kvui::getSystemMetrics(kvui::SM_CXSCREEN) - 48));
    int32_t changed = 0;
    if (layout(textWidth) == 0)
        arValueLegendWindow(window, event, title.c_str(), texts.data(), lengths.data(), stride, colours.data(),
                            textures.data(), g.count, &changed);
    // Done however the window ended, so picks are kept after a right click or a close as well as
    // after OK.
    for (int32_t k = 0; k < g.count; ++k) {
        std::copy(colours.begin() + k * 3, colours.begin() + k * 3 + 3, g.colours[k]);
        g.textures[k] = textures[size_t(k)];
    }
    // Must be tested before the event is overwritten below. OK leaves the loop with the left click
    // still in event, while a right click or a close does not get here.
    if (*event == kEvLeftDown) arxrds();
    // 999, which also ends the window loop, is passed on to the caller; anything else is reported
    // as -1.
    if (*event != 999) *event = -1;
}

// Returns 0 when the button was pressed and 1 for every other ending, including a window that did
// not open. Picks are written straight into colours and textures, and changed becomes 1 with the
// first of them.
int32_t arValueLegendWindow(int32_t* window, int32_t* event, const char* title, const char* texts,
                            const int32_t* lengths, int32_t stride, int32_t* colours, int32_t* textures, int32_t count,
                            int32_t* changed)
{
    *changed = 0;
    const MaterialsApi& m = kv::materials::api();
    int32_t saved[kPanelWords] = {}, savedWords = 0;
    // Has to be read before lendRow overwrites the settings. If reading fails, nothing is written
    // back at the end.
    const bool kept = m.bcCurSettingsGet(kPanelCodes, 2, saved, kPanelWords, &savedWords) == 0;
    const int32_t option = aqGetInputOption(2);
    aqSetInputOption(2, 1);
    bool panels = false;
    int32_t result = 1;
    Rows rows{texts, lengths, std::max(stride, 1), colours, textures, std::max(count, 0)};
    if (bxOpenWindow(kWindow) == 0) {
        bxSetWindowTitle(kWindow, title);
        int32_t x = 0, y = 0, w = 0, h = 0, r = 0, c = 0, ix = 0, iy = 0, cw = 0, ch = 0, font = 0;
        bxFieldGeometry(kWindow, 1, 2, &x, &y, &w, &h, &r, &c, &ix, &iy, &cw, &ch, &font);
        // Taken from the field's actual width once the window is open: 84 pixels show 14
        // characters, but not more than stride.
        rows.visible = std::min(std::max(w / kCharWidth, 1), rows.stride);
        // The button is 36 pixels wide: the padded label of the wider buttons
        // would show as "O".
        bxDrawButtonCell(kWindow, 1, 3, 1, 1, 0, "O K", 3, 0, 0, 1);
        bool made = rows.draw();
        bxhdsp(kWindow);
        std::vector<int32_t> picked(400);
        while (made) {
            double point[3] = {};
            // A close event ends the loop just when it belongs to this window; one for a panel
            // goes on to the panel dispatch.
            if (listTableWait(window, event, point) != 0 || *event == 999 || *event == kEvRightDown ||
                (*window == kWindow && *event == kEvClose))
                break;
            if (*window <= 0) continue;  // the view windows wait
            if (*window != kWindow) {
                int32_t words = 0;
                if (m.bcPanelDispatch(window, event, picked.data(), int32_t(picked.size()), &words) != 0) break;
                int32_t rgb[3] = {}, texture = 0;
                // A pick made before a row is selected is passed over. The colour test comes
                // first, and the code in picked[0] then tells which of the two matched.
                if (rows.selected >= 0 &&
                    (pickedColour(picked.data(), words, rgb) || pickedTexture(picked.data(), words, &texture))) {
                    if (words >= 6 && picked[0] == kv::db::EC::Colour)
                        std::copy(rgb, rgb + 3, colours + size_t(rows.selected) * 3);
                    else textures[rows.selected] = texture;
                    *changed = 1;
                    made = rows.swatch(rows.selected);
                }
                continue;
            }
            if (*event == kEvScroll) {
                int32_t n = 0, p = 0, f = 0, code = 0;
                bxScrollEvent(&n, &p, &f, &code);
                int32_t bar[3] = {rows.count, kRows, rows.top};
                bxApplyScroll(kWindow, 2, 1, code, bar);
                // The top may go as far as the last value, so the last view can show a single
                // filled row.
                rows.top = std::clamp(bar[2], 0, std::max(rows.count - 1, 0));
                made = rows.draw();
                continue;
            }
            if (*event != kEvLeftDown) continue;
            int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
            bxEventCell(&n, &p, &f, &row, &column);
            if (p == 1 && f == 3) {
                result = 0;
                break;
            }
            // With top 20, a click on row 3 selects value 22. Clicks on blank rows past the end
            // are ignored.
            const int32_t k = rows.top + row - 1;
            if (p != 1 || (f != 1 && f != 2) || row < 1 || k >= rows.count) continue;
            rows.selected = k;
            made = rows.draw();
            if (!made) break;
            // Lent before the panel is opened, so it can start from this row's settings. A failed
            // opening leaves panels false, and the next row click tries again.
            lendRow(m, colours + size_t(k) * 3, textures[k]);
            if (!panels) panels = m.bcOpenMaterialPanel() == 0;
        }
        bxCloseWindow(kWindow);
    }
    // The loop is left by break or by its condition, not by return, so every ending passes through
    // these restoring steps.
    aqSetInputOption(2, option);
    if (kept && savedWords > 0) m.bcSetCurSettings1(saved, savedWords);
    if (panels) m.bcCloseMaterialPanel();
    return result;
}
}
