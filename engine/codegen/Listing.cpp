/*
 * Turns machine code into text by trying a table of byte patterns at the current offset. The table
 * is parsed once into lists of pieces, which Matches compares with the code and Format then walks
 * again to read the operands and measure the instruction. ListCode calls DecodeInstruction
 * repeatedly, and the position it passes by pointer is all that carries over from one line to the
 * next. A byte that begins no pattern becomes a line of its own, so decoding moves forward
 * whatever the input.
 */
#include "engine/codegen/Listing.h"

#include <vector>

namespace {

// One row of the decoding table: the bytes as text (hexadecimal fixed bytes, "d" for a
// 4-byte little-endian value printed signed, "b" for one byte printed unsigned) and the
// line, whose %d take the values in order.
struct Row {
    const char* bytes;
    const char* line;
};

// Rows are tried from top to bottom and the first match wins, so a row whose bytes begin another
// row's must come after it. Hexadecimal digits have to be capitals, because small d and b mark
// operands: "BB d" is the fixed byte BB followed by a 4-byte value.
const Row kRows[] = {
    {"03 F0",          "add esi,eax\n"},
    {"0F 28 45 b",     "movaps xmm0,dword ptr [ebp+%d]\n"},
    {"0F 28 85 d",     "movaps xmm0,dword ptr [ebp+%d]\n"},
    {"0F 28 8D d",     "movaps xmm1,dword ptr [ebp+%d]\n"},
    {"0F 28 95 d",     "movaps xmm2,dword ptr [ebp+%d]\n"},
    {"0F 28 A5 d",     "movaps xmm4,dword ptr [ebp+%d]\n"},
    {"0F 28 AD d",     "movaps xmm5,dword ptr [ebp+%d]\n"},
    {"0F 28 BD d",     "movaps xmm7,dword ptr [ebp+%d]\n"},
    {"0F 28 C8",       "movaps xmm1,xmm0\n"},
    {"0F 28 F8",       "movaps xmm7,xmm0\n"},
    {"0F 28 F9",       "movaps xmm7,xmm1\n"},
    {"0F 28 FA",       "movaps xmm7,xmm2\n"},
    {"0F 28 FC",       "movaps xmm7,xmm4\n"},
    {"0F 29 45 b",     "movaps dword ptr [ebp+%d],xmm0\n"},
    {"0F 29 85 d",     "movaps dword ptr [ebp+%d],xmm0\n"},
    {"0F 29 8D d",     "movaps dword ptr [ebp+%d],xmm1\n"},
    {"0F 29 BD d",     "movaps dword ptr [ebp+%d],xmm7\n"},
    {"0F 52 C0",       "rsqrtps xmm0,xmm0\n"},
    {"0F 53 C0",       "rcpps xmm0,xmm0\n"},
    {"0F 54 85 d",     "andps xmm0,dword ptr [ebp+%d]\n"},
    {"0F 54 8D d",     "andps xmm1,dword ptr [ebp+%d]\n"},
    {"0F 54 BD d",     "andps xmm7,dword ptr [ebp+%d]\n"},
    {"0F 54 C5",       "andps xmm0,xmm5\n"},
    {"0F 54 CF",       "andps xmm1,xmm7\n"},
    {"0F 54 D7",       "andps xmm2,xmm7\n"},
    {"0F 54 E7",       "andps xmm4,xmm7\n"},
    {"0F 54 F9",       "andps xmm7,xmm1\n"},
    {"0F 54 FA",       "andps xmm7,xmm2\n"},
    {"0F 54 FC",       "andps xmm7,xmm4\n"},
    {"0F 58 85 d",     "addps xmm0,dword ptr [ebp+%d]\n"},
    {"0F 58 BD d",     "addps xmm7,dword ptr [ebp+%d]\n"},
    {"0F 58 C5",       "addps xmm0,xmm5\n"},
    {"0F 58 C7",       "addps xmm0,xmm7\n"},
    {"0F 59 85 d",     "mulps xmm0,dword ptr [ebp+%d]\n"},
    {"0F 59 BD d",     "mulps xmm7,dword ptr [ebp+%d]\n"},
    {"0F 5D BD d",     "minps xmm7,dword ptr [ebp+%d]\n"},
    {"0F 5F BD d",     "maxps xmm7,dword ptr [ebp+%d]\n"},
    {"0F 5C C1",       "subps xmm0,xmm1\n"},
    {"0F 5C C7",       "subps xmm0,xmm7\n"},
    {"0F 84 d",        "je %d\n"},
    {"0F C2 85 d b",   "cmpps xmm0,dword ptr [ebp+%d],%d\n"},
    {"0F C2 8D d b",   "cmpps xmm1,dword ptr [ebp+%d],%d\n"},
    {"0F C2 95 d b",   "cmpps xmm2,dword ptr [ebp+%d],%d\n"},
    {"0F C2 A5 d b",   "cmpps xmm4,dword ptr [ebp+%d],%d\n"},
    {"0F C2 AD d b",   "cmpps xmm5,dword ptr [ebp+%d],%d\n"},
    {"0F C2 BD d b",   "cmpps xmm7,dword ptr [ebp+%d],%d\n"},
    {"25 d",           "and eax,%d\n"},
    {"3B C1",          "cmp eax,ecx\n"},
    {"55",             "push ebp\n"},
    {"56",             "push esi\n"},
    {"5D",             "pop ebp\n"},
    {"5E",             "pop esi\n"},
    {"74 b",           "je %d\n"},
    {"83 C6 b",        "add esi,%d\n"},
    {"89 4D b",        "mov [ebp+%d],ecx\n"},
    {"89 85 d",        "mov dword ptr [ebp+%d],eax\n"},
    {"8B 06",          "mov eax,dword ptr[esi]\n"},
    {"8B 2E",          "mov ebp,[esi]\n"},
    {"8B 45 00",       "mov eax,[ebp]\n"},
    {"8B 85 d",        "mov eax,dword ptr [ebp+%d]\n"},
    {"8D B5 d",        "lea esi,dword ptr [ebp+%d]\n"},
    {"B8 d",           "mov eax,%d\n"},
    {"BB d",           "mov ebx,%d\n"},
    {"BE d",           "mov esi,%d\n"},
    {"C3",             "ret\n"},
    {"D9 06",          "fld dword ptr[esi]\n"},
    {"D9 9D d",        "fstp dword ptr[ebp+%d]\n"},
    {"F3 0F 2D 85 d",  "cvtss2si eax,dword ptr [ebp+%d]\n"},
    {"F7 E3",          "mul ebx\n"},
    {"FF 16",          "call [esi]\n"},
};

enum Kind { kFixed, kWord, kByte };

struct Piece {
    // The value counts only for kFixed; operand pieces carry 0 and Matches skips over them.
    Kind kind;
    BYTE value;
};

struct Pattern {
    std::vector<Piece> pieces;
    const char* line;
};

int HexDigit(char ch)
{
    // Accepts 0-9 and A-F only; 'C' gives 67 - 65 + 10 = 12.
    return ch <= '9' ? ch - '0' : ch - 'A' + 10;
}

Pattern Parse(const Row& row)
{
    Pattern pattern{{}, row.line};
    for (const char* at = row.bytes; *at; ) {
        if (*at == ' ') {
            ++at;
        } else if (*at == 'd' || *at == 'b') {
            pattern.pieces.push_back({*at == 'd' ? kWord : kByte, 0});
            ++at;
        } else {
            // Fixed bytes are read as pairs of digits, so a lone digit would make the step of two
            // jump past the terminator. "8B" gives 8 * 16 + 11 = 139.
            pattern.pieces.push_back({kFixed, BYTE(HexDigit(at[0]) * 16 + HexDigit(at[1]))});
            at += 2;
        }
    }
    return pattern;
}

const std::vector<Pattern>& Patterns()
{
    // A static local is built on the first call and kept, so later instructions don't parse the
    // table again. The patterns point at the line texts in kRows, which live as long as the
    // program.
    static const std::vector<Pattern> patterns = [] {
        std::vector<Pattern> all;
        for (const Row& row : kRows)
            all.push_back(Parse(row));
        return all;
    }();
    return patterns;
}

// Whether the fixed bytes of the pattern begin code; compared one by one, so no byte
// after the first mismatch is read.
bool Matches(const Pattern& pattern, const BYTE* code)
{
    int offset = 0;
    for (const Piece& piece : pattern.pieces) {
        if (piece.kind == kFixed) {
            if (code[offset] != piece.value)
                return false;
            offset += 1;
        } else {
            // Operand bytes can hold anything, so they are stepped over without being read.
            offset += piece.kind == kWord ? 4 : 1;
        }
    }
    return true;
}

int ReadI32(const BYTE* at)
{
    // Each byte is widened to DWORD before the shift, so a high byte of 80 or more doesn't shift
    // into the sign of an int. F0 FF FF FF gives -16.
    return int(DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 | DWORD(at[3]) << 24);
}

// Formats the line with the pattern's values in order; answers the instruction's length.
int Format(const Pattern& pattern, const BYTE* code, CString* line)
{
    // Two slots are enough because no row has more than two operands; a row with three would write
    // past the array. For 0F C2 85 10 00 00 00 01 the values are 16 and 1, the line is "cmpps
    // xmm0,dword ptr [ebp+16],1" and the length is 8.
    int values[2] = {0, 0};
    int count = 0;
    int offset = 0;
    for (const Piece& piece : pattern.pieces) {
        if (piece.kind == kFixed) {
            offset += 1;
        } else if (piece.kind == kWord) {
            values[count++] = ReadI32(code + offset);
            offset += 4;
        } else {
            values[count++] = int(code[offset]);
            offset += 1;
        }
    }
    // Both values are passed every time; a line with fewer %d ignores the rest.
    line->Format(pattern.line, values[0], values[1]);
    return offset;
}

}  // namespace

CString DecodeInstruction(const BYTE* code, int* position)
{
    const BYTE* at = code + *position;
    CString line;
    for (const Pattern& pattern : Patterns()) {
        if (Matches(pattern, at)) {
            *position += Format(pattern, at, &line);
            return line;
        }
    }
    // An unknown byte is printed without padding, so 0F gives "f", and decoding resumes at the
    // very next byte.
    line.Format("%x\n", unsigned(at[0]));
    *position += 1;
    return line;
}

CString ListCode(const BYTE* code, int length)
{
    CString listing;
    int position = 0;
    int lines = 0;
    // The test comes after the body, so even a length of 0 lists one instruction. Every call
    // advances the position by at least one byte, which ends the loop even without the line limit.
    do {
        listing += DecodeInstruction(code, &position);
        ++lines;
    } while (position <= length && lines < kListingMaxLines);
    return listing;
}
