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
// A picture map is the text pixel map of buildsupport/pixelmap.h.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "buildsupport/builtdb.h"
#include "buildsupport/pixelmap.h"
#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "forms/plainfigures.h"
#include "forms/pool.h"
#include "forms/script.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"

namespace fs = std::filesystem;

namespace {

// Turns a picture map into a BMP file of 24 bits a pixel, or of one bit
// when the map asks for it; false with *error.
bool writeBmp(const fs::path& map, const fs::path& bmp, std::string* error) {
    std::ifstream in(map, std::ios::binary);
    if (!in) return *error = "cannot read " + map.string(), false;
    std::ostringstream text;
    text << in.rdbuf();
    kv::buildsupport::PixelMap pixels;
    std::string why;
    if (!kv::buildsupport::readPixelMap(text.str(), &pixels, &why)) return *error = map.string() + ":" + why, false;
    const bool mono = pixels.bits == 1;
    const std::vector<uint8_t> rows = mono ? kv::buildsupport::dibRows1(pixels) : kv::buildsupport::dibRows(pixels);
    const size_t bitsAt = mono ? 62 : 54;
    std::vector<uint8_t> file(bitsAt + rows.size(), 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
    file[0] = 'B', file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, static_cast<uint32_t>(bitsAt));
    put32(14, 40);
    put32(18, static_cast<uint32_t>(pixels.width));
    put32(22, static_cast<uint32_t>(pixels.height));
    put32(26, 1 | ((mono ? 1u : 24u) << 16));
    if (mono) {
        put32(34, static_cast<uint32_t>(rows.size()));
        put32(46, 2);
        put32(58, 0x00FFFFFF);  // palette: 0 black, 1 white
    }
    std::memcpy(file.data() + bitsAt, rows.data(), rows.size());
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

    kv::buildsupport::BuiltDatabase built("klvbxtset", argv[2]);
    int status = built.open() ? 0 : 4;
    int lines = 0;
    bxSetScriptMessageSink([&](std::string_view text) {
        ++lines;
        std::cerr.write(text.data(), static_cast<std::streamsize>(text.size())) << "\n";
    });
    if (status == 0) {
        bxSetWindowDatabase(built.id());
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
    return built.finish(status);
}
