// The end-to-end cases of tests/e2e/cases: each folder is one case, its
// case.txt the steps (files to lay out, klv runs with their test scripts)
// and what each run must show (trace lines, files, pictures). The format is
// described in tests/e2e/README.md; a new case is a folder, not code.
//
// Invariants
//  - Each case runs in a private installation (a program folder of its own
//    with klv, its libraries and the shipped data) and can run in parallel
//    with every other case.
//  - Expectations read the output of the latest run; a step that cannot be
//    done (a file missing, a line not understood) ends the case as failed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hlwaz/codepage.h"
#include "kvtest/reference.h"
#include "kvtest/tempdir.h"

extern char** environ;

namespace klv_cases_e2e {

namespace fs = std::filesystem;

const char* const kShipped[] = {"B1MAIN.SRC", "B1MAIN.DAT", "A7TBL.SRC",  "A7TBL.DAT",    "MESSAGE.KLV",  "CONFIG.KLV",
                                "MENU.KLV",   "KLV.SYS",    "COMMAND",    "HATCHING.DAT", "HATCHING.SRC", "demo.avb",
                                "snap1.qvt",  "snap2.qvt",  "snap3.qvt",  "snap4.qvt",    "snap5.qvt",    "snap6.qvt",
                                "popv1.qvt",  "popv2.qvt",  "kanji12.vfd"};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// One line of case.txt split into words; a quoted word keeps its blanks and
// knows \n, \t, \", \\ and \xHH.
struct Line {
    int number = 0;
    std::vector<std::string> words;
    std::string block;  // the text of a <<WORD block, one "\n" after each line
    bool hasBlock = false;
};

bool splitWords(const std::string& text, std::vector<std::string>* words, std::string* error)
{
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\' || i == text.size()) {
                    word += c;
                    continue;
                }
                const char e = text[i++];
                if (e == 'n') word += '\n';
                else if (e == 't') word += '\t';
                else if (e == 'x' && i + 2 <= text.size()) {
                    word += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
                    i += 2;
                } else word += e;
            }
            if (!closed) {
                *error = "a quote is not closed";
                return false;
            }
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t') word += text[i++];
        }
        words->push_back(word);
    }
    return true;
}

// The lines of case.txt: comments and blank lines left out, a line ending
// in a backslash joined with the next, a <<WORD block taken whole.
bool parseCase(const std::string& text, std::vector<Line>* lines, std::string* error)
{
    std::vector<std::string> raw;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        raw.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    for (size_t k = 0; k < raw.size(); ++k) {
        Line line;
        line.number = static_cast<int>(k) + 1;
        std::string joined = raw[k];
        while (!joined.empty() && joined.back() == '\\' && k + 1 < raw.size()) {
            joined.pop_back();
            joined += " " + raw[++k];
        }
        const size_t first = joined.find_first_not_of(" \t");
        if (first == std::string::npos || joined[first] == '#') continue;
        if (!splitWords(joined, &line.words, error)) {
            *error = "line " + std::to_string(line.number) + ": " + *error;
            return false;
        }
        const std::string last = line.words.back();
        if (last.size() > 2 && last.rfind("<<", 0) == 0) {
            line.words.pop_back();
            line.hasBlock = true;
            const std::string endWord = last.substr(2);
            bool ended = false;
            while (++k < raw.size()) {
                if (raw[k] == endWord) {
                    ended = true;
                    break;
                }
                line.block += raw[k] + "\n";
            }
            if (!ended) {
                *error = "line " + std::to_string(line.number) + ": the block has no " + endWord;
                return false;
            }
        }
        lines->push_back(line);
    }
    return true;
}

bool compare(long long a, const std::string& op, long long b)
{
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    ADD_FAILURE() << "no comparison " << op;
    return false;
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Whether a file name matches a pattern where * stands for any run of characters.
bool matches(const std::string& name, const std::string& pattern)
{
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
        for (size_t k = 0; k <= name.size(); ++k)
            if (matches(name.substr(k), pattern.substr(1))) return true;
        return false;
    }
    return !name.empty() && name[0] == pattern[0] && matches(name.substr(1), pattern.substr(1));
}

