// Part texts handed to the interpreter the way command files are.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cmdlang/levels.h"
#include "fittings/run.h"
#include "hlwa4/record.h"

namespace kv::fittings {
namespace {

constexpr int32_t kProgramPrimitive = 131, kPairsWord = 5;

}  // namespace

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

namespace {

// A view's text is the program primitive the part shows by: its pairs
// from data word 5 (its system and attribute links before them) are the
// text's bytes. A plain record holds the text as its data.
bool primitiveText(int32_t record, std::string* text)
{
    if (m_a4gci1(record) != 1) return false;
    const int32_t code = m_a4gci2(record);
    if (code != kProgramPrimitive && code != kProgramPrimitive + 10000) return false;
    const int32_t words = m_a4gdsz(record) - (kPairsWord - 1);
    text->assign(4 * static_cast<size_t>(std::max(words, 0)), '\0');
    if (words > 0) m_a4gdcn(record, kPairsWord, static_cast<int32_t>(text->size()), text->data());
    return true;
}

}  // namespace

int32_t queuePartText(int32_t record)
{
    std::string raw;
    if (!primitiveText(record, &raw)) {
        const int32_t words = m_a4gdsz(record);
        if (words <= 0) return 0;
        raw.assign(4 * static_cast<size_t>(words), '\0');
        m_a4gdcn(record, 1, static_cast<int32_t>(raw.size()), raw.data());
    }
    if (raw.empty()) return 0;
    const std::string joined = joinTextLines(raw);
    return acQueueCommandText(joined.data(), static_cast<int32_t>(joined.size()));
}

}  // namespace kv::fittings
