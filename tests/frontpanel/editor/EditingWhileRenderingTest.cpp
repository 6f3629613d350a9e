// Schematic editing while the host renders: an instance made through the plug-in entry
// plays a held note on one thread (MIDI events, a host parameter and audio blocks through
// the effect record) while the editor's mouse messages re-wire, link, move and delete
// components on this one for a few seconds. Nothing crashes and the sound keeps flowing.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>
#include "components/InstADSR.h"
#include "components/InstEynIn.h"
#include "components/InstFloatToPoly.h"
#include "components/InstGen.h"
#include "components/InstEynMult.h"
#include "components/InstEynOut.h"
#include "components/InstMultPoly.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/symbols/Symbol.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/wiring/VstSynth.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kZoom = CVstWnd::kSchematicZoom;
constexpr int kBlock = 256;
constexpr int kSpares = 24;
constexpr DWORD kEditingMilliseconds = 3000;

VstIntPtr VSTCALLBACK PlayingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The velocity chain, spread out on the grid, with spare poly multipliers fed by the voice
// velocities and a host parameter: all of them may be edited away while the chain plays.
ArchiveBytes PlayingArchive()
{
    SchematicBuilder b;
    VelocityChain chain = BuildVelocityChain(b);
    PlaceVoiceEnds(chain, 20, 34);
    for (int i = 0; i < kSpares; ++i) {
        auto* spare = b.Add<CInstMultPoly>(b.Root(), ToolboxRecord("Mult"), 4 + 10 * (i % 8),
                                           40 + 12 * (i / 8));
        b.Link(chain.notes, CInstNoteToGF::kVelOutput, spare, 0);
    }
    b.Add<CInstEditFloatPreset>(b.Root(), TableRecord(CInstEditFloatPreset::kTypeId), 50, 2);
    return WriteSchematicArchive(b.Root(), InstrumentHeader(false));
}