// Pages of a drawing's latest generation that hold cells, as its index
// pages name them (every index level in the master column).
std::vector<int32_t> cellPagesOf(const std::string& file)
{
    auto word = [&](int32_t page, int32_t k) {  // both 1-based
        const size_t at = (size_t(page) - 1) * 8192 + (size_t(k) - 1) * 4;
        int32_t v = 0;
        if (page >= 1 && at + 4 <= file.size()) std::memcpy(&v, file.data() + at, 4);
        return v;
    };
    std::vector<int32_t> level{word(word(1, 15 + word(1, 15)), 6)};
    for (int32_t depth = 0; depth < 3; ++depth) {
        std::vector<int32_t> children;
        for (int32_t page : level)
            for (int32_t e = 1; e <= 512; ++e)
                if (const int32_t child = word(page, 512 + e); child > 0) children.push_back(child);
        level = children;
    }
    return level;
}

class CaseRun {
public:
    CaseRun(const fs::path& folder) : folder_(folder)
    {
        root_ = dir_.path();
        program_ = root_ / "program";
        const fs::path from = fs::path(KLV_PROGRAM).parent_path();
        fs::create_directory(program_);
        auto libraries = [&](const fs::path& folder) {
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().extension() == ".so")
                    fs::copy_file(entry.path(), program_ / entry.path().filename(),
                                  fs::copy_options::overwrite_existing);
        };
        libraries(from);
        if (const char* other = sanitizedProgram()) {
            // Another build's klv with its own libraries; data and the
            // test libraries stay this build's.
            fs::copy_file(other, program_ / "klv");
            libraries(fs::path(other).parent_path());
        } else {
            fs::copy_file(KLV_PROGRAM, program_ / "klv");
        }
        for (const char* name : kShipped) fs::copy_file(from / name, program_ / name);
        for (const char* sub : {"TMP", "DB", "DX", "BUHIN", "TEXBMP", "ZAISITU", "POVTEX"})
            fs::create_directory(root_ / sub);
        // The POV-Ray texture samples the build puts beside the program folder.
        std::error_code povtex;
        for (const auto& entry : fs::directory_iterator(from.parent_path() / "POVTEX", povtex))
            fs::copy_file(entry.path(), root_ / "POVTEX" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        variables_ = {{"$ROOT", root_.string()},     {"$PROGRAM", program_.string()},
                      {"$CASE", folder_.string()},   {"$BUILD", from.parent_path().string()},
                      {"$RECORDS", KLV_RECORDS_DIR}, {"$HOOKLIB", KV_SHELL_HOOKLIB}};
    }

    void runAll()
    {
        std::vector<Line> lines;
        std::string error;
        ASSERT_TRUE(parseCase(readFile(folder_ / "case.txt"), &lines, &error)) << error;
        for (Line& line : lines) {
            for (std::string& w : line.words) w = substitute(w);
            line.block = substitute(line.block);
            toProgramText(&line);
            SCOPED_TRACE("case.txt line " + std::to_string(line.number));
            step(line);
            if (::testing::Test::HasFatalFailure() || skipped_) return;
        }
        EXPECT_GT(runs_, 0) << "a case runs klv at least once";
    }

private:
    std::string substitute(std::string text) const
    {
        // Longest names first, so that no name is taken for the start of another.
        for (const char* name : {"$PROGRAM", "$RECORDS", "$HOOKLIB", "$BUILD", "$ROOT", "$CASE"})
            for (size_t at = text.find(name); at != std::string::npos;
                 at = text.find(name, at + variables_.at(name).size()))
                text.replace(at, std::strlen(name), variables_.at(name));
        return text;
    }

