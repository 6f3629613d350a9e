// A State snapshot switched from a host parameter on a thread other than the editor's, while
// the editor shows the root level and its thread paints, hovers, hit-tests, clicks, drags,
// uses a module's own panel and idles. Through the plug-in entry, with the schematic packed
// the way a host loads it, under Xvfb with the real mouse. The risky runs go in a child
// process (this program again, with one test and an environment variable), so a crash fails
// that test only; in the child, freed memory is filled so that a read of it shows.
#include <gtest/gtest.h>
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>
#include "catalogue/Registration.h"
#include "components/InstFloatToInt.h"
#include "components/InstMultFloat.h"
#include "components/InstMultPoly.h"
#include "components/InstState.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/State.h"
#include "engine/Synth.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstModStart2.h"
#include "frontpanel/InstMouseDrag.h"
#include "frontpanel/VstWnd.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/frontpanel/edits/FreedMemory.h"
#include "tests/support/LevelLinks.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kBlock = 256;
constexpr int kSnapshots = 7;
constexpr int kBrokenSnapshot = 5;  // its third stored link names no component
constexpr BYTE kMissingId = 250;
constexpr int kMinSwitches = 2000;
constexpr DWORD kChildWaitMs = 240000;
constexpr int kFrameWidth = 440;
constexpr int kFrameHeight = 400;
const char kChildVariable[] = "RAVELBOX_SNAPSHOT_SWITCH_CHILD";

// ---- The schematic ----

// Root list order, which is also the order of the snapshots' positions.
enum RootIndex {
    kMidi, kNotes, kMono, kLeft, kRight, kMultA, kMultB, kParam, kToInt, kState, kBox, kModule, kScale, kEight,
    kRootCount
};
const POINT kPlaces[kRootCount] = {{2, 2},   {2, 14},  {30, 14}, {44, 8},  {44, 20}, {16, 8},  {16, 20},
                                   {2, 28},  {22, 32}, {30, 32}, {38, 30}, {46, 40}, {12, 32}, {2, 38}};
// The host's values run from 0 to 1: the parameter times eight selects the snapshot, and
// eighths are exact in a float.
constexpr float kScaleFactor = 8.0f;
float ParameterFor(int snapshot) { return float(snapshot) / kScaleFactor; }

// The links that every snapshot keeps first: the parameter's road to the State component,
// which a snapshot without it would cut, and the voice ends.
const LinkRow kKeptLinks[] = {{kParam, 0, kScale, 0}, {kEight, 0, kScale, 1}, {kScale, 0, kToInt, 0},
                              {kToInt, 0, kState, 0}, {kMidi, 0, kNotes, 0},  {kMono, 0, kLeft, 0},
                              {kMono, 0, kRight, 0}};

// The voice path between the velocities and the mix-down, four ways.
std::vector<LinkRow> VoicePath(int snapshot)
{
    const int vel = CInstNoteToGF::kVelOutput;
    switch (snapshot % 4) {
    case 0:
        return {{kNotes, vel, kMono, 0}};
    case 1:
        return {{kNotes, vel, kMultA, 0}, {kNotes, vel, kMultA, 1}, {kMultA, 0, kMono, 0}};
    case 2:
        return {{kNotes, vel, kMultB, 0}, {kNotes, vel, kMultB, 1}, {kMultB, 0, kMono, 0}};
    default:
        return {{kNotes, vel, kMultA, 0}, {kNotes, vel, kMultA, 1}, {kMultA, 0, kMultB, 0},
                {kNotes, vel, kMultB, 1}, {kMultB, 0, kMono, 0}};
    }
}

// What snapshot k gives the root level, as (start id, output, end id, input) per link.
std::vector<LinkRow> SnapshotLinks(int k)
{
    std::vector<LinkRow> rows(std::begin(kKeptLinks), std::end(kKeptLinks));
    if (k == kBrokenSnapshot)
        return rows;  // the application stops at the link with the missing end
    for (const LinkRow& row : VoicePath(k))
        rows.push_back(row);
    return rows;
}
POINT SnapshotPlace(int k, int index)
{
    POINT p = kPlaces[index];
    if (index == kMultA)
        p.y += 2 * (k % 3) - 2;
    return p;
}
float RootBoxValue(int k) { return float(k) + 0.25f; }
float InnerBoxValue(int k) { return 10.0f * float(k) + 0.5f; }

