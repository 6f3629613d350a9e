// The byte mutations of the fuzz loops: bit flips, interesting and random bytes, cuts,
// insertions, deletions and repeated ranges, one to four of them per input.
#pragma once
#include <windows.h>
#include <algorithm>
#include <random>
#include <vector>

inline const BYTE kInteresting[] = {0x00, 0x01, 0x02, 0x03, 0x7F, 0x80, 0xFE, 0xFF};

inline void Mutate(std::vector<BYTE>& data, std::mt19937& rng)
{
    auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
    const int steps = 1 + int(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 7) {
        case 0: // flip a bit
            if (!data.empty())
                data[pick(data.size())] ^= BYTE(1u << (rng() % 8));
            break;
        case 1: // an interesting byte
            if (!data.empty())
                data[pick(data.size())] = kInteresting[rng() % sizeof kInteresting];
            break;
        case 2: // a random byte
            if (!data.empty())
                data[pick(data.size())] = BYTE(rng());
            break;
        case 3: // cut the end
            data.resize(pick(data.size() + 1));
            break;
        case 4: { // insert bytes
            size_t at = pick(data.size() + 1);
            size_t n = 1 + pick(8);
            std::vector<BYTE> extra(n);
            for (BYTE& b : extra)
                b = rng() % 2 ? kInteresting[rng() % sizeof kInteresting] : BYTE(rng());
            data.insert(data.begin() + at, extra.begin(), extra.end());
            break;
        }
        case 5: { // delete a range
            if (data.empty())
                break;
            size_t at = pick(data.size());
            size_t n = 1 + pick(std::min<size_t>(16, data.size() - at));
            data.erase(data.begin() + at, data.begin() + std::min(data.size(), at + n));
            break;
        }
        case 6: { // repeat a range
            if (data.empty())
                break;
            size_t at = pick(data.size());
            size_t n = 1 + pick(std::min<size_t>(32, data.size() - at));
            std::vector<BYTE> copy(data.begin() + at, data.begin() + std::min(data.size(), at + n));
            data.insert(data.begin() + pick(data.size() + 1), copy.begin(), copy.end());
            break;
        }
        }
    }
}
