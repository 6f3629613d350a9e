// The demo's schematic loaded through the plug-in entry, its editor shown on the schematic
// in a host's window, a note held while the host renders on its audio thread, and the link
// from the volume product into the mix-down taken away with the real mouse: picked up and
// dropped on empty space or on another input, deleted with the product, or the mix-down's
// input linked from another output. The held note sounds on in both channels, and a note
// struck afterwards sounds too, in a lane of the held note's voice. A note struck once every
// voice has ended follows the links as they stand.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "components/InstMultPoly.h"
#include "components/InstPolyToMono.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kZoom = CVstWnd::kSchematicZoom;
constexpr int kBlock = 256;
constexpr int kMaxBlocks = 4000;

// The host's audio thread: blocks one after another, the left and right peaks of each kept,
// and the notes the test asks for sent right before the next block.
class Renderer {
public:
    explicit Renderer(AEffect* effect) : m_effect(effect), m_thread([this] { Run(); }) {}
    ~Renderer() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    void Note(int status, int key)
    {
        m_key = key;
        m_status = status;
        while (m_status != 0 && !m_stop)
            ::Sleep(1);
    }
    int Blocks() const { return m_blocks; }
    void WaitFor(int blocks)
    {
        const int until = m_blocks + blocks;
        while (m_blocks < until && m_blocks < kMaxBlocks) {
            PumpMessages();
            ::Sleep(1);
        }
    }
    float m_left[kMaxBlocks] = {};
    float m_right[kMaxBlocks] = {};

private:
    void Run()
    {
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        while (!m_stop && m_blocks < kMaxBlocks) {
            if (int status = m_status) {
                SendMidi(m_effect, status, m_key, 100);
                m_status = 0;
            }
            m_effect->processReplacing(m_effect, nullptr, outputs, kBlock);
            float l = 0.0f, r = 0.0f;
            for (int i = 0; i < kBlock; ++i) {
                l = std::fmax(l, std::fabs(left[size_t(i)]));
                r = std::fmax(r, std::fabs(right[size_t(i)]));
            }
            m_left[m_blocks] = l;
            m_right[m_blocks] = r;
            ++m_blocks;
            ::Sleep(2);
        }
    }
    AEffect* m_effect;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_status{0};
    std::atomic<int> m_key{0};
    std::atomic<int> m_blocks{0};
    std::thread m_thread;
};

// Hovers over the component with the real mouse and clicks its red cross.
void RealDelete(CVstWnd* wnd, CInst* inst)
{
    const POINT body = Body(inst);
    RealMouseMove(wnd->m_hWnd, 2, 2);
    RealMouseMove(wnd->m_hWnd, body.x, body.y);
    ASSERT_EQ(inst, wnd->m_pHoverInst);
    const int x = wnd->m_hoverBox.left + CVstWnd::kActionIconStep / 2;
    const int y = wnd->m_hoverBox.bottom + 10;
    RealMouseMove(wnd->m_hWnd, x, y);
    RealLeftDown(wnd->m_hWnd, x, y);
    RealLeftUp(wnd->m_hWnd, x, y);
}

enum class Gesture { DroppedOnEmptySpace, DroppedOnAnotherInput, ProductDeleted, LinkedFromAnotherOutput };

