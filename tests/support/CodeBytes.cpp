/*
 * Converts machine code to and from hex text and runs closures for one stamp. RunClosureBits
 * builds on RunClosure, so both go through the same thunk call.
 */
#include "tests/support/CodeBytes.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include "engine/codegen/Closure.h"

std::string HexBytes(const BYTE* bytes, int count)
{
    std::string text;
    char pair[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof(pair), "%02X", unsigned(bytes[i]));
        if (i)
            text += ' ';
        text += pair;
    }
    return text;
}

std::vector<BYTE> BytesFromHex(const std::string& hex)
{
    std::vector<BYTE> bytes;
    std::istringstream in(hex);
    std::string pair;
    // stoul throws when a group does not start with a hex number, so a mistyped byte string stops
    // the test.
    while (in >> pair)
        bytes.push_back(BYTE(std::stoul(pair, nullptr, 16)));
    return bytes;
}

std::array<float, 4> RunClosure(const void* closure, DWORD stamp)
{
    std::array<float, 4> row{};
    CallClosure(closure, stamp, row.data());
    return row;
}

std::array<DWORD, 4> RunClosureBits(const void* closure, DWORD stamp)
{
    std::array<float, 4> row = RunClosure(closure, stamp);
    std::array<DWORD, 4> bits{};
    // Copying the bytes keeps the exact pattern, where a cast would convert the value: 1.0f gives
    // 0x3F800000.
    std::memcpy(bits.data(), row.data(), sizeof(bits));
    return bits;
}