struct Built {
    ArchiveBytes archive;
    BYTE ids[kRootCount] = {};
};

Built SnapshotArchive()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    SchematicBuilder b;
    CInstModule* root = b.Root();
    VelocityChain chain = BuildVoiceEnds(b);  // midi, notes, mono, left, right with their kept links
    CInst* insts[kRootCount] = {chain.midi, chain.notes, chain.mono, chain.left, chain.right};
    insts[kMultA] = b.Add<CInstMultPoly>(root, ToolboxRecord("Mult"));
    insts[kMultB] = b.Add<CInstMultPoly>(root, ToolboxRecord("Mult"));
    insts[kParam] = b.Add<CInstEditFloatPreset>(root, TableRecord(CInstEditFloatPreset::kTypeId));
    insts[kToInt] = b.Add<CInstFloatToInt>(root, TableRecord(CInstFloatToInt::kTypeId));
    auto* state = b.Add<CInstState>(root, ToolboxRecord("State"));
    insts[kState] = state;
    insts[kBox] = b.Add<CInstEdit>(root, ToolboxRecord("EditSmallFloatPreset"));
    CInstModule* module = b.AddModule(root);
    insts[kModule] = module;
    // The module's own panel: a panel start with a mouse drag, and a preset box of its own.
    auto* panel = b.Add<CInstModStart2>(module, ToolboxRecord("ModStart2"));
    module->m_pPanelStart = panel;
    auto* drag = b.Add<CInstMouseDrag>(module, ToolboxRecord("MouseDrag"), 2, 6);
    b.Link(panel, 0, drag, 0, module);
    b.Add<CInstEdit>(module, ToolboxRecord("EditSmallFloatPreset"), 2, 12);
    insts[kScale] = b.Add<CInstMultFloat>(root, ToolboxRecord("MultFloat"));
    insts[kEight] = AddNumberBox(b, kScaleFactor);

    Built built;
    for (int i = 0; i < kRootCount; ++i) {
        insts[i]->m_x = BYTE(kPlaces[i].x);
        insts[i]->m_y = BYTE(kPlaces[i].y);
        built.ids[i] = insts[i]->instId;
    }
    // The level as loaded is snapshot 0's, the State's current index.
    for (const LinkRow& row : kKeptLinks)
        if (std::get<0>(row) >= kMultA)
            b.Link(insts[std::get<0>(row)], std::get<1>(row), insts[std::get<2>(row)], std::get<3>(row));
    for (const LinkRow& row : VoicePath(0))
        b.Link(insts[std::get<0>(row)], std::get<1>(row), insts[std::get<2>(row)], std::get<3>(row));

    for (int k = 0; k < kSnapshots; ++k) {
        auto* s = new CState;
        auto add = [&](BYTE start, int out, BYTE end, int in) { StoreLink(*s, start, out, end, in); };
        for (const LinkRow& row : kKeptLinks)
            add(built.ids[std::get<0>(row)], std::get<1>(row), built.ids[std::get<2>(row)], std::get<3>(row));
        if (k == kBrokenSnapshot)
            add(built.ids[kNotes], CInstNoteToGF::kVelOutput, kMissingId, 0);
        for (const LinkRow& row : VoicePath(k))
            add(built.ids[std::get<0>(row)], std::get<1>(row), built.ids[std::get<2>(row)], std::get<3>(row));
        for (int i = 0; i < kRootCount; ++i) {
            const POINT p = SnapshotPlace(k, i);
            s->m_posX[i] = BYTE(p.x);
            s->m_posY[i] = BYTE(p.y);
        }
        s->m_posCount = kRootCount;
        s->m_values[0] = RootBoxValue(k);
        s->m_values[1] = InnerBoxValue(k);
        s->m_valueCount = 2;
        state->m_states.Add(s);
    }
    state->m_currentIndex = 0;
    built.archive = WriteSchematicArchive(root, InstrumentHeader(false));
    return built;
}

