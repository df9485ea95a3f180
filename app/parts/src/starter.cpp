// Starter parts-database files from their text form.
#include "parts/starter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "internal.h"
#include "parts/names.h"
#include "parts/params.h"
#include "parts/slots.h"

namespace kv::parts {
namespace {

// Builds a new parts database from a line-based text. makeStarterFile first splits the whole text
// into words and values, so an unknown word or a missing value is reported before the target path
// is touched. It then opens a database slot and walks the lines in order: a class must come before
// a part, and a part before the lines that detail it. Those details gather in one PartBody, which
// writeBody stores when the next class or part line, or the end of the text, shows the part is
// complete. A failure while the lines are applied cancels the slot, removes the file and names the
// line.
struct Line {
    int32_t number;
    std::string word, value;
};

constexpr int32_t kContents = 8, kContainer = 7, kFigure = 5, kNameWords = 3;
constexpr int32_t kFigureParamKind = 22;  // a 4-byte integer
// The first pass over the text accepts only these words. A word added here also needs its branch
// in makeStarterFile, or its lines end in the last else and fail.
constexpr const char* kWords[] = {"slot", "class", "part", "int", "ints", "figparam", "contents", "view", "outline"};

// The views a part's command text can be given for, with the relation it
// hangs from the part through.
struct ViewText {
    const char* name;
    int32_t relation;
};
// "solid" hangs by relation 5, the one that writeFigureParams and the outline figure also link
// through.
constexpr ViewText kViewTexts[] = {{"plan", 26}, {"elevation", 28}, {"solid", kFigure}, {"opening", 14}};
// A view's text is the program primitive that view shows the part by: the
// text its raw data.
constexpr int32_t kProgramPrimitive = 131;

struct Variable {
    std::array<int32_t, kNameWords> name;  // 12 bytes, blank padded
    int32_t value;
};

// A figure parameter: its attribute element's code and the value at the
// element's first payload word, with limits and choices.
struct FigureParam {
    std::string name;
    // In the order a figparam line gives them after the name: "figparam W 74 5 1 9 3 5" is code
    // 74, value 5, low 1, high 9 and the choices 3 and 5.
    int32_t code, value, low, high;
    std::vector<int32_t> choices;
};

// What the lines after a part give it, written when the part is complete.
struct PartBody {
    // 0 means no part is open: writeBody then writes nothing, and detail lines are refused.
    int32_t part = 0;
    // Points into makeStarterFile's vector of lines, which must not grow or shrink while a body
    // refers to it.
    const Line* line = nullptr;  // the part's own
    std::vector<Variable> variables;
    std::vector<FigureParam> figureParams;
    int32_t contents = 0;
    std::vector<std::pair<int32_t, std::string>> texts;  // relation, lines
    std::vector<double> stream;                          // the outlines: the part's own figure
};

// Packs two 32-bit integers into the bytes of one double, the code first. The bytes are copied,
// not converted, so the word is a header and has no meaning as a number.
double headerWord(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// Blank padding makes equal names equal word for word. Bytes past the twelfth are dropped, so
// callers check the length first.
std::array<int32_t, kNameWords> nameWords(const std::string& name)
{
    char bytes[4 * kNameWords];
    std::memset(bytes, ' ', sizeof bytes);
    std::memcpy(bytes, name.data(), std::min(name.size(), sizeof bytes));
    std::array<int32_t, kNameWords> w{};
    std::memcpy(w.data(), bytes, sizeof bytes);
    return w;
}

// Appends to *out and may leave some values there when it returns false. Empty text is true with
// nothing added, so callers must check the count as well.
bool numbers(const std::string& text, std::vector<int32_t>* out)
{
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        char* end = nullptr;
        const long v = std::strtol(token.c_str(), &end, 10);
        // A token must be a number to its last character: "12x" and "1.5" both stop strtol early
        // and fail.
        if (end == token.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
        out->push_back(int32_t(v));
    }
    return true;
}

// The variables as a parameter record: the names as a local level keeps
// them (byte order), INT descriptors, the values, then the display table
// that shows them in the order of the text.
int32_t writeVariables(int32_t part, const std::vector<Variable>& given)
{
    std::vector<Variable> sorted = given;
    // Compares the packed bytes, not the integers, whose order would depend on the machine's byte
    // order. "W1" comes before "W10" because a blank sorts below a digit, and "W10" before "W2".
    std::stable_sort(sorted.begin(), sorted.end(), [](const Variable& a, const Variable& b) {
        return std::memcmp(a.name.data(), b.name.data(), sizeof a.name) < 0;
    });
    const int32_t n = int32_t(sorted.size());
    // The head is four pairs; the first words of the pairs are 1-based positions of the sections,
    // taken from the size just before each section is added, so the order of these steps matters.
    // With two variables the names start at 9, the descriptors at 15, the values at 19 and the
    // display table at 21.
    std::vector<int32_t> data(8);
    data[0] = 9;
    data[1] = n;
    for (const Variable& v : sorted) data.insert(data.end(), v.name.begin(), v.name.end());
    data[2] = int32_t(data.size()) + 1;
    data[3] = 2 * n;
    for (int32_t i = 0; i < n; ++i) data.insert(data.end(), {1, 0});
    data[4] = int32_t(data.size()) + 1;
    data[5] = n;
    for (const Variable& v : sorted) data.push_back(v.value);
    data[6] = int32_t(data.size()) + 1;
    data[7] = 0;
    data.push_back(n);
    for (const Variable& v : given) data.insert(data.end(), v.name.begin(), v.name.end());
    data.push_back(n);
    for (const Variable& v : given) {
        // Turns a name in text order into its 1-based place in the sorted list: B then A in the
        // text gives 2, 1. A name given twice finds the first match both times.
        const auto at = std::find_if(sorted.begin(), sorted.end(), [&](const Variable& s) { return s.name == v.name; });
        data.push_back(int32_t(at - sorted.begin()) + 1);
    }
    int32_t record = 0;
    if (m_a4cd(&record) != 0 || record == 0) return 2;
    if (m_a4pdn(record, 1, int32_t(data.size()), data.data()) != 0) return 2;
    m_a4pdsz(record, int32_t(data.size()));
    // Linked last, so the part gets the record only after its data has been written.
    m_a4l(part, kParamRelation, record, 0);
    return 0;
}

// Each figure parameter as a parameter record with its limits and choices,
// and one composite that uses them all: a reference element (69) before
// each attribute element.
int32_t writeFigureParams(int32_t part, const std::vector<FigureParam>& params)
{
    std::vector<int32_t> stream;
    for (const FigureParam& p : params) {
        int32_t number = 0;
        const int32_t r =
            abAddParamAuto(part, p.name.data(), int32_t(p.name.size()), kFigureParamKind, p.code, 8, &number);
        if (r != 0) return r;
        const int32_t record = abParamRecord(part, number);
        // The low limit, high limit and choice count each take the first word of a pair, then the
        // choices follow. Limits 1 and 9 with choices 3 and 5 give 0, 0, 1, 0, 9, 0, 2, 0, 3, 5.
        std::vector<int32_t> words = {0, 0, p.low, 0, p.high, 0, int32_t(p.choices.size()), 0};
        words.insert(words.end(), p.choices.begin(), p.choices.end());
        if (m_a4pdn(record, 3, int32_t(words.size()), words.data()) != 0) return 2;
        // Two elements of one 8-byte payload word each, so every parameter adds eight integers.
        // Parameter number 3 with code 74 and value 5 adds 69, 1, 3, 8, 74, 1, 5, 0.
        stream.insert(stream.end(), {kParamRefCode, 1, number, 8, p.code, 1, p.value, 0});
    }
    int32_t figure = 0;
    // The composite is made after the loop because its stream needs the number that abAddParamAuto
    // gave each parameter.
    if (m_a4cd(&figure) != 0 || figure == 0) return 2;
    m_a4pci1(figure, 1);
    m_a4pci2(figure, kCompositeCode);
    m_a4pd(figure, 4, 0);
    if (m_a4pdn(figure, 5, int32_t(stream.size()), stream.data()) != 0) return 2;
    m_a4l(part, kFigure, figure, 0);
    return 0;
}

int32_t writeBody(const PartBody& b)
{
    // Reached at the first class line, and when a class line follows another with no part between:
    // there is nothing to store, which is no error.
    if (b.part == 0) return 0;
    if (!b.variables.empty())
        if (const int32_t r = writeVariables(b.part, b.variables); r != 0) return r;
    if (!b.figureParams.empty())
        if (const int32_t r = writeFigureParams(b.part, b.figureParams); r != 0) return r;
    for (const auto& [relation, text] : b.texts) {
        // The text's bytes, blank padded to whole 8-byte words, as the
        // primitive's pairs from data word 5 (1 to 4: its system and
        // attribute links, none).
        std::string padded = text;
        // Ten bytes of text become 16, and the record then has 4 + 16 / 4 = 8 data words.
        padded.resize((text.size() + 7) / 8 * 8, ' ');
        std::vector<int32_t> data(4 + padded.size() / 4, 0);
        std::memcpy(data.data() + 4, padded.data(), padded.size());
        int32_t record = 0;
        if (m_a4cd(&record) != 0 || record == 0) return 2;
        m_a4pci1(record, 1);
        m_a4pci2(record, kProgramPrimitive);
        if (m_a4pdn(record, 1, int32_t(data.size()), data.data()) != 0) return 2;
        m_a4pdsz(record, int32_t(data.size()));
        m_a4l(b.part, relation, record, 0);
    }
    if (!b.stream.empty()) {
        std::vector<double> stream = b.stream;
        int32_t figure = 0, position = 0;
        if (a7WriteFigure(&figure, stream.data(), int32_t(stream.size()), &position) != 0 || figure <= 0) return 2;
        m_a4l(b.part, kFigure, figure, 0);
    }
    // One new record per content, with no data written to it here, linked under both relation
    // numbers. "contents 3" makes three, and 0 makes none.
    for (int32_t i = 0; i < b.contents; ++i) {
        int32_t c = 0;
        if (m_a4cd(&c) != 0 || c == 0) return 2;
        m_a4l(b.part, kContents, c, kContainer);
    }
    return 0;
}

// Also drops a carriage return at the end, so text with CRLF line ends reads the same.
std::string trim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
    size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
    return s.substr(start);
}

}  // namespace

// Returns 0, or 1 with the reason in *why; on success *why is left as it was.
int32_t makeStarterFile(std::string_view text, const std::string& path, std::string* why)
{
    std::vector<Line> lines;
    int32_t number = 0;
    size_t at = 0;
    // The test is <= so that a last line without a newline and an empty text both end cleanly: at
    // passes the size after the final piece. A trailing newline only adds one empty line, which is
    // skipped.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = trim(std::string(text.substr(at, end - at)));
        at = end + 1;
        // Counted before blank and # lines are skipped, so messages give the line's place in the
        // text.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        // Only a blank ends the word; with a tab after it, word and value stay joined and the line
        // is refused.
        const size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : trim(line.substr(space + 1));
        if (std::find(std::begin(kWords), std::end(kWords), word) == std::end(kWords) || value.empty()) {
            *why = "line " + std::to_string(number) + ": expected slot, class or part with a value";
            return 1;
        }
        lines.push_back({number, word, value});
    }
    // The slot line is optional and must be the first line with content; a later one fails in the
    // main loop. A value that is no number reads as 0 and is out of range.
    int32_t slot = 1;
    if (!lines.empty() && lines[0].word == "slot") {
        slot = std::atoi(lines[0].value.c_str());
        if (slot < 1 || slot > 4) {
            *why = "line " + std::to_string(lines[0].number) + ": slot 1 to 4";
            return 1;
        }
        lines.erase(lines.begin());
    }
    // Until here an older file at this path is untouched; from here on it is gone, even if the
    // build then fails.
    std::remove(path.c_str());
    if (const int32_t r = abOpenDbSlot(slot, path.data(), static_cast<int32_t>(path.size()), 3); r != 0) {
        *why = path + ": not made (" + std::to_string(r) + ")";
        return 1;
    }
    // The slot is closed before the file is removed. A code of 0 in the message means the line
    // itself was refused, for its form or its place, and not that a call failed.
    auto fail = [&](const Line& l, int32_t r) {
        abCloseDbSlot(slot, "CANCEL");
        std::remove(path.c_str());
        *why = "line " + std::to_string(l.number) + ": " + l.word + " " + l.value + " not made (" + std::to_string(r) +
               ")";
        return 1;
    };
    bool inClass = false;
    PartBody body;
    for (const Line& l : lines) {
        const int32_t length = static_cast<int32_t>(l.value.size());
        if (l.word == "slot") return fail(l, 0);
        if (l.word == "class" || l.word == "part") {
            DbScope inFile(abGetDbSlotDb(slot));
            // body.line is set here, since writeBody can fail only when a part is open. The error
            // therefore names the earlier part, not the line now being read.
            if (const int32_t r = writeBody(body); r != 0) return fail(*body.line, r);
            body = PartBody{};
        }
        if (l.word == "class") {
            // The window and door file holds the reserved classes of its kind.
            int32_t id = 0;
            if (const int32_t r = abFindOrAddEntry(slot == 2 ? 1 : 0, 2, l.value.data(), length, slot, &id); r != 0)
                return fail(l, r);
            inClass = true;
            continue;
        }
        if (!inClass) return fail(l, 0);
        if (l.word == "part") {
            // abRegisterLibraryName takes no slot argument, so the current slot is switched around
            // the call and put back before the result is tested, on failure too.
            const int32_t saved = abGetDbSlot();
            abSetDbSlot(slot);
            int32_t id = 0;
            const int32_t r = abRegisterLibraryName(l.value.data(), length, &id);
            abSetDbSlot(saved);
            if (r != 0) return fail(l, r);
            body.part = id;
            body.line = &l;
            continue;
        }
        if (body.part == 0) return fail(l, 0);
        std::istringstream in(l.value);
        std::string name, rest;
        in >> name;
        std::getline(in, rest);
        std::vector<int32_t> v;
        // contents and outline lines have no name, so their first token must be read as a number
        // too. For a view line the result is ignored, as its rest is command text.
        const bool read = numbers(l.word == "contents" || l.word == "outline" ? l.value : rest, &v);
        if (l.word == "int" && read && v.size() == 1 && name.size() <= 12) {
            body.variables.push_back({nameWords(name), v[0]});
        } else if (l.word == "ints" && read && v.size() == 2 && v[0] >= 1 && v[0] <= 1000 &&
                   name.size() + std::to_string(v[0]).size() <= 12) {
            // "ints A 3 7" gives A1, A2 and A3, each 7. The check above measures the name with the
            // longest suffix, so nameWords cuts none of them.
            for (int32_t i = 1; i <= v[0]; ++i) body.variables.push_back({nameWords(name + std::to_string(i)), v[1]});
        } else if (l.word == "figparam" && read && v.size() >= 4) {
            body.figureParams.push_back({name, v[0], v[1], v[2], v[3], std::vector<int32_t>(v.begin() + 4, v.end())});
        } else if (l.word == "view") {
            // Lines of one view make one text, a line each.
            const auto view = std::find_if(std::begin(kViewTexts), std::end(kViewTexts),
                                           [&](const ViewText& t) { return name == t.name; });
            const std::string commands = trim(rest);
            if (view == std::end(kViewTexts) || commands.empty()) return fail(l, 0);
            const auto text = std::find_if(body.texts.begin(), body.texts.end(),
                                           [&](const auto& t) { return t.first == view->relation; });
            if (text == body.texts.end()) body.texts.emplace_back(view->relation, commands);
            else text->second += "\n" + commands;
        } else if (l.word == "outline" && read && v.size() >= 9 && v.size() % 3 == 0 && v.size() <= 3000) {
            // A closed polyline (code 8) through the points.
            body.stream.push_back(headerWord(8, int32_t(v.size())));
            body.stream.insert(body.stream.end(), v.begin(), v.end());
        } else if (l.word == "contents" && read && v.size() == 1 && v[0] >= 0 && v[0] <= 1000000) {
            // Repeated lines add up: 2 and then 3 make five contents.
            body.contents += v[0];
        } else {
            return fail(l, 0);
        }
    }
    {
        // The last part has no later line to trigger its writing. The scope ends before the slot
        // is closed.
        DbScope inFile(abGetDbSlotDb(slot));
        if (const int32_t r = writeBody(body); r != 0) return fail(*body.line, r);
    }
    if (const int32_t r = abCloseDbSlot(slot, "OVER"); r != 0) {
        std::remove(path.c_str());
        *why = path + ": not written (" + std::to_string(r) + ")";
        return 1;
    }
    return 0;
}

}  // namespace kv::parts
