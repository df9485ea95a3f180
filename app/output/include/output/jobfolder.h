// The folder of one print or PDF job's band files.
#pragma once
#include <string>

namespace kv::output {

// Made exclusively under root as "KLVPRT<process id>_<counter>" (the next
// counter when a name is taken) and removed with everything in it when the
// job ends, whatever its end. Bands are "tmp<n>.<kind>" inside it.
class JobFolder {
public:
    explicit JobFolder(const std::string& root);
    ~JobFolder();
    JobFolder(const JobFolder&) = delete;
    JobFolder& operator=(const JobFolder&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    // Band n of this kind ("jpg", "bmp", ...).
    std::string band(int n, const char* kind) const;

private:
    std::string path_;
};

}  // namespace kv::output