// ---- The plug-in with its editor open on the root level ----

struct OpenPlugin {
    OpenPlugin()
    {
        {
            ScopedSchematicFile file(built.archive);
            instance = std::make_unique<EntryInstance>();
        }
        effect = instance->Effect();
        if (!effect)
            return;
        synth = instance->Synth();
        effect->dispatcher(effect, effEditOpen, 0, 0, frame.m_hWnd, 0.0f);
        wnd = EditorWindowOf(synth);
        if (!wnd)
            return;
        Repaint();
        messages.Clear();
    }
    ~OpenPlugin()
    {
        if (effect)
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    CSchematic* Level() { return synth->m_pRoot->GetSchematic(); }
    CInst* Root(int index) { return Level()->m_insts.GetAt(index); }
    void Repaint()
    {
        RedrawWindow(wnd->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        PumpMessages();
    }
    void Idle() { effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f); }

    Built built = SnapshotArchive();
    MessageRecorder messages;
    std::unique_ptr<EntryInstance> instance;
    EditorFrame frame{kFrameWidth, kFrameHeight};
    AEffect* effect = nullptr;
    CSynth* synth = nullptr;
    CVstWnd* wnd = nullptr;
};

// The snapshot for switch i of a storm: never the same twice running.
int StormSnapshot(int i, bool withBroken)
{
    static const int kOrder[] = {1, 3, 0, 5, 2, 6, 4, 1, 5, 0, 3, 6, 2, 4};
    static const int kOrderWithoutBroken[] = {1, 3, 0, 2, 6, 4, 1, 0, 3, 6, 2, 4};
    return withBroken ? kOrder[i % std::size(kOrder)] : kOrderWithoutBroken[i % std::size(kOrderWithoutBroken)];
}

enum class Switcher { ThirdThread, AudioThreadBetweenBlocks };

// The host's threads: an audio thread rendering blocks with notes struck and released, and
// the snapshot switches by setParameter, either on a thread of their own or on the audio
// thread right before a block.
class HostThreads {
public:
    HostThreads(AEffect* effect, Switcher switcher, bool withBroken, DWORD pauseMs)
        : m_effect(effect), m_withBroken(withBroken), m_pauseMs(pauseMs)
    {
        m_audio = std::thread([this, switcher] { Audio(switcher == Switcher::AudioThreadBetweenBlocks); });
        if (switcher == Switcher::ThirdThread)
            m_switcher = std::thread([this] {
                while (!m_stop) {
                    Switch();
                    if (m_pauseMs)
                        ::Sleep(m_pauseMs);
                }
            });
    }
    ~HostThreads() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_switcher.joinable())
            m_switcher.join();
        if (m_audio.joinable())
            m_audio.join();
    }
    int Switches() const { return m_switches; }
    int LastSnapshot() const { return m_last; }
    long long Blocks() const { return m_blocks; }
    long long NonFinite() const { return m_nonFinite; }

private:
    void Switch()
    {
        const int k = StormSnapshot(m_switches, m_withBroken);
        m_effect->setParameter(m_effect, 0, ParameterFor(k));
        m_last = k;
        ++m_switches;
    }
    void Audio(bool switches)
    {
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        for (long long block = 0; !m_stop; ++block) {
            if (block % 8 == 1)
                SendMidi(m_effect, 0x90, 48 + int(block / 8 % 24), 100);
            if (block % 8 == 5)
                SendMidi(m_effect, 0x80, 48 + int(block / 8 % 24), 0);
            if (switches)
                Switch();
            m_effect->processReplacing(m_effect, nullptr, outputs, kBlock);
            for (int i = 0; i < kBlock; ++i)
                m_nonFinite += !std::isfinite(left[size_t(i)]) + !std::isfinite(right[size_t(i)]);
            ++m_blocks;
            if (!switches || m_pauseMs)
                ::Sleep(m_pauseMs ? m_pauseMs : 1);
        }
    }
    AEffect* m_effect;
    bool m_withBroken;
    DWORD m_pauseMs;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_switches{0};
    std::atomic<int> m_last{0};
    std::atomic<long long> m_blocks{0};
    std::atomic<long long> m_nonFinite{0};
    std::thread m_audio;
    std::thread m_switcher;
};