TEST(DemoRewiring, TheHeldNoteSoundsOnInBothChannelsWhenTheProductsLinkIntoTheMixDownGoes)
{
    const struct {
        const char* name;
        Gesture gesture;
    } rows[] = {
        {"dropped on empty space", Gesture::DroppedOnEmptySpace},
        {"dropped on another input", Gesture::DroppedOnAnotherInput},
        {"product deleted", Gesture::ProductDeleted},
        {"linked from another output", Gesture::LinkedFromAnotherOutput},
    };
    const ArchiveBytes archive = DemoArchive();
    for (const auto& row : rows) {
        MessageRecorder messages;
        std::unique_ptr<EntryInstance> instance;
        {
            ScopedSchematicFile file(archive);
            instance = std::make_unique<EntryInstance>();
        }
        AEffect* effect = instance->Effect();
        ASSERT_NE(nullptr, effect) << row.name;
        messages.Clear();
        CSynth* synth = instance->Synth();
        // The editor shows the schematic when the synth has no panel view.
        ASSERT_NE(nullptr, synth->m_pVstView);
        synth->m_pVstView = nullptr;
        EditorFrame frame(450, 400);
        effect->dispatcher(effect, effEditOpen, 0, 0, frame.m_hWnd, 0.0f);
        CVstWnd* wnd = EditorWindowOf(synth);
        ASSERT_NE(nullptr, wnd) << row.name;
        wnd->UpdateWindow();
        PumpMessages();

        CSchematic* level = synth->m_pRoot->GetSchematic();
        CInst* mono = nullptr;
        for (int i = 0; i < level->m_insts.GetSize(); ++i)
            if (dynamic_cast<CInstPolyToMono*>(level->m_insts.GetAt(i)))
                mono = level->m_insts.GetAt(i);
        ASSERT_NE(nullptr, mono);
        CInstInput* mix = mono->GetInput(0);
        ASSERT_EQ(1, mix->GetLinkCount());
        CInst* product = mix->GetLink(0)->m_pInstOutput->m_pOwner;
        CInst* shaped = product->GetInput(0)->GetLink(0)->m_pInstOutput->m_pOwner;

        Renderer audio(effect);
        audio.WaitFor(2);
        audio.Note(0x90, 57);
        audio.WaitFor(60);  // past the attack and the decay to the sustain
        const int beforeAt = audio.Blocks() - 1;
        const float left = audio.m_left[beforeAt];
        const float right = audio.m_right[beforeAt];
        ASSERT_GT(left, 0.05f) << row.name;
        ASSERT_GT(right, 0.05f) << row.name;

        HWND hwnd = wnd->m_hWnd;
        switch (row.gesture) {
        case Gesture::DroppedOnEmptySpace:
            RealDrag(hwnd, At(mix), POINT{kZoom * 50, kZoom * 2});
            break;
        case Gesture::DroppedOnAnotherInput:
            RealDrag(hwnd, At(mix), At(product->GetInput(0)));
            break;
        case Gesture::ProductDeleted:
            RealDelete(wnd, product);
            break;
        case Gesture::LinkedFromAnotherOutput:
            RealDrag(hwnd, At(shaped->GetOutput(0)), At(mix));
            RealDrag(hwnd, At(mix), POINT{kZoom * 50, kZoom * 2});
            break;
        }
        // The product's link into the mix-down is gone; the mix-down's input holds the new
        // link only when one was drawn.
        const bool relinked = row.gesture == Gesture::LinkedFromAnotherOutput;
        ASSERT_EQ(relinked ? 1 : 0, mix->GetLinkCount()) << row.name;
        if (relinked)
            EXPECT_EQ(shaped, mix->GetLink(0)->m_pInstOutput->m_pOwner) << row.name;
        EXPECT_EQ(row.gesture == Gesture::ProductDeleted, !Holds(level, product)) << row.name;
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        const int editAt = audio.Blocks();
        audio.WaitFor(20);
        const int heldTo = audio.Blocks();
        audio.Note(0x90, 64);
        audio.WaitFor(20);
        const int laterAt = audio.Blocks() - 1;
        audio.Note(0x80, 57);
        audio.Note(0x80, 64);
        audio.WaitFor(150);
        const int quietAt = audio.Blocks() - 1;
        audio.Note(0x90, 60);
        audio.WaitFor(60);
        const int freshAt = audio.Blocks() - 1;
        audio.Stop();
        std::string what = row.name;
        for (int b = editAt; b < heldTo; ++b) {
            EXPECT_NEAR(left, audio.m_left[b], 0.2f * left) << what << ": left, block " << b - editAt << " after";
            EXPECT_NEAR(right, audio.m_right[b], 0.2f * right) << what << ": right, block " << b - editAt << " after";
        }
        EXPECT_GT(audio.m_left[laterAt], 1.2f * left) << what << ": the later note";
        EXPECT_GT(audio.m_right[laterAt], 1.2f * right) << what << ": the later note";
        // Once every voice has ended, a new note's voice takes the links as they are now: it
        // reaches the mix-down only through a link drawn into it.
        EXPECT_EQ(0.0f, audio.m_left[quietAt]) << what;
        if (relinked) {
            EXPECT_GT(audio.m_left[freshAt], 0.05f) << what << ": the fresh note";
            EXPECT_EQ(audio.m_left[freshAt], audio.m_right[freshAt]) << what << ": the fresh note";
        } else {
            EXPECT_EQ(0.0f, audio.m_left[freshAt]) << what << ": the fresh note";
            EXPECT_EQ(0.0f, audio.m_right[freshAt]) << what << ": the fresh note";
        }
        for (const std::string& text : messages.Texts())
            ADD_FAILURE() << what << ": " << text;
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
}

}  // namespace
