// Shared by the fuzz entry points that hand their input to a reader of files:
// the input written to a new temporary file of its own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "scratch.h"

namespace kvfuzz {

// The path of a new file <stem>-XXXXXX of the working folder (scratch.h)
// holding the data; empty when none could be made.
inline std::string writeTemp(const char* stem, const uint8_t* data, size_t size) {
    std::string name = workPath(std::string(stem) + "-XXXXXX");
    int fd = mkstemp(name.data());
    if (fd < 0) return {};
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    return name;
}

}  // namespace kvfuzz