// The root level's links as (start index, output, end index, input) by root list index.
std::vector<LinkRow> RootLinks(OpenPlugin& p) { return LevelLinkRows(p.Level()); }

std::string Describe(const std::vector<LinkRow>& rows)
{
    std::string text;
    for (const LinkRow& r : rows)
        text += "(" + std::to_string(std::get<0>(r)) + "." + std::to_string(std::get<1>(r)) + "->" +
                std::to_string(std::get<2>(r)) + "." + std::to_string(std::get<3>(r)) + ") ";
    return text;
}

std::string Formatted(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%f", double(value));
    return text;
}

// Ends the storm with one more switch from a thread of the host's own, then checks that
// the root level, its places and the preset boxes are as that snapshot gives them.
void ExpectTheLastSnapshot(OpenPlugin& p, int lastOfStorm)
{
    const int last = lastOfStorm == 3 ? 4 : 3;
    std::thread([&] { p.effect->setParameter(p.effect, 0, ParameterFor(last)); }).join();
    PumpMessages();
    p.Idle();
    p.Repaint();
    EXPECT_EQ(Describe(SnapshotLinks(last)), Describe(RootLinks(p))) << "snapshot " << last;
    for (int i = 0; i < kRootCount; ++i) {
        const POINT place = SnapshotPlace(last, i);
        EXPECT_EQ(place.x, p.Root(i)->m_x) << "component " << i;
        EXPECT_EQ(place.y, p.Root(i)->m_y) << "component " << i;
    }
    ASSERT_EQ(2, p.synth->m_presetControls.GetSize());
    auto* rootBox = dynamic_cast<CInstEdit*>(p.synth->m_presetControls.GetAt(0));
    auto* innerBox = dynamic_cast<CInstEdit*>(p.synth->m_presetControls.GetAt(1));
    ASSERT_NE(nullptr, rootBox);
    ASSERT_NE(nullptr, innerBox);
    EXPECT_EQ(RootBoxValue(last), rootBox->m_fValue);
    EXPECT_EQ(Formatted(RootBoxValue(last)), std::string(rootBox->m_text.GetString()));
    EXPECT_EQ(InnerBoxValue(last), innerBox->m_fValue);
    EXPECT_EQ(Formatted(InnerBoxValue(last)), std::string(innerBox->m_text.GetString()));
}

// Only the broken snapshot's message, and the editor's own refusals of a drag, may show.
void ExpectOnlyKnownMessages(const MessageRecorder& messages)
{
    const char* const known[] = {"CState::SetState> pEnd==NULL", "Error: input connector only allows one link",
                                 "Error: cannot connect output of type", "Error: cannot move link from input of type"};
    for (const std::string& text : messages.Texts())
        EXPECT_TRUE(std::any_of(std::begin(known), std::end(known),
                                [&](const char* k) { return text.compare(0, std::strlen(k), k) == 0; }))
            << text;
}

// Every connector and body of the root level as the editor shows it now, in window pixels.
std::vector<POINT> ConnectorsAndBodies(OpenPlugin& p)
{
    std::vector<POINT> points;
    for (int i = 0; i < kRootCount; ++i) {
        CInst* inst = p.Root(i);
        for (int j = 0; j < inst->m_inputs.GetSize(); ++j)
            points.push_back(At(inst->m_inputs.GetAt(j)));
        for (int j = 0; j < inst->m_outputs.GetSize(); ++j)
            points.push_back(At(inst->m_outputs.GetAt(j)));
        if (inst->m_pSymbol)
            points.push_back(Body(inst));
    }
    return points;
}

enum class EditorWork { Repaints, Hovers, ClicksAndDrags, ModulePanel };
// Rounds of each work that a storm lasts at least, so that many of them meet switches.
int MinRounds(EditorWork work)
{
    switch (work) {
    case EditorWork::Repaints:
        return 300;
    case EditorWork::Hovers:
        return 20;
    default:
        return 60;
    }
}

