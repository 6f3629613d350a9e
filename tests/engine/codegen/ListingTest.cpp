/*
 * Checks the listing of x86 machine code as text, against byte strings with known results.
 * ListCode is tested on whole listings, including its limit on lines, and DecodeInstruction on how
 * far it moves the position and on the text it gives from a position in mid-code. Padded supplies
 * the code buffers for the table tests, with spare bytes behind the code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include "engine/codegen/Listing.h"
#include "tests/support/CodeBytes.h"

namespace {

struct ListCase {
    const char* bytes;
    // The last offset at which an instruction may start, not a byte count: length 0 lists one
    // instruction, and length 1 lists two single-byte ones.
    int length;
    const char* listing;
};

// Bytes that match no table entry are listed singly, in hex without a leading zero. One-byte
// displacements print unsigned and four-byte ones signed, so FC after 74 gives 252 while FC FF FF
// FF after 0F 84 gives -4.
const ListCase kListings[] = {
    // The standard prologue, up to the cache compare at offset 10.
    {"56 55 83 C6 04 8B 2E 8B 45 00 3B C1", 10,
     "push esi\npush ebp\nadd esi,4\nmov ebp,[esi]\nmov eax,[ebp]\ncmp eax,ecx\n"},
    // The guarded call: the compare with 0 is not in the table and lists byte by byte.
    {"8B 85 30 00 00 00 83 F8 00 74 08 8D B5 30 00 00 00 FF 16", 17,
     "mov eax,dword ptr [ebp+48]\n83\nf8\n0\nje 8\nlea esi,dword ptr [ebp+48]\ncall [esi]\n"},
    {"C3 C3 C3", 0, "ret\n"},
    {"C3 C3 C3", 1, "ret\nret\n"},
    {"55 5D C3", 2, "push ebp\npop ebp\nret\n"},
    {"0F 84 FC FF FF FF", 0, "je -4\n"},
    {"74 FC", 0, "je 252\n"},
    {"0F 28 FC", 0, "movaps xmm7,xmm4\n"},
    {"90", 0, "90\n"},
    {"F8", 0, "f8\n"},
    {"00", 0, "0\n"},
    {"0F 28 45 10", 0, "movaps xmm0,dword ptr [ebp+16]\n"},
    {"0F 29 45 F0", 0, "movaps dword ptr [ebp+240],xmm0\n"},
    {"0F 29 8D 20 00 00 00", 0, "movaps dword ptr [ebp+32],xmm1\n"},
    {"89 4D 00", 0, "mov [ebp+0],ecx\n"},
    {"89 4D 20", 0, "mov [ebp+32],ecx\n"},
    {"8B 45 01", 2, "8b\n45\n1\n"},
    {"8B 85 F0 FF FF FF", 0, "mov eax,dword ptr [ebp+-16]\n"},
    {"0F 99", 1, "f\n99\n"},
    {"0F C2 85 30 00 00 00 05", 0, "cmpps xmm0,dword ptr [ebp+48],5\n"},
    {"0F C2 C1 01", 3, "f\nc2\nc1\n1\n"},
    {"F3 0F 2D 85 10 00 00 00", 0, "cvtss2si eax,dword ptr [ebp+16]\n"},
    {"F3 90", 1, "f3\n90\n"},
};

// Room for decoding past the listed bytes: the table's longest instruction.
std::vector<BYTE> Padded(const char* hex)
{
    std::vector<BYTE> bytes = BytesFromHex(hex);
    // 0x90 is not in the table either, so a listing that ran on into the padding would show extra
    // lines of 90.
    bytes.resize(bytes.size() + 8, 0x90);
    return bytes;
}

}  // namespace

TEST(Listing, ListsEachCase)
{
    for (const ListCase& c : kListings) {
        SCOPED_TRACE(c.bytes);
        std::vector<BYTE> code = Padded(c.bytes);
        EXPECT_STREQ(ListCode(code.data(), c.length), c.listing);
    }
}

TEST(Listing, DecodeAdvancesByTheInstructionLength)
{
    // A length of 1 for a sequence such as 8B 45 04 means it is not in the table: the position
    // moves past its first byte only.
    const struct {
        const char* bytes;
        int length;
    } rows[] = {
        {"03 F0", 2}, {"0F 28 45 10", 4}, {"0F 28 85 10 00 00 00", 7}, {"0F 84 00 00 00 00", 6},
        {"0F C2 BD 30 00 00 00 05", 8}, {"25 01 00 00 00", 5}, {"74 08", 2}, {"83 C6 04", 3},
        {"89 4D 00", 3}, {"89 85 10 00 00 00", 6}, {"8B 45 00", 3}, {"8B 45 04", 1}, {"D9 9D 10 00 00 00", 6},
        {"F3 0F 2D 85 10 00 00 00", 8}, {"F3 0F", 1}, {"0F", 1}, {"C3", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        std::vector<BYTE> code = Padded(row.bytes);
        int position = 0;
        DecodeInstruction(code.data(), &position);
        EXPECT_EQ(position, row.length);
    }
}

TEST(Listing, DecodesFromTheGivenPosition)
{
    std::vector<BYTE> code = Padded("56 0F 58 85 20 00 00 00 C3");
    // The position is both input and output: from 1 the seven bytes of addps lead to 8, and the
    // ret there leads to 9.
    int position = 1;
    EXPECT_STREQ(DecodeInstruction(code.data(), &position), "addps xmm0,dword ptr [ebp+32]\n");
    EXPECT_EQ(position, 8);
    EXPECT_STREQ(DecodeInstruction(code.data(), &position), "ret\n");
    EXPECT_EQ(position, 9);
}

TEST(Listing, StopsAtAThousandLines)
{
    // Each ret is one byte, so length n asks for n + 1 lines: 999 gives exactly 1000, and 1199
    // would give 1200 but is cut off at 1000.
    const struct {
        int length;
        int lines;
    } rows[] = {{1199, 1000}, {999, 1000}, {998, 999}, {0, 1}};
    std::vector<BYTE> code(1300, 0xC3);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        CString listing = ListCode(code.data(), row.length);
        std::string text = listing.GetString();
        EXPECT_EQ(int(std::count(text.begin(), text.end(), '\n')), row.lines);
        EXPECT_EQ(text.substr(0, 4), "ret\n");
    }
}
