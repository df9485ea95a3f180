// A database a build-time builder writes: made beside its final name and
// renamed over it only when the whole build succeeded, so a failed build
// leaves an earlier one as it was.
#pragma once
#include <cstdint>
#include <string>

namespace kv::buildsupport {

class BuiltDatabase {
public:
    // tool names the builder in its messages.
    BuiltDatabase(std::string tool, const std::string& output);
    // Makes the database (current afterwards); false with a message.
    bool open();
    int32_t id() const { return database_; }
    // Keeps the database when status is 0 (a failing keep gives 7, a
    // failing rename 8), else drops it; the work file always goes. The
    // final status.
    int finish(int status);

private:
    std::string tool_, output_, partial_, work_;
    int32_t master_ = 0, workFile_ = 0, database_ = 0;
};

}  // namespace kv::buildsupport
