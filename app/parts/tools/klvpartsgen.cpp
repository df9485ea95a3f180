// klvpartsgen: makes a starter parts-database file from its text form.
// Usage: klvpartsgen source.txt out.klv3 TEMPORARY-folder
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "hlwad/stacks.h"
#include "hlwa4/database.h"
#include "hlwaz/codepage.h"
#include "parts/starter.h"
#include "shell/config.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: klvpartsgen source.txt out.klv3 temporary-folder\n");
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
    std::error_code ignored;
    std::filesystem::create_directories(argv[3], ignored);
    std::string temp = std::filesystem::absolute(argv[3]).string();
    if (temp.empty() || temp.back() != '/') temp += '/';
    m_adinit();
    m_a2sdbver(1);
    b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
    std::string why;
    const std::string out = std::filesystem::absolute(argv[2]).string();
    if (kv::parts::makeStarterFile(text, out, &why) != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
        return 1;
    }
    return 0;
}
