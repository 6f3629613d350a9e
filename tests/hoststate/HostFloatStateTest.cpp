// Whole sessions through the plug-in's entry in each floating-point state that real hosts
// leave on their threads: the demo, schematics whose audio path or parameter texts reach
// infinity, NaN and overflow, and a schematic editor that paints links in every direction.
// Each session runs in a child process (a floating-point exception there ends the child,
// not the run), once in the default state and once in the host's; the child notes every
// change of the host's state that a call left. Expected: no crash, no change, and every
// sample and text bit-identical to the default state's session.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include "catalogue/Registration.h"
#include "components/InstADSR.h"
#include "components/InstAdd.h"
#include "components/InstConv.h"
#include "components/InstEynOneOverX.h"
#include "components/InstEynPower2.h"
#include "components/InstEynTable.h"
#include "components/InstEynToInt.h"
#include "components/InstFloatToPoly.h"
#include "components/InstMathOneOverXFloat.h"
#include "components/InstMultFloat.h"
#include "components/InstMultPoly.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Synth.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "platform/File.h"
#include "tests/components/DynPatch.h"
#include "tests/hoststate/FloatStateHost.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"
#include "tools/demo/DemoSchematic.h"

namespace {

constexpr char kChildVariable[] = "RAVELBOX_FLOAT_STATE_CHILD";
constexpr char kRecordVariable[] = "RAVELBOX_FLOAT_STATE_RECORD";
constexpr char kDefaultVariable[] = "RAVELBOX_FLOAT_STATE_DEFAULT";
constexpr unsigned kChildMs = 60000;

void Registered()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
}

CInstEdit* Box(SchematicBuilder& b, const char* key, const char* text, float value, int x, int y)
{
    auto* box = b.Add<CInstEdit>(b.Root(), ToolboxRecord(key), x, y);
    box->m_text = text;
    box->m_fValue = value;
    return box;
}

// An envelope of preset boxes (attack, decay, sustain, release) into input 1 of a product
// whose input 0 the caller links; the product times the voice's velocity (which brings the
// voice's code unit to it) plays through the voice ends.
CInstMultPoly* EnvelopedProduct(SchematicBuilder& b, const VelocityChain& ends)
{
    auto* envelope = b.Add<CInstADSR>(b.Root(), ToolboxRecord("ADSR"), 30, 20);
    const char* times[4] = {"0.005", "0.3", "0.4", "0.25"};
    for (int i = 0; i < 4; ++i)
        b.Link(Box(b, "EditSmallFloatPreset", times[i], float(std::atof(times[i])), 16, 20 + 4 * i), 0, envelope, i);
    auto* product = b.Add<CInstMultPoly>(b.Root(), ToolboxRecord("Mult"), 38, 8);
    b.Link(envelope, 0, product, 1);
    auto* voiced = b.Add<CInstMultPoly>(b.Root(), ToolboxRecord("Mult"), 46, 8);
    b.Link(product, 0, voiced, 0);
    b.Link(ends.notes, CInstNoteToGF::kVelOutput, voiced, 1);
    b.Link(voiced, 0, ends.mono, 0);
    return product;
}

ArchiveBytes DemoArchive()
{
    Registered();
    CSynth builder;
    BuildDemoSchematic(builder);
    CMemFile file;
    WriteDemoArchive(builder, file);
    return ArchiveBytes(file.GetData(), file.GetData() + file.GetLength());
}

