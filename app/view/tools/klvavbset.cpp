// klvavbset SOURCE TARGET: a walk-through file (*.avb) made from a text of
// camera positions, one a line: eye x y z, target x y z; '#' starts a
// comment. The file is written beside TARGET and renamed over it; any
// line that is not six numbers fails the build with its line number.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: klvavbset SOURCE TARGET\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "klvavbset: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string bytes, line;
    const auto put = [&](const void* p, size_t n) {
        // The file's words are little-endian, as the machines it runs on.
        bytes.append(static_cast<const char*>(p), n);
    };
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream words(line);
        double v[6];
        for (double& d : v) words >> d;
        std::string rest;
        if (words.fail() || (words >> rest)) {
            std::fprintf(stderr, "%s:%d: six numbers expected\n", argv[1], number);
            return 1;
        }
        const int32_t header[2] = {52, 6};
        put(header, sizeof header);
        put(v, sizeof v);
    }
    const std::string temp = std::string(argv[2]) + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            std::fprintf(stderr, "klvavbset: cannot write %s\n", temp.c_str());
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "klvavbset: cannot replace %s\n", argv[2]);
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
