#include "engine/codegen/CodeContract.h"

#include <cstring>
#include "engine/codegen/CodeBuffer.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/Global.h"
#include "engine/codegen/Listing.h"
#include "platform/MessageBox.h"

void InitStampRow(BYTE* block)
{
    std::memset(block + kStampOffset, 0xFF, kRowBytes);
}

void PutBlockWord(BYTE* block, int offset, DWORD value) { std::memcpy(block + offset, &value, sizeof value); }

void PutBlockFloat(BYTE* block, int offset, float value) { std::memcpy(block + offset, &value, sizeof value); }

void PutFloatRow(BYTE* block, int offset, float value)
{
    for (int lane = 0; lane < 4; ++lane)
        PutBlockFloat(block, offset + 4 * lane, value);
}

void PutMaskRow(BYTE* block, int offset, DWORD bits)
{
    for (int lane = 0; lane < 4; ++lane)
        PutBlockWord(block, offset + 4 * lane, bits);
}

void PutClosure(BYTE* block, int offset, const CCodeClosure& closure)
{
    std::memcpy(block + offset, &closure, sizeof closure);
}

DWORD RoutineAddress(void (*routine)()) { return DWORD(reinterpret_cast<UINT_PTR>(routine)); }

void InitSectionBlock(CDynCode* unit, BYTE* block)
{
    InitStampRow(block);
    std::memset(block + kResultRowOffset, 0, kRowBytes);
    unit->AddLaneVariable(reinterpret_cast<DWORD*>(block + kResultRowOffset), 0, 1);
}

bool WriteGuardedCall(int closureOffset, BYTE* buffer, int* position)
{
    const DWORD k = DWORD(closureOffset);
    const BYTE bytes[kGuardedCallBytes] = {
        0x8B, 0x85, BYTE(k), BYTE(k >> 8), BYTE(k >> 16), BYTE(k >> 24),  // eax = code word
        0x83, 0xF8, 0x00,                                                 // compare with 0
        0x74, 0x08,                                                       // skip the call when 0
        0x8D, 0xB5, BYTE(k), BYTE(k >> 8), BYTE(k >> 16), BYTE(k >> 24),  // esi = closure
        0xFF, 0x16,                                                       // call [esi]
    };
    return CGlobal::WriteRaw(bytes, kGuardedCallBytes, buffer, position);
}

namespace {

constexpr int kJumpDisplacementBytes = 4;

// Writes the standard routine at start in base, bounded by capacity; its layout goes to
// *routine and the offset behind it to *pEnd. False, with a message for the room, when it
// does not fit or a text failed.
bool EmitSectionRoutine(BYTE* base, int capacity, int start, const CSectionCode& code, CSectionRoutine* routine,
                        int* pEnd)
{
    int at = start;
    CCodeWriteGuard guard(base, capacity);

    CGlobal::Assemble("push esi", base, &at);
    CGlobal::Assemble("push ebp", base, &at);
    CGlobal::Assemble1("add esi,b1", 4, base, &at);
    CGlobal::Assemble("mov ebp,[esi]", base, &at);
    CGlobal::Assemble1("mov eax,[ebp+b1]", 0, base, &at);
    CGlobal::Assemble("cmp eax,ecx", base, &at);
    // Jump if equal over the computation to the cached load; displacement patched below.
    const BYTE jump[6] = {0x0F, 0x84, 0, 0, 0, 0};
    CGlobal::WriteRaw(jump, sizeof(jump), base, &at);
    const int displacementAt = at - kJumpDisplacementBytes;
    CGlobal::Assemble("mov [ebp],ecx", base, &at);

    routine->m_bodyStart = at;
    if (code.body)
        code.body(base, &at);
    routine->m_bodyLength = at - routine->m_bodyStart;
    // Without an input there is no value to store: the result row keeps its 0.
    if (code.resultSlot >= 0) {
        CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", code.resultSlot, base, &at);
        CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", kResultRowOffset, base, &at);
    }
    if (code.end)
        code.end(base, &at);

    const int cachedLoadAt = at;
    CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", kResultRowOffset, base, &at);
    CGlobal::Assemble("pop ebp", base, &at);
    CGlobal::Assemble("pop esi", base, &at);
    CGlobal::Assemble("ret", base, &at);

    if (guard.Failed()) {
        if (guard.OutOfRoom())
            AfxMessageBox("WriteSectionRoutine> routine does not fit into the code buffer", MB_OK);
        return false;
    }
    CGlobal::PutU32(base + displacementAt, DWORD(cachedLoadAt - (displacementAt + kJumpDisplacementBytes)));
    *pEnd = at;
    return true;
}

// Keeps the routine written at start in the buffer: the write index moves behind it and
// the instruction cache is flushed.
CSectionRoutine CommitSectionRoutine(CCodeBuffer& buffer, int start, int end, CSectionRoutine routine)
{
    buffer.Advance(end - start);
    buffer.Flush(start, end - start);
    routine.m_pEntry = buffer.Data() + start;
    routine.m_pBuffer = &buffer;
    routine.m_length = end - start;
    return routine;
}

}  // namespace

CSectionRoutine WriteSectionRoutine(CCodeBuffer& buffer, const CSectionCode& code)
{
    if (!buffer.Data()) {
        AfxMessageBox("WriteSectionRoutine> code buffer not executable", MB_OK);
        return CSectionRoutine{};
    }
    CSectionRoutine routine;
    const int start = buffer.WriteIndex();
    int end;
    if (!EmitSectionRoutine(buffer.Data(), buffer.Size(), start, code, &routine, &end))
        return CSectionRoutine{};
    return CommitSectionRoutine(buffer, start, end, routine);
}

CSectionRoutine WriteSectionRoutine(CCodeBufferList& buffers, const CSectionCode& code, const CSectionRoutine& same)
{
    // Written aside first, since its length decides the buffer it goes to; the code holds
    // no address of its own place, so its bytes run wherever they are copied. The room aside
    // is on the stack: a layout on the audio thread allocates nothing for it.
    BYTE aside[kCodeBufferBytes];
    CSectionRoutine routine;
    int length;
    if (!EmitSectionRoutine(aside, kCodeBufferBytes, 0, code, &routine, &length))
        return CSectionRoutine{};
    if (same.m_pEntry && same.m_length == length && std::memcmp(same.m_pEntry, aside, size_t(length)) == 0)
        return same;
    CCodeBuffer* buffer = buffers.RoomFor(length);
    if (!buffer) {
        AfxMessageBox("WriteSectionRoutine> code buffer not executable", MB_OK);
        return CSectionRoutine{};
    }
    const int start = buffer->WriteIndex();
    std::memcpy(buffer->Data() + start, aside, size_t(length));
    routine.m_bodyStart += start;
    return CommitSectionRoutine(*buffer, start, start + length, routine);
}

CString ListSectionBody(const CCodeBuffer& buffer, const CSectionRoutine& routine)
{
    if (!routine.m_pEntry)
        return CString();
    return ListCode(buffer.Data() + routine.m_bodyStart, routine.m_bodyLength);
}
