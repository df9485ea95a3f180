// The MPX import's layer dialog.
//
// Invariants
//  - Every way out closes the sub-window that was opened.
//  - The marks shown are always the entries' import marks; a name changes
//    only by an accepted, non-empty key-in.
#include "jww/mpxdialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "forms/cells.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/scrolling.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "jww/frame.h"
#include "jww/options.h"
#include "layers/lists.h"
#include "menus/scripts.h"
#include "window/events.h"

namespace {

constexpr int32_t kDialog = kMpxDialogWindow;
constexpr int32_t kGuidance = 2809, kKeyInGuidance = 2802;
constexpr int32_t kNoLayer = 3206;
constexpr int32_t kEnd = 999;
constexpr int32_t kNone = kEvNone, kLeft = kEvLeftDown, kCancel = kEvRightDown, kIgnored = kEvLeftDouble,
                  kClosed = kEvClose, kScrolled = kEvScroll;
// The list's scroll bar.
constexpr int32_t kBarPane = 2, kBarField = 3;
constexpr int32_t kReserved = 6;

class Dialog {
public:
    Dialog(MpxLayerEntry* entries, int32_t count) : e_(entries), count_(count) {}
    int32_t run(const char* name, int32_t length);

private:
    void fill(const char* name, int32_t length);
    void drawRows();
    void drawMark(int32_t row);
    void drawName(int32_t row);
    void keyIn(int32_t row);
    // 0 confirmed, -3 nothing marked, 1 stay open.
    int32_t confirm();
    int32_t entryOf(int32_t row) const { return top_ + row - 1; }

