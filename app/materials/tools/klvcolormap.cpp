// klvcolormap: writes the shipped colour tables into the window database.
//
//     klvcolormap <colormap.txt> <CONFIG.KLV>
//
// The text holds "table NAME" lines, each followed by one "r g b" line an
// entry (a '#' starts a comment). Each table becomes the colour map NAME of
// the COLORMAP table under the database's attribute-table root (word 1 the
// count, three words an entry). A line that does not read, a value outside
// 0-255, a table of more entries than it holds or an unknown name fails the
// build; the database is written beside its name and renamed over it.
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
#include "materials/colours.h"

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

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: klvcolormap <colormap.txt> <CONFIG.KLV>\n";
        return 2;
    }
    std::vector<Map> maps;
    if (!readMaps(argv[1], &maps)) return 3;
    m_adinit();
    // The format version stays the one the window scripts' builder writes,
    // so that every reader of the window database opens the new generation.
    m_k4init();
    const std::string output = fs::absolute(argv[2]).string(), partial = output + ".part", work = output + ".work";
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
