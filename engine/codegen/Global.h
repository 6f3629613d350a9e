// The run-time assembler: turns the fixed instruction texts of the stream compiler into
// IA-32/SSE machine code. It knows exactly its table of forms and nothing else.
#pragma once
#include <windows.h>
#include "platform/String.h"

class CGlobal {
public:
    // Each writes the bytes of the form named by text at buffer[*position] and advances
    // *position by their count. An unknown text shows a message and writes nothing.
    // All three answer whether the form was written (false: unknown text, or no room in
    // the buffer of an active CCodeWriteGuard); callers may ignore the answer.
    static bool Assemble(CString text, BYTE* buffer, int* position);
    static bool Assemble1(CString text, int i1, BYTE* buffer, int* position);
    static bool Assemble2(CString text, int i1, int i2, BYTE* buffer, int* position);
    // The same for the builders' fixed texts, read in place: a group's layout assembles a
    // few texts a member, and makes no string of them.
    static bool Assemble(const char* text, BYTE* buffer, int* position);
    static bool Assemble1(const char* text, int i1, BYTE* buffer, int* position);
    static bool Assemble2(const char* text, int i1, int i2, BYTE* buffer, int* position);

    // Raw bytes written by builders themselves (jumps, guarded calls), under the same
    // bound as the forms.
    static bool WriteRaw(const BYTE* bytes, int count, BYTE* buffer, int* position);

    // The longest form, so a caller without a guard can check its room itself.
    static constexpr int kLongestForm = 8;

    // Stores a 32-bit operand or displacement at at, low byte first, as IA-32 reads it.
    static void PutU32(BYTE* at, DWORD value)
    {
        at[0] = BYTE(value);
        at[1] = BYTE(value >> 8);
        at[2] = BYTE(value >> 16);
        at[3] = BYTE(value >> 24);
    }
};

// Bounds every write of the assembler into one code buffer, on the current thread, for
// as long as it lives, and records whether a text failed or a write found no room. A
// builder that must not leave an incomplete routine opens one, emits, then asks Failed().
// Guards nest; for a buffer the innermost guard over it is in force.
class CCodeWriteGuard {
public:
    CCodeWriteGuard(BYTE* buffer, int capacity);
    CCodeWriteGuard(const CCodeWriteGuard&) = delete;
    CCodeWriteGuard& operator=(const CCodeWriteGuard&) = delete;
    ~CCodeWriteGuard();

    int Capacity() const { return m_capacity; }
    int Room(int position) const { return position < 0 || position > m_capacity ? 0 : m_capacity - position; }
    bool TextFailed() const { return m_bTextFailed; }
    bool OutOfRoom() const { return m_bOutOfRoom; }
    bool Failed() const { return m_bTextFailed || m_bOutOfRoom; }

    // The innermost guard of this thread over buffer, or null.
    static CCodeWriteGuard* For(const BYTE* buffer);
    // Whether count bytes fit at position of buffer; records a refusal when they do not.
    // A buffer without a guard is not bounded here.
    static bool Reserve(const BYTE* buffer, int position, int count);
    static void NoteTextFailed(const BYTE* buffer);

private:
    BYTE* m_buffer;
    int m_capacity;
    bool m_bTextFailed = false;
    bool m_bOutOfRoom = false;
    CCodeWriteGuard* m_pOuter;
};
