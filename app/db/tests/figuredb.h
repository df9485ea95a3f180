// A fresh drawing database for tests of the routines that read stored
// figures: figure records with their class words, data words and links.
#pragma once
#include <algorithm>
#include <memory>

#include "dbtest.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/database.h"

namespace dbtest {

class FigureDatabase : public ShippedTables {
protected:
    void SetUp() override
    {
        ShippedTables::SetUp();
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
    }
    void TearDown() override { db_.reset(); }
    // A figure record of the code with its data words.
    static int32_t figure(int32_t code, const std::vector<int32_t>& data = {})
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, 1);
        m_a4pci2(id, code);
        if (!data.empty()) m_a4pdn(id, 1, static_cast<int32_t>(data.size()), data.data());
        return id;
    }
    // A composite figure holding the stream from data word 5.
    static int32_t composite(const Words& stream)
    {
        std::vector<int32_t> data(4 + 2 * stream.size());
        std::memcpy(data.data() + 4, stream.data(), stream.size() * 8);
        return figure(48, data);
    }
    // n doubles kept from data word `word` on.
    static std::vector<double> storedDoubles(int32_t id, int32_t word, int32_t n)
    {
        std::vector<int32_t> raw(static_cast<size_t>(2 * n));
        int32_t got = 0;
        m_a4gdn(id, word, 2 * n, raw.data(), &got);
        std::vector<double> out(static_cast<size_t>(n));
        std::memcpy(out.data(), raw.data(), static_cast<size_t>(std::min(got, 2 * n)) * 4);
        return out;
    }
    // Runs f in the schema mode the figure store uses.
    template <class F>
    static void inFigureMode(F f)
    {
        int32_t lookup = 0, mode = 0;
        m_a4qmod(&lookup, &mode);
        m_a4smod(0, 2);
        f();
        m_a4smod(lookup, mode);
    }
    // Puts record c in the member chain of a's data-side slot ra (c's triple
    // at its slot rc).
    static void chain(int32_t a, int32_t ra, int32_t c, int32_t rc)
    {
        inFigureMode([&] { m_a4lh(a, ra, c, rc); });
    }
    // Links a's relation ra with c's relation rc.
    static void link(int32_t a, int32_t ra, int32_t c, int32_t rc)
    {
        inFigureMode([&] { m_a4l(a, ra, c, rc); });
    }
    // The records related to id through relation rel (owners of the chains
    // it belongs to when pairForm), in the figure store's schema mode.
    static std::vector<int32_t> related(int32_t id, int32_t rel, bool pairForm = false)
    {
        int32_t lookup = 0, link = 0;
        m_a4qmod(&lookup, &link);
        m_a4smod(0, 2);
        std::vector<int32_t> out(64);
        int32_t n = 0, cursor = 0;
        if (pairForm) m_a4sfp(id, rel, out.data(), 64, &n, &cursor);
        else m_a4sf(id, rel, out.data(), 64, &n, &cursor);
        m_a4smod(lookup, link);
        out.resize(static_cast<size_t>(n));
        return out;
    }
    // The data words of the first record related to id through rel (empty
    // when none).
    static std::vector<int32_t> relatedData(int32_t id, int32_t rel)
    {
        const std::vector<int32_t> r = related(id, rel);
        if (r.empty()) return {};
        std::vector<int32_t> w(static_cast<size_t>(m_a4gdsz(r[0])));
        int32_t got = 0;
        if (!w.empty()) m_a4gdn(r[0], 1, static_cast<int32_t>(w.size()), w.data(), &got);
        return w;
    }
    static int32_t owner(int32_t id) { return related(id, 1, true).empty() ? 0 : related(id, 1, true)[0]; }
    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
};

}  // namespace dbtest
