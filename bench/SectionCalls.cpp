// Calls per second of a compiled section of N chained four-lane adds, run through the
// closure thunk with a new stamp per call, so that the per-node cost can be read off.
// Run under Wine: wine bench_SectionCalls.exe
#include <cstdio>
#include <memory>
#include <windows.h>
#include "engine/codegen/Closure.h"
#include "engine/codegen/CodeBuffer.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/Global.h"

namespace {

// Block: stamp row, result row, N node slots from 32, then the constant row the nodes add.
void WriteChain(int nodes, BYTE* buffer, int* position)
{
    const int constant = kFirstSlotOffset + nodes * kRowBytes;
    for (int i = 0; i < nodes; ++i) {
        const int slot = kFirstSlotOffset + i * kRowBytes;
        CGlobal::Assemble1("movaps xmm0,dword ptr[ebp+i1]", i == 0 ? constant : slot - kRowBytes, buffer, position);
        CGlobal::Assemble1("addps xmm0,dword ptr[ebp+i1]", constant, buffer, position);
        CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", slot, buffer, position);
    }
}

double CallsPerSecond(int nodes, DWORD calls, float* lastResult)
{
    CCodeBuffer buffer;
    CSectionCode code;
    code.body = [nodes](BYTE* b, int* p) { WriteChain(nodes, b, p); };
    code.resultSlot = kFirstSlotOffset + (nodes - 1) * kRowBytes;
    CSectionRoutine routine = WriteSectionRoutine(buffer, code);
    if (!routine.m_pEntry)
        return 0.0;

    std::unique_ptr<CDynCode> unit(new CDynCode(DynCodeIdCounter++));
    const int blockBytes = kFirstSlotOffset + (nodes + 1) * kRowBytes;
    BYTE* block = unit->CarveBlock(blockBytes);
    if (!block)
        return 0.0;
    InitSectionBlock(unit.get(), block);
    float* constant = reinterpret_cast<float*>(block + blockBytes - kRowBytes);
    constant[0] = constant[1] = constant[2] = constant[3] = 1e-6f;
    CCodeClosure closure = MakeClosure(routine.m_pEntry, block);

    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    float sink = 0.0f;
    for (DWORD stamp = 0; stamp < calls; ++stamp)
        sink += CallClosureLane0(&closure, stamp);
    QueryPerformanceCounter(&end);
    const double seconds = double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    *lastResult = sink;
    return seconds > 0 ? double(calls) / seconds : 0.0;
}

}  // namespace

int main()
{
    const int sizes[] = {1, 4, 16, 64, 128};
    const DWORD calls = 2000000;
    std::printf("compiled section of N chained four-lane adds, %lu calls each\n", calls);
    for (int nodes : sizes) {
        float sum = 0.0f;
        double rate = CallsPerSecond(nodes, calls, &sum);
        if (rate <= 0.0) {
            std::printf("N = %3d: not built\n", nodes);
            continue;
        }
        std::printf("N = %3d: %12.0f calls/s, %8.2f ns per call, %6.2f ns per node (sum %g)\n", nodes, rate,
                    1e9 / rate, 1e9 / rate / nodes, double(sum));
    }
    return 0;
}
