// Orders of a level's links for tests that store one schematic with its links in several
// orders: the links that leave one output stand in every order among themselves, the order
// in which that output's consumers hear of a new unit and build.
#pragma once
#include <algorithm>
#include <map>
#include <vector>
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"

// The orders of a level's link list: every combination of the orders of each output's
// links, at most `most` of them.
class LinkOrders {
public:
    explicit LinkOrders(CSchematic* level) : m_level(level)
    {
        for (int i = 0; i < level->m_links.GetSize(); ++i)
            m_original.push_back(level->m_links.GetAt(i));
        std::map<CInstOutput*, std::vector<int>> byOutput;
        for (int i = 0; i < int(m_original.size()); ++i)
            byOutput[m_original[size_t(i)]->m_pInstOutput].push_back(i);
        for (auto& group : byOutput)
            if (group.second.size() > 1)
                m_fans.push_back(group.second);
    }
    // The number of orders, at most `most`.
    int Count(int most) const
    {
        long long count = 1;
        for (const auto& fan : m_fans)
            for (size_t k = 2; k <= fan.size() && count <= most; ++k)
                count *= static_cast<long long>(k);
        return int(std::min<long long>(count, most));
    }
    int Fans() const { return int(m_fans.size()); }
    // Stores order n in the level's list (0 is the list as built).
    void Apply(int n)
    {
        std::vector<CLink*> links = m_original;
        for (const auto& fan : m_fans) {
            std::vector<int> positions = fan;
            std::vector<int> order = fan;
            const int ways = Factorial(int(fan.size()));
            for (int p = n % ways; p > 0; --p)
                std::next_permutation(order.begin(), order.end());
            n /= ways;
            for (size_t k = 0; k < positions.size(); ++k)
                links[size_t(positions[k])] = m_original[size_t(order[k])];
        }
        for (int i = 0; i < int(links.size()); ++i)
            m_level->m_links.SetAt(i, links[size_t(i)]);
    }
    void Restore() { Apply(0); }

private:
    static int Factorial(int k) { return k <= 1 ? 1 : k * Factorial(k - 1); }

    CSchematic* m_level;
    std::vector<CLink*> m_original;
    std::vector<std::vector<int>> m_fans;
};
