/*
 * Tests for machine code that is assembled at run time, executed directly and checked for its
 * results. Steps of instruction text go through Emit into a routine that WriteSectionRoutine
 * places in a code buffer. A closure then pairs the routine's entry with a data block, and running
 * it with a stamp computes or returns the cached row. The order matters: the routine is written, a
 * block is carved and initialised, its operand rows are filled, and only then is the closure run.
 * Further cases cover the buffer limits, refused routines, the calling thunk and the small records
 * that remember a unit id.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include "engine/codegen/CodeBuffer.h"
#include "engine/codegen/CodeContract.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/Global.h"
#include "tests/support/CodeBytes.h"
#include "tests/support/MessageRecorder.h"

// Expected to return 1 when the caller's registers survive a closure call made with this stamp.
extern "C" int ProbeThunkKeepsRegisters(const void* closure, DWORD stamp);

namespace {

// Selects the assembler call by how many integer operands the text takes: none, one or two.
enum Entry { kAsm, kAsm1, kAsm2 };

// One instruction to assemble. The text is handed on unchanged, with operand names such as i1
// still in it, and the values travel separately. Operands left out of an initialiser stay 0, and
// Emit does not pass on those the chosen entry has no use for.
struct Step {
    Entry entry;
    const char* text;
    int i1 = 0;
    int i2 = 0;
};

// Assembles the steps in order; each call gets the same position pointer, so the instructions
// follow one another. Nothing is checked here: after a step that fails to assemble the loop
// carries on, and it is left to WriteSectionRoutine to refuse the whole routine.
void Emit(const std::vector<Step>& steps, BYTE* buffer, int* position)
{
    for (const Step& step : steps) {
        if (step.entry == kAsm)
            CGlobal::Assemble(step.text, buffer, position);
        else if (step.entry == kAsm1)
            CGlobal::Assemble1(step.text, step.i1, buffer, position);
        else
            CGlobal::Assemble2(step.text, step.i1, step.i2, buffer, position);
    }
}

// Copies the float's bytes into an integer without converting the value, so 1.0f gives 0x3F800000
// and not 1. Expected rows can then mix floats, masks and plain integers.
DWORD Bits(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Overwrites 16 bytes at offset. Rows used as packed memory operands need 16-byte alignment, or
// movaps and addps fault, so the offset must be a multiple of 16 in a block that is itself
// aligned.
void SetRow(BYTE* block, int offset, std::array<float, 4> lanes)
{
    std::memcpy(block + offset, lanes.data(), 16);
}

// Takes integers because a lane of all ones is a NaN when seen as a float; masks are kept as bit
// patterns throughout.
void SetBitsRow(BYTE* block, int offset, std::array<DWORD, 4> lanes)
{
    std::memcpy(block + offset, lanes.data(), 16);
}

// Reads the stamp of the tick the block was last computed for; it equals kNoStamp as long as the
// block has not been computed.
DWORD StampWord(const BYTE* block)
{
    DWORD stamp;
    std::memcpy(&stamp, block + kStampOffset, 4);
    return stamp;
}

constexpr DWORD kAll = 0xFFFFFFFF;

// Block of the execution cases: stamp row, result row, the value slot at 32, operand rows.
constexpr int kSlot = 32;
// The comments on these rows give the lane values that EachFormComputesWhatItSays writes. The
// expected rows in ExecCases are worked out from them by hand, so a change to one needs a change
// to the other.
constexpr int kRowA = 48;     // 4, 16, 0.25, 1
constexpr int kRowB = 64;     // 2, -3, 0.5, 1
constexpr int kRowMask = 80;  // all, 0, all, 0
constexpr int kRowOnes = 96;  // all bits
// The last row starts at 96 and is 16 bytes long, so 112 is the end of the block. A further
// operand row must raise this number.
constexpr int kExecBlockBytes = 112;

// Has static storage because its address is built into a routine as an immediate and read only
// when that routine runs, long after ExecCases has returned.
float g_loadedByAddress = 7.5f;

// One instruction form under test: the steps leave their result in the slot at kSlot, and expected
// holds the four lanes as bits.
struct ExecCase {
    const char* name;
    std::vector<Step> steps;
    std::array<DWORD, 4> expected;
    bool approximate;  // reciprocal estimates: about 12 bits
};

// Builds the table of cases. The packed cases store only from xmm0 or xmm7, so a result in another
// register is first moved to xmm7. The xmm5 compare instead loads a row of ones into xmm0 and ands
// xmm5 into it, which leaves the mask unchanged.
std::vector<ExecCase> ExecCases()
{
    const std::array<DWORD, 4> a = {Bits(4), Bits(16), Bits(0.25f), Bits(1)};
    // Lane by lane from rows A and B: 4+2, 16+(-3), 0.25+0.5 and 1+1.
    const std::array<DWORD, 4> sum = {Bits(6), Bits(13), Bits(0.75f), Bits(2)};
    // A minus B, so operand order shows: 16-(-3) is 19, while the reverse would give -19.
    const std::array<DWORD, 4> diff = {Bits(2), Bits(19), Bits(-0.25f), Bits(0)};
    // A anded with the mask row: lanes 0 and 2 pass unchanged, lanes 1 and 3 become 0.
    const std::array<DWORD, 4> masked = {Bits(4), 0, Bits(0.25f), 0};
    // The address travels as a 32-bit immediate, so this cast keeps it whole only where pointers
    // are 32 bits wide.
    const int address = int(reinterpret_cast<intptr_t>(&g_loadedByAddress));
    // In "integer forms" lane 0 is 4 converted to an integer and anded with 6, giving 4; lane 1 is
    // 6*7=42; lanes 2 and 3 are copied from row A at 52 and 56. In "esi forms" esi is 48+4, so
    // lane 0 is A's 16; lane 1 is A's 0.25 from 56; lane 2 is the global's 7.5. Lane 3 is never
    // stored and keeps the block's initial 0, and the closing add to esi is only shown to assemble
    // and run.
    return {
        {"addps memory", {{kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA}, {kAsm1, "addps xmm0,dword ptr[ebp+i1]", kRowB},
                          {kAsm1, "movaps dword ptr[ebp+i1],xmm0", kSlot}}, sum, false},
        {"mulps memory", {{kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA}, {kAsm1, "mulps xmm0,dword ptr[ebp+i1]", kRowB},
                          {kAsm1, "movaps dword ptr[ebp+i1],xmm0", kSlot}}, {Bits(8), Bits(-48), Bits(0.125f), Bits(1)}, false},
        {"mulps xmm7 memory", {{kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowA}, {kAsm1, "mulps xmm7,dword ptr[ebp+i1]", kRowB},
                               {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, {Bits(8), Bits(-48), Bits(0.125f), Bits(1)}, false},
        {"minps xmm7 memory", {{kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowA}, {kAsm1, "minps xmm7,dword ptr[ebp+i1]", kRowB},
                               {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, {Bits(2), Bits(-3), Bits(0.25f), Bits(1)}, false},
        {"maxps xmm7 memory", {{kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowA}, {kAsm1, "maxps xmm7,dword ptr[ebp+i1]", kRowB},
                               {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, {Bits(4), Bits(16), Bits(0.5f), Bits(1)}, false},
        {"subps xmm1", {{kAsm1, "movaps xmm1,dword ptr[ebp+i1]", kRowB}, {kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA},
                        {kAsm, "subps xmm0,xmm1"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm0", kSlot}}, diff, false},
        {"subps xmm7", {{kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowB}, {kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA},
                        {kAsm, "subps xmm0,xmm7"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm0", kSlot}}, diff, false},
        {"addps xmm5", {{kAsm1, "movaps xmm5,dword ptr[ebp+i1]", kRowB}, {kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA},
                        {kAsm, "addps xmm0,xmm5"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm0", kSlot}}, sum, false},
        {"addps xmm7", {{kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowB}, {kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA},
                        {kAsm, "addps xmm0,xmm7"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm0", kSlot}}, sum, false},
        {"addps xmm7 memory", {{kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowA}, {kAsm1, "addps xmm7,dword ptr[ebp+i1]", kRowB},
                               {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, sum, false},
        {"andps xmm0 memory", {{kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA}, {kAsm1, "andps xmm0,dword ptr[ebp+i1]", kRowMask},
                               {kAsm1, "movaps dword ptr[ebp+i1],xmm0", kSlot}}, masked, false},
        {"andps xmm0,xmm5", {{kAsm1, "movaps xmm5,dword ptr[ebp+i1]", kRowMask}, {kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA},
                             {kAsm, "andps xmm0,xmm5"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm0", kSlot}}, masked, false},
        {"andps xmm1 memory", {{kAsm1, "movaps xmm1,dword ptr[ebp+i1]", kRowA}, {kAsm1, "andps xmm1,dword ptr[ebp+i1]", kRowMask},
                               {kAsm, "movaps xmm7,xmm1"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, masked, false},
        {"andps xmm7 memory", {{kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowA}, {kAsm1, "andps xmm7,dword ptr[ebp+i1]", kRowMask},
                               {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, masked, false},
        {"andps xmm1,xmm7", {{kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowMask}, {kAsm1, "movaps xmm1,dword ptr[ebp+i1]", kRowA},
                             {kAsm, "andps xmm1,xmm7"}, {kAsm, "movaps xmm7,xmm1"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, masked, false},
        {"andps xmm2,xmm7", {{kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowMask}, {kAsm1, "movaps xmm2,dword ptr[ebp+i1]", kRowA},
                             {kAsm, "andps xmm2,xmm7"}, {kAsm, "movaps xmm7,xmm2"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, masked, false},
        {"andps xmm4,xmm7", {{kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowMask}, {kAsm1, "movaps xmm4,dword ptr[ebp+i1]", kRowA},
                             {kAsm, "andps xmm4,xmm7"}, {kAsm, "movaps xmm7,xmm4"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, masked, false},
        {"andps xmm7,xmm1", {{kAsm1, "movaps xmm1,dword ptr[ebp+i1]", kRowMask}, {kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowA},
                             {kAsm, "andps xmm7,xmm1"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, masked, false},
        {"andps xmm7,xmm2", {{kAsm1, "movaps xmm2,dword ptr[ebp+i1]", kRowMask}, {kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowA},
                             {kAsm, "andps xmm7,xmm2"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, masked, false},
        {"andps xmm7,xmm4", {{kAsm1, "movaps xmm4,dword ptr[ebp+i1]", kRowMask}, {kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowA},
                             {kAsm, "andps xmm7,xmm4"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, masked, false},
        {"movaps xmm7,xmm0", {{kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA}, {kAsm, "movaps xmm7,xmm0"},
                              {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, a, false},
        {"movaps xmm1,xmm0", {{kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA}, {kAsm, "movaps xmm1,xmm0"}, {kAsm, "movaps xmm7,xmm1"},
                              {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, a, false},
        {"rcpps", {{kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA}, {kAsm, "rcpps xmm0,xmm0"},
                   {kAsm1, "movaps dword ptr[ebp+i1],xmm0", kSlot}}, {Bits(0.25f), Bits(0.0625f), Bits(4), Bits(1)}, true},
        {"rsqrtps", {{kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA}, {kAsm, "rsqrtps xmm0,xmm0"},
                     {kAsm1, "movaps dword ptr[ebp+i1],xmm0", kSlot}}, {Bits(0.5f), Bits(0.25f), Bits(2), Bits(1)}, true},
        // Packed compares of A with B: lt 1, le 2, neq 4, nlt 5, eq 0, nle 6.
        {"cmpps xmm0 lt", {{kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowA}, {kAsm2, "cmpps xmm0,dword ptr[ebp+i1],i2", kRowB, 1},
                           {kAsm1, "movaps dword ptr[ebp+i1],xmm0", kSlot}}, {0, 0, kAll, 0}, false},
        {"cmpps xmm1 le", {{kAsm1, "movaps xmm1,dword ptr[ebp+i1]", kRowA}, {kAsm2, "cmpps xmm1,dword ptr[ebp+i1],i2", kRowB, 2},
                           {kAsm, "movaps xmm7,xmm1"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, {0, 0, kAll, kAll}, false},
        {"cmpps xmm2 neq", {{kAsm1, "movaps xmm2,dword ptr[ebp+i1]", kRowA}, {kAsm2, "cmpps xmm2,dword ptr[ebp+i1],i2", kRowB, 4},
                            {kAsm, "movaps xmm7,xmm2"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, {kAll, kAll, kAll, 0}, false},
        {"cmpps xmm4 nlt", {{kAsm1, "movaps xmm4,dword ptr[ebp+i1]", kRowA}, {kAsm2, "cmpps xmm4,dword ptr[ebp+i1],i2", kRowB, 5},
                            {kAsm, "movaps xmm7,xmm4"}, {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, {kAll, kAll, 0, kAll}, false},
        {"cmpps xmm5 eq", {{kAsm1, "movaps xmm5,dword ptr[ebp+i1]", kRowA}, {kAsm2, "cmpps xmm5,dword ptr[ebp+i1],i2", kRowB, 0},
                           {kAsm1, "movaps xmm0,dword ptr[ebp+i1]", kRowOnes}, {kAsm, "andps xmm0,xmm5"},
                           {kAsm1, "movaps dword ptr[ebp+i1],xmm0", kSlot}}, {0, 0, 0, kAll}, false},
        {"cmpps xmm7 nle", {{kAsm1, "movaps xmm7,dword ptr[ebp+i1]", kRowA}, {kAsm2, "cmpps xmm7,dword ptr[ebp+i1],i2", kRowB, 6},
                            {kAsm1, "movaps dword ptr[ebp+i1],xmm7", kSlot}}, {kAll, kAll, 0, 0}, false},
        {"integer forms", {{kAsm1, "cvtss2si eax,dword ptr [ebp+i1]", kRowA}, {kAsm1, "and eax,i1", 6},
                           {kAsm1, "mov dword ptr [ebp+i1],eax", kSlot},
                           {kAsm1, "mov eax,i1", 6}, {kAsm1, "mov ebx,i1", 7}, {kAsm, "mul ebx"},
                           {kAsm1, "mov dword ptr [ebp+i1],eax", kSlot + 4},
                           {kAsm1, "mov eax,[ebp+b1]", kRowA + 4}, {kAsm1, "mov dword ptr [ebp+i1],eax", kSlot + 8},
                           {kAsm1, "mov eax,dword ptr[ebp+i1]", kRowA + 8}, {kAsm1, "mov dword ptr [ebp+i1],eax", kSlot + 12}},
         {4, 42, Bits(16), Bits(0.25f)}, false},
        {"esi forms", {{kAsm1, "lea esi,dword ptr[ebp+i1]", kRowA}, {kAsm1, "mov eax,i1", 4}, {kAsm, "add esi,eax"},
                       {kAsm, "mov eax,dword ptr[esi]"}, {kAsm1, "mov dword ptr [ebp+i1],eax", kSlot},
                       {kAsm1, "lea esi,dword ptr[ebp+i1]", kRowA + 8}, {kAsm, "fld dword ptr[esi]"},
                       {kAsm1, "fstp dword ptr[ebp+i1]", kSlot + 4}, {kAsm, "nop"},
                       {kAsm1, "mov esi,i1", address}, {kAsm, "fld dword ptr[esi]"}, {kAsm1, "fstp dword ptr[ebp+i1]", kSlot + 8},
                       {kAsm1, "add esi,b1", 4}},
         {Bits(16), Bits(0.25f), Bits(7.5f), 0}, false},
    };
}

// Gives each test its own code buffer and one unit. Routines go into the buffer and data blocks
// come from the unit, so one routine can serve several blocks.
class CompiledCode : public ::testing::Test {
protected:
    CCodeBuffer m_buffer;
    // The id is taken from the global counter, so units made this way get different ids, also
    // across tests.
    std::unique_ptr<CDynCode> m_unit{new CDynCode(DynCodeIdCounter++)};

    // Carves a block and prepares it for a first run. The tests rely on what this leaves behind:
    // the stamp word equals kNoStamp, the rows read as zero, and the unit has one more lane
    // variable. Operand rows must be set after this call.
    BYTE* NewSectionBlock(CDynCode* unit, int bytes)
    {
        BYTE* block = unit->CarveBlock(bytes);
        InitSectionBlock(unit, block);
        return block;
    }

    // Writes the steps as the body of a routine in m_buffer, with slot as the row that holds the
    // node's result. On failure the returned entry is null, so callers check it before making a
    // closure where that is in question.
    CSectionRoutine Write(const std::vector<Step>& steps, int slot)
    {
        CSectionCode code;
        // The lambda refers to the caller's steps instead of copying them, so it must not be run
        // after Write has returned.
        code.body = [&steps](BYTE* buffer, int* position) { Emit(steps, buffer, position); };
        code.resultSlot = slot;
        return WriteSectionRoutine(m_buffer, code);
    }
};

// A node that adds its increment row to its own slot once per computed tick.
const std::vector<Step> kCounter = {
    {kAsm1, "movaps xmm0,dword ptr[ebp+i1]", 32},
    {kAsm1, "addps xmm0,dword ptr[ebp+i1]", 48},
    {kAsm1, "movaps dword ptr[ebp+i1],xmm0", 32},
};
// Stamp row at 0, result row at 16, the running sum at 32 and the increment at 48, which ends at
// 64.
constexpr int kCounterBlockBytes = 64;

}  // namespace

// Pins the exact bytes that surround a body. With an empty body the jump displacement is 3:
// counted from offset 18 it lands at 21, where the body would start and where the cached load now
// stands. The length, 31 bytes, is the number the buffer limit tests below build on.
TEST_F(CompiledCode, EmptySectionIsTheStandardRoutine)
{
    CSectionRoutine routine = WriteSectionRoutine(m_buffer, CSectionCode{});
    ASSERT_NE(routine.m_pEntry, nullptr);
    EXPECT_EQ(routine.m_pEntry, m_buffer.Data());
    EXPECT_EQ(HexBytes(routine.m_pEntry, m_buffer.WriteIndex()),
              "56 55 83 C6 04 8B 2E 8B 45 00 3B C1 0F 84 03 00 00 00 89 4D 00 0F 28 85 10 00 00 00 5D 5E C3");
    EXPECT_EQ(routine.m_bodyStart, 21);
    EXPECT_EQ(routine.m_bodyLength, 0);

    BYTE* block = NewSectionBlock(m_unit.get(), 32);
    CCodeClosure closure = MakeClosure(routine.m_pEntry, block);
    // Nothing computes a result, so the initial zero row comes back, yet the stamp is still
    // recorded.
    EXPECT_EQ(RunClosure(&closure, 9), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(StampWord(block), 9u);
}

// The jump taken for an already computed stamp has to skip the body and the store of its result. A
// wrong displacement would either compute again or enter the middle of an instruction.
TEST_F(CompiledCode, JumpLandsOnTheCachedLoad)
{
    CSectionRoutine routine = Write(kCounter, 32);
    ASSERT_NE(routine.m_pEntry, nullptr);
    const BYTE* code = routine.m_pEntry;
    int displacement;
    std::memcpy(&displacement, code + 14, 4);
    // The four displacement bytes sit at 14 to 17, and an x86 relative jump counts from the end of
    // its instruction, hence 18.
    const int target = 18 + displacement;
    EXPECT_EQ(HexBytes(code + target, m_buffer.WriteIndex() - target), "0F 28 85 10 00 00 00 5D 5E C3");
    // The listing has one line more than the three steps: the load of the result slot, which is
    // added because a slot was given.
    EXPECT_STREQ(ListSectionBody(m_buffer, routine),
                 "movaps xmm0,dword ptr [ebp+32]\naddps xmm0,dword ptr [ebp+48]\nmovaps dword ptr [ebp+32],xmm0\n"
                 "movaps xmm0,dword ptr [ebp+32]\n");
}

// The counter adds its increment on each computed run, so its value tells how many times the body
// really ran.
TEST_F(CompiledCode, ComputesOncePerStamp)
{
    CSectionRoutine routine = Write(kCounter, 32);
    BYTE* block = NewSectionBlock(m_unit.get(), kCounterBlockBytes);
    SetRow(block, 48, {1, 2, 3, 4});
    CCodeClosure closure = MakeClosure(routine.m_pEntry, block);

    // A block that never ran holds the stamp of no tick: that stamp returns the initial row.
    EXPECT_EQ(RunClosure(&closure, kNoStamp), (std::array<float, 4>{0, 0, 0, 0}));
    // The stamps were equal, so the body was skipped and the stamp word is unchanged.
    EXPECT_EQ(StampWord(block), kNoStamp);

    EXPECT_EQ(RunClosure(&closure, 0), (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(StampWord(block), 0u);
    BYTE before[kCounterBlockBytes];
    std::memcpy(before, block, sizeof(before));
    EXPECT_EQ(RunClosure(&closure, 0), (std::array<float, 4>{1, 2, 3, 4}));
    // Comparing the whole block, not just the returned row, also proves that the running sum at 32
    // was left alone.
    EXPECT_EQ(std::memcmp(before, block, sizeof(before)), 0);

    EXPECT_EQ(RunClosure(&closure, 1), (std::array<float, 4>{2, 4, 6, 8}));
    // Going from stamp 1 to 7 adds the increment once, not six times: the routine tests only
    // whether the stamp differs, not by how much.
    EXPECT_EQ(RunClosure(&closure, 7), (std::array<float, 4>{3, 6, 9, 12}));
}

// The routine holds no state of its own; it reaches the stamp, the sum and the increment through
// the closure's block. Interleaving the two closures would expose any mixing: a is computed three
// times and b twice, b's second time after a jump from stamp 0 to 2.
TEST_F(CompiledCode, UnitsShareTheRoutineWithTheirOwnData)
{
    CSectionRoutine routine = Write(kCounter, 32);
    std::unique_ptr<CDynCode> other(new CDynCode(DynCodeIdCounter++));
    BYTE* blockA = NewSectionBlock(m_unit.get(), kCounterBlockBytes);
    BYTE* blockB = NewSectionBlock(other.get(), kCounterBlockBytes);
    SetRow(blockA, 48, {1, 2, 3, 4});
    SetRow(blockB, 48, {10, 20, 30, 40});
    CCodeClosure a = MakeClosure(routine.m_pEntry, blockA);
    CCodeClosure b = MakeClosure(routine.m_pEntry, blockB);

    EXPECT_EQ(RunClosure(&a, 0), (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(RunClosure(&b, 0), (std::array<float, 4>{10, 20, 30, 40}));
    EXPECT_EQ(RunClosure(&a, 1), (std::array<float, 4>{2, 4, 6, 8}));
    EXPECT_EQ(RunClosure(&a, 2), (std::array<float, 4>{3, 6, 9, 12}));
    EXPECT_EQ(RunClosure(&b, 2), (std::array<float, 4>{20, 40, 60, 80}));
    // Each unit had one section block initialised, and each has one lane variable to show for it.
    EXPECT_EQ(m_unit->m_laneVariables.GetSize(), 1);
    EXPECT_EQ(other->m_laneVariables.GetSize(), 1);
}

// After one run the result row is all ones, and resetting voice 2 must clear lane 2 alone, as the
// other lanes belong to voices still sounding.
TEST_F(CompiledCode, NewVoiceResetsTheResultRow)
{
    CSectionRoutine routine = Write(kCounter, 32);
    BYTE* block = NewSectionBlock(m_unit.get(), kCounterBlockBytes);
    SetRow(block, 48, {1, 1, 1, 1});
    CCodeClosure closure = MakeClosure(routine.m_pEntry, block);
    RunClosure(&closure, 0);
    m_unit->ResetVoice(2);
    float result[4];
    // Read straight from the block, since running the closure again could compute a new row over
    // the reset one.
    std::memcpy(result, block + kResultRowOffset, 16);
    EXPECT_EQ((std::array<float, 4>{result[0], result[1], result[2], result[3]}), (std::array<float, 4>{1, 1, 0, 1}));
}

// Runs each case on operands set afresh and compares all four lanes. The routines pile up in the
// one m_buffer, so added cases use up its room, and a routine that no longer fits ends the test at
// the null check.
TEST_F(CompiledCode, EachFormComputesWhatItSays)
{
    for (const ExecCase& c : ExecCases()) {
        SCOPED_TRACE(c.name);
        MessageRecorder rec;
        CSectionRoutine routine = Write(c.steps, kSlot);
        ASSERT_NE(routine.m_pEntry, nullptr);
        EXPECT_TRUE(rec.Texts().empty());
        // A new block per case matters: on a used one stamp 1 would already match, and the
        // previous case's cached row would be returned.
        BYTE* block = NewSectionBlock(m_unit.get(), kExecBlockBytes);
        SetRow(block, kRowA, {4, 16, 0.25f, 1});
        SetRow(block, kRowB, {2, -3, 0.5f, 1});
        SetBitsRow(block, kRowMask, {kAll, 0, kAll, 0});
        SetBitsRow(block, kRowOnes, {kAll, kAll, kAll, kAll});
        CCodeClosure closure = MakeClosure(routine.m_pEntry, block);
        if (c.approximate) {
            std::array<float, 4> row = RunClosure(&closure, 1);
            for (int lane = 0; lane < 4; ++lane) {
                float expected;
                std::memcpy(&expected, &c.expected[lane], 4);
                // The tolerance is relative to the expected value, which works because the
                // expected estimates are all positive. It is 0.1 percent, wider than the roughly
                // 12 bits the instructions deliver.
                EXPECT_NEAR(row[lane], expected, expected * 0.001f) << "lane " << lane;
            }
        } else {
            // Compared as bits, because an all-ones mask is a NaN and would not equal itself as a
            // float.
            EXPECT_EQ(RunClosureBits(&closure, 1), c.expected);
        }
    }
}

// A node calls its input through a closure stored in its own block, and an input that is not
// connected has a zero code word. The guard must then skip the call, as calling address 0 would
// crash.
TEST_F(CompiledCode, GuardedCallSkipsAZeroCodeWord)
{
    CSectionRoutine inner = Write(kCounter, 32);
    // The input node: its slot at 32, the input's closure in the next row.
    CSectionCode outerCode;
    outerCode.body = [](BYTE* buffer, int* position) {
        WriteGuardedCall(48, buffer, position);
        CGlobal::Assemble1("movaps dword ptr[ebp+i1],xmm0", 32, buffer, position);
    };
    outerCode.resultSlot = 32;
    CSectionRoutine outer = WriteSectionRoutine(m_buffer, outerCode);
    ASSERT_NE(outer.m_pEntry, nullptr);
    // The offset 48 given to WriteGuardedCall shows up twice as 30 00 00 00, so both places must
    // follow if the closure moves.
    EXPECT_EQ(HexBytes(m_buffer.Data() + outer.m_bodyStart, kGuardedCallBytes),
              "8B 85 30 00 00 00 83 F8 00 74 08 8D B5 30 00 00 00 FF 16");

    BYTE* innerBlock = NewSectionBlock(m_unit.get(), kCounterBlockBytes);
    SetRow(innerBlock, 48, {1, 2, 3, 4});
    BYTE* outerBlock = NewSectionBlock(m_unit.get(), 64);
    // The closure lies inside the outer block, in the row after the slot, so it can be replaced
    // between runs without writing the routine again.
    CCodeClosure* input = reinterpret_cast<CCodeClosure*>(outerBlock + 48);
    CCodeClosure closure = MakeClosure(outer.m_pEntry, outerBlock);

    *input = MakeClosure(nullptr, innerBlock);
    // With the call skipped the body still stores xmm0 into the slot, so the zeros depend on what
    // xmm0 held when the routine was entered.
    EXPECT_EQ(RunClosure(&closure, 0), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(StampWord(innerBlock), kNoStamp);

    *input = MakeClosure(inner.m_pEntry, innerBlock);
    EXPECT_EQ(RunClosure(&closure, 1), (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(StampWord(innerBlock), 1u);  // the input ran with the caller's stamp
    // The outer block already carries stamp 1, so its cached row is returned; had both bodies run
    // again, the sum would have doubled.
    EXPECT_EQ(RunClosure(&closure, 1), (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(RunClosure(&closure, 2), (std::array<float, 4>{2, 4, 6, 8}));
}

// The thunk has its own check, apart from the guard in generated code. A zero code word and a null
// closure both give a zero row, and a null output pointer is accepted.
TEST_F(CompiledCode, ThunkNeverCallsAZeroCodeWord)
{
    BYTE* block = NewSectionBlock(m_unit.get(), 32);
    CCodeClosure none = MakeClosure(nullptr, block);
    // Starts at 5 so that the zeros below prove the row was written and not merely left alone.
    float row[4] = {5, 5, 5, 5};
    CallClosure(&none, 3, row);
    EXPECT_EQ((std::array<float, 4>{row[0], row[1], row[2], row[3]}), (std::array<float, 4>{0, 0, 0, 0}));
    CallClosure(nullptr, 3, row);
    EXPECT_EQ(row[0], 0.0f);
    CallClosure(&none, 3, nullptr);
    EXPECT_EQ(StampWord(block), kNoStamp);
    EXPECT_EQ(CallClosureLane0(&none, 3), 0.0f);
}

TEST_F(CompiledCode, ThunkKeepsTheCallersRegisters)
{
    // A routine that changes eax, ebx, edx and, inside its own frame, esi.
    const std::vector<Step> clobber = {
        {kAsm1, "mov ebx,i1", 3}, {kAsm1, "mov eax,i1", 5}, {kAsm, "mul ebx"}, {kAsm1, "mov esi,i1", 0},
        {kAsm1, "mov dword ptr [ebp+i1],eax", 32},
    };
    // The body computes 3*5=15 and stores it through ebp, the one register the steps must not
    // change before the store.
    CSectionRoutine routine = Write(clobber, 32);
    BYTE* block = NewSectionBlock(m_unit.get(), 48);
    CCodeClosure closure = MakeClosure(routine.m_pEntry, block);
    // This is the call that runs the clobbering body. The calls after it use the same stamp 4 and
    // so get the cached row.
    EXPECT_EQ(ProbeThunkKeepsRegisters(&closure, 4), 1);
    // Lane 0 holds the integer 15, not the float 15.0f, so it is read as bits.
    EXPECT_EQ(RunClosureBits(&closure, 4)[0], 15u);
    EXPECT_EQ(CallClosureLane0(&closure, 4), RunClosure(&closure, 4)[0]);
}

// A second routine starts right where the first ended, and writing it must leave the first one
// runnable.
TEST_F(CompiledCode, RoutinesFollowEachOtherInTheBuffer)
{
    CSectionRoutine first = Write(kCounter, 32);
    const int end = m_buffer.WriteIndex();
    CSectionRoutine second = WriteSectionRoutine(m_buffer, CSectionCode{});
    EXPECT_EQ(second.m_pEntry, m_buffer.Data() + end);
    BYTE* block = NewSectionBlock(m_unit.get(), kCounterBlockBytes);
    SetRow(block, 48, {1, 1, 1, 1});
    CCodeClosure a = MakeClosure(first.m_pEntry, block);
    CCodeClosure b = MakeClosure(second.m_pEntry, NewSectionBlock(m_unit.get(), 32));
    EXPECT_EQ(RunClosure(&a, 0)[0], 1.0f);
    EXPECT_EQ(RunClosure(&b, 0)[0], 0.0f);
}

// The limit is exact: with 31 bytes left the empty routine fills the buffer to the end, with 30 it
// is refused. A refusal gives a null entry and a message and does not move the write index.
TEST_F(CompiledCode, RoutineThatDoesNotFitIsRefused)
{
    const struct {
        int used;
        bool fits;
    } rows[] = {
        {kCodeBufferBytes - 31, true},  // an empty section takes 31 bytes
        {kCodeBufferBytes - 30, false},
        {kCodeBufferBytes, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.used);
        CCodeBuffer buffer;
        buffer.Advance(row.used);
        MessageRecorder rec;
        CSectionRoutine routine = WriteSectionRoutine(buffer, CSectionCode{});
        EXPECT_EQ(routine.m_pEntry != nullptr, row.fits);
        EXPECT_EQ(buffer.WriteIndex(), row.fits ? kCodeBufferBytes : row.used);
        EXPECT_EQ(rec.Texts().empty(), row.fits);
        if (!row.fits)
            EXPECT_TRUE(rec.Saw("WriteSectionRoutine> routine does not fit into the code buffer"));
    }
}

// A list opens another buffer when the routine needs more than the last one has left, but only if
// an empty buffer could hold it. With 1 byte used and a body of kCodeBufferBytes - 31 the routine
// needs a whole buffer, so a second is opened. With a body one byte longer not even an empty
// buffer is enough, so it is refused and no buffer is added.
TEST_F(CompiledCode, ARoutineThatDoesNotFitTheRestGoesIntoAFurtherBuffer)
{
    // The standard routine takes 31 bytes around its body; the body here is nops.
    const struct {
        int used;     // bytes already taken in the list's last buffer
        int body;
        int buffers;  // in the list afterwards; 0: refused
        int at;       // where the routine starts in the last buffer
    } rows[] = {
        {0, 0, 1, 0},
        {kCodeBufferBytes - 31, 0, 1, kCodeBufferBytes - 31},
        {kCodeBufferBytes - 30, 0, 2, 0},
        {kCodeBufferBytes, 0, 2, 0},
        {0, kCodeBufferBytes - 31, 1, 0},
        {1, kCodeBufferBytes - 31, 2, 0},
        {0, kCodeBufferBytes - 30, 0, 0},
        {100, kCodeBufferBytes, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "used " << row.used << ", body " << row.body);
        CCodeBufferList buffers;
        buffers.Last().Advance(row.used);
        MessageRecorder rec;
        const std::vector<BYTE> nops(size_t(row.body), 0x90);
        CSectionCode code;
        code.body = [&nops](BYTE* buffer, int* position) {
            CGlobal::WriteRaw(nops.data(), int(nops.size()), buffer, position);
        };
        const CSectionRoutine routine = WriteSectionRoutine(buffers, code);
        // A refusal must leave the list as it was: still one buffer, with its write index unmoved.
        if (!row.buffers) {
            EXPECT_EQ(routine.m_pEntry, nullptr);
            EXPECT_EQ(buffers.GetSize(), 1);
            EXPECT_EQ(buffers.Last().WriteIndex(), row.used);
            EXPECT_EQ(rec.Texts(), std::vector<std::string>{"WriteSectionRoutine> routine does not fit into the code buffer"});
            continue;
        }
        EXPECT_TRUE(rec.Texts().empty());
        ASSERT_EQ(buffers.GetSize(), row.buffers);
        // When a second buffer was opened, the first keeps its old write index; its remaining
        // bytes stay unused.
        EXPECT_EQ(buffers.GetAt(0).WriteIndex(), row.buffers == 1 ? row.at + row.body + 31 : row.used);
        const CCodeBuffer& last = buffers.Last();
        EXPECT_EQ(routine.m_pBuffer, &last);
        EXPECT_EQ(routine.m_pEntry, last.Data() + row.at);
        // Offsets count from the start of the buffer, not of the routine, hence the added row.at.
        EXPECT_EQ(routine.m_bodyStart, row.at + 21);
        EXPECT_EQ(routine.m_bodyLength, row.body);
        EXPECT_EQ(last.WriteIndex(), row.at + row.body + 31);
        EXPECT_EQ(HexBytes(routine.m_pEntry + 21 + row.body, 10), "0F 28 85 10 00 00 00 5D 5E C3");
        BYTE* block = NewSectionBlock(m_unit.get(), 32);
        CCodeClosure closure = MakeClosure(routine.m_pEntry, block);
        // Running it goes through the whole run of nops, so a full-length body has to be intact
        // and lead into the cached load.
        EXPECT_EQ(RunClosure(&closure, 7), (std::array<float, 4>{0, 0, 0, 0}));
        EXPECT_EQ(StampWord(block), 7u);
    }
}

// The generated bytes must not depend on where they are placed. Only 10 bytes are left in the
// first buffer, so the routine moves to a second one and is compared with the same routine written
// directly at the start of m_buffer.
TEST_F(CompiledCode, RoutinesInAListOfBuffersAreTheBytesOfOneBuffer)
{
    CCodeBufferList buffers;
    buffers.Last().Advance(kCodeBufferBytes - 10);
    CSectionCode code;
    code.body = [](BYTE* buffer, int* position) { Emit(kCounter, buffer, position); };
    code.resultSlot = 32;
    const CSectionRoutine moved = WriteSectionRoutine(buffers, code);
    const CSectionRoutine direct = Write(kCounter, 32);
    ASSERT_NE(moved.m_pEntry, nullptr);
    ASSERT_EQ(buffers.GetSize(), 2);
    EXPECT_EQ(HexBytes(moved.m_pEntry, buffers.Last().WriteIndex()), HexBytes(direct.m_pEntry, m_buffer.WriteIndex()));
    EXPECT_STREQ(ListSectionBody(*moved.m_pBuffer, moved), ListSectionBody(m_buffer, direct));
    BYTE* block = NewSectionBlock(m_unit.get(), kCounterBlockBytes);
    SetRow(block, 48, {1, 2, 3, 4});
    CCodeClosure closure = MakeClosure(moved.m_pEntry, block);
    EXPECT_EQ(RunClosure(&closure, 0), (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(RunClosure(&closure, 0), (std::array<float, 4>{1, 2, 3, 4})) << "the cached tick";
    EXPECT_EQ(RunClosure(&closure, 1), (std::array<float, 4>{2, 4, 6, 8}));
}

// One text that fails to assemble spoils the whole routine, even though the steps around it are
// valid. The only message is the assembler's own, so the refusal adds none.
TEST_F(CompiledCode, RoutineWithAFailedTextIsRefused)
{
    MessageRecorder rec;
    const std::vector<Step> broken = {
        {kAsm1, "movaps xmm0,dword ptr[ebp+i1]", 32},
        {kAsm1, "movaps xmm3,dword ptr[ebp+i1]", 48},
        {kAsm1, "movaps dword ptr[ebp+i1],xmm0", 32},
    };
    CSectionRoutine routine = Write(broken, 32);
    EXPECT_EQ(routine.m_pEntry, nullptr);
    EXPECT_EQ(m_buffer.WriteIndex(), 0);
    EXPECT_EQ(rec.Texts(),
              std::vector<std::string>{"CGlobal::Assemble1> failed to compile the instruction: movaps xmm3,dword ptr[ebp+i1]"});
    // The buffer's room is untouched: the next routine starts at 0.
    EXPECT_EQ(Write(kCounter, 32).m_pEntry, m_buffer.Data());
}

// The page must be writable and executable at once, since routines are added to a buffer whose
// earlier routines are already being run.
TEST(CodeBuffer, IsExecutableAndBounded)
{
    CCodeBuffer buffer;
    ASSERT_NE(buffer.Data(), nullptr);
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_NE(VirtualQuery(buffer.Data(), &info, sizeof(info)), 0u);
    EXPECT_EQ(info.Protect, DWORD(PAGE_EXECUTE_READWRITE));
    EXPECT_EQ(buffer.Size(), 5000);
    EXPECT_EQ(buffer.Room(), 5000);
    buffer.Advance(4990);
    // 4990+11 would pass the end at 5000, so the call is ignored as a whole and not cut down to
    // the room left. The negative step below is ignored too, while 10 more bytes fit exactly.
    buffer.Advance(11);
    EXPECT_EQ(buffer.WriteIndex(), 4990);
    buffer.Advance(-5);
    EXPECT_EQ(buffer.WriteIndex(), 4990);
    buffer.Advance(10);
    EXPECT_EQ(buffer.Room(), 0);
}

// A fresh build record must not match unit id 0, or a unit with that id would take an empty
// closure for its own.
TEST(CodeRecords, BuildAndAnnouncementRecordsStartWithNoUnit)
{
    CBuildRecord build;
    EXPECT_FALSE(build.IsFor(0));
    build.Set(5, 0x1000, 0x2000);
    EXPECT_TRUE(build.IsFor(5));
    EXPECT_EQ(build.m_closure.code, 0x1000u);
    EXPECT_EQ(build.m_closure.data, 0x2000u);

    CAnnounceRecord announce;
    // TakeNew answers true and remembers the id when it differs from the last one, so a repeat for
    // the same unit gives false.
    EXPECT_TRUE(announce.TakeNew(3));
    EXPECT_FALSE(announce.TakeNew(3));
    EXPECT_TRUE(announce.TakeNew(4));
}