    // The program's own text is Shift-JIS: what it reads from files and
    // what it writes out. Only the test script is UTF-8, and paths are
    // taken as they stand.
    static void toProgramText(Line* line)
    {
        static const char* const kOnOutput[] = {"has",   "lacks",  "order", "sequence", "count",
                                                "lines", "number", "take",  "rest",     "store"};
        auto convert = [](std::string* text) { *text = kv::codepage::utf8ToSjis(*text); };
        const std::string& verb = line->words[0];
        if (std::find(std::begin(kOnOutput), std::end(kOnOutput), verb) != std::end(kOnOutput)) {
            std::for_each(line->words.begin() + 1, line->words.end(), [&](std::string& w) { convert(&w); });
        } else if (verb == "write" || verb == "content" || verb == "file-has") {
            if (line->hasBlock) convert(&line->block);
            else if (line->words.size() > 2) convert(&line->words[2]);
        }
    }

    // The text of a file step: its quoted word or its block.
    static std::string textOf(const Line& line, size_t word)
    {
        if (line.hasBlock) return line.block;
        return word < line.words.size() ? line.words[word] : std::string();
    }

    long long number(const std::string& word) const
    {
        // K*NAME: K times the size of a kept file; NAME alone: its size.
        const size_t star = word.find('*');
        const std::string name = star == std::string::npos ? word : word.substr(star + 1);
        if (kept_.count(name)) {
            const long long size = static_cast<long long>(kept_.at(name).size());
            return star == std::string::npos ? size : std::stoll(word.substr(0, star)) * size;
        }
        return std::stoll(word, nullptr, 0);
    }

    size_t at(const std::string& text) const { return output_.find(text); }

