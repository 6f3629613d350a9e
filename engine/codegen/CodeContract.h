// What every compiled routine, code builder and caller agree on: the data-block layout,
// the build and announcement records of a stream output, the guarded call of an input
// whose code word may be 0, and the standard routine that ends a compiled section.
#pragma once
#include <functional>
#include <windows.h>
#include "engine/codegen/Closure.h"
#include "platform/String.h"

class CDynCode;
class CCodeBuffer;
class CCodeBufferList;

// Data-block layout, in bytes from the block's start.
constexpr int kRowBytes = 16;         // one four-lane row
constexpr int kStampOffset = 0;       // stamp word of the last computed tick; the rest of row 0 is set with it
constexpr int kResultRowOffset = 16;  // a section end's result row
constexpr int kFirstSlotOffset = 32;  // the first node result slot of a section
constexpr DWORD kNoStamp = 0xFFFFFFFF;  // a block not yet run; also the synth's stamp before its first tick
constexpr DWORD kNoUnit = 0xFFFFFFFF;   // a build or announcement record that has seen no unit

// The last build of one stream output: the unit it was built for and the closure.
struct CBuildRecord {
    DWORD m_unitId = kNoUnit;
    CCodeClosure m_closure;

    bool IsFor(DWORD unitId) const { return m_unitId == unitId; }
    void Set(DWORD unitId, DWORD code, DWORD data)
    {
        m_unitId = unitId;
        m_closure.code = code;
        m_closure.data = data;
    }
    // Writes the recorded closure to the asker's words (either may be null).
    void HandOut(DWORD* pCode, DWORD* pData) const
    {
        if (pCode)
            *pCode = m_closure.code;
        if (pData)
            *pData = m_closure.data;
    }
};

// The last unit a component forwarded downstream; a unit travels on once.
struct CAnnounceRecord {
    DWORD m_unitId = kNoUnit;

    // True the first time a unit id is seen (and remembers it).
    bool TakeNew(DWORD unitId)
    {
        if (m_unitId == unitId)
            return false;
        m_unitId = unitId;
        return true;
    }
};

// Sets the stamp row of a new block to all ones (the block has not run).
void InitStampRow(BYTE* block);
// Block filling, at byte offsets from the block's start: a word, a float, a row of one
// float or one bit mask in all four lanes, a closure, and the address of a routine.
void PutBlockWord(BYTE* block, int offset, DWORD value);
void PutBlockFloat(BYTE* block, int offset, float value);
void PutFloatRow(BYTE* block, int offset, float value);
void PutMaskRow(BYTE* block, int offset, DWORD bits);
void PutClosure(BYTE* block, int offset, const CCodeClosure& closure);
DWORD RoutineAddress(void (*routine)());
// A section end's block: stamp row all ones, result row 0, and the result row registered
// with the unit as a lane variable (initial 0, reset on every note).
void InitSectionBlock(CDynCode* unit, BYTE* block);

// Writes the guarded call of the input whose closure lies at closureOffset in the block:
// the call is skipped when its code word is 0. Bounded like the assembler's forms.
bool WriteGuardedCall(int closureOffset, BYTE* buffer, int* position);
constexpr int kGuardedCallBytes = 19;

// What the section's nodes contribute to its routine.
struct CSectionCode {
    std::function<void(BYTE* buffer, int* position)> body;  // the nodes' code; empty without an input
    int resultSlot = -1;                                     // the input's result slot; -1 without one
    std::function<void(BYTE* buffer, int* position)> end;   // code that follows the store of the value
};

// Where a written section routine lies in its buffer.
struct CSectionRoutine {
    BYTE* m_pEntry = nullptr;  // null: refused, nothing kept
    CCodeBuffer* m_pBuffer = nullptr;  // the buffer it lies in
    int m_bodyStart = 0;       // offset in the buffer of the nodes' code
    int m_bodyLength = 0;      // from there to the load of the section's value
    int m_length = 0;          // of the whole routine
};

// Writes the standard routine of a section end at the buffer's write index: prologue,
// cache test with its patched jump, stamp store, the nodes' code, the store of the
// section's value in the result row, the end code, and the cached load and epilogue.
// A routine that would not fit into the buffer's rest, or in which a text failed, is
// refused (the write index stays; with a message for the room); otherwise the write
// index moves behind it and the instruction cache is flushed.
CSectionRoutine WriteSectionRoutine(CCodeBuffer& buffer, const CSectionCode& code);
// The same into the last of the buffers, or into a further one when it does not fit into
// the rest of the last; refused, with the message for the room, only when it is longer
// than a whole buffer. A routine that comes out byte for byte as `same` (a routine written
// before) is not written again: `same` is the answer.
CSectionRoutine WriteSectionRoutine(CCodeBufferList& buffers, const CSectionCode& code,
                                    const CSectionRoutine& same = CSectionRoutine());

// The listing of a written routine's body (the code between the stamp store and the
// load of the section's value; that load is its last line).
CString ListSectionBody(const CCodeBuffer& buffer, const CSectionRoutine& routine);
