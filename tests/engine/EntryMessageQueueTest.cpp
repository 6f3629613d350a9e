// The entry and the effect record against the host's threads: messages raised on the audio
// path wait in the fixed queue, in order, and the user-interface thread shows each once around
// its dispatcher calls (never inside effProcessEvents, and also at effClose); a thread that
// holds the engine lock queues its own messages and leaves the user-interface thread's boxes
// alone; the built plug-in runs the application start-up once, at the first call of its entry.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
#include <objbase.h>
#include "engine/GuiLock.h"
#include "engine/PlayerApp.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/wiring/VstSynth.h"
#include "platform/MessageBox.h"
#include "platform/vst/AEffect.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/TrailerBuilder.h"
#include "tools/pack/Trailer.h"

namespace {

VstIntPtr VSTCALLBACK QueueHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

ArchiveBytes TickMessageArchive()
{
    SchematicBuilder b;
    BuildFirstTickMessage(b);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

AEffect* Make(const ArchiveBytes& archive)
{
    ScopedSchematicFile file(archive);
    return RavelboxMain(&QueueHost);
}

// An instance that plays a velocity chain and raises no message of its own.
AEffect* MakeVelocityChain()
{
    SchematicBuilder b;
    BuildVelocityChain(b);
    return Make(WriteSchematicArchive(b.Root(), InstrumentHeader()));
}

VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode)
{
    return effect->dispatcher(effect, opcode, 0, 0, nullptr, 0.0f);
}

void Blocks(AEffect* effect, int count, bool replacing)
{
    float left[256] = {}, right[256] = {};
    float* outputs[2] = {left, right};
    for (int i = 0; i < count; ++i) {
        if (replacing)
            effect->processReplacing(effect, nullptr, outputs, 256);
        else
            effect->process(effect, nullptr, outputs, 256);
    }
}

// Raises a message the way the audio path does: inside a block's no-wait place.
void AudioMessage(const std::string& text)
{
    CNoWaitScope scope;
    EXPECT_EQ(IDOK, AfxMessageBox(text.c_str(), MB_OK));
}

}  // namespace

// Three instances each raise their tick message on the audio thread, through both process
// entries, with a marker message after each: all wait, in the order raised; effProcessEvents
// from the user-interface thread shows none of them; the next other call shows all once.
TEST(EntryMessageQueue, AudioMessagesKeepTheirOrderAndShowOnceAroundOtherCalls)
{
    MessageRecorder rec;
    const ArchiveBytes archive = TickMessageArchive();
    AEffect* effects[3] = {Make(archive), Make(archive), Make(archive)};
    for (AEffect* e : effects)
        ASSERT_NE(e, nullptr);
    rec.Clear();
    std::thread audio([&] {
        for (int i = 0; i < 3; ++i) {
            Blocks(effects[i], 4, i != 1);
            AudioMessage("after instance " + std::to_string(i));
        }
    });
    audio.join();
    EXPECT_EQ(6, AfxQueuedMessageCount());
    SendMidi(effects[0], 0x90, 60, 100);
    EXPECT_EQ(6, AfxQueuedMessageCount()) << "effProcessEvents showed waiting messages";
    Dispatch(effects[2], effEditIdle);
    EXPECT_EQ(0, AfxQueuedMessageCount());
    const std::vector<std::string> expected = {kFirstTickMessage, "after instance 0", kFirstTickMessage,
                                               "after instance 1", kFirstTickMessage, "after instance 2"};
    EXPECT_EQ(rec.Texts(), expected);
    EXPECT_EQ(rec.Threads(), std::vector<DWORD>(6, GetCurrentThreadId()));
    for (AEffect* e : effects)
        Dispatch(e, effEditIdle);
    for (AEffect* e : effects)
        Dispatch(e, effClose);
    EXPECT_EQ(rec.Texts(), expected);
}

// A MIDI event that finds a block of its instance being rendered raises its message inside
// effProcessEvents, here from the user-interface thread: it waits past that call and the
// next other call shows it.
TEST(EntryMessageQueue, AMessageRaisedInsideEffProcessEventsWaitsForTheNextCall)
{
    MessageRecorder rec;
    AEffect* effect = MakeVelocityChain();
    ASSERT_NE(effect, nullptr);
    rec.Clear();
    CSynth& synth = *static_cast<VstSynth*>(static_cast<AudioEffect*>(effect->object))->m_pSynth;
    synth.m_bFillingBuffer = 1;
    SendMidi(effect, 0x90, 60, 100);
    synth.m_bFillingBuffer = 0;
    EXPECT_EQ(1, AfxQueuedMessageCount());
    Dispatch(effect, effEditIdle);
    EXPECT_EQ(0, AfxQueuedMessageCount());
    EXPECT_EQ(rec.Texts(), std::vector<std::string>{"m_bFillingBuffer==true"});
    Dispatch(effect, effClose);
}

