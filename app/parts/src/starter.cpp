// Starter parts-database files from their text form.
#include "parts/starter.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "parts/names.h"
#include "parts/slots.h"

namespace kv::parts {
namespace {

struct Line {
    int32_t number;
    std::string word, value;
};

std::string trim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
    size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
    return s.substr(start);
}

}  // namespace

int32_t makeStarterFile(std::string_view text, const std::string& path, std::string* why)
{
    std::vector<Line> lines;
    int32_t number = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = trim(std::string(text.substr(at, end - at)));
        at = end + 1;
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : trim(line.substr(space + 1));
        if ((word != "slot" && word != "class" && word != "part") || value.empty()) {
            *why = "line " + std::to_string(number) + ": expected slot, class or part with a value";
            return 1;
        }
        lines.push_back({number, word, value});
    }
    int32_t slot = 1;
    if (!lines.empty() && lines[0].word == "slot") {
        slot = std::atoi(lines[0].value.c_str());
        if (slot < 1 || slot > 4) {
            *why = "line " + std::to_string(lines[0].number) + ": slot 1 to 4";
            return 1;
        }
        lines.erase(lines.begin());
    }
    std::remove(path.c_str());
    if (const int32_t r = abOpenDbSlot(slot, path.data(), static_cast<int32_t>(path.size()), 3); r != 0) {
        *why = path + ": not made (" + std::to_string(r) + ")";
        return 1;
    }
    auto fail = [&](const Line& l, int32_t r) {
        abCloseDbSlot(slot, "CANCEL");
        std::remove(path.c_str());
        *why = "line " + std::to_string(l.number) + ": " + l.word + " " + l.value + " not made (" + std::to_string(r) +
               ")";
        return 1;
    };
    bool inClass = false;
    for (const Line& l : lines) {
        const int32_t length = static_cast<int32_t>(l.value.size());
        if (l.word == "slot") return fail(l, 0);
        if (l.word == "class") {
            int32_t id = 0;
            if (const int32_t r = abFindOrAddEntry(0, 2, l.value.data(), length, slot, &id); r != 0) return fail(l, r);
            inClass = true;
            continue;
        }
        if (!inClass) return fail(l, 0);
        const int32_t saved = abGetDbSlot();
        abSetDbSlot(slot);
        int32_t id = 0;
        const int32_t r = abRegisterLibraryName(l.value.data(), length, &id);
        abSetDbSlot(saved);
        if (r != 0) return fail(l, r);
    }
    if (const int32_t r = abCloseDbSlot(slot, "OVER"); r != 0) {
        std::remove(path.c_str());
        *why = path + ": not written (" + std::to_string(r) + ")";
        return 1;
    }
    return 0;
}

}  // namespace kv::parts
