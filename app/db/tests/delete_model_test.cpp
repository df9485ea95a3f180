// Random record graphs deleted and compared with a model of the follow
// rules: which records survive, which links they keep, and that every
// survivor's prefix word 4 is as it was.
//
// The model: a record listed with a positive id is deleted, one listed with
// a negative id loses every link but stays. A record owned through a
// relation that follows "unless still held" goes once every record holding
// it through that relation lost its links; a list record reached through 定義子
// goes with any of its members, and takes all of them along. Links that
// only refer (付属親, 関係親, references between figures, figure-to-entity
// references) never take anything along.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "deletedb.h"
#include "hlwa4/namedset.h"

namespace delete_model_cases {

using accesstest::Delete;
using accesstest::kOwner;
using Words = std::vector<int32_t>;

enum class Kind { Entity, Figure, AltSet, List };

struct Link {
    int32_t a, ra, b, rb;
};

struct Graph {
    std::map<int32_t, Kind> kind;
    std::vector<Link> links;
    std::map<int32_t, int32_t> word4;
    // Holders through an owning relation, by (target, what holds it).
    std::map<std::pair<int32_t, int32_t>, std::set<int32_t>> holders;
    std::map<int32_t, std::set<int32_t>> listMembers;   // list record -> entities
};

class DeleteModel : public Delete {
protected:
    Graph build(uint32_t seed)
    {
        std::mt19937 rng(seed);
        auto pick = [&](const std::vector<int32_t>& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)]; };
        auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
        Graph g;
        int32_t set = 0;
        const std::string name = "LAYER" + std::to_string(seed);
        m_a5cs(name.c_str(), static_cast<int32_t>(name.size()), 2, &set);
        std::vector<int32_t> entities, figures;
        for (int i = 0; i < 12; ++i) {
            int32_t e = 0;
            if (chance(40)) EXPECT_EQ(m_a4ci(set, &e), 0);
            else e = record(2);
            entities.push_back(e);
            g.kind[e] = Kind::Entity;
        }
        for (int i = 0; i < 12; ++i) {
            const int32_t f = figure();
            figures.push_back(f);
            g.kind[f] = Kind::Figure;
        }
        // One link at most between two records: the kernel finds the word
        // that points back by its partner, so a second link between the same
        // two would be ambiguous.
        std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> made;
        std::set<std::pair<int32_t, int32_t>> pairs;
        auto link = [&](int32_t a, int32_t ra, int32_t b, int32_t rb) {
            if (a == b || !pairs.insert({std::min(a, b), std::max(a, b)}).second) return false;
            made.insert({a, ra, b, rb});
            m_a4l(a, ra, b, rb);
            g.links.push_back({a, ra, b, rb});
            return true;
        };
        // Entities owning entities (付属子 -> 付属親, 関係子 -> 関係親).
        for (int i = 0; i < 14; ++i) {
            const int32_t x = pick(entities), y = pick(entities);
            const bool attach = chance(50);
            if (link(x, attach ? 8 : 45, y, attach ? 7 : 44)) g.holders[{y, attach ? 8 : 45}].insert(x);
        }
        // Figures held by entities (図形子) and by figures (owned field 5).
        for (int32_t f : figures) {
            const int holders = std::uniform_int_distribution<int>(0, 2)(rng);
            for (int h = 0; h < holders; ++h) {
                const bool byEntity = chance(60);
                const int32_t x = byEntity ? pick(entities) : pick(figures);
                if (link(x, 5, f, 0)) g.holders[{f, 0}].insert(x);
            }
        }
        // References that never take anything along.
        for (int i = 0; i < 8; ++i) link(pick(figures), 6, pick(figures), 8);
        for (int i = 0; i < 6; ++i) link(pick(figures), 42, pick(entities), 43);
        // Keyed alternative sets held by one entity, their alternatives held
        // by nothing else.
        for (int i = 0; i < 2; ++i) {
            int32_t s = 0;
            EXPECT_EQ(m_a4cd(&s), 0);
            m_a4pci1(s, 2);
            m_a4pci2(s, 3);
            const Words entry{2, 1, 1, 0};
            m_a4pdn(s, 1, 4, entry.data());
            g.kind[s] = Kind::AltSet;
            for (int m = 0; m < 2; ++m) {
                const int32_t alt = figure();
                g.kind[alt] = Kind::Figure;
                link(s, 4, alt, 0);
                g.holders[{alt, 0}].insert(s);
            }
            const int32_t holder = pick(entities);
            link(holder, 5, s, 0);
            g.holders[{s, 0}].insert(holder);
        }
        // List records shared through 定義子.
        for (int i = 0; i < 2; ++i) {
            const int32_t list = record(3);
            g.kind[list] = Kind::List;
            int32_t position = 1;
            for (int m = 0; m < 3; ++m) {
                const int32_t e = pick(entities);
                if (g.listMembers[list].count(e) != 0 || made.count({e, 23, 0, 0}) != 0) continue;
                made.insert({e, 23, 0, 0});
                link(e, 23, list, position++);
                g.listMembers[list].insert(e);
            }
        }
        for (const auto& [id, k] : g.kind) g.word4[id] = m_a4gc(id, 4);
        return g;
    }

    // The records the model deletes for the seeds.
    static std::set<int32_t> model(const Graph& g, const Words& seeds)
    {
        std::set<int32_t> deleted, cut, kept;
        for (int32_t s : seeds) {
            (s > 0 ? deleted : kept).insert(std::abs(s));
            cut.insert(std::abs(s));
        }
        for (bool changed = true; changed;) {
            changed = false;
            auto take = [&](int32_t y) {
                if (kept.count(y) != 0 || deleted.count(y) != 0) return;
                deleted.insert(y);
                cut.insert(y);
                changed = true;
            };
            for (const auto& [key, hs] : g.holders)
                if (!hs.empty() && std::all_of(hs.begin(), hs.end(), [&](int32_t h) { return cut.count(h) != 0; }))
                    take(key.first);
            for (const auto& [list, members] : g.listMembers) {
                const bool reached = deleted.count(list) != 0 ||
                                     std::any_of(members.begin(), members.end(), [&](int32_t m) { return cut.count(m) != 0; });
                if (!reached || members.empty()) continue;
                take(list);
                for (int32_t m : members) take(m);
            }
        }
        return deleted;
    }

    // Partners of x through relation r as the kernel lists them.
    static std::multiset<int32_t> partners(int32_t x, int32_t r)
    {
        std::multiset<int32_t> out;
        int32_t ids[100], n = 0, cursor = 0;
        do {
            m_a4sf(x, r, ids, 100, &n, &cursor);
            out.insert(ids, ids + n);
        } while (cursor != 0 && n > 0);
        return out;
    }
};

