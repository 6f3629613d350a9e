// What the entry and the effect record keep off the host's threads: a message that a tick
// raises on the audio thread waits and is shown on the user-interface thread at its next
// call; a message raised with the engine lock held waits for the lock to go; a processor
// without SSE2 gets no instance, after the message that it lacks the instructions.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>
#include "engine/PlayerApp.h"
#include "engine/codegen/EngineMutex.h"
#include "engine/wiring/PluginEntry.h"
#include "platform/MessageBox.h"
#include "platform/vst/AEffect.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

namespace {

VstIntPtr VSTCALLBACK TestHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

ArchiveBytes FirstTickMessageArchive()
{
    SchematicBuilder b;
    BuildFirstTickMessage(b);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

AEffect* MakeEffect(const ArchiveBytes& archive)
{
    ScopedSchematicFile file(archive);
    return RavelboxMain(&TestHost);
}

void Close(AEffect* effect)
{
    if (effect)
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

const unsigned kSse = 1u << 25;
const unsigned kSse2 = 1u << 26;
unsigned g_features = 0;
unsigned Features() { return g_features; }

}  // namespace

TEST(EntryThreads, AFirstTickMessageWaitsAndTheUserInterfaceThreadShowsItOnce)
{
    MessageRecorder rec;
    AEffect* effect = MakeEffect(FirstTickMessageArchive());
    ASSERT_NE(effect, nullptr);
    rec.Clear();
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    DWORD audioThread = 0;
    std::thread audio([&] {
        audioThread = GetCurrentThreadId();
        float left[256], right[256];
        float* outputs[2] = {left, right};
        for (int block = 0; block < 8; ++block)
            effect->processReplacing(effect, nullptr, outputs, 256);
    });
    audio.join();
    // The block did not wait for the message: it is still in the queue.
    EXPECT_EQ(1, AfxQueuedMessageCount());
    // The host's next call on its user-interface thread shows it.
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(0, AfxQueuedMessageCount());
    EXPECT_EQ(rec.Texts(), std::vector<std::string>{kFirstTickMessage});
    EXPECT_EQ(rec.Threads(), std::vector<DWORD>{GetCurrentThreadId()});
    EXPECT_NE(audioThread, GetCurrentThreadId());
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    Close(effect);
    EXPECT_EQ(rec.Texts().size(), 1u);
}

TEST(EntryThreads, AMessageRaisedWithTheEngineLockHeldWaitsForTheLockToGo)
{
    MessageRecorder rec;
    {
        CSingleLock lock(&EngineMutex, true);
        EXPECT_EQ(IDOK, AfxMessageBox("under the lock", MB_OK));
        EXPECT_EQ(1, AfxQueuedMessageCount());
    }
    EXPECT_EQ(rec.Texts(), std::vector<std::string>{"under the lock"});
    EXPECT_EQ(rec.Threads(), std::vector<DWORD>{GetCurrentThreadId()});
}

TEST(EntryThreads, WithoutSse2NoInstanceIsMadeAfterTheMessage)
{
    const std::string kNoSse = "This machine does not support SSE instructions";
    struct Case {
        const char* processor;
        unsigned features;
        bool instance;
    };
    const Case cases[] = {
        {"SSE and SSE2", kSse | kSse2, true},
        {"SSE without SSE2", kSse, false},
        {"SSE2 bit without SSE", kSse2, false},
        {"neither", 0, false},
    };
    SchematicBuilder b;
    BuildVelocityChain(b);
    const ArchiveBytes archive = WriteSchematicArchive(b.Root(), InstrumentHeader());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processor);
        MessageRecorder rec;
        const int before = InstanceCount;
        g_features = c.features;
        const CpuFeatureRead previous = SetCpuFeatureRead(&Features);
        AEffect* effect = MakeEffect(archive);
        SetCpuFeatureRead(previous);
        EXPECT_EQ(effect != nullptr, c.instance);
        EXPECT_EQ(rec.Saw(kNoSse), !c.instance);
        if (!c.instance)
            EXPECT_EQ(InstanceCount, before);
        Close(effect);
    }
    EXPECT_TRUE(HasSSE2());
}
