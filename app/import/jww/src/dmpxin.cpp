// The DMPXIN settings file of the MPX import.
//
// Invariants
//  - Lines are read up to 4095 bytes; the rest of a longer line is
//    dropped, so it never reads as a line of its own.
//  - Names are cut to 255 bytes at a character boundary; the font map
//    never takes more than its 256 entries.
#include "jww/dmpxin.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "hlwa4/fileutil.h"
#include "hlwaz/csv.h"
#include "hlwaz/numtext.h"
#include "hlwaz/status.h"
#include "hlwaz/textfield.h"
#include "shell/config.h"

namespace {

constexpr int32_t kLine = 4095, kName = 255, kFonts = 256;

// One line without its line end, at most kLine bytes; false at the end.
bool readLine(FILE* f, std::string* line)
{
    char buffer[kLine + 2];
    line->clear();
    bool any = false;
    for (;;) {
        if (m_aifgets(f, buffer, sizeof buffer) != 0) return any;
        any = true;
        const size_t n = std::strlen(buffer);
        const bool ended = n > 0 && buffer[n - 1] == '\n';
        if (line->size() < size_t(kLine)) line->append(buffer, n);
        if (ended) break;
    }
    while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
    if (line->size() > size_t(kLine)) line->resize(size_t(kLine));
    return true;
}

// Fields 2 and 3 of a data line (empty when missing).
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

bool integer(const std::string& s, int32_t* out)
{
    if (s.empty()) return false;
    const int32_t saved = azerr;
    const bool ok = m_aaatoi(s.data(), int32_t(s.size()), out) == 0;
    azerr = saved;
    return ok;
}

void name(const std::string& s, char* out)
{
    int32_t n = 0;
    m_aambcut(s.data(), int32_t(s.size()), kName, &n);
    std::memcpy(out, s.data(), size_t(n));
    out[n] = '\0';
}

}  // namespace

int32_t bjmReadSettingsFile(const char* path, MpxTables* tables, MpxFontMap* fonts)
{
    fonts->count = 0;
    FILE* f = nullptr;
    if (!path || !*path || m_aifopn(&f, path, "rb") != 0 || !f) return -1;
    enum { kNone, kLineTypes, kFontInfo } section = kNone;
    bool caption = false;
    bool named[kMpxMaxLineTypes] = {};
    int32_t entries = 0, lastFonts = 0;
    std::string line, second, third;
    while (readLine(f, &line)) {
        if (!line.empty() && line[0] == '[') {
            const std::string head = line.substr(0, 11);
            section = head == "[LINE_TYPE]" ? kLineTypes : head == "[FONT_INFO]" ? kFontInfo : kNone;
            caption = section != kNone;
            entries = 0;
            if (section != kNone) lastFonts = 0;
            continue;
        }
        if (section == kNone) continue;
        if (caption) {
            caption = false;
            continue;
        }
        if (section == kLineTypes) {
            fields(line, &second, &third);
            int32_t n = 0, v = 0;
            if (!integer(second, &n) || n < 1 || n > tables->lineTypeCount || n > kMpxMaxLineTypes) continue;
            if (!named[n - 1] && integer(third, &v)) tables->lineTypes[n - 1].lineType = v;
            named[n - 1] = true;
        } else {
            if (entries == kFonts) {
                m_aifcls(f);
                return 3;
            }
            fields(line, &second, &third);
            name(second, fonts->from[entries]);
            name(third, fonts->to[entries]);
            lastFonts = ++entries;
        }
    }
    m_aifcls(f);
    fonts->count = lastFonts;
    return 0;
}

int32_t bjmReadSettings(MpxTables* tables, MpxFontMap* fonts)
{
    fonts->count = 0;
    char path[260];
    int32_t length = 0;
    if (system_file_path("DMPXIN", 6, path, 259, &length) != 0 || length <= 0) return -1;
    path[length] = '\0';
    return bjmReadSettingsFile(path, tables, fonts);
}
