// klvbxtset: builds the window database from its definition scripts.
//
//     klvbxtset <B1MAIN.SRC> <CONFIG.KLV> <picture folder> <work folder> <script>...
//
// The program store is compiled from its source (the scripts are run by its
// program "BXTSET"). Every picture map of the picture folder (NAME.txt, a
// small text pixel map, below) becomes NAME.BMP in the work folder, which is
// the current folder while the scripts run, so that a
// script registers a picture with IMAGE 'NAME.BMP','NAME'. Each script runs
// into a new database; then every definition and font is saved and the
// database closed. A script that ends with a status or gives a diagnostic
// line fails the build; the database is written beside its name and renamed
// over it, so a failed build leaves an earlier one as it was.
//
// A picture map: lines beginning with ';' are comments; "colour C R G B"
// gives character C a colour; every other line is a row of pixels, one
// character each, top row first, all rows as long as the first.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "forms/plainfigures.h"
#include "forms/pool.h"
#include "forms/script.h"
#include "hlwa4/database.h"
#include "hlwa4/fileio.h"
#include "hlwa4/recordlayer.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// Turns a picture map into a 24-bit BMP file; false with *error.
bool writeBmp(const fs::path& map, const fs::path& bmp, std::string* error) {
    std::ifstream in(map, std::ios::binary);
    if (!in) return *error = "cannot read " + map.string(), false;
    std::map<char, Rgb> colours;
    std::vector<std::string> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line.rfind("colour ", 0) == 0) {
            std::istringstream fields(line.substr(7));
            char c = 0;
            int r = -1, g = -1, b = -1;
            if (!(fields >> c >> r >> g >> b) || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
                return *error = map.string() + ":" + std::to_string(number) + ": a colour is C R G B", false;
            colours[c] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
            continue;
        }
        if (!rows.empty() && line.size() != rows[0].size())
            return *error = map.string() + ":" + std::to_string(number) + ": rows differ in length", false;
        for (char c : line)
            if (!colours.count(c))
                return *error = map.string() + ":" + std::to_string(number) + ": no colour for '" + c + "'", false;
        rows.push_back(line);
    }
    if (rows.empty()) return *error = map.string() + ": no pixels", false;
    const int32_t width = static_cast<int32_t>(rows[0].size()), height = static_cast<int32_t>(rows.size());
    const int32_t stride = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> file(54 + static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
    file[0] = 'B', file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put32(26, 1 | (24u << 16));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const Rgb c = colours[rows[static_cast<size_t>(height - 1 - y)][static_cast<size_t>(x)]];
            uint8_t* p = file.data() + 54 + static_cast<size_t>(y * stride + x * 3);
            p[0] = c.b, p[1] = c.g, p[2] = c.r;
        }
    std::ofstream out(bmp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) return *error = "cannot write " + bmp.string(), false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::cerr << "usage: klvbxtset <B1MAIN.SRC> <CONFIG.KLV> <picture folder> <work folder> <script>...\n";
        return 2;
    }
    m_adinit();
    if (actset(argv[1], -1) != 0) {
        std::cerr << "klvbxtset: the program store cannot be compiled from " << argv[1] << "\n";
        return 2;
    }
    acForgetAcgcmd();
    const fs::path output = fs::absolute(argv[2]);
    const fs::path pictures = fs::absolute(argv[4]);
    std::error_code ec;
    fs::create_directories(pictures, ec);
    for (const auto& entry : fs::directory_iterator(argv[3], ec)) {
        if (entry.path().extension() != ".txt") continue;
        std::string error;
        if (!writeBmp(entry.path(), pictures / (entry.path().stem().string() + ".BMP"), &error)) {
            std::cerr << "klvbxtset: " << error << "\n";
            return 3;
        }
    }
    std::vector<fs::path> scripts;
    for (int i = 5; i < argc; ++i) scripts.push_back(fs::absolute(argv[i]));

    const std::string partial = output.string() + ".part", work = output.string() + ".work";
    fs::remove(partial, ec);
    fs::remove(work, ec);
    int32_t master = 0, workFile = 0, database = 0;
    int status = 0;
    if (m_aicopn0(partial.c_str(), "OI", "OVER", &master) != 0 ||
        m_aicopn0(work.c_str(), "OI", "OVER", &workFile) != 0 || m_a4init(&database, master, workFile) != 0 ||
        m_a4open(0) != 0) {
        std::cerr << "klvbxtset: the database " << partial << " cannot be made\n";
        status = 4;
    }
    int lines = 0;
    bxSetScriptMessageSink([&](std::string_view text) {
        ++lines;
        std::cerr.write(text.data(), static_cast<std::streamsize>(text.size())) << "\n";
    });
    if (status == 0) {
        bxSetWindowDatabase(database);
        bxUsePlainPictureRecords();
        const fs::path home = fs::current_path(ec);
        fs::current_path(pictures, ec);
        for (const fs::path& script : scripts) {
            const int32_t r = BXTSET(script.string().c_str());
            if (r != 0 || lines != 0) {
                std::cerr << "klvbxtset: " << script.string() << " ended with " << r << "\n";
                status = 5;
                break;
            }
        }
        fs::current_path(home, ec);
        if (status == 0 && bxtsav() != 0) {
            std::cerr << "klvbxtset: the definitions cannot be saved\n";
            status = 6;
        }
        bxSetWindowDatabase(0);
    }
    if (database) {
        m_a4svcb(database);
        int32_t generation = 0;
        if (status == 0 && m_a4clos("TO", nullptr, 0, &generation) != 0) status = 7;
        if (status != 0) m_a4clos("CANCEL", nullptr, 0, nullptr);
        m_a4term(database);
    }
    if (master) m_aiccls0(master);
    if (workFile) m_aiccls0(workFile);
    fs::remove(work, ec);
    if (status == 0) {
        fs::rename(partial, output, ec);
        if (ec) {
            std::cerr << "klvbxtset: cannot rename " << partial << "\n";
            status = 8;
        }
    }
    if (status != 0) fs::remove(partial, ec);
    return status;
}
