// The QVT text reader: the lines of a text stream made command text.
#include "qvf/qvtread.h"

#include <algorithm>

#include "hlwaz/sjis.h"

namespace kv::qvf {

bool qvtCommandText(const char* line, size_t length, std::string* text)
{
    text->clear();
    const size_t n = std::min(length, kQvtLineBytes);
    if (n >= 2 && line[0] == '/' && line[1] == '/' && m_aaachk(line) != 3 && m_aaachk(line + 1) != 3) return false;
    bool quoted = false;
    size_t end = 0;
    text->assign(line, n);
    while (end < n) {
        char& c = (*text)[end];
        if (m_aaachk(&c) == 3) {
            end = std::min(end + 2, n);
            continue;
        }
        if (c == '\n' || c == '\0') break;
        if (c == '\'') quoted = !quoted;
        else if (c == '{' && !quoted) c = ';';
        ++end;
    }
    text->resize(end);
    return true;
}

std::u16string qvtUtf16Text(const char16_t* line, size_t units)
{
    std::u16string out;
    size_t i = 0;
    while (i < units && line[i] != u'\'') ++i;
    for (++i; i < units && line[i] != u'\n' && out.size() < kQvtLineBytes / 2; ++i) {
        if (line[i] == u'\'') {
            if (i + 1 < units && line[i + 1] == u'\'') out.push_back(line[++i]);
            continue;
        }
        out.push_back(line[i]);
    }
    return out;
}

}  // namespace kv::qvf