    void step(const Line& line)
    {
        const std::vector<std::string>& w = line.words;
        const std::string& verb = w[0];
        auto need = [&](size_t n) {
            if (w.size() < n) ADD_FAILURE() << verb << " needs " << n - 1 << " words";
            return w.size() >= n;
        };
        const std::string& out = output_;
        if (verb == "write") {
            if (!need(2)) return;
            writeFile(w[1], textOf(line, 2));
        } else if (verb == "fill") {
            if (need(4)) writeFile(w[1], std::string(std::stoul(w[2]), static_cast<char>(std::stoi(w[3], nullptr, 0))));
        } else if (verb == "copy") {
            if (need(3)) {
                std::error_code ec;
                fs::copy_file(w[1], w[2], ec);
                ASSERT_FALSE(ec) << "copy " << w[1] << ": " << ec.message();
            }
        } else if (verb == "remove") {
            if (need(2)) fs::remove(w[1]);
        } else if (verb == "mkdir") {
            if (need(2)) fs::create_directories(w[1]);
        } else if (verb == "store") {
            if (need(3)) editStore(w[1], w[2]);
        } else if (verb == "keep") {
            if (!need(3)) return;
            ASSERT_TRUE(fs::exists(w[2])) << w[2];
            kept_[w[1]] = readFile(w[2]);
        } else if (verb == "damage") {
            if (need(4)) damage(w);
        } else if (verb == "run") {
            run(line);
        } else if (verb == "tool") {
            tool(line);
        } else if (verb == "status") {
            if (need(2)) {
                EXPECT_EQ(status_, std::stoi(w[1])) << out;
            }
        } else if (verb == "has") {
            for (size_t k = 1; k < w.size(); ++k) EXPECT_NE(at(w[k]), std::string::npos) << w[k] << "\n" << out;
        } else if (verb == "lacks") {
            for (size_t k = 1; k < w.size(); ++k) EXPECT_EQ(at(w[k]), std::string::npos) << w[k] << "\n" << out;
        } else if (verb == "order") {
            // First occurrences, each after the one before.
            size_t last = 0;
            for (size_t k = 1; k < w.size(); ++k) {
                const size_t found = at(w[k]);
                ASSERT_NE(found, std::string::npos) << w[k] << "\n" << out;
                if (k > 1) {
                    EXPECT_GT(found, last) << w[k] << " after " << w[k - 1] << "\n" << out;
                }
                last = found;
            }
        } else if (verb == "sequence") {
            // Each found after the end of the one before.
            size_t from = 0;
            for (size_t k = 1; k < w.size(); ++k) {
                const size_t found = out.find(w[k], from);
                ASSERT_NE(found, std::string::npos) << w[k] << " after the " << k - 1 << " before\n" << out;
                from = found + w[k].size();
            }
        } else if (verb == "count") {
            if (need(4)) {
                EXPECT_TRUE(compare(occurrences(out, w[3]), w[1], number(w[2])))
                    << w[3] << " " << occurrences(out, w[3]) << " times\n"
                    << out;
            }
        } else if (verb == "lines") {
            // Every line that w[1] starts, in order, is one of the words that follow.
            std::vector<std::string> found, expected(w.begin() + 2, w.end());
            for (size_t a = at(w[1]); a != std::string::npos; a = out.find(w[1], a + 1))
                found.push_back(out.substr(a, out.find('\n', a) - a));
            EXPECT_EQ(found, expected) << out;
        } else if (verb == "number") {
            // number TEXT mod M R: the integer after TEXT is R modulo M.
            if (!need(5)) return;
            const size_t found = at(w[1]);
            ASSERT_NE(found, std::string::npos) << w[1] << "\n" << out;
            const long long value = std::stoll(out.substr(found + w[1].size(), 20));
            EXPECT_EQ((value - number(w[4])) % number(w[3]), 0) << w[1] << value;
        } else if (verb == "output-size") {
            if (need(3)) {
                EXPECT_TRUE(compare(static_cast<long long>(out.size()), w[1], number(w[2])));
            }
        } else if (verb == "files") {
            // files DIR [PATTERN] OP N
            if (!need(4)) return;
            const bool pattern = w.size() >= 5;
            long long n = 0;
            for (const auto& e : fs::directory_iterator(w[1]))
                if (!pattern || matches(e.path().filename().string(), w[2])) ++n;
            EXPECT_TRUE(compare(n, w[pattern ? 3 : 2], number(w[pattern ? 4 : 3]))) << w[1] << " holds " << n;
        } else if (verb == "exists") {
            if (need(2)) {
                EXPECT_TRUE(fs::exists(w[1])) << w[1];
            }
        } else if (verb == "missing") {
            if (need(2)) {
                EXPECT_FALSE(fs::exists(w[1])) << w[1];
            }
        } else if (verb == "folder") {
            if (need(2)) {
                EXPECT_TRUE(fs::is_directory(w[1])) << w[1];
            }
        } else if (verb == "same" || verb == "differs") {
            if (!need(3)) return;
            ASSERT_TRUE(kept_.count(w[2])) << "nothing kept as " << w[2];
            EXPECT_EQ(readFile(w[1]) == kept_.at(w[2]), verb == "same") << w[1] << " against " << w[2];
        } else if (verb == "content") {
            if (need(2)) {
                EXPECT_EQ(readFile(w[1]), textOf(line, 2));
            }
        } else if (verb == "file-has") {
            if (!need(3)) return;
            const std::string text = readFile(w[1]);
            EXPECT_NE(text.find(w[2]), std::string::npos) << w[2] << "\n" << text;
        } else if (verb == "size") {
            // size FILE OP N, or size FILE % K OP N for the size modulo K.
            if (!need(4)) return;
            ASSERT_TRUE(fs::exists(w[1])) << w[1];
            auto size = static_cast<long long>(fs::file_size(w[1]));
            const bool modulo = w[2] == "%" && need(6);
            if (modulo) size %= number(w[3]);
            EXPECT_TRUE(compare(size, w[modulo ? 4 : 2], number(w[modulo ? 5 : 3])))
                << w[1] << " has " << fs::file_size(w[1]) << " bytes";
        } else if (verb == "take" || verb == "rest") {
            // take NAME TEXT keeps the rest of the line after TEXT; rest TEXT
            // WORD checks it is WORD, rest TEXT same NAME that it was kept so.
            if (!need(3)) return;
            const std::string& text = w[verb == "take" ? 2 : 1];
            const size_t found = at(text);
            ASSERT_NE(found, std::string::npos) << text << "\n" << out;
            const std::string tail = out.substr(found + text.size(), out.find('\n', found) - found - text.size());
            if (verb == "take") kept_[w[1]] = tail;
            else if (w[2] == "same" && need(4)) EXPECT_EQ(tail, kept_[w[3]]) << text;
            else EXPECT_EQ(tail, w[2]) << text;
        } else if (verb == "word") {
            // word FILE OFFSET OP N: the 32-bit word at a byte offset.
            if (!need(5)) return;
            const std::string bytes = readFile(w[1]);
            int32_t value = -1;
            const size_t offset = std::stoul(w[2]);
            if (bytes.size() >= offset + 4) std::memcpy(&value, bytes.data() + offset, 4);
            EXPECT_TRUE(compare(value, w[3], number(w[4]))) << w[1] << " holds " << value;
        } else if (verb == "cell-pages") {
            if (need(4)) {
                const auto n = static_cast<long long>(cellPagesOf(readFile(w[1])).size());
                EXPECT_TRUE(compare(n, w[2], number(w[3]))) << w[1] << " has " << n << " cell pages";
            }
        } else if (verb == "picture") {
            // picture PNG REFERENCE TOLERANCE BUDGET [mask X Y W H]...
            if (!need(5)) return;
            kvui::Surface shot;
            ASSERT_TRUE(kvui::headless::loadPng(w[1], &shot)) << out;
            kvtest::Allowance allow{std::stoi(w[3]), std::stoi(w[4]), {}};
            for (size_t k = 5; k + 5 <= w.size() && w[k] == "mask"; k += 5)
                allow.masked.push_back(
                    {std::stoi(w[k + 1]), std::stoi(w[k + 2]), std::stoi(w[k + 3]), std::stoi(w[k + 4])});
            // Renewing writes a reference once; a later picture of the case
            // named after it (a reopened drawing) is compared with it.
            const std::string reference = (folder_ / w[2]).string();
            const bool first = renewed_.insert(reference).second;
            EXPECT_TRUE(kvtest::matchesReference(shot, reference, allow, first));
        } else {
            FAIL() << "no step " << verb;
        }
    }