// One round of the editor thread's work: the host's idle call, and then the work.
void EditorRound(OpenPlugin& p, EditorWork work, const std::vector<POINT>& points, int round)
{
    const HWND hwnd = p.wnd->m_hWnd;
    p.Idle();
    switch (work) {
    case EditorWork::Repaints:
        p.Repaint();
        break;
    case EditorWork::Hovers:
        // No invalidation: only the hover's own partial redraws draw the level.
        for (const POINT& pt : points)
            RealMouseMove(hwnd, pt.x, pt.y);
        break;
    case EditorWork::ClicksAndDrags: {
        CInst* notes = p.Root(kNotes);
        CInst* mono = p.Root(kMono);
        CInst* multB = p.Root(kMultB);
        switch (round % 4) {
        case 0:  // a new link from the velocities to a multiplier
            RealDrag(hwnd, At(notes->m_outputs.GetAt(CInstNoteToGF::kVelOutput)), At(multB->m_inputs.GetAt(1)));
            break;
        case 1:  // the mix-down's link picked up and dropped on empty space
            RealDrag(hwnd, At(mono->m_inputs.GetAt(0)), POINT{200, 380});
            break;
        case 2: {  // a component moved
            const POINT body = Body(multB);
            RealDrag(hwnd, body, POINT{body.x + 16, body.y + 8});
            break;
        }
        default:  // a click on empty space and one on a body, and a right click
            RealMouseMove(hwnd, 250, 380);
            RealLeftDown(hwnd, 250, 380);
            RealLeftUp(hwnd, 250, 380);
            RealLeftDown(hwnd, Body(mono).x, Body(mono).y);
            RealLeftUp(hwnd, Body(mono).x, Body(mono).y);
            RealRightClick(hwnd, 250, 380);
            break;
        }
        break;
    }
    case EditorWork::ModulePanel: {
        // The module's box: hovers and presses go to its panel, the panel's drag holds the
        // mouse, and a press the panel leaves starts a move.
        CInst* module = p.Root(kModule);
        const int x = CVstWnd::kSchematicZoom * module->m_x;
        const int y = CVstWnd::kSchematicZoom * module->m_y;
        for (int dy = 4; dy < 40; dy += 12)
            for (int dx = -4; dx < 40; dx += 12)
                RealMouseMove(hwnd, x + dx, y + dy);
        RealMouseMove(hwnd, x + 12, y + 20);
        RealLeftDown(hwnd, x + 12, y + 20);
        RealMouseMove(hwnd, x + 16, y + 24);
        RealLeftUp(hwnd, x + 16, y + 24);
        break;
    }
    }
    PumpMessages();
}

// The whole storm: the editor works while the host's threads switch snapshots, until
// thousands of switches and a number of rounds are done.
void Storm(EditorWork work, Switcher switcher)
{
    FreedMemoryWatch watch;
    OpenPlugin p;
    ASSERT_NE(nullptr, p.effect);
    ASSERT_NE(nullptr, p.wnd);
    ASSERT_FALSE(p.wnd->IsPanelMode());
    ASSERT_EQ(kRootCount, p.Level()->m_insts.GetSize());
    ASSERT_EQ(1, p.effect->numParams);
    if (work == EditorWork::ModulePanel)
        ASSERT_NE(nullptr, static_cast<CInstModule*>(p.Root(kModule))->m_pPanelStart);
    const std::vector<POINT> points = ConnectorsAndBodies(p);
    int last = 0;
    {
        HostThreads host(p.effect, switcher, true, 0);
        for (int round = 0; round < MinRounds(work) || host.Switches() < kMinSwitches; ++round)
            EditorRound(p, work, points, round);
        host.Stop();
        RealMouseMove(p.wnd->m_hWnd, 250, 380);
        EXPECT_GE(host.Switches(), kMinSwitches);
        EXPECT_GT(host.Blocks(), 0);
        EXPECT_EQ(0, host.NonFinite()) << "of " << host.Blocks() << " blocks";
        last = host.LastSnapshot();
    }
    ExpectTheLastSnapshot(p, last);
    ExpectOnlyKnownMessages(p.messages);
}

