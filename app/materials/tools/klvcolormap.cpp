// klvcolormap: writes the shipped colour tables, line types and hatch types
// into the window database.
//
//     klvcolormap <colormap.txt> [<linetypes.txt> <hatchtypes.txt>] <CONFIG.KLV>
//
// ("-" in place of a table's file leaves that table out.)
// The text holds "table NAME" lines, each followed by one "r g b" line an
// entry (a '#' starts a comment). Each table becomes the colour map NAME of
// the COLORMAP table under the database's attribute-table root (word 1 the
// count, three words an entry). A line that does not read, a value outside
// 0-255, a table of more entries than it holds or an unknown name fails the
// build; the database is written beside its name and renamed over it.
// The line types become records of the set LINETYPE (one a line: its words
// from word 1, a word with a decimal point a single-precision float), the
// hatch types records of HATTING (word 1 the code, words 2-33 the stipple's
// rows); every line type must load as the program loads it, or the build
// fails.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/stacks.h"
#include "hlwa4/keyfile.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "materials/colours.h"
#include "materials/patterns.h"
#include "materials/tablesets.h"

namespace fs = std::filesystem;

namespace {

struct Map {
    std::string name;
    std::vector<int32_t> entries;
};

bool readMaps(const char* path, std::vector<Map>* maps)
{
    std::ifstream in(path);
    if (!in) return std::cerr << "klvcolormap: cannot read " << path << "\n", false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        auto fail = [&](const char* why) {
            std::cerr << path << ":" << number << ": " << why << "\n";
            return false;
        };
        if (first == "table") {
            Map m;
            if (!(words >> m.name)) return fail("a table without a name");
            int32_t size = 0;
            bcPaletteSize(m.name.c_str(), &size);
            if (size == 0) return fail("not a colour table");
            maps->push_back(m);
            continue;
        }
        if (maps->empty()) return fail("an entry before the first table");
        std::istringstream values(line);
        int32_t rgb[3];
        std::string rest;
        if (!(values >> rgb[0] >> rgb[1] >> rgb[2]) || (values >> rest)) return fail("not three numbers");
        for (int32_t v : rgb)
            if (v < 0 || v > 255) return fail("a value outside 0-255");
        Map& m = maps->back();
        int32_t size = 0;
        bcPaletteSize(m.name.c_str(), &size);
        if (static_cast<int32_t>(m.entries.size() / 3) >= size) return fail("more entries than the table holds");
        m.entries.insert(m.entries.end(), rgb, rgb + 3);
    }
    return true;
}

struct Record {
    int line = 0;
    std::vector<int32_t> words;
};

bool wordOf(const std::string& token, int32_t* out)
{
    try {
        size_t used = 0;
        if (token.find('.') != std::string::npos) {
            const float f = std::stof(token, &used);
            std::memcpy(out, &f, 4);
        } else {
            *out = static_cast<int32_t>(std::stoll(token, &used, 0));
        }
        return used == token.size();
    } catch (const std::exception&) {
        return false;
    }
}

bool readLineTypes(const char* path, std::vector<Record>* records)
{
    std::ifstream in(path);
    if (!in) return std::cerr << "klvcolormap: cannot read " << path << "\n", false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        Record r{number, {}};
        for (std::string token; words >> token;) {
            int32_t w = 0;
            if (!wordOf(token, &w))
                return std::cerr << path << ":" << number << ": not a word: " << token << "\n", false;
            r.words.push_back(w);
        }
        if (!r.words.empty()) records->push_back(r);
    }
    return true;
}

bool readHatchTypes(const char* path, std::vector<Record>* records)
{
    std::ifstream in(path);
    if (!in) return std::cerr << "klvcolormap: cannot read " << path << "\n", false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const size_t hash = line.find(" #"); hash != std::string::npos) line.resize(hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        const bool row = line.size() == 32 && line.find_first_not_of("#.") == std::string::npos;
        if (line.empty() || (line[0] == '#' && !row)) continue;
        auto fail = [&](const char* why) {
            std::cerr << path << ":" << number << ": " << why << "\n";
            return false;
        };
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "hatch") {
            int32_t code = 0;
            if (!(words >> code) || code < 1) return fail("a hatch type without a code");
            records->push_back(Record{number, {code}});
            continue;
        }
        if (records->empty()) return fail("a row before the first hatch type");
        Record& r = records->back();
        if (!row) return fail("not 32 cells");
        if (r.words.size() >= 33) return fail("more than 32 rows");
        uint32_t bits = 0;
        for (int x = 0; x < 32; ++x)
            if (line[static_cast<size_t>(x)] == '#') bits |= 1u << (31 - x);
        r.words.push_back(static_cast<int32_t>(bits));
    }
    for (const Record& r : *records)
        if (r.words.size() != 33) return std::cerr << path << ":" << r.line << ": not 32 rows\n", false;
    return true;
}

