// A disk that loses power: a watch of the file layer (kvsys/filefault.h)
// that records every write, truncation, sync, rename and folder sync of the
// files in the folders it watches, and rebuilds what the disk could hold had
// the power gone after any of those operations.
//
// What a power loss keeps, in this model:
//  - of each file, everything up to its last sync, and of every 512-byte
//    sector written since, any one of the versions it had since then, chosen
//    for each sector on its own (the disk writes back in any order, and may
//    have written a sector before a later write changed it again);
//  - a rename once a sync of its folder followed it; of the renames no such
//    sync followed, a first part, in their order (the file system's journal
//    keeps them in order);
//  - the names the folders held when the watch began, as those renames left
//    them. A file made since and never renamed is lost (its name was never
//    synced).
// Writes through routines other than the file layer's are not seen: the
// code under test must write what it keeps through kvsys.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "kvsys/filefault.h"

namespace kvtest {

class PowerLoss : public kvsys::FileWatch {
public:
    // What survives of the writes no sync covers.
    enum class Keep { Nothing, Everything, Random };
    using Disk = std::map<std::string, std::string>;  // full path -> bytes

    // Watches the files directly in `folders`; what they hold now is taken
    // as on the disk.
    explicit PowerLoss(const std::vector<std::string>& folders)
    {
        for (const std::string& f : folders) {
            const std::string folder = canonical(f);
            folders_.push_back(folder);
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
                if (!e.is_regular_file()) continue;
                const std::string name = canonical(e.path().string());
                struct stat st {};
                if (::stat(name.c_str(), &st) != 0) continue;
                const Inode inode{st.st_dev, st.st_ino};
                names_[name] = inode;
                initial_[inode] = readWhole(name);
            }
        }
        kvsys::setFileWatch(this);
    }
    ~PowerLoss() override { stop(); }
    PowerLoss(const PowerLoss&) = delete;
    PowerLoss& operator=(const PowerLoss&) = delete;

    // Ends the watch; what was recorded stays.
    void stop() { kvsys::setFileWatch(nullptr); }

    // Operations recorded so far; a power loss can come after any number of them.
    size_t operations() const { return log_.size(); }

    // The files of the watched folders after a power loss that followed the
    // first `count` operations; Random draws its choices from `seed`.
    Disk after(size_t count, Keep keep, uint64_t seed = 0) const
    {
        std::mt19937_64 random(seed);
        std::map<Inode, FileState> files;
        for (const auto& [inode, bytes] : initial_) files[inode].durable = bytes;
        std::vector<const Op*> renames;  // not yet made lasting by a folder sync
        std::map<std::string, Inode> names = names_;
        auto applyRename = [&](const Op& op) {
            names.erase(op.from);
            if (watched(op.to)) names[op.to] = op.inode;
        };
        for (size_t i = 0; i < std::min(count, log_.size()); ++i) {
            const Op& op = log_[i];
            switch (op.kind) {
            case Op::Write:
            case Op::Truncate: files[op.inode].pending.push_back(&op); break;
            case Op::Sync: {
                FileState& f = files[op.inode];
                for (const Op* p : f.pending) apply(f.durable, *p);
                f.pending.clear();
                break;
            }
            case Op::Rename: renames.push_back(&op); break;
            case Op::FolderSync: {
                // The journal is written in order: all renames up to the last
                // one in this folder are on the disk.
                size_t last = 0;
                for (size_t r = 0; r < renames.size(); ++r)
                    if (folderOf(renames[r]->to) == op.folder || folderOf(renames[r]->from) == op.folder) last = r + 1;
                for (size_t r = 0; r < last; ++r) applyRename(*renames[r]);
                renames.erase(renames.begin(), renames.begin() + static_cast<std::ptrdiff_t>(last));
                break;
            }
            }
        }
        size_t kept = keep == Keep::Nothing      ? 0
                      : keep == Keep::Everything ? renames.size()
                                                 : random() % (renames.size() + 1);
        for (size_t r = 0; r < kept; ++r) applyRename(*renames[r]);
        Disk disk;
        for (const auto& [name, inode] : names) {
            auto it = files.find(inode);
            disk[name] = it == files.end() ? std::string() : it->second.image(keep, random);
        }
        return disk;
    }

