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
#include <vector>

#include "dxf/options.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "hlwa4/fileutil.h"
#include "hlwad/worklevel.h"
#include "hlwaz/csv.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "layers/importdialog.h"
#include "shell/config.h"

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

constexpr int32_t kNoLayer = 2806;

kv::dxf::DxfDialogIo& io() { return kv::dxf::dxfDialogIo(); }

}  // namespace

KV_BEGIN_C

KV_EXPORT int32_t bdthin(const char* name, int32_t length, DxfLayerEntry* layers, int32_t n)
{
    kv::WorkLevel level("bdthin");
    DxfImportState& st = *bdImportState();
    std::vector<kv::layers::ImportLayerRow> rows;
    for (int32_t i = 0; layers && i < n; ++i) rows.push_back({layers[i].drawingName, &layers[i].excluded});
    // The list (field 1: names in column 1, marks in 2, numbers in 4); the
    // window is shared with the other importers' choosers.
    const kv::layers::ImportLayerList list{
        .window = kDxfLayerDialogWindow,
        .name = {1, 1},
        .mark = {1, 2},
        .number = {1, 4},
        .numberLeft = true,
        .filePrefix = "DXF : ",
        .title = "ＤＸＦ入力",
        .refuse = [](const char* text) { io().box(text); },
        .noneMarked = nullptr,
        // The options window's last event is this dialog's next.
        .option = [](int32_t* source, int32_t* code) { return bdopsi(source, code); },
    };
    const int32_t r = kv::layers::importRunLayerList(io(), list, rows, name, length);
    if (r == -3 && st.showDialog == 1) io().message("bdthin", kNoLayer, 0);
    if (r == 0) {
        const double* o = st.options.offset;
        st.applyOffset = std::fabs(o[0]) >= 0.1 || std::fabs(o[1]) >= 0.1 || std::fabs(o[2]) >= 0.1 ? 1 : 0;
    }
    if (r == 1) azerr = 1;
    return r;
}

KV_END_C
