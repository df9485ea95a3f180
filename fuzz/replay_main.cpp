// Replays fuzz inputs through a fuzz entry point: every file named on the
// command line, or every file inside a named folder. The sanitizers of the
// fuzz configuration turn any memory fault into a failure of the run. The
// inputs run in a private working folder, removed at the end, so that what
// the libraries write under relative names stays out of the caller's folder,
// and the entries' scratch (scratch.h) with it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
std::string gFolder;

// Registered before any entry's own exit handler, so it runs after them:
// those may still write into the folder (a drawing closed at exit).
void removeFolder()
{
    std::error_code ec;
    if (::chdir("/") == 0) std::filesystem::remove_all(gFolder, ec);
}

int replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) inputs.push_back(fs::absolute(argv[i]));
    std::error_code ec;
    gFolder = (fs::temp_directory_path(ec) / "kvfuzz-replay-XXXXXX").string();
    if (ec || !::mkdtemp(gFolder.data()) || ::chdir(gFolder.c_str()) != 0) {
        std::fprintf(stderr, "no private working folder for the replay\n");
        return 2;
    }
    std::atexit(removeFolder);
    // What the libraries put in the temporary folder goes with it too.
    ::setenv("TMPDIR", gFolder.c_str(), 1);
    int count = 0;
    for (const fs::path& p : inputs) {
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) count += replay(e.path());
        } else {
            count += replay(p);
        }
    }
    std::printf("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;
}
