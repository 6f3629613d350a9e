/*
 * Checks an assembler that turns fixed instruction texts into machine code bytes at a moving
 * position in a caller's buffer. Tables of texts, operands and expected bytes feed shared loops,
 * which run each row with the text passed in place and as a CString. Accepted rows must advance
 * the position by exactly their length, and the accepted forms are also decoded back into a
 * listing. Rejected rows must leave buffer and position alone and show one message. The last tests
 * put a write guard over a buffer and check that it bounds writes, keeps running out of room apart
 * from unknown text, and applies only to its own buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include "engine/codegen/Global.h"
#include "engine/codegen/Listing.h"
#include "tests/support/CodeBytes.h"
#include "tests/support/MessageRecorder.h"

namespace {

// Selects the entry point by the operands it takes: the text alone, the text with i1, or the text
// with i1 and i2.
enum Entry { kAsm, kAsm1, kAsm2 };

// One accepted text with its result. Operands that the chosen entry does not take are ignored and
// stand as 0 in the rows.
struct FormCase {
    Entry entry;
    const char* text;
    int i1;
    int i2;
    // Written as upper-case pairs with single spaces, because it is compared as text with what
    // HexBytes returns and is also parsed to get the length.
    const char* bytes;
    // Null in the spelling rows, so those rows can't be run through the listing test, which
    // compares this text for each row.
    const char* listing;  // the bytes decoded back, instruction by instruction
};

// The builders pass their texts in place; other callers pass a string. Both read alike.
enum class Passed { InPlace, AsString };
const Passed kBothWays[] = {Passed::InPlace, Passed::AsString};

// Sends a row to its entry point and returns that call's result. Buffer and position go through
// untouched, so whatever the callers see in them was done by the assembler.
bool Assemble(Entry entry, const char* text, int i1, int i2, BYTE* buffer, int* position,
              Passed passed = Passed::InPlace)
{
    if (passed == Passed::AsString) {
        // The named CString makes the text arrive as a string object instead of a literal pointer;
        // both routes have to give the same bytes or the same message.
        const CString string(text);
        switch (entry) {
        case kAsm: return CGlobal::Assemble(string, buffer, position);
        case kAsm1: return CGlobal::Assemble1(string, i1, buffer, position);
        // As the default this serves kAsm2 and also gives every path through the switch a return
        // value.
        default: return CGlobal::Assemble2(string, i1, i2, buffer, position);
        }
    }
    switch (entry) {
    case kAsm: return CGlobal::Assemble(text, buffer, position);
    case kAsm1: return CGlobal::Assemble1(text, i1, buffer, position);
    default: return CGlobal::Assemble2(text, i1, i2, buffer, position);
    }
}

// Every form of the assembler, one row each, with an operand that shows its encoding.
const FormCase kForms[] = {
    {kAsm, "add esi,eax",            0, 0, "03 F0",    "add esi,eax\n"},
    {kAsm, "mov eax,dword ptr[esi]", 0, 0, "8B 06",    "mov eax,dword ptr[esi]\n"},
    {kAsm, "subps xmm0,xmm7",        0, 0, "0F 5C C7", "subps xmm0,xmm7\n"},
    {kAsm, "andps xmm0,xmm5",        0, 0, "0F 54 C5", "andps xmm0,xmm5\n"},
    {kAsm, "andps xmm1,xmm7",        0, 0, "0F 54 CF", "andps xmm1,xmm7\n"},
    {kAsm, "andps xmm4,xmm7",        0, 0, "0F 54 E7", "andps xmm4,xmm7\n"},
    {kAsm, "andps xmm7,xmm1",        0, 0, "0F 54 F9", "andps xmm7,xmm1\n"},
    {kAsm, "andps xmm7,xmm2",        0, 0, "0F 54 FA", "andps xmm7,xmm2\n"},
    {kAsm, "andps xmm7,xmm4",        0, 0, "0F 54 FC", "andps xmm7,xmm4\n"},
    {kAsm, "andps xmm2,xmm7",        0, 0, "0F 54 D7", "andps xmm2,xmm7\n"},
    {kAsm, "addps xmm0,xmm5",        0, 0, "0F 58 C5", "addps xmm0,xmm5\n"},
    {kAsm, "addps xmm0,xmm7",        0, 0, "0F 58 C7", "addps xmm0,xmm7\n"},
    {kAsm, "call [esi]",             0, 0, "FF 16",    "call [esi]\n"},
    {kAsm, "cmp eax,ecx",            0, 0, "3B C1",    "cmp eax,ecx\n"},
    {kAsm, "fld dword ptr[esi]",     0, 0, "D9 06",    "fld dword ptr[esi]\n"},
    {kAsm, "mov ebp,[esi]",          0, 0, "8B 2E",    "mov ebp,[esi]\n"},
    {kAsm, "mov [ebp],ecx",          0, 0, "89 4D 00", "mov [ebp+0],ecx\n"},
    {kAsm, "movaps xmm1,xmm0",       0, 0, "0F 28 C8", "movaps xmm1,xmm0\n"},
    {kAsm, "movaps xmm7,xmm0",       0, 0, "0F 28 F8", "movaps xmm7,xmm0\n"},
    {kAsm, "movaps xmm7,xmm1",       0, 0, "0F 28 F9", "movaps xmm7,xmm1\n"},
    {kAsm, "movaps xmm7,xmm2",       0, 0, "0F 28 FA", "movaps xmm7,xmm2\n"},
    {kAsm, "movaps xmm7,xmm4",       0, 0, "0F 28 FC", "movaps xmm7,xmm4\n"},
    {kAsm, "mul ebx",                0, 0, "F7 E3",    "mul ebx\n"},
    {kAsm, "nop",                    0, 0, "90",       "90\n"},
    {kAsm, "pop ebp",                0, 0, "5D",       "pop ebp\n"},
    {kAsm, "pop esi",                0, 0, "5E",       "pop esi\n"},
    {kAsm, "push ebp",               0, 0, "55",       "push ebp\n"},
    {kAsm, "push esi",               0, 0, "56",       "push esi\n"},
    {kAsm, "rcpps xmm0,xmm0",        0, 0, "0F 53 C0", "rcpps xmm0,xmm0\n"},
    {kAsm, "rsqrtps xmm0,xmm0",      0, 0, "0F 52 C0", "rsqrtps xmm0,xmm0\n"},
    {kAsm, "ret",                    0, 0, "C3",       "ret\n"},
    {kAsm, "subps xmm0,xmm1",        0, 0, "0F 5C C1", "subps xmm0,xmm1\n"},

    {kAsm1, "addps xmm0,dword ptr[ebp+i1]",    48,         0, "0F 58 85 30 00 00 00",    "addps xmm0,dword ptr [ebp+48]\n"},
    {kAsm1, "movaps dword ptr[ebp+i1],xmm7",   64,         0, "0F 29 BD 40 00 00 00",    "movaps dword ptr [ebp+64],xmm7\n"},
    {kAsm1, "addps xmm7,dword ptr[ebp+i1]",    80,         0, "0F 58 BD 50 00 00 00",    "addps xmm7,dword ptr [ebp+80]\n"},
    {kAsm1, "movaps xmm1,dword ptr[ebp+i1]",   96,         0, "0F 28 8D 60 00 00 00",    "movaps xmm1,dword ptr [ebp+96]\n"},
    {kAsm1, "movaps xmm2,dword ptr[ebp+i1]",   112,        0, "0F 28 95 70 00 00 00",    "movaps xmm2,dword ptr [ebp+112]\n"},
    {kAsm1, "movaps xmm4,dword ptr[ebp+i1]",   128,        0, "0F 28 A5 80 00 00 00",    "movaps xmm4,dword ptr [ebp+128]\n"},
    {kAsm1, "movaps xmm5,dword ptr[ebp+i1]",   4096,       0, "0F 28 AD 00 10 00 00",    "movaps xmm5,dword ptr [ebp+4096]\n"},
    {kAsm1, "movaps xmm7,dword ptr[ebp+i1]",   0x12345678, 0, "0F 28 BD 78 56 34 12",    "movaps xmm7,dword ptr [ebp+305419896]\n"},
    {kAsm1, "add esi,b1",                      4,          0, "83 C6 04",                "add esi,4\n"},
    {kAsm1, "and eax,i1",                      0x7FFFFFFF, 0, "25 FF FF FF 7F",          "and eax,2147483647\n"},
    {kAsm1, "andps xmm0,dword ptr[ebp+i1]",    32,         0, "0F 54 85 20 00 00 00",    "andps xmm0,dword ptr [ebp+32]\n"},
    {kAsm1, "andps xmm1,dword ptr[ebp+i1]",    16,         0, "0F 54 8D 10 00 00 00",    "andps xmm1,dword ptr [ebp+16]\n"},
    {kAsm1, "andps xmm7,dword ptr[ebp+i1]",    160,        0, "0F 54 BD A0 00 00 00",    "andps xmm7,dword ptr [ebp+160]\n"},
    {kAsm1, "cvtss2si eax,dword ptr [ebp+i1]", 176,        0, "F3 0F 2D 85 B0 00 00 00", "cvtss2si eax,dword ptr [ebp+176]\n"},
    {kAsm1, "fstp dword ptr[ebp+i1]",          192,        0, "D9 9D C0 00 00 00",       "fstp dword ptr[ebp+192]\n"},
    {kAsm1, "lea esi,dword ptr[ebp+i1]",       208,        0, "8D B5 D0 00 00 00",       "lea esi,dword ptr [ebp+208]\n"},
    {kAsm1, "mov eax,[ebp+b1]",                0,          0, "8B 45 00",                "mov eax,[ebp]\n"},
    {kAsm1, "mov eax,dword ptr[ebp+i1]",       224,        0, "8B 85 E0 00 00 00",       "mov eax,dword ptr [ebp+224]\n"},
    {kAsm1, "mov eax,i1",                      -2,         0, "B8 FE FF FF FF",          "mov eax,-2\n"},
    {kAsm1, "mov ebx,i1",                      1000,       0, "BB E8 03 00 00",          "mov ebx,1000\n"},
    {kAsm1, "mov esi,i1",                      0x00403000, 0, "BE 00 30 40 00",          "mov esi,4206592\n"},
    {kAsm1, "mov dword ptr [ebp+i1],eax",      240,        0, "89 85 F0 00 00 00",       "mov dword ptr [ebp+240],eax\n"},
    {kAsm1, "movaps dword ptr[ebp+i1],xmm0",   16,         0, "0F 29 85 10 00 00 00",    "movaps dword ptr [ebp+16],xmm0\n"},
    {kAsm1, "movaps xmm0,dword ptr[ebp+i1]",   32,         0, "0F 28 85 20 00 00 00",    "movaps xmm0,dword ptr [ebp+32]\n"},
    {kAsm1, "mulps xmm0,dword ptr[ebp+i1]",    256,        0, "0F 59 85 00 01 00 00",    "mulps xmm0,dword ptr [ebp+256]\n"},
    {kAsm1, "mulps xmm7,dword ptr[ebp+i1]",    272,        0, "0F 59 BD 10 01 00 00",    "mulps xmm7,dword ptr [ebp+272]\n"},
    {kAsm1, "minps xmm7,dword ptr[ebp+i1]",    288,        0, "0F 5D BD 20 01 00 00",    "minps xmm7,dword ptr [ebp+288]\n"},
    {kAsm1, "maxps xmm7,dword ptr[ebp+i1]",    304,        0, "0F 5F BD 30 01 00 00",    "maxps xmm7,dword ptr [ebp+304]\n"},

    {kAsm2, "cmpps xmm0,dword ptr[ebp+i1],i2", 48,  1, "0F C2 85 30 00 00 00 01", "cmpps xmm0,dword ptr [ebp+48],1\n"},
    {kAsm2, "cmpps xmm1,dword ptr[ebp+i1],i2", 64,  2, "0F C2 8D 40 00 00 00 02", "cmpps xmm1,dword ptr [ebp+64],2\n"},
    {kAsm2, "cmpps xmm2,dword ptr[ebp+i1],i2", 80,  5, "0F C2 95 50 00 00 00 05", "cmpps xmm2,dword ptr [ebp+80],5\n"},
    {kAsm2, "cmpps xmm4,dword ptr[ebp+i1],i2", 96,  6, "0F C2 A5 60 00 00 00 06", "cmpps xmm4,dword ptr [ebp+96],6\n"},
    {kAsm2, "cmpps xmm5,dword ptr[ebp+i1],i2", 112, 0, "0F C2 AD 70 00 00 00 00", "cmpps xmm5,dword ptr [ebp+112],0\n"},
    {kAsm2, "cmpps xmm7,dword ptr[ebp+i1],i2", 48,  5, "0F C2 BD 30 00 00 00 05", "cmpps xmm7,dword ptr [ebp+48],5\n"},
};

// Texts that are accepted in other spellings: trimming, pieces, operands cut to a byte.
const FormCase kSpellings[] = {
    {kAsm1, "  mov eax,i1  ",                      258,   0,     "B8 02 01 00 00",          nullptr},
    {kAsm1, "\t\vmov eax,i1\r\n\f",                258,   0,     "B8 02 01 00 00",          nullptr},
    {kAsm1, "lea   esi,   dword ptr[ebp+i1]",      16,    0,     "8D B5 10 00 00 00",       nullptr},
    {kAsm1, "leaesi,dword ptr[ebp+i1]",            16,    0,     "8D B5 10 00 00 00",       nullptr},
    {kAsm1, " lea\tesi,\tdword ptr[ebp+i1] ",      -16,   0,     "8D B5 F0 FF FF FF",       nullptr},
    {kAsm1, "movaps   dword ptr[ebp+i1],  xmm0",   16,    0,     "0F 29 85 10 00 00 00",    nullptr},
    {kAsm1, "movapsdword ptr[ebp+i1],xmm0",        16,    0,     "0F 29 85 10 00 00 00",    nullptr},
    {kAsm1, "movaps xmm0,  dword ptr[ebp+i1]",     32,    0,     "0F 28 85 20 00 00 00",    nullptr},
    {kAsm1, "movapsxmm0,dword ptr[ebp+i1]",        32,    0,     "0F 28 85 20 00 00 00",    nullptr},
    {kAsm1, "add esi,b1",                          300,   0,     "83 C6 2C",                nullptr},
    {kAsm1, "mov eax,[ebp+b1]",                    -1,    0,     "8B 45 FF",                nullptr},
    {kAsm1, " mulps xmm0,dword ptr[ebp+i1]\n",     16,    0,     "0F 59 85 10 00 00 00",    nullptr},
    {kAsm2, "  cmpps xmm7,dword ptr[ebp+i1],i2 ",  48,    5,     "0F C2 BD 30 00 00 00 05", nullptr},
    {kAsm2, "cmpps xmm0,dword ptr[ebp+i1],i2",     -1,    0x105, "0F C2 85 FF FF FF FF 05", nullptr},
};

// One rejected text. It carries no operands, since the test supplies the same two for every row.
struct FailCase {
    Entry entry;
    const char* text;
    // The whole message, compared exactly. It begins with the entry point that was called and
    // repeats the text as given, outer spaces included, even where that entry trims before
    // matching.
    const char* message;
};

// The rows mark how strict matching is. Assemble takes no outer spaces, so "ret " fails, and case
// counts everywhere. Spacing is tied to the form: "mov dword ptr [ebp+i1],eax" is accepted above
// but fails here without the space before the bracket. Registers outside the listed forms fail,
// such as xmm3, and so does a valid text given to the wrong entry, such as "ret" to Assemble1.
const FailCase kFailures[] = {
    {kAsm,  "ret ",                             "CGlobal::Assemble> failed to compile the instruction: ret "},
    {kAsm,  " ret",                             "CGlobal::Assemble> failed to compile the instruction:  ret"},
    {kAsm,  "RET",                              "CGlobal::Assemble> failed to compile the instruction: RET"},
    {kAsm,  "push  esi",                        "CGlobal::Assemble> failed to compile the instruction: push  esi"},
    {kAsm,  "movaps xmm3,xmm0",                 "CGlobal::Assemble> failed to compile the instruction: movaps xmm3,xmm0"},
    {kAsm,  "addps xmm0,xmm6",                  "CGlobal::Assemble> failed to compile the instruction: addps xmm0,xmm6"},
    {kAsm,  "addps xmm0,dword ptr[ebp+i1]",     "CGlobal::Assemble> failed to compile the instruction: addps xmm0,dword ptr[ebp+i1]"},
    {kAsm,  "",                                 "CGlobal::Assemble> failed to compile the instruction: "},
    {kAsm1, "MOV EAX,i1",                       "CGlobal::Assemble1> failed to compile the instruction: MOV EAX,i1"},
    {kAsm1, "mov eax, i1",                      "CGlobal::Assemble1> failed to compile the instruction: mov eax, i1"},
    {kAsm1, "movaps xmm3,dword ptr[ebp+i1]",    "CGlobal::Assemble1> failed to compile the instruction: movaps xmm3,dword ptr[ebp+i1]"},
    {kAsm1, "movaps xmm6,dword ptr[ebp+i1]",    "CGlobal::Assemble1> failed to compile the instruction: movaps xmm6,dword ptr[ebp+i1]"},
    {kAsm1, "movaps  xmm1,dword ptr[ebp+i1]",   "CGlobal::Assemble1> failed to compile the instruction: movaps  xmm1,dword ptr[ebp+i1]"},
    {kAsm1, "movaps dword ptr[ebp+i1],xmm1",    "CGlobal::Assemble1> failed to compile the instruction: movaps dword ptr[ebp+i1],xmm1"},
    {kAsm1, "movaps xmm0,dword ptr[ebp+i1]x",   "CGlobal::Assemble1> failed to compile the instruction: movaps xmm0,dword ptr[ebp+i1]x"},
    {kAsm1, "movaps xmm0,xmm1",                 "CGlobal::Assemble1> failed to compile the instruction: movaps xmm0,xmm1"},
    {kAsm1, "  lea esi ,dword ptr[ebp+i1] ",    "CGlobal::Assemble1> failed to compile the instruction:   lea esi ,dword ptr[ebp+i1] "},
    {kAsm1, "lea eax,dword ptr[ebp+i1]",        "CGlobal::Assemble1> failed to compile the instruction: lea eax,dword ptr[ebp+i1]"},
    {kAsm1, "lea esi,dword ptr [ebp+i1]",       "CGlobal::Assemble1> failed to compile the instruction: lea esi,dword ptr [ebp+i1]"},
    {kAsm1, "mov dword ptr[ebp+i1],eax",        "CGlobal::Assemble1> failed to compile the instruction: mov dword ptr[ebp+i1],eax"},
    {kAsm1, "cvtss2si eax,dword ptr[ebp+i1]",   "CGlobal::Assemble1> failed to compile the instruction: cvtss2si eax,dword ptr[ebp+i1]"},
    {kAsm1, "ret",                              "CGlobal::Assemble1> failed to compile the instruction: ret"},
    {kAsm1, "",                                 "CGlobal::Assemble1> failed to compile the instruction: "},
    {kAsm2, "cmpps xmm3,dword ptr[ebp+i1],i2",  "CGlobal::Assemble2> failed to compile the instruction: cmpps xmm3,dword ptr[ebp+i1],i2"},
    {kAsm2, "cmpps xmm6,dword ptr[ebp+i1],i2",  "CGlobal::Assemble2> failed to compile the instruction: cmpps xmm6,dword ptr[ebp+i1],i2"},
    {kAsm2, "cmpps xmm0, dword ptr[ebp+i1],i2", "CGlobal::Assemble2> failed to compile the instruction: cmpps xmm0, dword ptr[ebp+i1],i2"},
    {kAsm2, "CMPPS xmm0,dword ptr[ebp+i1],i2",  "CGlobal::Assemble2> failed to compile the instruction: CMPPS xmm0,dword ptr[ebp+i1],i2"},
    {kAsm2, "addps xmm0,dword ptr[ebp+i1]",     "CGlobal::Assemble2> failed to compile the instruction: addps xmm0,dword ptr[ebp+i1]"},
};

// It also leaves bytes in front of the form, so a write that starts too early can be noticed.
constexpr int kStart = 5;     // forms are written at an offset, behind earlier code
constexpr BYTE kFill = 0xCC;  // what the buffer holds where nothing was written

// Runs one accepted row both ways and checks the result, the new position, the bytes, the
// neighbouring bytes on either side and the absence of messages.
void CheckWrites(const FormCase& form)
{
    for (Passed passed : kBothWays) {
        SCOPED_TRACE(std::string(form.text) + (passed == Passed::AsString ? " (as a string)" : ""));
        // The longest form in the tables has 8 bytes, so from offset 5 it ends at 13 and the byte
        // behind it is still inside the buffer.
        BYTE buffer[32];
        std::memset(buffer, kFill, sizeof(buffer));
        int position = kStart;
        MessageRecorder rec;
        EXPECT_TRUE(Assemble(form.entry, form.text, form.i1, form.i2, buffer, &position, passed));
        std::vector<BYTE> expected = BytesFromHex(form.bytes);
        // The position must grow by the form's length: five bytes written from 5 end at 10. This
        // is an ASSERT because the position is used as an index below, and a wrong one could read
        // outside the buffer. It leaves this function, so the second way of passing is then
        // skipped.
        ASSERT_EQ(position, kStart + int(expected.size()));
        EXPECT_EQ(HexBytes(buffer + kStart, int(expected.size())), form.bytes);
        EXPECT_EQ(buffer[kStart - 1], kFill);
        // The position names the next free byte, so that byte must still hold the fill value; a
        // form that wrote more than it counted would change it.
        EXPECT_EQ(buffer[position], kFill);
        EXPECT_TRUE(rec.Texts().empty());
    }
}

}  // namespace

TEST(Assembler, EveryFormWritesItsBytes)
{
    // Ties the table to the number of forms, 32 without operands, 28 with one and 6 with two, so
    // adding or dropping a row needs a change here as well.
    EXPECT_EQ(sizeof(kForms) / sizeof(kForms[0]), 66u);
    for (const FormCase& form : kForms)
        CheckWrites(form);
}

// Assemble1 and Assemble2 ignore white space around the text, and some forms also allow extra or
// no space between their pieces, so "leaesi,dword ptr[ebp+i1]" still matches. Operands encoded in
// one byte keep their low byte: 300 is 0x12C and is written as 2C, and 0x105 as a cmpps selector
// becomes 05. Four-byte operands are stored low byte first, so 258 becomes 02 01 00 00.
TEST(Assembler, TrimsAndJoinsPiecesAndCutsBytes)
{
    for (const FormCase& form : kSpellings)
        CheckWrites(form);
}

TEST(Assembler, UnknownTextShowsItsMessageAndWritesNothing)
{
    for (const FailCase& failure : kFailures) {
        for (Passed passed : kBothWays) {
            SCOPED_TRACE(std::string(failure.text) + (passed == Passed::AsString ? " (as a string)" : ""));
            BYTE buffer[32];
            std::memset(buffer, kFill, sizeof(buffer));
            int position = kStart;
            MessageRecorder rec;
            // Both operands are nonzero and differ from the fill value, so any operand byte
            // written before the text was rejected would be visible in the buffer.
            EXPECT_FALSE(Assemble(failure.entry, failure.text, 0x11223344, 7, buffer, &position, passed));
            EXPECT_EQ(position, kStart);
            // The whole buffer is compared here, not just the neighbours of the position, because
            // a rejected text may not leave even a partial instruction behind.
            for (BYTE b : buffer)
                ASSERT_EQ(b, kFill);
            // Comparing with a one-element list demands exactly one message per call, so both a
            // silent failure and a repeated message are caught.
            EXPECT_EQ(rec.Texts(), std::vector<std::string>{failure.message});
        }
    }
}

// Round trip from text to bytes to text. The listing shows what was encoded and need not equal the
// source: operands appear in decimal, so 0x00403000 reads 4206592, "mov [ebp],ecx" comes back with
// "+0", and nop is listed as its bare byte.
TEST(Assembler, ListingDecodesEveryFormBack)
{
    for (const FormCase& form : kForms) {
        SCOPED_TRACE(form.text);
        BYTE buffer[16] = {};
        int length = 0;
        // The result needs no check: a rejected text leaves the length at 0, the loop does not
        // run, and the empty listing fails the comparison.
        Assemble(form.entry, form.text, form.i1, form.i2, buffer, &length);
        CString listing;
        int position = 0;
        // Each call must move the position past one instruction, otherwise the loop would not end.
        while (position < length)
            listing += DecodeInstruction(buffer, &position);
        // A decoder that took too many bytes would leave the loop with the position beyond the
        // length, which this equality catches.
        EXPECT_EQ(position, length);
        EXPECT_STREQ(listing, form.listing);
    }
}

TEST(Assembler, GuardRefusesWhatPassesTheBufferEnd)
{
    BYTE buffer[16];
    std::memset(buffer, kFill, sizeof(buffer));
    MessageRecorder rec;
    // The bound is 10 although the array has 16 bytes, so a write past the bound would land in
    // real memory and not corrupt the test. The guard isn't handed to the calls below; it takes
    // effect through the buffer they write to.
    CCodeWriteGuard guard(buffer, 10);

    int position = 3;  // 3 + 7 bytes ends exactly at the bound
    EXPECT_TRUE(CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", 16, buffer, &position));
    EXPECT_EQ(position, 10);
    EXPECT_FALSE(guard.Failed());
    // Room is what remains between the position and the bound, here 10 - 10. Filling the buffer
    // completely does not count as a failure.
    EXPECT_EQ(guard.Room(position), 0);

    position = 5;
    // The accepted form left its bytes at 3 to 9, so the buffer is refilled before the refusals
    // are checked.
    std::memset(buffer, kFill, sizeof(buffer));
    // From 5, these 7 bytes would end at 12 and the 8 bytes of the next call at 13, both past 10.
    // Each refusal leaves the position at 5.
    EXPECT_FALSE(CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", 16, buffer, &position));
    EXPECT_FALSE(CGlobal::Assemble2("cmpps xmm7,dword ptr[ebp+i1],i2", 16, 1, buffer, &position));
    // A refusal does not block later calls: one byte still fits, so ret is written at 5 and the
    // position becomes 6.
    EXPECT_TRUE(CGlobal::Assemble("ret", buffer, &position));
    EXPECT_EQ(position, 6);
    EXPECT_EQ(HexBytes(buffer, 7), "CC CC CC CC CC C3 CC");
    // The shortage stays recorded although the last write succeeded, so a caller can emit a whole
    // sequence and ask once at the end.
    EXPECT_TRUE(guard.OutOfRoom());
    EXPECT_FALSE(guard.TextFailed());
    // Running out of room is only recorded in the guard; unlike an unknown text it shows no
    // message.
    EXPECT_TRUE(rec.Texts().empty());
}

TEST(Assembler, GuardRecordsAFailedText)
{
    BYTE buffer[16] = {};
    // Declared outside the inner block, so its address can still be looked up after the guard on
    // it has ended.
    BYTE other[16] = {};
    MessageRecorder rec;
    CCodeWriteGuard outer(buffer, 16);
    {
        // Two guards exist at once from here, on different buffers, and each call has to find the
        // one that belongs to the buffer it writes to.
        CCodeWriteGuard inner(other, 2);
        int position = 0;
        // Two spaces make this text unknown. The failure goes to the outer guard because buffer is
        // the target, even though the inner guard was created later.
        CGlobal::Assemble("push  esi", buffer, &position);
        EXPECT_FALSE(inner.Failed());
        // The inner guard bounds only its own buffer.
        EXPECT_TRUE(CGlobal::Assemble1("mov eax,i1", 1, buffer, &position));
        // The accepted form moved the position to 5, so it goes back to 0 for the other buffer.
        // The same 5 bytes then exceed the inner bound of 2.
        position = 0;
        EXPECT_FALSE(CGlobal::Assemble1("mov eax,i1", 1, other, &position));
        EXPECT_TRUE(inner.OutOfRoom());
    }
    // The failed text stays recorded even after a later form was written to the same buffer, and
    // the inner guard's shortage has not spread to this one.
    EXPECT_TRUE(outer.TextFailed());
    EXPECT_FALSE(outer.OutOfRoom());
    // The single message comes from the unknown text; the refused write to the other buffer added
    // none.
    EXPECT_EQ(rec.Texts().size(), 1u);
    // When a guard's scope ends its buffer is no longer found, while the guard that is still alive
    // stays registered for its own.
    EXPECT_EQ(CCodeWriteGuard::For(other), nullptr);
    EXPECT_EQ(CCodeWriteGuard::For(buffer), &outer);
}

TEST(Assembler, RawBytesAreBoundedLikeForms)
{
    BYTE buffer[8];
    std::memset(buffer, kFill, sizeof(buffer));
    // WriteRaw copies bytes as they are, without matching any text, so 1, 2, 3, 4 must come out in
    // the same order.
    const BYTE jump[6] = {0x0F, 0x84, 1, 2, 3, 4};
    CCodeWriteGuard guard(buffer, 8);
    int position = 3;
    // 3 + 6 is 9, one past the bound of 8, so the write is refused and the position stays. From 2
    // the same bytes end exactly at 8 and are accepted.
    EXPECT_FALSE(CGlobal::WriteRaw(jump, 6, buffer, &position));
    EXPECT_EQ(position, 3);
    position = 2;
    EXPECT_TRUE(CGlobal::WriteRaw(jump, 6, buffer, &position));
    EXPECT_EQ(HexBytes(buffer, 8), "CC CC 0F 84 01 02 03 04");
}
