// The DDXFIN settings file and the layer dialog of the DXF import.
//
// Invariants
//  - Lines are read up to 8191 bytes; the rest of a longer line is passed
//    over, so it never reads as an entry of its own.
//  - Names are cut to 255 bytes at a character boundary; neither table
//    takes more than its 256 rows.
//  - Every way out of the dialog closes the sub-window that was opened;
//    a name changes only by an accepted, non-empty key-in.
#include "dxf/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "dxf/options.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwa4/fileutil.h"
#include "hlwad/worklevel.h"
#include "hlwaz/csv.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "layers/lists.h"
#include "menus/scripts.h"
#include "shell/config.h"
#include "window/events.h"

namespace {

constexpr int32_t kLine = 8191, kName = 255, kRows = 256;
constexpr int32_t kKeyLength = 259;
constexpr double kDefaultWidth = 0.25;

// One line without its line end, at most kLine bytes; false at the end.
bool readLine(FILE* f, std::string* line)
{
    char buffer[kLine + 2];
    line->clear();
    bool any = false;
    for (;;) {
        if (m_aifgets(f, buffer, sizeof buffer) != 0) return any;
        any = true;
        const size_t n = strnlen(buffer, sizeof buffer);
        const bool ended = n > 0 && buffer[n - 1] == '\n';
        if (line->size() < size_t(kLine)) line->append(buffer, std::min(n, size_t(kLine) - line->size()));
        if (ended) break;
    }
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
    return true;
}

// Fields 2 and 3 of an entry line (empty when missing).
void fields(const std::string& line, std::string* second, std::string* third)
{
    second->clear(), third->clear();
    const auto length = int32_t(line.size());
    int32_t pos = 0;
    std::string out(size_t(kLine) + 1, '\0');
    for (int32_t k = 1; k <= 3 && pos <= length; ++k) {
        int32_t count = 0;
        if (m_aastrtok(line.data(), length, &pos, ",", 1, out.data(), int32_t(out.size()), &count) != 0) return;
        if (k == 2) second->assign(out.data(), size_t(count));
        if (k == 3) third->assign(out.data(), size_t(count));
    }
}

int32_t colourOf(const std::string& s)
{
    int32_t v = 0;
    const int32_t saved = azerr;
    const bool ok = !s.empty() && s.size() < 20 && m_aaatoi(s.data(), int32_t(s.size()), &v) == 0;
    azerr = saved;
    return ok ? v : -1;
}

double widthOf(const std::string& s)
{
    double v = 0;
    const int32_t saved = azerr;
    const bool ok = !s.empty() && s.size() < 50 && m_aaatof(s.data(), int32_t(s.size()), &v) == 0;
    azerr = saved;
    return ok && std::isfinite(v) ? v : kDefaultWidth;
}

void name(const std::string& s, char* out)
{
    int32_t n = 0;
    m_aambcut(s.data(), int32_t(s.size()), kName, &n);
    n = std::clamp(n, 0, kName);
    std::memcpy(out, s.data(), size_t(n));
    out[n] = '\0';
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdDdxfinReadFile(const char* path, R12WidthTable* widths, FontMap* fonts)
{
    widths->count = 0;
    fonts->count = 0;
    FILE* f = nullptr;
    if (!path || !*path || m_aifopn(&f, path, "rb") != 0 || !f) return -1;
    enum { kNone, kWidths, kFonts } section = kNone;
    bool heading = false;
    int32_t entries = 0;
    std::string line, second, third;
    while (readLine(f, &line)) {
        if (!line.empty() && line[0] == '[') {
            section = line.compare(0, 16, "[R12_LINE_WIDTH]") == 0 ? kWidths
                      : line.compare(0, 11, "[FONT_INFO]") == 0    ? kFonts
                                                                   : kNone;
            heading = section != kNone;
            entries = 0;
            if (section == kWidths) widths->count = 0;
            if (section == kFonts) fonts->count = 0;
            continue;
        }
        if (section == kNone) continue;
        if (heading) {
            heading = false;
            continue;
        }
        // A blank line holds no entry.
        if (line.empty()) continue;
        if (entries == kRows) {
            m_aifcls(f);
            return 3;
        }
        fields(line, &second, &third);
        if (section == kWidths) {
            widths->rows[entries] = {colourOf(second), widthOf(third)};
            widths->count = ++entries;
        } else {
            name(second, fonts->rows[entries].font);
            name(third, fonts->rows[entries].replacement);
            fonts->count = ++entries;
        }
    }
    m_aifcls(f);
    return 0;
}

KV_EXPORT int32_t bdDdxfinRead(void)
{
    DxfImportState& st = *bdImportState();
    if (st.widths) st.widths->count = 0;
    if (st.fonts) st.fonts->count = 0;
    if (!st.widths || !st.fonts) return -1;
    char path[kKeyLength + 1] = {};
    int32_t length = 0;
    if (system_file_path("DDXFIN", 6, path, kKeyLength, &length) != 0 || length <= 0) return -1;
    path[std::min(length, kKeyLength)] = '\0';
    return bdDdxfinReadFile(path, st.widths, st.fonts);
}

KV_END_C

namespace {

constexpr int32_t kDialog = kDxfLayerDialogWindow;
constexpr int32_t kGuidance = 2809, kKeyInGuidance = 2802;
constexpr int32_t kNoLayer = 2806;
constexpr int32_t kEnd = 999;
// The list (field 1: names in column 1, marks in 2, numbers in 4) and its
// scroll bar; the window is shared with the other importers' choosers.
constexpr int32_t kList = 1, kNameColumn = 1, kMarkColumn = 2, kNumberColumn = 4;
constexpr int32_t kBarPane = 2, kBarField = 3;
constexpr int32_t kReserved = 6;

class Dialog {
public:
    Dialog(DxfLayerEntry* entries, int32_t count) : e_(entries), count_(count) {}
    int32_t run(const char* name, int32_t length);

private:
    void fill(const char* name, int32_t length);
    void drawRows();
    void drawMark(int32_t row);
    void drawName(int32_t row);
    void keyIn(int32_t row);
    // 0 confirmed, -3 nothing left to import, 1 stay open.
    int32_t confirm();
    int32_t entryOf(int32_t row) const { return top_ + row - 1; }
    bool holds(int32_t row) const { return row >= 1 && row <= rows_ && entryOf(row) < count_; }

    DxfLayerEntry* e_;
    int32_t count_;
    int32_t top_ = 0, rows_ = 0, all_ = 0;
};

kv::dxf::DxfDialogIo& io() { return kv::dxf::dxfDialogIo(); }

void text(int32_t f, int32_t row, int32_t column, const char* s)
{
    bxCellText(kDialog, 1, f, row, column, 0, s, int32_t(std::strlen(s)), 1);
}

void blank(int32_t row, int32_t column)
{
    bxFillCell(kDialog, 1, kList, row, column, 0);
    bxFrameCell(kDialog, 1, kList, row, column, 3, 4, 1);
}

void Dialog::drawName(int32_t row)
{
    if (!holds(row)) return blank(row, kNameColumn);
    const char* n = e_[entryOf(row)].drawingName;
    bxCellTextBoxed(kDialog, 1, kList, row, kNameColumn, 0, n, int32_t(strnlen(n, 255)), 1, 3, 4, 1);
}

void Dialog::drawMark(int32_t row)
{
    if (!holds(row)) return blank(row, kMarkColumn);
    const char* mark = e_[entryOf(row)].excluded == 0 ? "○" : "×";
    bxCellTextBoxed(kDialog, 1, kList, row, kMarkColumn, 0, mark, int32_t(std::strlen(mark)), 1, 3, 4, 1);
}

void Dialog::drawRows()
{
    for (int32_t row = 1; row <= rows_; ++row) {
        if (holds(row)) {
            char number[16];
            std::snprintf(number, sizeof number, "%-6d", entryOf(row) + 1);
            text(kList, row, kNumberColumn, number);
        } else {
            bxFillCell(kDialog, 1, kList, row, kNumberColumn, 0);
        }
        drawName(row);
        drawMark(row);
    }
}

void Dialog::fill(const char* name, int32_t length)
{
    int32_t columns = 0;
    bxFieldGrid(kDialog, 1, kList, &rows_, &columns);
    rows_ = std::max(rows_, 0);
    static const char* const buttons[] = {"CANCEL", " O  K ", "OPTION"};
    for (int32_t column = 1; column <= 3; ++column) {
        const char* b = buttons[column - 1];
        bxCellTextBoxed(kDialog, 1, 7, 1, column, 0, b, int32_t(std::strlen(b)), 1, 3, 4, 1);
    }
    // The file name without its folder.
    std::string file(name ? name : "", name && length > 0 ? size_t(length) : 0);
    if (const size_t slash = file.find_last_of("/\\"); slash != std::string::npos) file.erase(0, slash + 1);
    text(8, 1, 1, ("DXF : " + file).c_str());
    bxCellTextBoxed(kDialog, 1, 11, 1, 1, 0, "選択", int32_t(std::strlen("選択")), 1, 3, 4, 1);
    text(13, 1, 1, "ＤＸＦ入力");
    const int32_t record[3] = {count_, rows_, top_};
    bxSetScrollBar(kDialog, kBarPane, kBarField, record);
    drawRows();
}

void Dialog::keyIn(int32_t row)
{
    DxfLayerEntry& entry = e_[entryOf(row)];
    azmGuidePush();
    azmGuideSetShow(kKeyInGuidance);
    char buffer[256] = {};
    int32_t length = 0;
    const int32_t r = io().keyIn(kDialog, 1, kList, row, kNameColumn, entry.drawingName,
                                 int32_t(strnlen(entry.drawingName, 255)), buffer, 255, &length);
    azmGuidePop();
    azmGuideRefresh();
    if (r != 0 || length <= 0) return;
    length = std::min(length, 255);
    std::memcpy(entry.drawingName, buffer, size_t(length));
    entry.drawingName[length] = '\0';
    drawName(row);
}

int32_t Dialog::confirm()
{
    // Excluded layers are checked too: their names stay the run's names.
    for (int32_t i = 0; i < count_; ++i)
        for (int32_t j = i + 1; j < count_; ++j)
            if (std::strcmp(e_[i].drawingName, e_[j].drawingName) == 0) {
                char box[128];
                std::snprintf(box, sizeof box, "レイヤー名  %d番 と %d番 は同一名です。", i + 1, j + 1);
                io().box(box);
                return 1;
            }
    for (int32_t i = 0; i < count_; ++i)
        if (b0NameClass(e_[i].drawingName, int32_t(strnlen(e_[i].drawingName, 255))) == kReserved) {
            char box[512];
            std::snprintf(box, sizeof box,
                          "%d番のレイヤ名 %s はシステムで予約されているため使用できません。\n"
                          "名称を変更してください。処理を中断します。",
                          i + 1, e_[i].drawingName);
            io().box(box);
            return 1;
        }
    for (int32_t i = 0; i < count_; ++i)
        if (e_[i].excluded == 0) return 0;
    return -3;
}

int32_t Dialog::run(const char* name, int32_t length)
{
    azmGuideSetShow(kGuidance);
    if (bxOpenWindow(kDialog) != 0) {
        bxCloseWindow(kDialog);
        azerr = 1;
        return 1;
    }
    fill(name, length);
    if (bxhdsp(kDialog) != 0) {
        bxCloseWindow(kDialog);
        azerr = 1;
        return 1;
    }
    int32_t result = -1, source = 0, code = kEvNone;
    bool pending = false;
    for (;;) {
        if (!pending) {
            source = 0, code = kEvNone;
            io().wait(&source, &code);
            bnNoOpHook(code, nullptr);
        }
        pending = false;
        bxEscapeAsCancel(source, &code);
        if (code == kEvNone || code == kEvLeftDouble) continue;
        if (code == kEnd || code == kEvRightDown || code == kEvClose) break;
        if (source != kDialog) continue;
        if (code == kEvScroll) {
            int32_t n = 0, p = 0, f = 0, scroll = 0;
            bxScrollEvent(&n, &p, &f, &scroll);
            int32_t record[3] = {count_, rows_, top_};
            bxApplyScroll(kDialog, kBarPane, kBarField, scroll, record);
            top_ = std::clamp(record[2], 0, std::max(count_ - 1, 0));
            drawRows();
            continue;
        }
        if (code != kEvLeftDown) continue;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        io().cell(&n, &p, &f, &row, &column);
        if (n != kDialog || p != 1 || row < 1) continue;
        if (f == kList && column == kNameColumn && holds(row)) {
            keyIn(row);
        } else if (f == kList && column == kMarkColumn && holds(row)) {
            DxfLayerEntry& entry = e_[entryOf(row)];
            entry.excluded = entry.excluded == 0 ? 1 : 0;
            drawMark(row);
        } else if (f == 11) {
            all_ = all_ == 0 ? 1 : 0;
            for (int32_t i = 0; i < count_; ++i) e_[i].excluded = all_;
            for (int32_t r = 1; r <= rows_; ++r) drawMark(r);
        } else if (f == 7 && column == 1) {
            break;
        } else if (f == 7 && column == 2) {
            const int32_t r = confirm();
            if (r == 1) continue;
            result = r;
            break;
        } else if (f == 7 && column == 3) {
            // The options window's last event is this dialog's next.
            if (bdopsi(&source, &code) == -1) break;
            pending = true;
        }
    }
    bxCloseWindow(kDialog);
    return result;
}

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdthin(const char* name, int32_t length, DxfLayerEntry* layers, int32_t n)
{
    kv::WorkLevel level("bdthin");
    DxfImportState& st = *bdImportState();
    if (length < 0 && name) length = int32_t(strnlen(name, 4096));
    Dialog dialog(layers, layers ? std::max(n, 0) : 0);
    const int32_t r = dialog.run(name, length);
    if (r == -3 && st.showDialog == 1) io().message("bdthin", kNoLayer, 0);
    if (r == 0) {
        const double* o = st.options.offset;
        st.applyOffset = std::fabs(o[0]) >= 0.1 || std::fabs(o[1]) >= 0.1 || std::fabs(o[2]) >= 0.1 ? 1 : 0;
    }
    if (r == 1) azerr = 1;
    return r;
}

KV_END_C