    // store tool LINE: a line after each run of B1TOOL lines; store main
    // LINE: a line at the end; store drop PREFIX: lines so starting left out.
    // The compiled store is removed, so that the start compiles the source.
    void editStore(const std::string& how, const std::string& text)
    {
        const std::string source = readFile(program_ / "B1MAIN.SRC");
        std::string out;
        bool inTool = false;
        for (size_t pos = 0; pos < source.size();) {
            size_t end = source.find('\n', pos);
            if (end == std::string::npos) end = source.size();
            const std::string line = source.substr(pos, end - pos);
            pos = end + 1;
            const bool toolLine = line.rfind("B1TOOL ", 0) == 0;
            if (how == "tool" && inTool && !toolLine) out += text + "\n";
            inTool = toolLine;
            if (how == "drop" && line.rfind(text, 0) == 0) continue;
            out += line + "\n";
        }
        if (how == "main") out += text + "\n";
        ASSERT_TRUE(how == "tool" || how == "main" || how == "drop") << "no store edit " << how;
        writeFile(program_ / "B1MAIN.SRC", out);
        fs::remove(program_ / "B1MAIN.DAT");
    }

    // damage FROM TO zero last|middle-cell, damage FROM TO flip middle-cell OFFSET MASK:
    // a copy of a drawing with its generation header (the last page) or a
    // page of its cells zeroed, or a byte of a cell page flipped.
    void damage(const std::vector<std::string>& w)
    {
        std::string bytes = readFile(w[1]);
        ASSERT_EQ(bytes.size() % 8192, 0u) << w[1];
        const size_t pages = bytes.size() / 8192;
        ASSERT_GE(w.size(), 5u);
        size_t page = pages - 1;
        if (w[4] == "middle-cell") {
            const std::vector<int32_t> cells = cellPagesOf(bytes);
            ASSERT_FALSE(cells.empty()) << w[1];
            page = size_t(cells[cells.size() / 2]) - 1;
        } else {
            ASSERT_EQ(w[4], "last");
        }
        if (w[3] == "zero") {
            std::fill_n(bytes.begin() + std::ptrdiff_t(page * 8192), 8192, '\0');
        } else {
            ASSERT_EQ(w[3], "flip");
            ASSERT_GE(w.size(), 7u);
            const size_t at = page * 8192 + std::stoul(w[5], nullptr, 0);
            bytes[at] = static_cast<char>(bytes[at] ^ std::stoi(w[6], nullptr, 0));
        }
        writeFile(w[2], bytes);
    }