// A message raised in a draw pass, which holds the GUI lock that the audio thread's redraws
// take, waits until the next dispatcher call like an audio message.
TEST(EntryMessageQueue, AMessageRaisedUnderTheGuiLockWaitsForTheNextCall)
{
    MessageRecorder rec;
    AEffect* effect = MakeVelocityChain();
    ASSERT_NE(effect, nullptr);
    rec.Clear();
    {
        CGuiLock drawPass;
        EXPECT_EQ(IDOK, AfxMessageBox("in a draw pass", MB_OK));
        EXPECT_TRUE(rec.Texts().empty());
        EXPECT_EQ(1, AfxQueuedMessageCount());
    }
    Dispatch(effect, effEditIdle);
    EXPECT_EQ(0, AfxQueuedMessageCount());
    EXPECT_EQ(rec.Texts(), std::vector<std::string>{"in a draw pass"});
    Dispatch(effect, effClose);
}

// A message that waits when the host closes the last instance is shown by that close,
// on the user-interface thread, after the instance is gone.
TEST(EntryMessageQueue, EffCloseOfTheLastInstanceShowsWhatWaits)
{
    MessageRecorder rec;
    const int before = InstanceCount;
    AEffect* effect = Make(TickMessageArchive());
    ASSERT_NE(effect, nullptr);
    rec.Clear();
    std::thread audio([&] {
        Blocks(effect, 2, true);
        AudioMessage("raised before the close");
    });
    audio.join();
    ASSERT_EQ(2, AfxQueuedMessageCount());
    Dispatch(effect, effClose);
    EXPECT_EQ(before, InstanceCount);
    EXPECT_EQ(0, AfxQueuedMessageCount()) << "the close left messages waiting";
    EXPECT_EQ(rec.Texts(), (std::vector<std::string>{kFirstTickMessage, "raised before the close"}));
}

// While another thread holds the engine lock, the user-interface thread's box shows at once;
// the holder's own message waits, the holder's release does not show it on its thread, and
// the user-interface thread's next call does.
TEST(EntryMessageQueue, ASecondThreadHoldingTheLockQueuesOnlyItsOwnMessages)
{
    MessageRecorder rec;
    AEffect* effect = Make(TickMessageArchive());
    ASSERT_NE(effect, nullptr);
    rec.Clear();
    HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD holderThread = 0;
    std::thread holder([&] {
        holderThread = GetCurrentThreadId();
        CSingleLock lock(&EngineMutex, true);
        EXPECT_EQ(IDOK, AfxMessageBox("raised by the holder", MB_OK));
        SetEvent(held);
        WaitForSingleObject(release, INFINITE);
    });
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(held, 10000));
    EXPECT_EQ(1, AfxQueuedMessageCount());
    AfxMessageBox("raised on the user-interface thread", MB_OK);
    // Shown at once: it did not join the queue.
    EXPECT_EQ(1, AfxQueuedMessageCount());
    SetEvent(release);
    holder.join();
    EXPECT_EQ(1, AfxQueuedMessageCount()) << "the holder's release showed the queue on its own thread";
    Dispatch(effect, effGetVendorVersion);
    EXPECT_EQ(0, AfxQueuedMessageCount());
    EXPECT_EQ(rec.Texts(),
              (std::vector<std::string>{"raised on the user-interface thread", "raised by the holder"}));
    EXPECT_EQ(rec.Threads(), std::vector<DWORD>(2, GetCurrentThreadId()));
    EXPECT_NE(holderThread, GetCurrentThreadId());
    Dispatch(effect, effClose);
    CloseHandle(held);
    CloseHandle(release);
}

