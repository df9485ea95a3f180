// The command texts the view queued for the command language, read from the
// language's own levels in the order they were queued. Reading puts them
// back as they were; clear() forgets every level.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cmdlang/levels.h"

namespace kvview_test {

class QueuedTexts {
public:
    std::vector<std::string> texts() const
    {
        std::vector<std::string> texts;
        std::vector<char> buffer(8192);
        while (acLevelCount() > 0) {
            int32_t kind = 0, length = 0;
            if (acCurrentLevelText(&kind, buffer.data(), static_cast<int32_t>(buffer.size()), &length) != 0 ||
                kind != 1)
                break;
            texts.emplace(texts.begin(), buffer.data(), static_cast<size_t>(length));
            acDropLevel();
        }
        for (const std::string& t : texts) acQueueCommandText(t.data(), static_cast<int32_t>(t.size()));
        return texts;
    }
    operator std::vector<std::string>() const { return texts(); }
    size_t size() const { return texts().size(); }
    bool empty() const { return texts().empty(); }
    std::string operator[](size_t i) const { return texts().at(i); }
    void clear() const { acResetLevels(); }
    friend bool operator==(const QueuedTexts& q, const std::vector<std::string>& v) { return q.texts() == v; }
    friend void PrintTo(const QueuedTexts& q, std::ostream* out)
    {
        *out << "{";
        for (const std::string& t : q.texts()) *out << " \"" << t << "\"";
        *out << " }";
    }
};

}  // namespace kvview_test
