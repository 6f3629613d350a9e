/*
 * Turns single instructions given as text into x86 machine code by looking them up in fixed
 * tables. The Assemble functions find the matching form, Emit joins its bytes with the integers,
 * and WriteRaw copies the result to the buffer and moves the position on. Before each copy,
 * WriteRaw asks CCodeWriteGuard whether the bytes fit. The guards form a chain from the innermost
 * outwards and also record failures, so a guard must exist before the writes it is to watch. Text
 * that matches no form is reported in a message box and writes nothing.
 */
#include "engine/codegen/Global.h"

#include <cstring>
#include <string_view>
#include "platform/MessageBox.h"
#include "platform/ThreadSlot.h"

namespace {

// What of the first integer follows the fixed bytes: nothing, all four bytes, or just the low
// byte.
enum Operand { kNone, kImm32, kImm8 };

// A form: the exact text (or, for piece forms, the mnemonic and two pieces), the fixed
// bytes in front of the operand, and the operand written after them.
// The texts are views, so that their lengths are known without counting.
struct Form {
    std::string_view text;
    // The number of entries of bytes in use. It cannot be told from the zeros behind them, since a
    // zero may belong to the code: "mov [ebp],ecx" ends in 0x00 and has count 3.
    int count;
    BYTE bytes[4];
    Operand operand;
    std::string_view piece2;  // piece forms only
    std::string_view piece3;
};

// Forms without an integer, compared untrimmed, in lookup order.
const Form kForms0[] = {
    {"add esi,eax",            2, {0x03, 0xF0},       kNone},
    {"mov eax,dword ptr[esi]", 2, {0x8B, 0x06},       kNone},
    {"subps xmm0,xmm7",        3, {0x0F, 0x5C, 0xC7}, kNone},
    {"andps xmm0,xmm5",        3, {0x0F, 0x54, 0xC5}, kNone},
    {"andps xmm1,xmm7",        3, {0x0F, 0x54, 0xCF}, kNone},
    {"andps xmm4,xmm7",        3, {0x0F, 0x54, 0xE7}, kNone},
    {"andps xmm7,xmm1",        3, {0x0F, 0x54, 0xF9}, kNone},
    {"andps xmm7,xmm2",        3, {0x0F, 0x54, 0xFA}, kNone},
    {"andps xmm7,xmm4",        3, {0x0F, 0x54, 0xFC}, kNone},
    {"andps xmm2,xmm7",        3, {0x0F, 0x54, 0xD7}, kNone},
    {"addps xmm0,xmm5",        3, {0x0F, 0x58, 0xC5}, kNone},
    {"addps xmm0,xmm7",        3, {0x0F, 0x58, 0xC7}, kNone},
    {"call [esi]",             2, {0xFF, 0x16},       kNone},
    {"cmp eax,ecx",            2, {0x3B, 0xC1},       kNone},
    {"fld dword ptr[esi]",     2, {0xD9, 0x06},       kNone},
    {"mov ebp,[esi]",          2, {0x8B, 0x2E},       kNone},
    {"mov [ebp],ecx",          3, {0x89, 0x4D, 0x00}, kNone},
    {"movaps xmm1,xmm0",       3, {0x0F, 0x28, 0xC8}, kNone},
    {"movaps xmm7,xmm0",       3, {0x0F, 0x28, 0xF8}, kNone},
    {"movaps xmm7,xmm1",       3, {0x0F, 0x28, 0xF9}, kNone},
    {"movaps xmm7,xmm2",       3, {0x0F, 0x28, 0xFA}, kNone},
    {"movaps xmm7,xmm4",       3, {0x0F, 0x28, 0xFC}, kNone},
    {"mul ebx",                2, {0xF7, 0xE3},       kNone},
    {"nop",                    1, {0x90},             kNone},
    {"pop ebp",                1, {0x5D},             kNone},
    {"pop esi",                1, {0x5E},             kNone},
    {"push ebp",               1, {0x55},             kNone},
    {"push esi",               1, {0x56},             kNone},
    {"rcpps xmm0,xmm0",        3, {0x0F, 0x53, 0xC0}, kNone},
    {"rsqrtps xmm0,xmm0",      3, {0x0F, 0x52, 0xC0}, kNone},
    {"ret",                    1, {0xC3},             kNone},
    {"subps xmm0,xmm1",        3, {0x0F, 0x5C, 0xC1}, kNone},
};

// Forms with one integer, trimmed first, in lookup order. A piece form (piece2 set) is
// the mnemonic in text, then piece2, then piece3, with optional white space between;
// once a text begins with a piece form's mnemonic, only that mnemonic's piece forms
// decide it.
const Form kForms1[] = {
    {"addps xmm0,dword ptr[ebp+i1]",    3, {0x0F, 0x58, 0x85},       kImm32},
    {"movaps dword ptr[ebp+i1],xmm7",   3, {0x0F, 0x29, 0xBD},       kImm32},
    {"addps xmm7,dword ptr[ebp+i1]",    3, {0x0F, 0x58, 0xBD},       kImm32},
    {"movaps xmm1,dword ptr[ebp+i1]",   3, {0x0F, 0x28, 0x8D},       kImm32},
    {"movaps xmm2,dword ptr[ebp+i1]",   3, {0x0F, 0x28, 0x95},       kImm32},
    {"movaps xmm4,dword ptr[ebp+i1]",   3, {0x0F, 0x28, 0xA5},       kImm32},
    {"movaps xmm5,dword ptr[ebp+i1]",   3, {0x0F, 0x28, 0xAD},       kImm32},
    {"movaps xmm7,dword ptr[ebp+i1]",   3, {0x0F, 0x28, 0xBD},       kImm32},
    {"add esi,b1",                      2, {0x83, 0xC6},             kImm8},
    {"and eax,i1",                      1, {0x25},                   kImm32},
    {"andps xmm0,dword ptr[ebp+i1]",    3, {0x0F, 0x54, 0x85},       kImm32},
    {"andps xmm1,dword ptr[ebp+i1]",    3, {0x0F, 0x54, 0x8D},       kImm32},
    {"andps xmm7,dword ptr[ebp+i1]",    3, {0x0F, 0x54, 0xBD},       kImm32},
    {"cvtss2si eax,dword ptr [ebp+i1]", 4, {0xF3, 0x0F, 0x2D, 0x85}, kImm32},
    {"fstp dword ptr[ebp+i1]",          2, {0xD9, 0x9D},             kImm32},
    {"lea",                             2, {0x8D, 0xB5},             kImm32, "esi,", "dword ptr[ebp+i1]"},
    {"mov eax,[ebp+b1]",                2, {0x8B, 0x45},             kImm8},
    {"mov eax,dword ptr[ebp+i1]",       2, {0x8B, 0x85},             kImm32},
    {"mov eax,i1",                      1, {0xB8},                   kImm32},
    {"mov ebx,i1",                      1, {0xBB},                   kImm32},
    {"mov esi,i1",                      1, {0xBE},                   kImm32},
    {"mov dword ptr [ebp+i1],eax",      2, {0x89, 0x85},             kImm32},
    {"movaps",                          3, {0x0F, 0x29, 0x85},       kImm32, "dword ptr[ebp+i1],", "xmm0"},
    {"movaps",                          3, {0x0F, 0x28, 0x85},       kImm32, "xmm0,", "dword ptr[ebp+i1]"},
    {"mulps xmm0,dword ptr[ebp+i1]",    3, {0x0F, 0x59, 0x85},       kImm32},
    {"mulps xmm7,dword ptr[ebp+i1]",    3, {0x0F, 0x59, 0xBD},       kImm32},
    {"minps xmm7,dword ptr[ebp+i1]",    3, {0x0F, 0x5D, 0xBD},       kImm32},
    {"maxps xmm7,dword ptr[ebp+i1]",    3, {0x0F, 0x5F, 0xBD},       kImm32},
};

// Forms with two integers, trimmed first: 0F C2, the register byte, i1 (4 bytes), i2 (1 byte).
const Form kForms2[] = {
    {"cmpps xmm0,dword ptr[ebp+i1],i2", 3, {0x0F, 0xC2, 0x85}, kImm32},
    {"cmpps xmm1,dword ptr[ebp+i1],i2", 3, {0x0F, 0xC2, 0x8D}, kImm32},
    {"cmpps xmm2,dword ptr[ebp+i1],i2", 3, {0x0F, 0xC2, 0x95}, kImm32},
    {"cmpps xmm4,dword ptr[ebp+i1],i2", 3, {0x0F, 0xC2, 0xA5}, kImm32},
    {"cmpps xmm5,dword ptr[ebp+i1],i2", 3, {0x0F, 0xC2, 0xAD}, kImm32},
    {"cmpps xmm7,dword ptr[ebp+i1],i2", 3, {0x0F, 0xC2, 0xBD}, kImm32},
};

bool IsWhite(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// A view of the text that is trimmed and consumed piece by piece without copying.
struct Cursor {
    const char* at;
    const char* end;

    // The lengths are compared first: most forms differ in theirs.
    bool Equals(std::string_view text) const
    {
        return size_t(end - at) == text.size() && std::memcmp(at, text.data(), text.size()) == 0;
    }
    bool StartsWith(std::string_view text) const
    {
        return size_t(end - at) >= text.size() && std::memcmp(at, text.data(), text.size()) == 0;
    }
    void SkipWhite()
    {
        while (at < end && IsWhite(*at))
            ++at;
    }
    // Steps over the text without comparing it, so the caller must have checked with StartsWith
    // that it is there.
    void Drop(std::string_view text)
    {
        at += text.size();
        SkipWhite();
    }
};

// The text as passed, whatever its form: the message of a failure shows it.
struct Text {
    // Points into the caller's string without copying it, so that string must live as long as this
    // object and the cursors made from it.
    const char* chars;
    int length;
    Text(const CString& text) : chars(text.GetString()), length(text.GetLength()) {}
    // A null pointer becomes an empty text, which matches no form and so fails in the ordinary
    // way. chars must stay declared before length, whose initializer reads it.
    Text(const char* text) : chars(text ? text : ""), length(int(std::strlen(chars))) {}
};

Cursor Whole(const Text& text)
{
    return {text.chars, text.chars + text.length};
}

Cursor Trimmed(const Text& text)
{
    Cursor c = Whole(text);
    c.SkipWhite();
    // The test against the start ends the loop for a text of white space alone, where at has
    // already reached end.
    while (c.end > c.at && IsWhite(c.end[-1]))
        --c.end;
    return c;
}

int OperandBytes(Operand operand)
{
    return operand == kImm32 ? 4 : operand == kImm8 ? 1 : 0;
}

// Writes a form with its operand and, for the packed compares, the predicate byte.
bool Emit(const Form& form, int i1, const int* i2, BYTE* buffer, int* position)
{
    // Must hold the longest encoding in the tables, 8 bytes: cvtss2si has 4 fixed bytes and a
    // 4-byte operand, a packed compare 3 fixed bytes, 4 for i1 and 1 for i2.
    BYTE code[CGlobal::kLongestForm];
    int n = form.count;
    std::memcpy(code, form.bytes, size_t(n));
    if (form.operand == kImm32)
        CGlobal::PutU32(code + n, DWORD(i1));
    else if (form.operand == kImm8)
        code[n] = BYTE(i1);
    n += OperandBytes(form.operand);
    if (i2)
        code[n++] = BYTE(*i2);
    // The instruction is put together in code first, so that it reaches the buffer whole or not at
    // all.
    return CGlobal::WriteRaw(code, n, buffer, position);
}

// Marks the buffer's guard, shows the text as it was passed, and returns false in every case, so
// that callers can return its result directly. The position stays where it was.
bool Fail(const char* prefix, const Text& text, const BYTE* buffer)
{
    CCodeWriteGuard::NoteTextFailed(buffer);
    CString message = CString(prefix) + "failed to compile the instruction: " + CString(text.chars, text.length);
    AfxMessageBox(message, MB_OK);
    return false;
}

// Piece forms that share the mnemonic form[0].text, starting at form: the first whose
// second piece begins what is left decides; no later form is tried.
bool EmitPieces(const Form* form, const Form* end, Cursor rest, int i1, const Text& text, BYTE* buffer, int* position)
{
    const std::string_view mnemonic = form->text;
    rest.Drop(mnemonic);
    // The loop stops at the first row with another mnemonic, so the piece forms of one mnemonic
    // must stand next to each other in kForms1.
    for (; form < end && !form->piece2.empty() && form->text == mnemonic; ++form) {
        if (!rest.StartsWith(form->piece2))
            continue;
        // For "movaps xmm0, dword ptr[ebp+i1]" the first movaps row is passed over, because its
        // second piece is "dword ptr[ebp+i1],". The next row's "xmm0," fits, Drop also skips the
        // blank, and the rest equals piece3, so 0F 28 85 and i1 are written.
        Cursor last = rest;
        last.Drop(form->piece2);
        if (last.Equals(form->piece3))
            return Emit(*form, i1, nullptr, buffer, position);
        break;
    }
    return Fail("CGlobal::Assemble1> ", text, buffer);
}

// Read at every instruction written.
const CThreadPointer<CCodeWriteGuard>& InnermostGuard()
{
    static const CThreadPointer<CCodeWriteGuard> innermost;
    return innermost;
}

bool AssembleText(const Text& text, BYTE* buffer, int* position)
{
    Cursor whole = Whole(text);
    // The comparison is exact: " ret" with a leading blank and "RET" in capitals both fail.
    for (const Form& form : kForms0)
        if (whole.Equals(form.text))
            return Emit(form, 0, nullptr, buffer, position);
    return Fail("CGlobal::Assemble> ", text, buffer);
}

// The letters i1 or b1 in the text are placeholders that are matched literally; the value comes in
// separately. "mov eax,i1" with i1 = 5 gives B8 followed by 5 as four bytes.
bool AssembleText1(const Text& text, int i1, BYTE* buffer, int* position)
{
    Cursor trimmed = Trimmed(text);
    const Form* end = kForms1 + sizeof(kForms1) / sizeof(kForms1[0]);
    for (const Form* form = kForms1; form < end; ++form) {
        if (!form->piece2.empty()) {
            // This ends the search, so a whole-text form with the same mnemonic must stand above
            // the piece forms. "movaps xmm1,dword ptr[ebp+i1]" is found only because its row comes
            // before the two movaps piece rows.
            if (trimmed.StartsWith(form->text))
                return EmitPieces(form, end, trimmed, i1, text, buffer, position);
            continue;
        }
        if (trimmed.Equals(form->text))
            return Emit(*form, i1, nullptr, buffer, position);
    }
    return Fail("CGlobal::Assemble1> ", text, buffer);
}

bool AssembleText2(const Text& text, int i1, int i2, BYTE* buffer, int* position)
{
    Cursor trimmed = Trimmed(text);
    for (const Form& form : kForms2)
        if (trimmed.Equals(form.text))
            return Emit(form, i1, &i2, buffer, position);
    return Fail("CGlobal::Assemble2> ", text, buffer);
}

}  // namespace

bool CGlobal::Assemble(CString text, BYTE* buffer, int* position) { return AssembleText(text, buffer, position); }
// Text takes either kind of string, so this overload reaches the lookup without building a
// CString.
bool CGlobal::Assemble(const char* text, BYTE* buffer, int* position) { return AssembleText(text, buffer, position); }

bool CGlobal::Assemble1(CString text, int i1, BYTE* buffer, int* position)
{
    return AssembleText1(text, i1, buffer, position);
}

bool CGlobal::Assemble1(const char* text, int i1, BYTE* buffer, int* position)
{
    return AssembleText1(text, i1, buffer, position);
}

bool CGlobal::Assemble2(CString text, int i1, int i2, BYTE* buffer, int* position)
{
    return AssembleText2(text, i1, i2, buffer, position);
}

bool CGlobal::Assemble2(const char* text, int i1, int i2, BYTE* buffer, int* position)
{
    return AssembleText2(text, i1, i2, buffer, position);
}

bool CGlobal::WriteRaw(const BYTE* bytes, int count, BYTE* buffer, int* position)
{
    // Room is checked before anything changes: on false, buffer and position are as before. On
    // success the position, an offset from the buffer's start, moves behind the new bytes, from 10
    // to 13 for three bytes, ready for the next instruction.
    if (!CCodeWriteGuard::Reserve(buffer, *position, count))
        return false;
    std::memcpy(buffer + *position, bytes, size_t(count));
    *position += count;
    return true;
}

// Becomes the innermost guard and remembers the one before it. A negative capacity is stored as 0.
CCodeWriteGuard::CCodeWriteGuard(BYTE* buffer, int capacity)
    : m_buffer(buffer), m_capacity(capacity < 0 ? 0 : capacity), m_pOuter(InnermostGuard().Get())
{
    InnermostGuard().Set(this);
}

CCodeWriteGuard::~CCodeWriteGuard()
{
    // Puts the outer guard back, so guards must go in the reverse order of their making, as local
    // objects do. In another order the chain would lead to a guard that is gone.
    InnermostGuard().Set(m_pOuter);
}

CCodeWriteGuard* CCodeWriteGuard::For(const BYTE* buffer)
{
    // Searches from the inside out, so of two guards on one buffer the inner one answers. The
    // start address must be the same: a pointer into the middle of a guarded buffer finds no
    // guard.
    for (CCodeWriteGuard* guard = InnermostGuard().Get(); guard; guard = guard->m_pOuter)
        if (guard->m_buffer == buffer)
            return guard;
    return nullptr;
}

bool CCodeWriteGuard::Reserve(const BYTE* buffer, int position, int count)
{
    CCodeWriteGuard* guard = For(buffer);
    // Only guarded buffers have a limit here. For any other buffer the caller must have made sure
    // of the room.
    if (!guard)
        return true;
    if (position >= 0 && count >= 0 && count <= guard->Room(position))
        return true;
    // A shorter instruction may still fit after one was refused, so a later true does not mean
    // that the code is complete; this flag keeps the refusal.
    guard->m_bOutOfRoom = true;
    return false;
}

void CCodeWriteGuard::NoteTextFailed(const BYTE* buffer)
{
    if (CCodeWriteGuard* guard = For(buffer))
        guard->m_bTextFailed = true;
}
