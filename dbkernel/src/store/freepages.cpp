// The free pages of a master file during one close (see freepages.h).
//
// A list page holds in word 1 the next list page (0 = none), in word 2 its
// count m and in words 3 to m + 2 free page numbers, the first of them its
// own: the allocator that consumes the list hands a list page out last.
#include "store/freepages.h"

#include <algorithm>
#include <array>
#include <functional>

namespace kv::store {

Io FreePages::read(int32_t file, const int32_t* pool, int64_t filePages, int64_t fileBytes) {
    *this = FreePages{};
    end_ = std::max(pool[5], 2);
    const int32_t count = pool[2], head = pool[6];
    // A page 1 that counts more pages than the file holds is not trusted to
    // say which of them are free.
    sound_ = int64_t{end_} - 1 <= filePages;
    // The data behind the pages stays until page 1 no longer names it.
    const int64_t behind = (fileBytes + kPageBytes - 1) / kPageBytes + 1;
    const int32_t listEnd = end_;
    if (behind > end_ && behind < INT32_MAX - 1) end_ = static_cast<int32_t>(behind);
    committedEnd_ = end_;
    if (!sound_ || (head == 0 && count == 0)) return {};
    auto damaged = [this] {
        drop();
        return Io{};
    };
    if (count < 1 || count >= listEnd) return damaged();
    std::vector<uint8_t> seen(size_t(listEnd), 0);
    std::vector<int32_t> entries;
    std::array<int32_t, kPageWords> page{};
    int32_t total = 0;
    for (int32_t at = head; at != 0; at = page[0]) {
        if (at < 2 || at >= listEnd || seen[size_t(at)]) return damaged();
        if (Io io = readPage(file, at, page.data())) {
            drop();
            return io;
        }
        const int32_t m = page[1];
        if (m < 1 || m > kDirectoryPerPage || m > count - total || page[2] != at) return damaged();
        for (int32_t i = 0; i < m; ++i) {
            const int32_t entry = page[size_t(2 + i)];
            if (entry < 2 || entry >= listEnd || seen[size_t(entry)]) return damaged();
            seen[size_t(entry)] = 1;
            entries.push_back(entry);
        }
        total += m;
        listPages_.push_back(at);
    }
    if (total != count) return damaged();
    std::sort(listPages_.begin(), listPages_.end());
    for (int32_t entry : entries)
        if (!std::binary_search(listPages_.begin(), listPages_.end(), entry)) safe_.push_back(entry);
    std::sort(safe_.begin(), safe_.end(), std::greater<>());
    return {};
}

bool FreePages::listsAnyOf(const std::vector<uint8_t>& named) const {
    auto in = [&](int32_t page) { return size_t(page) < named.size() && named[size_t(page)] != 0; };
    return std::any_of(safe_.begin(), safe_.end(), in) || std::any_of(listPages_.begin(), listPages_.end(), in);
}

void FreePages::drop() {
    safe_.clear();
    listPages_.clear();
}

int32_t FreePages::draw() {
    if (safe_.empty()) return end_++;
    const int32_t page = safe_.back();
    safe_.pop_back();
    return page;
}

std::vector<int32_t> FreePages::leftover() const {
    std::vector<int32_t> pages(safe_.begin(), safe_.end());
    pages.insert(pages.end(), listPages_.begin(), listPages_.end());
    std::sort(pages.begin(), pages.end());
    return pages;
}

bool FreePages::isSafe(int32_t page) const {
    return page >= committedEnd_ || std::binary_search(safe_.begin(), safe_.end(), page, std::greater<>());
}

Io FreePages::write(int32_t file, std::vector<int32_t> pages, int32_t* head, int32_t* count) {
    *head = 0;
    *count = 0;
    if (pages.empty()) return {};
    auto needed = [&] { return (pages.size() + kDirectoryPerPage - 1) / kDirectoryPerPage; };
    // List pages are written before page 1: only pages no committed state
    // names may take them.
    std::vector<int32_t> hosts;
    for (int32_t page : pages) {
        if (hosts.size() == needed()) break;
        if (isSafe(page)) hosts.push_back(page);
    }
    while (hosts.size() < needed()) {
        const int32_t fresh = end_++;
        pages.push_back(fresh);
        hosts.push_back(fresh);
    }
    std::vector<int32_t> others;
    others.reserve(pages.size() - hosts.size());
    for (int32_t page : pages)
        if (std::find(hosts.begin(), hosts.end(), page) == hosts.end()) others.push_back(page);
    // The consumer takes the last entry first: the lowest pages go last.
    std::sort(others.begin(), others.end(), std::greater<>());
    std::array<int32_t, kPageWords> page{};
    size_t next = 0;
    for (size_t i = 0; i < hosts.size(); ++i) {
        page.fill(0);
        page[0] = i + 1 < hosts.size() ? hosts[i + 1] : 0;
        page[2] = hosts[i];
        int32_t m = 1;
        for (; m < kDirectoryPerPage && next < others.size(); ++m) page[size_t(2 + m)] = others[next++];
        page[1] = m;
        if (Io io = writePage(file, hosts[i], page.data())) return io;
    }
    *head = hosts.front();
    *count = static_cast<int32_t>(pages.size());
    return {};
}

}  // namespace kv::store