TEST_F(DeleteModel, SurvivorsAndTheirLinksMatchTheFollowRules)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        const Graph g = build(seed);
        std::mt19937 rng(seed * 7919u);
        std::vector<int32_t> all;
        for (const auto& [id, k] : g.kind)
            if (k == Kind::Entity || k == Kind::Figure) all.push_back(id);
        std::shuffle(all.begin(), all.end(), rng);
        Words seeds(all.begin(), all.begin() + 3);
        if (seed % 3 == 0 && g.kind.at(seeds[1]) == Kind::Entity) seeds[1] = -seeds[1];
        if (seed % 4 == 0) seeds.push_back(std::abs(seeds[0]));   // listed twice

        const std::set<int32_t> expected = model(g, seeds);
        ASSERT_EQ(del(seeds), 0) << "seed " << seed;

        std::set<int32_t> cut = expected;
        for (int32_t s : seeds) cut.insert(std::abs(s));
        for (const auto& [id, k] : g.kind) {
            EXPECT_EQ(m_a4vc(id) == 1, expected.count(id) == 0) << "seed " << seed << " record " << id;
            if (expected.count(id) == 0) {
                EXPECT_EQ(m_a4gc(id, 4), g.word4.at(id)) << "seed " << seed << " record " << id;
            }
        }
        // Links: every link between two records that keep their links stays,
        // and nothing else is left.
        std::map<std::pair<int32_t, int32_t>, std::multiset<int32_t>> want;
        for (const Link& l : g.links) {
            if (cut.count(l.a) != 0 || cut.count(l.b) != 0) continue;
            want[{l.a, l.ra}].insert(l.b);
            want[{l.b, l.rb}].insert(l.a);
        }
        std::set<std::pair<int32_t, int32_t>> slots;
        for (const Link& l : g.links) {
            slots.insert({l.a, l.ra});
            slots.insert({l.b, l.rb});
        }
        for (const auto& slot : slots) {
            if (expected.count(slot.first) != 0) continue;
            const auto it = want.find(slot);
            const std::multiset<int32_t> none;
            EXPECT_EQ(partners(slot.first, slot.second), it == want.end() ? none : it->second)
                << "seed " << seed << " record " << slot.first << " relation " << slot.second;
        }
        EXPECT_EQ(kv::db::copyQueuedWords(), 0);
    }
}

}  // namespace delete_model_cases