    // run [ARGUMENT...] [env NAME=VALUE...] [timeout SECONDS] [<<WORD
    // script]: klv headless with the block as its test script. A run that
    // does not end in time is killed and fails the case, so a hang shows as
    // a failure instead of stopping the suite.
    void run(const Line& line)
    {
        int timeoutSeconds = 120;
        ++runs_;
        const fs::path scriptPath = root_ / "script.txt";
        writeFile(scriptPath, line.block);
        const std::string outPath = (root_ / "output.txt").string();
        std::vector<std::string> args = {(program_ / "klv").string(), "--backend=headless", "--script",
                                         scriptPath.string()};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        for (size_t k = 1; k < line.words.size(); ++k) {
            if (line.words[k] == "env" && k + 1 < line.words.size()) {
                // The value given replaces the inherited one: the program
                // reads the first of a name, so HOME must not stay the user's.
                const std::string& given = line.words[++k];
                const std::string name = given.substr(0, given.find('=') + 1);
                std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
                env.push_back(given);
            } else if (line.words[k] == "timeout" && k + 1 < line.words.size())
                timeoutSeconds = std::stoi(line.words[++k]);
            else args.push_back(line.words[k]);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        status_ = -1;
        if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            // <chrono> does not compile under the Shift-JIS execution set.
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const time_t deadline = now.tv_sec + timeoutSeconds;
            pid_t ended = 0;
            while ((ended = waitpid(pid, &status, WNOHANG)) == 0) {
                clock_gettime(CLOCK_MONOTONIC, &now);
                if (now.tv_sec >= deadline) break;
                usleep(20000);
            }
            if (ended == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "klv did not end within " << timeoutSeconds << " s";
                status_ = -2;
            } else {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        posix_spawn_file_actions_destroy(&actions);
        output_ = readFile(outPath);
        if (sanitizedProgram()) {
            for (const char* report : {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"})
                EXPECT_EQ(output_.find(report), std::string::npos) << "a sanitizer report:\n" << output_;
        }
    }

    // tool PROGRAM [ARGUMENT...]: a program of the PATH (an outside reader of
    // what klv wrote) run with the arguments; its output and exit code stand
    // for the latest run's. A program not installed skips the rest of the case.
    void tool(const Line& line)
    {
        if (line.words.size() < 2) {
            ADD_FAILURE() << "tool names no program";
            return;
        }
        const std::string check = "command -v '" + line.words[1] + "' >/dev/null 2>&1";
        if (std::system(check.c_str()) != 0) {
            skipped_ = true;
            GTEST_SKIP() << line.words[1] << " is not installed";
        }
        const std::string outPath = (root_ / "output.txt").string();
        std::vector<std::string> args(line.words.begin() + 1, line.words.end());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        status_ = -1;
        if (posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        output_ = readFile(outPath);
    }

    // KV_E2E_KLV names a klv of another build (the sanitizer build) to run
    // instead of this build's; every run of it must end without a report.
    static const char* sanitizedProgram()
    {
        const char* path = std::getenv("KV_E2E_KLV");
        return path && *path ? path : nullptr;
    }

    fs::path folder_;
    kvtest::TempDir dir_;
    fs::path root_, program_;
    std::map<std::string, std::string> variables_;
    std::map<std::string, std::string> kept_;
    std::set<std::string> renewed_;
    std::string output_;
    int status_ = -1;
    int runs_ = 0;
    bool skipped_ = false;
};

std::vector<std::string> caseNames()
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(KV_E2E_CASES))
        if (fs::exists(e.path() / "case.txt")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class KlvCase : public ::testing::TestWithParam<std::string> {};

TEST_P(KlvCase, Runs)
{
    CaseRun run(fs::path(KV_E2E_CASES) / GetParam());
    run.runAll();
}

INSTANTIATE_TEST_SUITE_P(Folders, KlvCase, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace klv_cases_e2e
