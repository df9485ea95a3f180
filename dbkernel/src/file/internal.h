// Internal links of the file layer: the write-failure question and the
// compressed container of database files.
#pragma once
#include <cstdint>
#include <string_view>

namespace kv::file {

// The questions asked after a failed write, for one call of the writer.
class WriteFailureDialog {
public:
    // Asks the user about a failed write with the given system error code.
    // True when the user gives up, false to write again. Without an
    // interactive handler the answers cannot repeat the write forever.
    bool userGivesUp(int32_t code);

private:
    int rounds_ = 0;
};

// True for a name of at least 5 bytes ending in .DBM, .KLV or .KLV3 (any case).
bool isDatabaseName(std::string_view name);

// Expands the container open as `number` (its first two words already read)
// into the plain file of `name`; closes `number`. 0 or a container status.
int32_t expandOnOpen(const char* name, int32_t number, const int32_t words[2]);
// Replaces the closed plain file `name` by its container. 0 or a status.
int32_t codeOnClose(const char* name);

}  // namespace kv::file