bool storeRecords(const char* set, const std::vector<Record>& records)
{
    int32_t table = 0;
    if (bcFindOrCreateAttrTable(set, &table) == 2 || table == 0) return false;
    for (const Record& r : records) {
        int32_t record = 0;
        if (m_a4ci(table, &record) != 0 || record == 0) return false;
        if (m_a4pdn(record, 1, static_cast<int32_t>(r.words.size()), r.words.data()) != 0) return false;
    }
    return true;
}

// Every shipped line type as the program's loader takes it.
bool lineTypesLoad(const char* path, const std::vector<Record>& records)
{
    bcInitTables();
    bcGetTableSets();
    for (const Record& r : records) {
        if (r.words[0] == 1) continue;
        int32_t out[16] = {};
        if (bcLineTypeData(r.words[0], out, 16) != 0)
            return std::cerr << path << ":" << r.line << ": line type " << r.words[0] << " does not load\n", false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: klvcolormap <colormap.txt> [<linetypes.txt> <hatchtypes.txt>] <CONFIG.KLV>\n";
        return 2;
    }
    std::vector<Map> maps;
    if (!readMaps(argv[1], &maps)) return 3;
    std::vector<Record> lineTypes, hatchTypes;
    // "-" leaves a table out.
    if (argc == 5 && ((std::strcmp(argv[2], "-") != 0 && !readLineTypes(argv[2], &lineTypes)) ||
                      (std::strcmp(argv[3], "-") != 0 && !readHatchTypes(argv[3], &hatchTypes))))
        return 3;
    const char* database = argv[argc - 1];
    m_adinit();
    // The format version stays the one the window scripts' builder writes,
    // so that every reader of the window database opens the new generation.
    m_k4init();
    const std::string output = fs::absolute(database).string(), partial = output + ".part", work = output + ".work";
    std::error_code ec;
    fs::copy_file(output, partial, fs::copy_options::overwrite_existing, ec);
    if (ec) return std::cerr << "klvcolormap: cannot copy " << output << "\n", 4;
    int32_t master = 0, workFile = 0, db = 0;
    int status = 0;
    if (m_aicopn0(partial.c_str(), "OI", "INTO", &master) != 0 ||
        m_aicopn0(work.c_str(), "OI", "OVER", &workFile) != 0 || m_a4init(&db, master, workFile) != 0 ||
        m_a4open(0) != 0) {
        std::cerr << "klvcolormap: " << output << " cannot be opened\n";
        status = 4;
    }
    for (const Map& m : maps) {
        if (status != 0) break;
        if (bcWriteColorMap(m.name.c_str(), m.entries.data(), static_cast<int32_t>(m.entries.size() / 3)) != 0) {
            std::cerr << "klvcolormap: the colour map " << m.name << " cannot be stored\n";
            status = 5;
        }
    }
    if (status == 0 && (!storeRecords("LINETYPE", lineTypes) || !storeRecords("HATTING", hatchTypes))) {
        std::cerr << "klvcolormap: the line or hatch types cannot be stored\n";
        status = 5;
    }
    if (status == 0 && !lineTypes.empty() && !lineTypesLoad(argv[2], lineTypes)) status = 6;
    if (db) {
        int32_t generation = 0;
        if (status == 0 && m_a4clos("TO", nullptr, 0, &generation) != 0) status = 7;
        if (status != 0) m_a4clos("CANCEL", nullptr, 0, nullptr);
        m_a4term(db);
    }
    if (master) m_aiccls0(master);
    if (workFile) m_aiccls0(workFile);
    fs::remove(work, ec);
    if (status == 0) fs::rename(partial, output, ec);
    if (status != 0 || ec) {
        fs::remove(partial, ec);
        return status != 0 ? status : 8;
    }
    return 0;
}