struct StormRow {
    const char* name;
    EditorWork work;
    Switcher switcher;
};
const StormRow kStorms[] = {
    {"RepaintsThirdThread", EditorWork::Repaints, Switcher::ThirdThread},
    {"RepaintsAudioThread", EditorWork::Repaints, Switcher::AudioThreadBetweenBlocks},
    {"HoversThirdThread", EditorWork::Hovers, Switcher::ThirdThread},
    {"HoversAudioThread", EditorWork::Hovers, Switcher::AudioThreadBetweenBlocks},
    {"ClicksAndDragsThirdThread", EditorWork::ClicksAndDrags, Switcher::ThirdThread},
    {"ClicksAndDragsAudioThread", EditorWork::ClicksAndDrags, Switcher::AudioThreadBetweenBlocks},
    {"ModulePanelThirdThread", EditorWork::ModulePanel, Switcher::ThirdThread},
    {"ModulePanelAudioThread", EditorWork::ModulePanel, Switcher::AudioThreadBetweenBlocks},
};

class SnapshotSwitchStorm : public ::testing::TestWithParam<StormRow> {};

TEST_P(SnapshotSwitchStorm, NothingReadFreedEverySampleFiniteAndTheLastSnapshotStands)
{
    if (!InTheChildRun(kChildVariable, kChildWaitMs))
        return;
    Storm(GetParam().work, GetParam().switcher);
}

INSTANTIATE_TEST_SUITE_P(SnapshotSwitch, SnapshotSwitchStorm, ::testing::ValuesIn(kStorms),
                         [](const ::testing::TestParamInfo<StormRow>& info) { return std::string(info.param.name); });

// The same switches on the editor's own thread, one after another, each leave the level,
// the places and the boxes as their snapshot gives them; the broken one keeps the links
// before its missing end and shows its message.
TEST(SnapshotSwitch, SwitchesOnTheEditorsThreadLeaveEachSnapshotsLevel)
{
    OpenPlugin p;
    ASSERT_NE(nullptr, p.effect);
    ASSERT_NE(nullptr, p.wnd);
    for (int k : {1, 3, 0, 2, 6, 4, 1, kBrokenSnapshot, 3}) {
        p.messages.Clear();
        p.effect->setParameter(p.effect, 0, ParameterFor(k));
        p.Repaint();
        EXPECT_EQ(Describe(SnapshotLinks(k)), Describe(RootLinks(p))) << "snapshot " << k;
        EXPECT_EQ(k == kBrokenSnapshot, p.messages.Saw("CState::SetState> pEnd==NULL")) << "snapshot " << k;
        if (k == kBrokenSnapshot)
            continue;
        EXPECT_EQ(SnapshotPlace(k, kMultA).y, p.Root(kMultA)->m_y) << "snapshot " << k;
        auto* rootBox = dynamic_cast<CInstEdit*>(p.synth->m_presetControls.GetAt(0));
        ASSERT_NE(nullptr, rootBox);
        EXPECT_EQ(Formatted(RootBoxValue(k)), std::string(rootBox->m_text.GetString())) << "snapshot " << k;
    }
}

// ---- What a paint shows during switches ----

// The editor window's client pixels as the display shows them, with the child windows (the
// boxes' edit controls, whose texts follow by posted messages) left out as 0.
std::vector<DWORD> ShownLevel(HWND hwnd)
{
    GdiFlush();
    RECT client;
    GetClientRect(hwnd, &client);
    const int w = client.right, h = client.bottom;
    std::vector<DWORD> pixels = ClientPixels(hwnd);
    for (DWORD& pixel : pixels)
        pixel &= 0xFFFFFF;
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
        for (int y = std::max(0L, r.top); y < std::min(LONG(h), r.bottom); ++y)
            for (int x = std::max(0L, r.left); x < std::min(LONG(w), r.right); ++x)
                pixels[size_t(y) * size_t(w) + size_t(x)] = 0;
    }
    return pixels;
}