    // Puts a disk in place of the watched folders' files.
    void restore(const Disk& disk) const
    {
        for (const std::string& folder : folders_) {
            std::error_code ec;
            std::vector<std::filesystem::path> old;
            for (const auto& e : std::filesystem::directory_iterator(folder, ec))
                if (e.is_regular_file()) old.push_back(e.path());
            for (const auto& p : old) std::filesystem::remove(p, ec);
        }
        for (const auto& [name, bytes] : disk) {
            std::ofstream out(name, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }

    // kvsys::FileWatch
    void wrote(int fd, int64_t offset, const void* data, size_t size) override
    {
        Op op;
        if (!describe(fd, &op.inode)) return;
        op.kind = Op::Write;
        op.at = offset;
        op.bytes.assign(static_cast<const char*>(data), size);
        log_.push_back(std::move(op));
    }
    void truncated(int fd, int64_t size) override
    {
        Op op;
        if (!describe(fd, &op.inode)) return;
        op.kind = Op::Truncate;
        op.at = size;
        log_.push_back(std::move(op));
    }
    void synced(int fd) override
    {
        Op op;
        if (!describe(fd, &op.inode)) return;
        op.kind = Op::Sync;
        log_.push_back(std::move(op));
    }
    void renamed(const char* from, const char* to) override
    {
        Op op;
        op.kind = Op::Rename;
        op.from = canonical(from);
        op.to = canonical(to);
        struct stat st {};
        if (::stat(op.to.c_str(), &st) != 0) return;
        op.inode = {st.st_dev, st.st_ino};
        if (!watched(op.from) && !watched(op.to)) return;
        // A file written outside the folders comes in as it is.
        if (!initial_.count(op.inode) && !seen_.count(op.inode)) initial_[op.inode] = readWhole(op.to);
        log_.push_back(std::move(op));
    }
    void folderSynced(const std::string& folder) override
    {
        Op op;
        op.kind = Op::FolderSync;
        op.folder = canonical(folder);
        log_.push_back(std::move(op));
    }

private:
    using Inode = std::pair<dev_t, ino_t>;
    static constexpr int64_t kSector = 512;

    struct Op {
        enum Kind { Write, Truncate, Sync, Rename, FolderSync } kind = Write;
        Inode inode{};
        int64_t at = 0;  // a write's offset, a truncation's size
        std::string bytes, from, to, folder;
    };

    static void apply(std::string& image, const Op& op)
    {
        if (op.kind == Op::Truncate) {
            image.resize(static_cast<size_t>(op.at));
            return;
        }
        const size_t end = static_cast<size_t>(op.at) + op.bytes.size();
        if (image.size() < end) image.resize(end);
        std::copy(op.bytes.begin(), op.bytes.end(), image.begin() + op.at);
    }

    // A sector of an image: its bytes, fewer than 512 (or none) at the end.
    static std::string sectorOf(const std::string& image, int64_t s)
    {
        const int64_t from = s * kSector;
        if (from >= static_cast<int64_t>(image.size())) return {};
        return image.substr(static_cast<size_t>(from), static_cast<size_t>(kSector));
    }

    struct FileState {
        std::string durable;
        std::vector<const Op*> pending;

        std::string image(Keep keep, std::mt19937_64& random) const
        {
            // Every version each sector had since the sync, oldest first.
            std::map<int64_t, std::vector<std::string>> versions;
            std::string now = durable;
            for (const Op* op : pending) {
                const int64_t before = static_cast<int64_t>(now.size());
                apply(now, *op);
                const int64_t after = static_cast<int64_t>(now.size());
                int64_t first = 0, last = -1;
                if (op->kind == Op::Write) {
                    // A write past the end also fills the gap before it.
                    first = std::min(op->at, before) / kSector;
                    last = (op->at + static_cast<int64_t>(op->bytes.size()) - 1) / kSector;
                } else {
                    first = std::min(before, after) / kSector;
                    last = (std::max(before, after) - 1) / kSector;
                }
                for (int64_t s = first; s <= last; ++s) {
                    auto& v = versions[s];
                    if (v.empty()) v.push_back(sectorOf(durable, s));
                    v.push_back(sectorOf(now, s));
                }
            }
            if (keep == Keep::Everything) return now;
            std::map<int64_t, std::string> chosen;
            int64_t length = static_cast<int64_t>(durable.size());
            for (const auto& [s, v] : versions) {
                const size_t pick = keep == Keep::Nothing ? 0 : static_cast<size_t>(random() % v.size());
                chosen[s] = v[pick];
            }
            // The file ends behind its last sector that has bytes.
            for (int64_t s = (length + kSector - 1) / kSector - 1; s >= 0; --s) {
                auto it = chosen.find(s);
                if (it == chosen.end()) break;
                if (!it->second.empty()) break;
                length = s * kSector;
            }
            for (const auto& [s, bytes] : chosen)
                if (!bytes.empty()) length = std::max(length, s * kSector + static_cast<int64_t>(bytes.size()));
            std::string out(static_cast<size_t>(length), '\0');
            std::copy(durable.begin(), durable.begin() + std::min<int64_t>(length, durable.size()), out.begin());
            for (const auto& [s, bytes] : chosen) {
                const int64_t from = s * kSector;
                if (from >= length) continue;
                const size_t n = static_cast<size_t>(std::min<int64_t>(kSector, length - from));
                std::fill_n(out.begin() + from, n, '\0');
                std::copy_n(bytes.begin(), std::min(n, bytes.size()), out.begin() + from);
            }
            return out;
        }
    };

    static std::string canonical(const std::string& path)
    {
        std::error_code ec;
        const std::string full = std::filesystem::weakly_canonical(path, ec).string();
        return ec || full.empty() ? path : full;
    }
    static std::string folderOf(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string(".") : path.substr(0, std::max<size_t>(slash, 1));
    }
    bool watched(const std::string& name) const
    {
        return std::find(folders_.begin(), folders_.end(), folderOf(name)) != folders_.end();
    }
    static std::string readWhole(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The file behind a descriptor, when it lies in a watched folder or was
    // renamed into one.
    bool describe(int fd, Inode* inode)
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        *inode = {st.st_dev, st.st_ino};
        if (initial_.count(*inode) || seen_.count(*inode)) return true;
        char link[40];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        std::error_code ec;
        const std::string path = std::filesystem::read_symlink(link, ec).string();
        if (ec || !watched(path)) return false;
        seen_[*inode] = true;
        return true;
    }

    std::vector<std::string> folders_;
    std::map<std::string, Inode> names_;    // the names when the watch began
    std::map<Inode, std::string> initial_;  // their bytes then
    std::map<Inode, bool> seen_;            // files made or first written since
    std::vector<Op> log_;
};

}  // namespace kvtest
