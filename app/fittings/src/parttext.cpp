// Part texts handed to the interpreter the way command files are.
#include <string>
#include <string_view>

#include "cmdlang/levels.h"
#include "fittings/run.h"
#include "hlwa4/record.h"

namespace kv::fittings {

std::string joinTextLines(std::string_view text)
{
    std::string joined;
    joined.reserve(text.size() + 1);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        // Stored texts are padded out to whole words with blanks or zero bytes.
        size_t k = end;
        const auto trim = [&] {
            while (k > at && (text[k - 1] == ' ' || text[k - 1] == '\0')) --k;
        };
        trim();
        // A comment closing the line goes with it, as at the end of a
        // one-line text, so the ";" lands after the statement.
        while (k - at >= 2 && text[k - 2] == '*' && text[k - 1] == '/') {
            const size_t open = text.substr(at, k - 2 - at).rfind("/*");
            if (open == std::string_view::npos) break;
            k = at + open;
            trim();
        }
        if (k > at) {
            joined.append(text, at, k - at);
            if (text[k - 1] != ';') joined += ';';
        }
        at = end;
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
    }
    return joined;
}

int32_t queuePartText(int32_t record)
{
    const int32_t words = m_a4gdsz(record);
    if (words <= 0) return 0;
    std::string raw(4 * static_cast<size_t>(words), '\0');
    m_a4gdcn(record, 1, static_cast<int32_t>(raw.size()), raw.data());
    const std::string joined = joinTextLines(raw);
    return acQueueCommandText(joined.data(), static_cast<int32_t>(joined.size()));
}

}  // namespace kv::fittings
