// The edit boxes' controls belong to the user-interface thread, and the audio and MIDI
// paths never wait for it. Real plug-in instances through the entry point, with their
// editors opened on a real window (under Xvfb) and drawn, so that the boxes make their
// controls; the test's own thread is that user-interface thread and takes no messages
// while another thread plays. A watchdog ends the program if the two wait on each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>
#include <windows.h>
#include "catalogue/Registration.h"
#include "engine/InstModule.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/wiring/VstSynth.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloat.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/VstEditor.h"
#include "frontpanel/VstWnd.h"
#include "platform/EditCtrl.h"
#include "platform/File.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/Watchdog.h"
#include "tools/demo/DemoSchematic.h"

namespace {

constexpr int kBlock = 256;
constexpr DWORD kPlayerWaitMs = 20000;  // far beyond what the blocks take
constexpr DWORD kWatchdogMs = 60000;

// A host parameter driving a small float box, which drives an edit-base float box.
ArchiveBytes ParameterArchive()
{
    SchematicBuilder b;
    auto* param = b.Add<CInstEditFloatPreset>(b.Root(), EditBench::TableRecord(CInstEditFloatPreset::kTypeId), 2, 2);
    auto* small = b.Add<CInstEdit>(b.Root(), EditBench::ToolboxRecord("EditSmallFloat"), 2, 10);
    auto* follower = b.Add<CInstEditFloat>(b.Root(), EditBench::ToolboxRecord("EditFloat"), 2, 18);
    b.Link(param, 0, small, 0);
    b.Link(small, 0, follower, 0);
    return WriteSchematicArchive(b.Root(), InstrumentHeader(false));
}

// Takes the thread's messages until the handle is signalled.
void PumpUntil(HANDLE handle)
{
    while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
}

void PumpPending()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

// One plug-in instance made through the entry point.
class Plugin : public EntryInstance {
public:
    // Opens the editor on the window and draws the viewed level into an off-screen canvas
    // with the editor window as the view, as its paint does: the boxes make their controls.
    void OpenEditor(HWND parent)
    {
        ASSERT_EQ(1, Effect()->dispatcher(Effect(), effEditOpen, 0, 0, parent, 0.0f));
        CVstEditor* editor = Editor();
        ASSERT_NE(nullptr, editor->m_pWnd);
        TestCanvas canvas(600, 400);
        Synth()->m_pViewModule->DrawSchematic(editor->m_pWnd, canvas.Graphics(), CVstWnd::kSchematicZoom);
    }
    // The small boxes of the root level that have a control.
    int BoxesWithControls()
    {
        int count = 0;
        CInstArray& insts = Synth()->m_pRoot->GetSchematic()->m_insts;
        for (int i = 0; i < insts.GetSize(); ++i)
            if (auto* box = dynamic_cast<CInstEdit*>(insts.GetAt(i)))
                count += box->HasEditWindow() ? 1 : 0;
        return count;
    }
};

// A hidden top-level window for the editors to stand in, made by the test's thread.
class HostWindow {
public:
    HostWindow()
        : m_hWnd(CreateWindowExA(0, "STATIC", "host", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr))
    {
    }
    ~HostWindow() { DestroyWindow(m_hWnd); }
    HWND Handle() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// Chords on another thread, as a host's audio thread sends them: eight notes on, blocks,
// the notes off, blocks; every note-on that needs a new voice unit builds its envelope,
// which reads the small boxes' times.
class ChordPlayer {
public:
    ChordPlayer(AEffect* effect, int chords) : m_effect(effect), m_chords(chords)
    {
        m_thread = CreateThread(nullptr, 0, &Run, this, 0, nullptr);
    }
    ~ChordPlayer()
    {
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    HANDLE Thread() const { return m_thread; }
    float Peak() const { return m_peak; }

private:
    static DWORD WINAPI Run(void* self)
    {
        static_cast<ChordPlayer*>(self)->Play();
        return 0;
    }
    void Send(int status, int velocity)
    {
        std::vector<VstMidiEvent> notes(8);
        struct {
            VstInt32 numEvents;
            VstIntPtr reserved;
            VstEvent* events[8];
        } list{};
        for (int i = 0; i < 8; ++i) {
            notes[size_t(i)] = VstMidiEvent{};
            notes[size_t(i)].type = kVstMidiType;
            notes[size_t(i)].byteSize = sizeof(VstMidiEvent);
            notes[size_t(i)].midiData[0] = char(status);
            notes[size_t(i)].midiData[1] = char(48 + 3 * i);
            notes[size_t(i)].midiData[2] = char(velocity);
            list.events[i] = reinterpret_cast<VstEvent*>(&notes[size_t(i)]);
        }
        list.numEvents = 8;
        m_effect->dispatcher(m_effect, effProcessEvents, 0, 0, &list, 0.0f);
    }
    void Blocks(int count)
    {
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        for (int b = 0; b < count; ++b) {
            m_effect->processReplacing(m_effect, nullptr, outputs, kBlock);
            for (float s : left)
                m_peak = std::max(m_peak, s < 0 ? -s : s);
        }
    }
    void Play()
    {
        for (int c = 0; c < m_chords; ++c) {
            Send(0x90, 100);
            Blocks(2);
            Send(0x80, 0);
            Blocks(12); // the release ends and the units go
        }
    }

    AEffect* m_effect;
    int m_chords;
    float m_peak = 0.0f;
    HANDLE m_thread;
};

TEST(CrossThread, ChordsOnTheAudioThreadDoNotWaitForABusyUserInterfaceThread)
{
    ScopedSchematicFile file(DemoArchive());
    Watchdog dog(kWatchdogMs, "chords with the editor open");
    HostWindow host;
    Plugin plugin;
    ASSERT_NE(nullptr, plugin.Effect());
    plugin.OpenEditor(host.Handle());
    ASSERT_EQ(6, plugin.BoxesWithControls()) << "the envelope, pitch and name boxes have controls";
    ChordPlayer player(plugin.Effect(), 20);
    // The test's thread is busy: it takes no messages until the player is done.
    const DWORD waited = WaitForSingleObject(player.Thread(), kPlayerWaitMs);
    EXPECT_EQ(WAIT_OBJECT_0, waited) << "the audio thread waited for the user-interface thread";
    if (waited != WAIT_OBJECT_0)
        PumpUntil(player.Thread());
    EXPECT_GT(player.Peak(), 0.01f) << "the chords sounded";
}

TEST(CrossThread, ClosingAnInstanceWhileAnotherPlaysChordsWithItsEditorOpen)
{
    ScopedSchematicFile file(DemoArchive());
    Watchdog dog(kWatchdogMs, "an instance closed while another plays with its editor open");
    HostWindow host;
    Plugin playing;
    ASSERT_NE(nullptr, playing.Effect());
    playing.OpenEditor(host.Handle());
    ASSERT_GT(playing.BoxesWithControls(), 0);
    ChordPlayer player(playing.Effect(), 30);
    int closed = 0;
    while (WaitForSingleObject(player.Thread(), 0) == WAIT_TIMEOUT) {
        Plugin other; // made and closed on the user-interface thread
        ASSERT_NE(nullptr, other.Effect());
        ++closed;
    }
    EXPECT_GT(closed, 0);
}

TEST(CrossThread, AHostParameterOnAnotherThreadIsKeptAtOnceAndShownLater)
{
    ScopedSchematicFile file(ParameterArchive());
    Watchdog dog(kWatchdogMs, "a host parameter set on another thread");
    HostWindow host;
    Plugin plugin;
    ASSERT_NE(nullptr, plugin.Effect());
    plugin.OpenEditor(host.Handle());
    CInstArray& insts = plugin.Synth()->m_pRoot->GetSchematic()->m_insts;
    auto* small = dynamic_cast<CInstEdit*>(insts.GetAt(1));
    auto* follower = dynamic_cast<CInstEditFloat*>(insts.GetAt(2));
    ASSERT_NE(nullptr, small);
    ASSERT_NE(nullptr, follower);
    ASSERT_TRUE(small->HasEditWindow());
    ASSERT_TRUE(follower->HasEditWindow());
    const CString before = small->GetEdit()->GetWindowText();

    struct Setter {
        static DWORD WINAPI Run(void* effect)
        {
            auto* e = static_cast<AEffect*>(effect);
            e->setParameter(e, 0, 0.25f);
            return 0;
        }
    };
    HANDLE thread = CreateThread(nullptr, 0, &Setter::Run, plugin.Effect(), 0, nullptr);
    const DWORD waited = WaitForSingleObject(thread, kPlayerWaitMs);
    EXPECT_EQ(WAIT_OBJECT_0, waited) << "setParameter waited for the user-interface thread";
    if (waited != WAIT_OBJECT_0)
        PumpUntil(thread);
    CloseHandle(thread);

    // What the boxes keep is current at once; their controls still show the old text.
    EXPECT_EQ(0.25f, small->m_fValue);
    EXPECT_STREQ("0.250000", small->GetString(0).GetString());
    EXPECT_EQ(0.25f, follower->m_value);
    EXPECT_STREQ(before.GetString(), small->GetEdit()->GetWindowText().GetString());
    const UINT followerStamp = follower->m_lastStamp;

    // The user-interface thread takes its messages: the controls show the texts, and
    // showing them fires nothing again.
    PumpPending();
    EXPECT_STREQ("0.250000", small->GetEdit()->GetWindowText().GetString());
    EXPECT_STREQ("0.250000", follower->GetEdit()->GetWindowText().GetString());
    EXPECT_EQ(followerStamp, follower->m_lastStamp);
    EXPECT_EQ(0.25f, follower->m_value);

    // Typing on the user-interface thread still works as before.
    TypeInto(small->GetEdit(), "0.5");
    EXPECT_EQ(0.5f, small->m_fValue);
    EXPECT_EQ(0.5f, follower->m_value);
}

}  // namespace
