// klvpartsgen: makes a starter parts-database file from its text form, or
// (with --old-layout) a copy of a made file in the layout older drawings
// keep their parts in, for the data-version steps' fixtures.
// Usage: klvpartsgen source.txt out.klv3 TEMPORARY-folder
//        klvpartsgen --old-layout VERSION made.klv3 out.klv3 TEMPORARY-folder
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hlwad/stacks.h"
#include "hlwa4/database.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "hlwaz/codepage.h"
#include "parts/maintain.h"
#include "parts/slots.h"
#include "parts/starter.h"
#include "shell/config.h"

namespace {

void setUp(const char* folder)
{
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string temp = std::filesystem::absolute(folder).string();
    if (temp.empty() || temp.back() != '/') temp += '/';
    m_adinit();
    m_a2sdbver(1);
    b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
}

// A placement figure of a door part (a point member of words data words)
// inside the content of the part that holds it.
void placeDoor(int32_t door, int32_t holder, int32_t words)
{
    int32_t element = 0, figure = 0;
    m_a4ck(&element);
    m_a4cd(&figure);
    m_a4pci1(figure, 1);
    m_a4pci2(figure, 100);
    std::vector<int32_t> w(static_cast<size_t>(words), 0);
    w[4] = door;
    m_a4pdn(figure, 1, words, w.data());
    m_a4pdsz(figure, words);
    m_a4l(element, 5, figure, 0);
    m_a4l(door, 20, element, 21);
    m_a4l(holder, 8, element, 7);
}

// The copy's directories and classes keep their index links where drawings
// before data version 20 did; from version 9 on, a door of the file is also
// placed twice inside another part: once as version 9 stored placements (36
// words), once shorter than any placement.
int oldLayout(int version, const char* made, const char* out)
{
    std::error_code failed;
    std::filesystem::copy_file(made, out, std::filesystem::copy_options::overwrite_existing, failed);
    if (failed) {
        std::fprintf(stderr, "klvpartsgen: cannot copy %s\n", made);
        return 1;
    }
    const std::string path = std::filesystem::absolute(out).string();
    if (abOpenDbSlot(1, path.data(), static_cast<int32_t>(path.size()), 2) != 0) {
        std::fprintf(stderr, "klvpartsgen: cannot open %s\n", out);
        return 1;
    }
    int32_t previous = 0, saved = 0;
    m_a2qvcb(&saved);
    m_a5xvcb(abGetDbSlotDb(1), &previous);
    if (version <= 9) {
        int32_t key[2], value[3] = {}, words = 0;
        std::memcpy(key, "BUHIN   ", 8);
        m_a4gvlp(1, 0, key, 2, value, 3, &words);
        std::vector<int32_t> parts;
        int32_t classes[64], n = 0, cursor = 0;
        m_a4sf(value[0], 16, classes, 64, &n, &cursor);
        for (int32_t i = 0; i < n; ++i) {
            int32_t members[64], m = 0, c = 0;
            m_a4sf(classes[i], 16, members, 64, &m, &c);
            parts.insert(parts.end(), members, members + m);
        }
        if (parts.size() >= 2) {
            placeDoor(parts.back(), parts.front(), 36);
            placeDoor(parts.back(), parts.front(), 20);
        }
    }
    abycb4Twin(0);
    m_a5xvcb(saved, &previous);
    return abCloseDbSlot(1, "OVER") == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[1]) == "--old-layout") {
        setUp(argv[5]);
        return oldLayout(std::atoi(argv[2]), argv[3], argv[4]);
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: klvpartsgen source.txt out.klv3 temporary-folder\n"
                             "       klvpartsgen --old-layout version made.klv3 out.klv3 temporary-folder\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "klvpartsgen: cannot read %s\n", argv[1]);
        return 1;
    }
    // The source is UTF-8; names are stored in the program's own code page.
    const std::string text =
        kv::codepage::utf8ToSjis(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    setUp(argv[3]);
    std::string why;
    const std::string out = std::filesystem::absolute(argv[2]).string();
    if (kv::parts::makeStarterFile(text, out, &why) != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
        return 1;
    }
    return 0;
}