// The host's audio thread: a note held throughout, a second one struck and released, the
// parameter moved, and one block after another until told to stop.
class AudioThread {
public:
    explicit AudioThread(AEffect* effect) : m_effect(effect), m_thread([this] { Run(); }) {}
    ~AudioThread() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::vector<float> m_peaks;  // per block, written by the audio thread only

private:
    void Run()
    {
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        for (int block = 0; !m_stop; ++block) {
            // The mix-down takes voices once the first block has built its code.
            if (block == 1)
                SendMidi(m_effect, 0x90, 60, 100);
            if (block % 16 == 4)
                SendMidi(m_effect, 0x90, 64, 100);
            if (block % 16 == 12)
                SendMidi(m_effect, 0x80, 64, 100);
            m_effect->setParameter(m_effect, 0, float(block % 100) / 100.0f);
            m_effect->processReplacing(m_effect, nullptr, outputs, kBlock);
            float peak = 0.0f;
            for (float s : left)
                peak = std::fmax(peak, std::fabs(s));
            m_peaks.push_back(peak);
            // A host renders about one block per 6 ms; this one leaves the editor some room.
            ::Sleep(1);
        }
    }
    AEffect* m_effect;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

POINT Pixel(int gx, int gy) { return POINT{kZoom * gx, kZoom * gy}; }

void Drag(CVstWnd* wnd, POINT from, POINT to)
{
    MouseDown(wnd, from.x, from.y);
    MouseMove(wnd, (from.x + to.x) / 2, (from.y + to.y) / 2);
    MouseMove(wnd, to.x, to.y);
    MouseUp(wnd, to.x, to.y);
}

TEST(EditingWhileRendering, LinksAndComponentsChangeWhileTheHostPlays)
{
    MessageRecorder messages;
    HostWindow host;
    ArchiveBytes archive = PlayingArchive();
    AEffect* effect = nullptr;
    {
        ScopedSchematicFile file(archive);
        effect = RavelboxMain(&PlayingHost);
    }
    ASSERT_NE(nullptr, effect);
    // Start-up's own notes about the test program's file are not this test's.
    messages.Clear();
    ASSERT_EQ(1, effect->numParams);
    effect->dispatcher(effect, effEditOpen, 0, 0, host.m_hWnd, 0.0f);
    CSynth& synth = *static_cast<VstSynth*>(static_cast<AudioEffect*>(effect->object))->m_pSynth;
    CVstWnd* wnd = EditorWindowOf(&synth);
    ASSERT_NE(nullptr, wnd);
    CSchematic* level = synth.m_pRoot->GetSchematic();
    std::vector<CInst*> spares;
    CInst* notes = nullptr;
    CInst* mono = nullptr;
    CInst* parameter = nullptr;
    for (int i = 0; i < level->m_insts.GetSize(); ++i) {
        CInst* inst = level->m_insts.GetAt(i);
        if (dynamic_cast<CInstMultPoly*>(inst))
            spares.push_back(inst);
        else if (dynamic_cast<CInstNoteToGF*>(inst))
            notes = inst;
        else if (dynamic_cast<CInstPolyToMono*>(inst))
            mono = inst;
        else if (dynamic_cast<CInstEditFloatPreset*>(inst))
            parameter = inst;
    }
    ASSERT_EQ(size_t(kSpares), spares.size());
    ASSERT_TRUE(notes && mono && parameter);
    CInstOutput* velocity = notes->GetOutput(CInstNoteToGF::kVelOutput);
    const POINT velocityEnd = Pixel(velocity->GetX(), velocity->GetY());
    auto inputEnd = [](CInst* inst, int i) { return Pixel(inst->GetInput(i)->GetX(), inst->GetInput(i)->GetY()); };

    AudioThread audio(effect);
    const DWORD start = ::GetTickCount();
    int round = 0;
    while (::GetTickCount() - start < kEditingMilliseconds && !spares.empty()) {
        CInst* a = spares[size_t(round) % spares.size()];
        CInst* b = spares[size_t(round + 1) % spares.size()];
        switch (round % 6) {
        case 0:  // a link end moved from one multiplier to another
            Drag(wnd, inputEnd(a, 0), inputEnd(b, 1));
            break;
        case 1:  // a new link from the voice velocities
            Drag(wnd, velocityEnd, inputEnd(a, 1));
            break;
        case 2:  // a link end dropped on empty space
            Drag(wnd, inputEnd(b, 1), Pixel(90, 2));
            break;
        case 3: {  // a move
            const POINT body = Body(a);
            Drag(wnd, body, POINT{body.x + kZoom, body.y});
            break;
        }
        case 4:  // a multiplier deleted with its links
            ClickDelete(wnd, a);
            if (!Holds(level, a))
                spares.erase(spares.begin() + (round % int(spares.size())));
            break;
        default:  // the mix-down stays
            ClickDelete(wnd, mono);
            break;
        }
        if (round == 10)
            ClickDelete(wnd, parameter);
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        PumpMessages();
        ++round;
    }
    const bool parameterGone = !Holds(level, parameter);
    audio.Stop();

    EXPECT_GT(round, 10);
    EXPECT_LT(spares.size(), size_t(kSpares));
    EXPECT_TRUE(parameterGone);
    EXPECT_TRUE(Holds(level, mono));
    ASSERT_GT(audio.m_peaks.size(), 16u);
    // The held note sounds in every block from its first on, the edits notwithstanding.
    for (size_t i = 1; i < audio.m_peaks.size(); ++i)
        ASSERT_GT(audio.m_peaks[i], 0.0f) << "block " << i << " of " << audio.m_peaks.size();
    // The only messages are the refusals of the mix-down's deletion.
    EXPECT_FALSE(messages.Texts().empty());
    for (const std::string& text : messages.Texts())
        EXPECT_EQ("Error: the audio outputs, the MIDI input and the mix-down cannot be deleted", text);

    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// What sounds is the code compiled at the first block and the voices adopted since: a link
// into the mix-down deleted in the editor while a note is held leaves that note sounding.
enum class Voice { kVelocity, kSquaredVelocity, kEnvelopedVelocity, kEnvelopedSawtooth, kModule, kCompiledSection };

// An envelope with quick attack and decay to a sustain of 0.5, its times from number boxes.
CInst* AddEnvelope(SchematicBuilder& b)
{
    auto* envelope = b.Add<CInstADSR>(b.Root(), ToolboxRecord("ADSR"), 12, 30);
    const float times[4] = {0.001f, 0.01f, 0.5f, 0.01f};
    for (int i = 0; i < 4; ++i)
        b.Link(AddNumberBox(b, times[i]), 0, envelope, i);
    return envelope;
}

CInst* AddProduct(SchematicBuilder& b, CInstModule* level, CInst* x, int xOut, CInst* y, int yOut)
{
    auto* mult = b.Add<CInstMultPoly>(level, ToolboxRecord("Mult"), 12, 14);
    b.Link(x, xOut, mult, 0);
    b.Link(y, yOut, mult, 1);
    return mult;
}

// The voice ends spread out on the grid, and the voice whose output feeds the mix-down.
void BuildVoice(SchematicBuilder& b, Voice voice)
{
    const VelocityChain chain = BuildVoiceEnds(b);
    PlaceVoiceEnds(chain, 30, 40);
    CInst* notes = chain.notes;
    constexpr int kVel = CInstNoteToGF::kVelOutput;
    CInst* feed = nullptr;
    switch (voice) {
    case Voice::kVelocity:
        feed = notes;
        break;
    case Voice::kSquaredVelocity:
        feed = AddProduct(b, b.Root(), notes, kVel, notes, kVel);
        break;
    case Voice::kEnvelopedVelocity:
        feed = AddProduct(b, b.Root(), notes, kVel, AddEnvelope(b), 0);
        break;
    case Voice::kEnvelopedSawtooth: {
        auto* scale = b.Add<CInstFloatToPoly>(b.Root(), ToolboxRecord("FloatToPoly"), 6, 40);
        b.Link(AddNumberBox(b, 0.5f), 0, scale, 0);
        auto* saw = b.Add<CInstGen>(b.Root(), TableRecord(121), 18, 40);
        b.Link(AddProduct(b, b.Root(), notes, CInstNoteToGF::kFreqOutput, scale, 0), 0, saw, 0);
        feed = AddProduct(b, b.Root(), saw, 0, AddEnvelope(b), 0);
        break;
    }
    case Voice::kModule: {
        CInstModule* module = b.AddModule(b.Root(), 14, 14);
        CInstAllIn* in = b.AddInputPort(module, "polyBipolarInput");
        CInstAllOut* out = b.AddOutputPort(module, "polyBipolarOutput");
        module->RebuildConnectors();
        b.Link(AddProduct(b, module, in, 0, in, 0), 0, out, 0);
        b.Link(notes, kVel, module, 0);
        feed = module;
        break;
    }
    case Voice::kCompiledSection: {
        auto* in = b.Add<CInstEynIn>(b.Root(), TableRecord(CInstEynIn::kTypeId), 8, 26);
        auto* mult = b.Add<CInstEynMult>(b.Root(), TableRecord(CInstEynMult::kTypeId), 14, 26);
        feed = b.Add<CInstEynOut>(b.Root(), TableRecord(CInstEynOut::kTypeId), 20, 26);
        b.Link(notes, kVel, in, 0);
        b.Link(in, 0, mult, 0);
        b.Link(in, 0, mult, 1);
        b.Link(mult, 0, feed, 0);
        break;
    }
    }
    b.Link(feed, voice == Voice::kVelocity ? kVel : 0, chain.mono, 0);
}

float BlockPeak(AEffect* effect)
{
    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[2] = {left.data(), right.data()};
    effect->processReplacing(effect, nullptr, outputs, kBlock);
    float peak = 0.0f;
    for (float s : left)
        peak = std::fmax(peak, std::fabs(s));
    return peak;
}

TEST(EditingWhileRendering, AHeldNoteSoundsOnWhenTheLinkIntoTheMixDownIsDeleted)
{
    const struct {
        const char* name;
        Voice voice;
    } rows[] = {
        {"velocity", Voice::kVelocity},
        {"squared velocity", Voice::kSquaredVelocity},
        {"enveloped velocity", Voice::kEnvelopedVelocity},
        {"enveloped sawtooth", Voice::kEnvelopedSawtooth},
        {"product in a module", Voice::kModule},
        {"compiled section", Voice::kCompiledSection},
    };
    for (const auto& row : rows) {
        MessageRecorder messages;
        HostWindow host;
        SchematicBuilder b;
        BuildVoice(b, row.voice);
        std::unique_ptr<EntryInstance> instance;
        {
            ScopedSchematicFile file(WriteSchematicArchive(b.Root(), InstrumentHeader(false)));
            instance = std::make_unique<EntryInstance>();
        }
        AEffect* effect = instance->Effect();
        ASSERT_NE(nullptr, effect) << row.name;
        messages.Clear();
        effect->dispatcher(effect, effEditOpen, 0, 0, host.m_hWnd, 0.0f);
        CVstWnd* wnd = EditorWindowOf(instance->Synth());
        ASSERT_NE(nullptr, wnd) << row.name;
        CSchematic* level = instance->Synth()->m_pRoot->GetSchematic();
        CInst* mono = nullptr;
        for (int i = 0; i < level->m_insts.GetSize(); ++i)
            if (dynamic_cast<CInstPolyToMono*>(level->m_insts.GetAt(i)))
                mono = level->m_insts.GetAt(i);
        ASSERT_NE(nullptr, mono) << row.name;
        CInstInput* mix = mono->GetInput(0);
        ASSERT_EQ(1, mix->GetLinkCount()) << row.name;

        BlockPeak(effect);  // the first block compiles the code
        SendMidi(effect, 0x90, 60, 100);
        float before = 0.0f;
        for (int block = 0; block < 8; ++block)  // past the envelope's attack and decay
            before = BlockPeak(effect);
        ASSERT_GT(before, 0.1f) << row.name;

        // The mix-down's input end dropped on empty space deletes the link.
        Drag(wnd, Pixel(mix->GetX(), mix->GetY()), Pixel(90, 2));
        EXPECT_EQ(0, mix->GetLinkCount()) << row.name;
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        PumpMessages();
        for (int block = 0; block < 4; ++block)
            EXPECT_NEAR(before, BlockPeak(effect), 0.05f * before) << row.name << ": block " << block << " after the edit";
        EXPECT_TRUE(messages.Texts().empty()) << row.name << ": " << messages.Texts().front();
    }
}

}  // namespace