// Overflow and long texts on the audio thread: the first 64 wait in order, the rest are
// counted and dropped; a text longer than a slot arrives as its beginning.
TEST(EntryMessageQueue, AFullQueueAndALongTextFromTheAudioThread)
{
    MessageRecorder rec;
    AEffect* effect = Make(TickMessageArchive());
    ASSERT_NE(effect, nullptr);
    Dispatch(effect, effEditIdle);
    rec.Clear();
    const unsigned droppedBefore = AfxDroppedMessageCount();
    const std::string longText(3 * kQueuedMessageBytes, 'x');
    std::thread audio([&] {
        AudioMessage(longText);
        for (int i = 1; i < kQueuedMessageSlots + 5; ++i)
            AudioMessage("message " + std::to_string(i));
    });
    audio.join();
    EXPECT_EQ(kQueuedMessageSlots, AfxQueuedMessageCount());
    EXPECT_EQ(droppedBefore + 5u, AfxDroppedMessageCount());
    Dispatch(effect, effEditIdle);
    const std::vector<std::string> texts = rec.Texts();
    ASSERT_EQ(texts.size(), size_t(kQueuedMessageSlots));
    EXPECT_GE(texts[0].size(), size_t(kQueuedMessageBytes - 1));
    EXPECT_LE(texts[0].size(), size_t(kQueuedMessageBytes));
    EXPECT_EQ(texts[0], longText.substr(0, texts[0].size()));
    for (int i = 1; i < kQueuedMessageSlots; ++i)
        EXPECT_EQ(texts[size_t(i)], "message " + std::to_string(i));
    // Room again after the showing.
    std::thread again([] { AudioMessage("after the overflow"); });
    again.join();
    Dispatch(effect, effClose);
    EXPECT_EQ(rec.Texts().back(), "after the overflow");
}

namespace {
std::string BuiltPluginPath()
{
    std::string path(GetModulePath().GetString());
    path = path.substr(0, path.find_last_of("\\/"));
    return path.substr(0, path.find_last_of("\\/")) + "\\RavelboxVST2.dll";
}

using EntryFunction = AEffect* (*)(audioMasterCallback);

// Runs the work on a thread of its own; a box of the loaded plug-in would block it, so a
// thread that does not end in time ends the program instead of the whole run.
template <typename Work>
void OnOwnThread(Work work)
{
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread t([&] {
        work();
        SetEvent(done);
    });
    if (WaitForSingleObject(done, 30000) != WAIT_OBJECT_0) {
        fprintf(stderr, "the plug-in's entry did not return (a message box?)\n");
        fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
    }
    t.join();
    CloseHandle(done);
}

struct EntryCall {
    AEffect* effect = nullptr;
    HRESULT comAfter = E_FAIL; // CoInitializeEx on the calling thread after the entry returned
    bool rendered = false;
};

EntryCall CallEntry(EntryFunction entry, bool close)
{
    EntryCall call;
    OnOwnThread([&] {
        call.effect = entry(&QueueHost);
        call.comAfter = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(call.comAfter))
            CoUninitialize();
        if (call.effect) {
            Blocks(call.effect, 2, true);
            call.rendered = true;
            if (close)
                Dispatch(call.effect, effClose);
        }
    });
    return call;
}
}  // namespace

// The built plug-in with a playable schematic in its trailer: its load starts nothing; the
// first call of main, on one thread, runs the start-up (COM for that thread among it); later
// calls on other threads, also after every instance was closed, do not run it again.
TEST(EntryMessageQueue, TheBuiltPluginStartsUpOnceAtTheFirstEntryCall)
{
    std::ifstream in(BuiltPluginPath(), std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (image.empty())
        GTEST_SKIP() << "plug-in not built at " << BuiltPluginPath();
    SchematicBuilder b;
    BuildVelocityChain(b);
    const ArchiveBytes archive = WriteSchematicArchive(b.Root(), InstrumentHeader());
    std::string error;
    ASSERT_TRUE(AppendTrailer(image, {{"schematic.qvl", std::vector<uint8_t>(archive.begin(), archive.end())}}, error))
        << error;
    TempFile plugin{"RavelboxVST2.dll"};
    ASSERT_TRUE(WriteBytes(plugin.Path(), image));

    HMODULE module = nullptr;
    OnOwnThread([&] { module = LoadLibraryA(plugin.c_str()); });
    ASSERT_NE(module, nullptr);
    auto entry = reinterpret_cast<EntryFunction>(GetProcAddress(module, "main"));
    ASSERT_NE(entry, nullptr);

    // The first call keeps its instance open; S_FALSE: COM was already started on that thread.
    EntryCall first = CallEntry(entry, false);
    ASSERT_NE(first.effect, nullptr);
    EXPECT_TRUE(first.rendered);
    EXPECT_EQ(first.comAfter, S_FALSE);
    // Further instances on other threads: the start-up does not run again there.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EntryCall later = CallEntry(entry, true);
        EXPECT_NE(later.effect, nullptr);
        EXPECT_TRUE(later.rendered);
        EXPECT_EQ(later.comAfter, S_OK);
    }
    OnOwnThread([&] { Dispatch(first.effect, effClose); });
    // Every instance closed: a new one is made again, still without a second start-up.
    EntryCall again = CallEntry(entry, true);
    EXPECT_NE(again.effect, nullptr);
    EXPECT_TRUE(again.rendered);
    EXPECT_EQ(again.comAfter, S_OK);
    OnOwnThread([&] { EXPECT_TRUE(FreeLibrary(module)); });
}
