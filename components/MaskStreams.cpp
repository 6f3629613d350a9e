/*
 * Fills the data blocks that the assembly mask routines run on, one builder for number-to-mask
 * converters and one for mask readers. Each takes its block from StartBlock, writes nothing if
 * there is none, and leaves the per-tick work to the routine passed in.
 */
#include "components/MaskStreams.h"

#include "components/StreamBlockLayouts.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "platform/MessageBox.h"

namespace {
enum Input { kIn, kThreshold };
}

void CInstMaskStream::BuildThreshold(CDynCode* unit, void (*routine)(), DWORD initial)
{
    BYTE* block = StartBlock(unit, MASK_THRESHOLD_BLOCK_BYTES, routine);
    if (!block)
        return;
    PutClosure(block, MASK_THRESHOLD_INPUT, InputClosure(unit, kIn));
    InitStampRow(block);
    PutMaskRow(block, MASK_RESULT, initial);
    PutFloatRow(block, MASK_THRESHOLD_PREVIOUS, 0.0f);
    PutMaskRow(block, MASK_THRESHOLD_ONES, kMaskAllOnes);
    CInstInput* threshold = GetInput(kThreshold);
    // Read at build time only, so a later change of the threshold input does not reach a block
    // already built.
    PutFloatRow(block, MASK_THRESHOLD, threshold ? threshold->GetFloat(TakePassStamp()) : 0.0f);
}

void CInstMaskStream::BuildReader(CDynCode* unit, void (*routine)(), int bytes, DWORD initial,
                                  const char* missingText)
{
    BYTE* block = StartBlock(unit, bytes, routine);
    if (!block)
        return;
    const CCodeClosure input = InputClosure(unit, kIn);
    if (!input.code || !input.data)
        AfxMessageBox(missingText, MB_OK);
    // The routine calls no code word of 0; with data but no code the input reads zeros.
    PutClosure(block, MASK_READER_INPUT, input.code ? input : CCodeClosure{});
    InitStampRow(block);
    PutMaskRow(block, MASK_RESULT, initial);
    PutFloatRow(block, MASK_ONE, 1.0f);
    PutMaskRow(block, MASK_READER_ONES, kMaskAllOnes);
    // The previous row starts at byte 96, just where the plain reader block ends; writing it there
    // would overrun the block.
    if (bytes >= MASK_EDGE_BLOCK_BYTES)
        PutMaskRow(block, MASK_READER_PREVIOUS, kMaskNone);
}