    MpxLayerEntry* e_;
    int32_t count_;
    int32_t top_ = 0, rows_ = 0, all_ = 0;
};

void text(int32_t f, int32_t row, int32_t column, const char* s, int32_t colour = 1)
{
    bxCellText(kDialog, 1, f, row, column, 0, s, int32_t(std::strlen(s)), colour);
}

void Dialog::drawName(int32_t row)
{
    const int32_t i = entryOf(row);
    if (i >= count_) {
        bxFillCell(kDialog, 1, 1, row, 1, 0);
        bxFrameCell(kDialog, 1, 1, row, 1, 3, 4, 1);
        return;
    }
    const char* n = e_[i].name;
    bxCellTextBoxed(kDialog, 1, 1, row, 1, 0, n, int32_t(strnlen(n, 255)), 1, 3, 4, 1);
}

void Dialog::drawMark(int32_t row)
{
    const int32_t i = entryOf(row);
    if (i >= count_) {
        bxFillCell(kDialog, 1, 2, row, 1, 0);
        bxFrameCell(kDialog, 1, 2, row, 1, 3, 4, 1);
        return;
    }
    const char* mark = e_[i].importMark == 0 ? "○" : "×";
    bxCellTextBoxed(kDialog, 1, 2, row, 1, 0, mark, int32_t(std::strlen(mark)), 1, 3, 4, 1);
}

void Dialog::drawRows()
{
    for (int32_t row = 1; row <= rows_; ++row) {
        const int32_t i = entryOf(row);
        if (i < count_) {
            char number[12];
            std::snprintf(number, sizeof number, "%6d", i + 1);
            text(4, row, 1, number);
        } else {
            bxFillCell(kDialog, 1, 4, row, 1, 0);
        }
        drawName(row);
        drawMark(row);
    }
}

void Dialog::fill(const char* name, int32_t length)
{
    int32_t columns = 0;
    bxFieldGrid(kDialog, 1, 1, &rows_, &columns);
    rows_ = std::max(rows_, 0);
    static const char* const buttons[] = {"CANCEL", " O  K "};
    for (int32_t column = 1; column <= 2; ++column) {
        const char* b = buttons[column - 1];
        bxCellTextBoxed(kDialog, 1, 7, 1, column, 0, b, int32_t(std::strlen(b)), 1, 3, 4, 1);
    }
    // The file name without its folder.
    std::string file(name ? name : "", name && length > 0 ? size_t(length) : 0);
    if (const size_t slash = file.find_last_of("/\\"); slash != std::string::npos) file.erase(0, slash + 1);
    text(8, 1, 1, ("MPX : " + file).c_str());
    bxCellTextBoxed(kDialog, 1, 11, 1, 1, 0, "選択", int32_t(std::strlen("選択")), 1, 3, 4, 1);
    text(13, 1, 1, "ＭＰＸ入力");
    const int32_t record[3] = {count_, rows_, top_};
    bxSetScrollBar(kDialog, kBarPane, kBarField, record);
    drawRows();
}

void Dialog::keyIn(int32_t row)
{
    MpxLayerEntry& entry = e_[entryOf(row)];
    azmGuidePush();
    azmGuideSetShow(kKeyInGuidance);
    char buffer[256] = {};
    int32_t length = 0;
    const int32_t r = kv::jww::jwwDialogIo().keyIn(kDialog, 1, 1, row, 1, entry.name, int32_t(strnlen(entry.name, 255)),
                                                   buffer, 255, &length);
    azmGuidePop();
    azmGuideRefresh();
    if (r != 0 || length <= 0) return;
    length = std::min(length, 255);
    std::memcpy(entry.name, buffer, size_t(length));
    entry.name[length] = '\0';
    drawName(row);
}

int32_t Dialog::confirm()
{
    // Every entry takes part, imported or not: the names become layers of
    // one group either now or in a later import.
    for (int32_t i = 0; i < count_; ++i)
        for (int32_t j = i + 1; j < count_; ++j)
            if (std::strcmp(e_[i].name, e_[j].name) == 0) {
                char box[128];
                std::snprintf(box, sizeof box, "レイヤー名  %d番 と %d番 は同一名です。", i + 1, j + 1);
                kv::jww::report(kBjMpx, box);
                return 1;
            }
    for (int32_t i = 0; i < count_; ++i)
        if (b0NameClass(e_[i].name, int32_t(strnlen(e_[i].name, 255))) == kReserved) {
            char box[512];
            std::snprintf(box, sizeof box,
                          "%d番のレイヤ名 %s はシステムで予約されているため使用できません。\n"
                          "名称を変更してください。処理を中断します。",
                          i + 1, e_[i].name);
            kv::jww::report(kBjMpx, box);
            return 1;
        }
    for (int32_t i = 0; i < count_; ++i)
        if (e_[i].importMark == 0) return 0;
    kv::jww::report(kBjMpx, "bjmlhyo", kNoLayer, 0, "読み込むレイヤーがありません。");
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
    int32_t result = -1;
    for (;;) {
        int32_t source = 0, code = kNone;
        kv::jww::jwwDialogIo().wait(&source, &code);
        bnNoOpHook(code, nullptr);
        bxEscapeAsCancel(source, &code);
        if (code == kNone || code == kIgnored) continue;
        if (code == kEnd || code == kCancel || code == kClosed) break;
        if (source != kDialog) continue;
        if (code == kScrolled) {
            int32_t n = 0, p = 0, f = 0, scroll = 0;
            bxScrollEvent(&n, &p, &f, &scroll);
            int32_t record[3] = {count_, rows_, top_};
            bxApplyScroll(kDialog, kBarPane, kBarField, scroll, record);
            top_ = std::clamp(record[2], 0, std::max(count_ - 1, 0));
            drawRows();
            continue;
        }
        if (code != kLeft) continue;
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        kv::jww::jwwDialogIo().cell(&n, &p, &f, &row, &column);
        if (n != kDialog || p != 1 || row < 1) continue;
        if (f == 1 && row <= rows_ && top_ + row <= count_) {
            keyIn(row);
        } else if (f == 2 && row <= rows_ && top_ + row <= count_) {
            MpxLayerEntry& entry = e_[entryOf(row)];
            entry.importMark = entry.importMark == 0 ? 1 : 0;
            drawMark(row);
        } else if (f == 11 && row <= count_) {
            all_ = all_ == 0 ? 1 : 0;
            for (int32_t i = 0; i < count_; ++i) e_[i].importMark = all_;
            for (int32_t r = 1; r <= rows_; ++r) drawMark(r);
        } else if (f == 7 && column == 1) {
            break;
        } else if (f == 7 && column == 2) {
            const int32_t r = confirm();
            if (r == 1) continue;
            result = r;
            break;
        }
    }
    bxCloseWindow(kDialog);
    return result;
}

}  // namespace

int32_t bjmlhyo(const char* name, int32_t length, MpxLayerEntry* entries, int32_t count)
{
    kv::WorkLevel level("bjmlhyo");
    if (length < 0 && name) length = int32_t(strnlen(name, 4096));
    Dialog dialog(entries, std::max(count, 0));
    return dialog.run(name, length);
}