// A box whose text reads as infinity, as a poly stream, times the envelope: infinity
// times 0 while the envelope starts and after it ends.
ArchiveBytes InfinityTimesEnvelope()
{
    Registered();
    SchematicBuilder b;
    const VelocityChain ends = BuildVoiceEnds(b);
    auto* stream = b.Add<CInstFloatToPoly>(b.Root(), ToolboxRecord("FloatToPoly"), 16, 14);
    b.Link(Box(b, "EditSmallFloat", "1e999", INFINITY, 2, 14), 0, stream, 0);
    b.Link(stream, 0, EnvelopedProduct(b, ends), 0);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

// A Dyn group's reciprocal of a DynFloat 0 (infinity in every lane) times the envelope.
ArchiveBytes ReciprocalOfZero()
{
    Registered();
    DynPatch p;
    CInst* inverse = p.Op<CInstEynOneOverX>(p.Value(0.0f));
    auto* exit = p.Dyn<CInstEynOut>();
    p.b.Link(inverse, 0, exit, 0);
    p.b.Link(exit, 0, EnvelopedProduct(p.b, p.ends), 0);
    return p.Archive();
}

// A Dyn voice of the members whose results depend on the processor's modes: the phase as
// an x87 power of two, and as a sine table index converted to int, summed and scaled.
ArchiveBytes DynPowerAndTable()
{
    Registered();
    DynPatch p;
    CInst* phase = p.Phase(p.FrequencyEntry());
    CInst* power = p.Op<CInstEynPower2>(phase);
    CInst* index = p.Op<CInstEynToInt>(p.Op<CInstEynMult>(phase, p.Value(65536.0f)));
    auto* sine = p.Dyn<CInstEynTable>(nullptr, 172);
    p.b.Link(index, 0, sine, 0);
    p.Exit(p.Op<CInstEynMult>(p.Op<CInstEynAdd>(power, sine), p.Value(0.25f)));
    return p.Archive();
}

// A host parameter whose display is its value times 1e38 times 1e38 ("Big", overflow at
// every value above 1e-38), and one whose display is the reciprocal of its value ("Inv",
// infinity at 0); the velocities play.
ArchiveBytes OverflowingTexts()
{
    Registered();
    SchematicBuilder b;
    BuildVelocityChain(b);
    auto parameter = [&](const char* name, int y) {
        auto* p = b.Add<CInstEditFloatPreset>(b.Root(), TableRecord(CInstEditFloatPreset::kTypeId), 2, y);
        p->m_value = 0.5f;
        b.Link(Box(b, "EditSmallString", name, 0.0f, 2, y + 8), 0, p, CInstEditFloatPreset::kNameInput);
        b.Link(Box(b, "EditSmallString", "x", 0.0f, 2, y + 12), 0, p, CInstEditFloatPreset::kLabelInput);
        return p;
    };
    auto display = [&](CInst* value, CInstEditFloatPreset* p, int y) {
        auto* text = b.Add<CInstConv>(b.Root(), TableRecord(26), 40, y);
        b.Link(value, 0, text, 0);
        b.Link(text, 0, p, CInstEditFloatPreset::kDisplayInput);
    };
    CInstEditFloatPreset* big = parameter("Big", 40);
    auto* once = b.Add<CInstMultFloat>(b.Root(), ToolboxRecord("MultFloat"), 16, 40);
    auto* twice = b.Add<CInstMultFloat>(b.Root(), ToolboxRecord("MultFloat"), 26, 40);
    b.Link(big, 0, once, 0);
    b.Link(Box(b, "EditSmallFloat", "1e38", 1e38f, 10, 44), 0, once, 1);
    b.Link(once, 0, twice, 0);
    b.Link(Box(b, "EditSmallFloat", "1e38", 1e38f, 20, 44), 0, twice, 1);
    display(twice, big, 40);
    CInstEditFloatPreset* inv = parameter("Inv", 60);
    auto* reciprocal = b.Add<CInstMathOneOverXFloat>(b.Root(), TableRecord(CInstMathOneOverXFloat::kTypeId), 20, 60);
    b.Link(inv, 0, reciprocal, 0);
    display(reciprocal, inv, 60);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

// The schematic editor over a level whose constants are all 1.0 and whose links run in
// every direction: from a centre sum out to eight sums around it and back from eight boxes
// beyond them, a link back into the component itself, and pairs of sums whose link runs
// 0, 1, 2, 3, 5 and 8 grid units in each of eight directions (the first with no length).
ArchiveBytes LinksInEveryDirection()
{
    Registered();
    SchematicBuilder b;
    const VelocityChain ends = BuildVelocityChain(b);
    PlaceVoiceEnds(ends, 20, 30);
    CSymbol* add = ToolboxRecord("AddFloat");
    auto* centre = b.Add<CInstAdd>(b.Root(), add, 60, 40);
    b.Link(Box(b, "EditSmallFloat", "1.0", 1.0f, 50, 36), 0, centre, 0);
    const int around[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (const auto& d : around) {
        auto* ring = b.Add<CInstAdd>(b.Root(), add, 60 + 14 * d[0], 40 + 12 * d[1]);
        b.Link(centre, 0, ring, 0);
        b.Link(Box(b, "EditSmallFloat", "1.0", 1.0f, 60 + 26 * d[0], 40 + 22 * d[1]), 0, ring, 1);
    }
    b.Link(centre, 0, centre, 1);
    const int lengths[] = {0, 1, 2, 3, 5, 8};
    int row = 0;
    for (int length : lengths) {
        for (int k = 0; k < (length ? 8 : 1); ++k, ++row) {
            const int x = 110 + 30 * (row % 6), y = 10 + 24 * (row / 6);
            auto* from = b.Add<CInstAdd>(b.Root(), add, x, y);
            auto* to = b.Add<CInstAdd>(b.Root(), add, x, y);
            // The sum moved so that its input 0 lies the length away from the first's output.
            to->m_x += from->GetOutput(0)->GetX() - to->GetInput(0)->GetX() + length * around[k][0];
            to->m_y += from->GetOutput(0)->GetY() - to->GetInput(0)->GetY() + length * around[k][1];
            b.Link(Box(b, "EditSmallFloat", "1.0", 1.0f, x - 8, y), 0, from, 0);
            b.Link(from, 0, to, 0);
        }
    }
    return WriteSchematicArchive(b.Root(), InstrumentHeader(false));
}

struct SessionCase {
    const char* name;
    ArchiveBytes (*archive)();
    SessionPlan plan;
};

SessionPlan Plan(int frames, bool editor)
{
    SessionPlan plan;
    plan.frames = frames;
    plan.editor = editor;
    return plan;
}

const SessionCase kSessions[] = {
    {"Demo", &DemoArchive, Plan(140000, true)},
    {"InfinityTimesEnvelope", &InfinityTimesEnvelope, Plan(60000, false)},
    {"ReciprocalOfZero", &ReciprocalOfZero, Plan(60000, false)},
    {"DynPowerAndTable", &DynPowerAndTable, Plan(60000, false)},
    {"OverflowingTexts", &OverflowingTexts, Plan(30000, false)},
    {"LinksInEveryDirection", &LinksInEveryDirection, Plan(30000, true)},
};

std::string Variable(const char* name)
{
    char value[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value, n) : std::string();
}

struct ChildSession {
    ProgramResult run;
    SessionRecord record;
    bool recorded = false;
};

// The session run again in a child process, in the default state or the host's.
ChildSession RunChild(bool defaultState)
{
    TempFile file("float-state-record");
    ChildSession child;
    std::vector<std::string> environment = {std::string(kChildVariable) + "=1",
                                            std::string(kRecordVariable) + "=" + file.Path()};
    if (defaultState)
        environment.push_back(std::string(kDefaultVariable) + "=1");
    child.run = RunTestsInChild(CurrentTestFilter(), environment, kChildMs, ChildOutput::Kept);
    child.recorded = child.run.exitCode == 0 && child.record.Read(file.Path());
    return child;
}

std::string Ending(const ChildSession& child)
{
    char text[64];
    if (child.run.timedOut)
        return "did not end";
    std::snprintf(text, sizeof text, "ended with 0x%08X", unsigned(child.run.exitCode));
    return text;
}

std::string Changes(const SessionRecord& record)
{
    std::string text;
    for (const std::string& line : record.stateChanges)
        text += "\n  " + line;
    return text;
}

using Row = std::tuple<int, int>; // session, host state

class FloatStateSessions : public ::testing::TestWithParam<Row> {};

TEST_P(FloatStateSessions, SessionRunsAsInTheDefaultStateAndLeavesTheHostsState)
{
    const SessionCase& session = kSessions[std::get<0>(GetParam())];
    const HostFloatState& state = ::kHostFloatStates[std::get<1>(GetParam())];
    if (!Variable(kChildVariable).empty()) {
        // The child: one whole session; a fault ends the process with its code.
        InTheChildRun(kChildVariable, kChildMs);
        Watchdog watchdog(kChildMs - 5000, "the session");
        const std::string dll = PackedPlugin(session.archive(), session.name);
        ASSERT_FALSE(dll.empty()) << "plug-in not built or not packed";
        SessionRecord record;
        RunSession(dll, Variable(kDefaultVariable).empty() ? state : kDefaultFloatState, session.plan, record);
        DeleteFileA(dll.c_str());
        ASSERT_TRUE(record.Write(Variable(kRecordVariable)));
        return;
    }
    if (ReadBytes(ToolPath("..\\RavelboxVST2.dll")).empty())
        GTEST_SKIP() << "plug-in not built";
    // The default state's session, once per session in this program.
    static std::map<std::string, ChildSession> references;
    if (!references.count(session.name))
        references[session.name] = RunChild(true);
    const ChildSession& reference = references[session.name];
    ASSERT_TRUE(reference.recorded) << "the default state's session " << Ending(reference) << "\n"
                                    << reference.run.out << reference.run.err;
    EXPECT_TRUE(reference.record.stateChanges.empty()) << "in the default state:" << Changes(reference.record);

    const ChildSession child = RunChild(false);
    ASSERT_TRUE(child.recorded) << session.name << " in host state " << state.name << " (x87 0x" << std::hex
                                << state.x87 << ", MXCSR 0x" << state.mxcsr << "): the host " << Ending(child)
                                << "\n"
                                << child.run.err;
    EXPECT_TRUE(child.record.stateChanges.empty())
        << child.record.stateChanges.size() << " calls (of " << child.record.calls
        << ") left the host's state changed:" << Changes(child.record);
    EXPECT_EQ("", FirstDifference(reference.record, child.record)) << "in host state " << state.name;
}

std::string RowName(const ::testing::TestParamInfo<Row>& info)
{
    return std::string(kSessions[std::get<0>(info.param)].name) + "_" + ::kHostFloatStates[std::get<1>(info.param)].name;
}

#define FLOAT_STATE_SESSION(index, prefix)                                                                         \
    INSTANTIATE_TEST_SUITE_P(prefix, FloatStateSessions,                                                              \
                             ::testing::Combine(::testing::Values(index), ::testing::Range(0, 9)), RowName)

FLOAT_STATE_SESSION(0, Demo);
FLOAT_STATE_SESSION(1, InfinityTimesEnvelope);
FLOAT_STATE_SESSION(2, ReciprocalOfZero);
FLOAT_STATE_SESSION(3, DynPowerAndTable);
FLOAT_STATE_SESSION(4, OverflowingTexts);
FLOAT_STATE_SESSION(5, LinksInEveryDirection);

}  // namespace
