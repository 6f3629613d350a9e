// The Dyn group's exits write into process-wide executable buffers that their construction
// provides, one per kind; the operators emit their step as the assembler's forms.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "components/InstEynAdd.h"
#include "components/InstEynMult.h"
#include "components/InstEynOneOverX.h"
#include "components/InstEynOut.h"
#include "components/InstEynSqrt.h"
#include "components/InstEynToMono.h"
#include "components/InstEynWrap.h"
#include "engine/codegen/CodeBuffer.h"
#include "tests/support/CodeBytes.h"
#include "tests/support/MessageRecorder.h"

namespace {

// Asks Windows for the run of pages that holds the address, and accepts it when it is committed
// with exactly the execute-read-write protection and reaches at least kCodeBufferBytes past the
// address.
bool IsExecutableReadWrite(const void* address)
{
    MEMORY_BASIC_INFORMATION info = {};
    if (!VirtualQuery(address, &info, sizeof info))
        return false;
    // The end of the region is compared rather than its size, because BaseAddress is rounded down
    // to a page and may lie before the address.
    return info.State == MEM_COMMIT && info.Protect == PAGE_EXECUTE_READWRITE &&
           static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize >= static_cast<const BYTE*>(address) + kCodeBufferBytes;
}

template <typename T>
std::unique_ptr<T> MakeMember()
{
    return std::make_unique<T>(nullptr, nullptr, nullptr, 0, 0, 0, 0);
}

// The bytes an operator emits for its step, with input slot 1 at `slot`.
template <typename T>
std::string AssembledStep(int slot)
{
    std::unique_ptr<T> op = MakeMember<T>();
    // Set by hand because no group is built here to give the member its slots.
    op->m_inputSlot1 = slot;
    // The longest step tested is the wrap's with 21 bytes, well within the 64.
    BYTE buffer[64] = {};
    int position = 0;
    op->AssembleOp(nullptr, buffer, &position);
    return HexBytes(buffer, position);
}

} // namespace

TEST(DynExits, EachKindSharesItsExecutableBuffersOfFiveThousandBytes)
{
    std::unique_ptr<CInstEynOut> out = MakeMember<CInstEynOut>();
    std::unique_ptr<CInstEynToMono> mono = MakeMember<CInstEynToMono>();
    const CCodeBuffer& outCode = DynOutCodeBuffers().GetAt(0);
    const CCodeBuffer& monoCode = DynToMonoCodeBuffers().GetAt(0);
    ASSERT_NE(outCode.Data(), nullptr);
    ASSERT_NE(monoCode.Data(), nullptr);
    EXPECT_NE(outCode.Data(), monoCode.Data());
    EXPECT_EQ(outCode.Size(), kCodeBufferBytes);
    EXPECT_TRUE(IsExecutableReadWrite(outCode.Data()));
    EXPECT_TRUE(IsExecutableReadWrite(monoCode.Data()));

    // A second exit of the same kind, made later, writes into the same buffers.
    std::unique_ptr<CInstEynOut> second = MakeMember<CInstEynOut>();
    EXPECT_EQ(second->m_pCodeBuffers, out->m_pCodeBuffers);
    EXPECT_EQ(&DynOutCodeBuffers().GetAt(0), &outCode);
}

TEST(DynOperators, StepIsTheOperatorsInstructions)
{
    // Made before the table, whose initialisers already run the assembling, so that messages from
    // it are caught too.
    MessageRecorder rec;
    // The slot appears in the bytes as a 32-bit little-endian offset: 0x120 becomes 20 01 00 00.
    // DynOneOverX and DynSqrt are given 0x50, which must not appear, since their steps read no
    // input slot.
    const struct {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"DynAdd", AssembledStep<CInstEynAdd>(0x30), "0F 58 85 30 00 00 00"},
        {"DynMult", AssembledStep<CInstEynMult>(0x120), "0F 59 85 20 01 00 00"},
        {"DynWrap", AssembledStep<CInstEynWrap>(0x40),
         "0F 28 C8 0F C2 8D 40 00 00 00 05 0F 54 8D 40 00 00 00 0F 5C C1"},
        {"DynOneOverX", AssembledStep<CInstEynOneOverX>(0x50), "0F 53 C0"},
        {"DynSqrt", AssembledStep<CInstEynSqrt>(0x50), "0F 52 C0 0F 53 C0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bytes, c.expected) << c.name;
    EXPECT_TRUE(rec.Texts().empty());
}