TEST(SnapshotSwitch, APaintDuringSwitchesShowsTheLevelAsOneSnapshotOrAnotherLeftIt)
{
    if (!InTheChildRun(kChildVariable, kChildWaitMs))
        return;
    FreedMemoryWatch watch;
    OpenPlugin p;
    ASSERT_NE(nullptr, p.effect);
    ASSERT_NE(nullptr, p.wnd);
    const HWND hwnd = p.wnd->m_hWnd;
    RealMouseMove(hwnd, 250, 380);  // on empty schematic: no hover highlight
    // Each snapshot's picture, switched on the editor's own thread, with nothing else going on.
    std::vector<std::vector<DWORD>> pictures;
    for (int k : {1, 0, 2, 3, 4, 6}) {  // as the order below
        p.effect->setParameter(p.effect, 0, ParameterFor(k));
        PumpMessages();
        p.Repaint();
        pictures.push_back(ShownLevel(hwnd));
    }
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            ASSERT_NE(pictures[a], pictures[b]) << "two snapshots draw alike: the check could not see a half";

    int paints = 0, strays = 0;
    {
        HostThreads host(p.effect, Switcher::ThirdThread, false, 1);
        while (paints < 200 || host.Switches() < 200) {
            p.Repaint();
            const std::vector<DWORD> shown = ShownLevel(hwnd);
            ++paints;
            strays += std::find(pictures.begin(), pictures.end(), shown) == pictures.end();
        }
        host.Stop();
        EXPECT_EQ(0, host.NonFinite());
        // Once the switches have stopped, a paint shows the last one.
        const std::vector<int> order = {1, 0, 2, 3, 4, 6};
        const auto at = std::find(order.begin(), order.end(), host.LastSnapshot());
        ASSERT_NE(order.end(), at);
        p.Repaint();
        EXPECT_TRUE(ShownLevel(hwnd) == pictures[size_t(at - order.begin())]) << "snapshot " << host.LastSnapshot();
    }
    EXPECT_EQ(0, strays) << "of " << paints << " paints showed a level that no snapshot leaves";
}

// ---- The audio thread and a paint ----

// A component whose drawing holds the editor's paint until the host's audio thread has
// been through its calls, or until a long wait has passed.
class HeldPaint : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "HeldPaint"; }
    void Draw(CViewBase* view, Gdiplus::Graphics* g, int scale) override
    {
        CInst::Draw(view, g, scale);
        if (!m_armed.exchange(false))
            return;
        m_painted = true;
        SetEvent(m_painting);
        m_throughInTime = WaitForSingleObject(m_audioDone, 20000) == WAIT_OBJECT_0;
    }
    ~HeldPaint() override
    {
        CloseHandle(m_painting);
        CloseHandle(m_audioDone);
    }
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_painted{false};
    std::atomic<bool> m_throughInTime{false};
    HANDLE m_painting = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE m_audioDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
};

TEST(SnapshotSwitch, TheAudioThreadIsNotHeldUpByAPaintOfTheLevel)
{
    SchematicBuilder records;  // outlives the plug-in, which deletes the probe
    OpenPlugin p;
    ASSERT_NE(nullptr, p.effect);
    ASSERT_NE(nullptr, p.wnd);
    auto* held = new HeldPaint(p.synth, p.synth->m_pRoot, records.Record("Held", {"floatInput"}, {"floatOutput"}), 30,
                               2, 0, 0);
    p.Level()->AddInst(held);
    const struct {
        const char* name;
        bool midi;
    } rows[] = {{"blocks", false}, {"MIDI events and blocks", true}};
    for (const auto& row : rows) {
        ResetEvent(held->m_painting);
        ResetEvent(held->m_audioDone);
        held->m_armed = true;
        held->m_painted = false;
        std::thread audio([&] {
            WaitForSingleObject(held->m_painting, 20000);
            std::vector<float> left(kBlock), right(kBlock);
            float* outputs[2] = {left.data(), right.data()};
            for (int block = 0; block < 16; ++block) {
                if (row.midi)
                    SendMidi(p.effect, block % 2 ? 0x80 : 0x90, 60, 100);
                p.effect->processReplacing(p.effect, nullptr, outputs, kBlock);
            }
            SetEvent(held->m_audioDone);
        });
        p.Repaint();
        audio.join();
        ASSERT_TRUE(held->m_painted) << row.name << ": the paint did not draw the component";
        EXPECT_TRUE(held->m_throughInTime) << row.name << ": the audio thread waited for the paint";
    }
    held->m_armed = false;
}

}  // namespace
