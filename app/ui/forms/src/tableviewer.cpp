// The table inspector: a tool window that tells where a click in a defined
// sub-window lies, relative to the table, its pane and its field, and shows
// the definition values there; it loads definition scripts and outlines cells.
#include <cstdio>
#include <cstring>
#include <string>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/script.h"
#include "forms/services.h"
#include "hlwa4/fileutil.h"
#include "hlwaz/numtext.h"
#include "shell/api.h"
#include "toolkit.h"
#include "window/events.h"

namespace {

constexpr int32_t kPathBytes = 260;

// Labels of the values (pane 2) and of the distances (pane 4).
constexpr const char* kValueLabels[15] = {
    "ｻﾌﾞｳｨﾝﾄﾞｳNo", "ﾌｨｰﾙﾄﾞNo", "始点X", "始点Y", "大きさX", "大きさY", "行", "列",
    "ｴｺｰﾊﾞｯｸ始点X", "ｴｺｰﾊﾞｯｸ始点Y", "ｴｺｰﾊﾞｯｸ大きさX", "ｴｺｰﾊﾞｯｸ大きさY", "ﾌｫﾝﾄNo", "文字表示始点X", "文字表示始点Y",
};
constexpr const char* kDistanceLabels[9] = {
    "表左上から", "　　距離ｘ", "　　　　ｙ", "Ｓ左上から", "　　距離ｘ", "　　　　ｙ", "Ｆ左上から", "　　距離ｘ", "　　　　ｙ",
};
constexpr const char* kButtons[3] = {"ファイル", " 再読込 ", "番号指定"};
constexpr int32_t kDistanceEditY[6] = {23, 41, 77, 95, 131, 149};

// A label blank-padded to width bytes.
std::string padded(const char* text, size_t width) {
    std::string s(text);
    s.resize(std::max(width, s.size()), ' ');
    return s.substr(0, width);
}

// Defines the tool window t; 0 or the step's code.
int32_t defineTool(int32_t t) {
    if (bxDefineWindow(t, 200, 100, 258, 300) != 0) return 1;
    if (bxSetWindowStyle(t, 3, 0, 0, 0, 0) != 0) return 2;
    struct Pane {
        int32_t kind, x, y, w, h;
    };
    constexpr Pane kPanes[5] = {{2, 0, 0, 118, 120}, {1, 118, 0, 100, 300}, {2, 218, 0, 40, 300},
                                {1, 0, 120, 78, 180}, {2, 78, 120, 40, 180}};
    for (int32_t p = 1; p <= 5; ++p) {
        const Pane& d = kPanes[p - 1];
        if (bxDefinePane(t, p, d.kind, d.x, d.y, d.w, d.h) != 0) return 3;
        bxClearPaneDrawing(t, p);
        if (bxSetPanePalette(t, p, "HYOCOL", 6) != 0) return 4;
    }
    if (bxDefineField(t, 2, 1, 5, 5, 90, 270, 15, 1, 0, 0, 90, 18, 3) != 0 || bxSetFieldTextOffset(t, 2, 1, 3, 3) != 0)
        return 5;
    if (bxDefineField(t, 4, 1, 5, 5, 66, 162, 9, 1, 0, 0, 66, 18, 3) != 0 || bxSetFieldTextOffset(t, 4, 1, 3, 3) != 0)
        return 5;
    for (int32_t b = 1; b <= 3; ++b)
        if (bxDefineControl(t, 1, b, 5, 5 + 28 * (b - 1), 72, 18, 3, 3) != 0 ||
            bxddef(t, 1, b, 0, 0, kButtons[b - 1], 8, 1) != 0)
            return 6;
    for (int32_t k = 0; k < 15; ++k)
        if (bxDefineControl(t, 3, k + 1, 5, 5 + 18 * k, 30, 18, 4, 3) != 0) return 6;
    for (int32_t k = 0; k < 6; ++k)
        if (bxDefineControl(t, 5, k + 1, 5, kDistanceEditY[k], 30, 18, 4, 3) != 0) return 6;
    for (int32_t r = 1; r <= 15; ++r) {
        const std::string label = padded(kValueLabels[r - 1], 14);
        if (bxddef(t, 2, 1, r, 1, label.data(), 14, 1) != 0) return 9;
    }
    for (int32_t r = 1; r <= 9; ++r) {
        const std::string label = padded(kDistanceLabels[r - 1], 10);
        if (bxddef(t, 4, 1, r, 1, label.data(), 10, 1) != 0) return 9;
    }
    return 0;
}

// Writes a number into edit `field` of pane p of t; false when it failed.
bool show(int32_t t, int32_t p, int32_t field, int32_t value) {
    char text[16];
    const int written = std::snprintf(text, sizeof text, "%d", value);
    return bxSetFieldValue(t, p, field, text, written) == 0;
}

bool clear(int32_t t, int32_t p, int32_t count) {
    for (int32_t f = 1; f <= count; ++f)
        if (bxSetFieldValue(t, p, f, "", 0) != 0) return false;
    return true;
}

// Shows where the event in table i lies; false when a value could not be written.
bool inspect(int32_t t, int32_t i, int32_t code) {
    int32_t s = 0, P = 0, F = 0, row = 0, column = 0;
    const int32_t saved = azerr;
    bxEventTarget(i, code, &s, &P, &F, &row, &column);
    azerr = saved;
    if (!clear(t, 3, 15) || !clear(t, 5, 6)) return false;
    int32_t en = 0, ep = 0, x = 0, y = 0;
    bxEventPos(&en, &ep, &x, &y);
    int32_t flags = 0, px = 0, py = 0, pw = 0, ph = 0;
    if (ep != 0) {
        // The event came in a pane: its point relative to the table.
        bxPaneFlags(i, ep, nullptr, &px, &py, nullptr, nullptr);
        x += px, y += py;
    }
    if (!show(t, 5, 1, x) || !show(t, 5, 2, y)) return false;
    if (P == 0) return true;
    bxPaneFlags(i, P, &flags, &px, &py, &pw, &ph);
    if (!show(t, 5, 3, x - px) || !show(t, 5, 4, y - py)) return false;
    int32_t g[11] = {};
    if (F != 0) {
        bxFieldGeometry(i, P, F, &g[0], &g[1], &g[2], &g[3], &g[4], &g[5], &g[6], &g[7], &g[8], &g[9], &g[10]);
        if (!show(t, 5, 5, x - px - g[0]) || !show(t, 5, 6, y - py - g[1])) return false;
    }
    if (!clear(t, 3, 15) || !show(t, 3, 1, P)) return false;
    const int32_t rect[4] = {px, py, pw, ph};
    if (F == 0) {
        for (int32_t k = 0; k < 4; ++k)
            if (!show(t, 3, 3 + k, rect[k])) return false;
        return true;
    }
    if (!show(t, 3, 2, F)) return false;
    if ((flags & 0xFFFF) == 1) {
        int32_t ox = 0, oy = 0;
        bxFieldTextOrigin(i, P, F, &ox, &oy);
        const int32_t values[13] = {g[0], g[1], g[2], g[3], row, column, g[6], g[7], g[8], g[9], g[10], ox, oy};
        for (int32_t k = 0; k < 13; ++k)
            if (!show(t, 3, 3 + k, values[k])) return false;
        return true;
    }
    int32_t c[4] = {};
    bxControlRect(i, P, F, &c[0], &c[1], &c[2], &c[3], nullptr, nullptr, nullptr);
    for (int32_t k = 0; k < 4; ++k)
        if (!show(t, 3, 3 + k, c[k])) return false;
    return true;
}

int32_t waitPoint(int32_t* source, int32_t* code) {
    if (const auto wait = bxFormsServices().pointWait) return wait(source, code);
    int32_t n = 0, c = -1;
    bxWaitEvent(&n, &c);
    *source = c == -1 ? 0 : n;
    *code = c;
    return 0;
}

void openAndOutline(int32_t i) {
    const int32_t saved = azerr;
    if (i > 0 && bxOpenWindow(i) == 0 && bxhdsp(i) == 0) bxOutlineCells(i);
    azerr = saved;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t bxInspectorOpenScript(int32_t*, int32_t*, int32_t* table, char* fileName) {
    if (table) *table = 0;
    char path[kPathBytes + 1] = {};
    int32_t length = 0;
    const auto choose = bxFormsServices().openFileDialog;
    const int32_t chosen = choose ? choose(0, 0, "", path, kPathBytes, &length) : 1;
    if (chosen != 0) return kv::fail(chosen * 10 + 1);
    path[std::clamp(length, 0, kPathBytes)] = '\0';
    if (fileName) std::memcpy(fileName, path, sizeof path);
    FILE* f = nullptr;
    const int32_t saved = azerr;
    if (m_aifopn(&f, path, "r") != 0 || !f) {
        azerr = saved;
        return kv::fail(6);
    }
    // The table number: at most four digits from the first one; the file is
    // read to its end at most, never waited on.
    std::string digits;
    for (int c = std::fgetc(f); c != EOF && digits.size() < 4; c = std::fgetc(f)) {
        const bool digit = c >= '0' && c <= '9';
        if (digit) digits.push_back(static_cast<char>(c));
        else if (!digits.empty()) break;
    }
    const int32_t number = bxScriptTableNumber(digits);
    m_aifcls(f);
    if (const int32_t r = BXTSET(path); r != 0) return kv::fail(r * 10 + 2);
    if (number <= 0) return 0;  // no table named: nothing to open
    if (table) *table = number;
    if (const int32_t r = bxOpenWindow(number); r != 0) return kv::fail(r * 10 + 4);
    if (const int32_t r = bxhdsp(number); r != 0) return kv::fail(r * 10 + 5);
    return 0;
}

KV_EXPORT int32_t bxTableInspector(int32_t* eventWindow, int32_t* eventCode) {
    const int32_t t = bxFreeWindowNumber();
    int32_t i = 0;
    char lastFile[kPathBytes + 1] = {};
    int32_t result = defineTool(t);
    if (result == 0 && (bxOpenWindow(t) != 0 || bxhdsp(t) != 0)) result = 7;
    while (result == 0) {
        int32_t source = 0, code = -1;
        if (waitPoint(&source, &code) != 0) {
            result = 1;
            break;
        }
        if (eventWindow) *eventWindow = source;
        if (eventCode) *eventCode = code;
        if (code == 999) break;
        if (code == -1) continue;
        if (i > 0 && source == i) {
            if (code == kEvClose) bxCloseWindow(i);
            else if (!inspect(t, i, code)) result = 10;
            continue;
        }
        if (source == t) {
            if (code == kEvClose) break;
            if (code != kEvButton) continue;
            Hwnd control = nullptr;
            int32_t cn = 0, cp = 0, cf = 0;
            myEventControl(&control);
            bxFindControl(control, &cn, &cp, &cf);
            if (cn != t || cp != 1) continue;
            if (cf == 1) {
                bxCloseWindow(i);
                int32_t table = 0;
                const int32_t r = bxInspectorOpenScript(eventWindow, eventCode, &table, lastFile);
                if (r == 11) continue;
                if (r != 0) {
                    result = 8;
                    break;
                }
                i = table;
                const int32_t saved = azerr;
                if (i > 0) bxOutlineCells(i);
                azerr = saved;
            } else if (cf == 2) {
                bxCloseWindow(i);
                const int32_t saved = azerr;
                if (lastFile[0] != '\0' && BXTSET(lastFile) == 0) openAndOutline(i);
                azerr = saved;
            } else if (cf == 3) {
                bxCloseWindow(i);
                int32_t wx = 0, wy = 0, bx = 0, by = 0, bw = 0, bh = 0;
                bxWindowRect(t, &wx, &wy, nullptr, nullptr);
                bxControlRect(t, 1, 3, &bx, &by, &bw, &bh, nullptr, nullptr, nullptr);
                char answer[8] = {};
                int32_t length = 0;
                const char* prompt = "定義済みの表番号を入力してください";
                kv::shell::api().inputTextBox(wx + bx + bw, wy + by + bh, -1, prompt, prompt, "", answer, 4, &length);
                length = std::clamp(length, 0, 4);
                if (length == 0) continue;
                int32_t number = 0;
                const int32_t saved = azerr;
                if (m_aaatoi(answer, length, &number) != 0) number = 0;
                azerr = saved;
                i = number;
                openAndOutline(i);
            }
            continue;
        }
        if (source > 0) break;
        if (code == kEvRightDown) break;
    }
    bxCloseWindow(t);
    if (i > 0) bxCloseWindow(i);
    bxDeleteWindowDef(t);
    return result == 0 ? 0 : kv::fail(result);
}

}  // extern "C"
