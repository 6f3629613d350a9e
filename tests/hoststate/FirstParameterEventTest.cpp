// A host restores a project by setting parameters right after loading, before any other
// call: the first setParameter of a freshly loaded plug-in switches a State snapshot like
// every later one. The host parameter drives the State through a product, a component with
// a once-per-stamp event filter and a float-to-int conversion; one schematic per filtering
// component type. Snapshot 3 links the velocities to the mix-down, so a note sounds only
// once it is applied.
#include <gtest/gtest.h>

#include <cmath>
#include "catalogue/Registration.h"
#include "components/InstAdd.h"
#include "components/InstFloatToInt.h"
#include "components/InstMinus.h"
#include "components/InstMult.h"
#include "components/InstMultFloat.h"
#include "components/InstState.h"
#include "components/InstXYToAngle.h"
#include "engine/State.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "tests/hoststate/FloatStateHost.h"
#include "tests/support/RunProgram.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kSnapshots = 4;
constexpr int kSounding = 3;
constexpr double kPi = 3.141592653589793;

enum class Filter { Add, Mult, Minus, Angle };

struct FilterCase {
    const char* name;
    Filter filter;
    const char* key;  // toolbox key, or null for a type-table record
    short typeId;
};

const FilterCase kFilters[] = {
    {"AddFloat", Filter::Add, "AddFloat", 36},          {"AddPoly", Filter::Add, "AddPoly", 94},
    {"AddString", Filter::Add, "AddString", 88},        {"MultMono", Filter::Mult, "MultMono", 117},
    {"MultSampleDot", Filter::Mult, "MultSampleDot", 106}, {"MinusFloat", Filter::Minus, nullptr, 89},
    {"MinusPoly", Filter::Minus, nullptr, 95},          {"XYToAngle", Filter::Angle, "XYToAngle", 35},
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

CInstEdit* Box(SchematicBuilder& b, const char* key, const char* text, float value, int x, int y)
{
    auto* box = b.Add<CInstEdit>(b.Root(), ToolboxRecord(key), x, y);
    box->m_text = text;
    box->m_fValue = value;
    return box;
}

struct Ends {
    CInst* from;
    int out;
    CInst* to;
    int in;
};

// The factor of the product in front of the filter.
float Factor(Filter f)
{
    return f == Filter::Minus ? -10.0f : f == Filter::Angle ? 100.0f : 10.0f;
}

// The parameter value (0 to 1) that leads the State to snapshot k (a quarter above k, so
// that the conversion to int lands on k whatever its rounding).
float ParameterFor(Filter f, int k)
{
    if (f == Filter::Angle) // the angle of (x, 1) in degrees is k + 0.25
        return float(1.0 / std::tan((k + 0.25) * kPi / 180.0) / Factor(f));
    return float((k + 0.25) / 10.0);
}

ArchiveBytes FilterSchematic(const FilterCase& c)
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    SchematicBuilder b;
    CInstModule* root = b.Root();
    const VelocityChain voice = BuildVoiceEnds(b);
    auto* param = b.Add<CInstEditFloatPreset>(root, TableRecord(CInstEditFloatPreset::kTypeId), 2, 40);
    CInstEdit* name = Box(b, "EditSmallString", "Switch", 0.0f, 2, 48);
    char factorText[16];
    std::snprintf(factorText, sizeof factorText, "%g", double(Factor(c.filter)));
    CInstEdit* factor = Box(b, "EditSmallFloat", factorText, Factor(c.filter), 10, 44);
    auto* scaled = b.Add<CInstMultFloat>(root, ToolboxRecord("MultFloat"), 18, 40);
    CSymbol* record = c.key ? ToolboxRecord(c.key) : TableRecord(c.typeId);
    CInst* filter = nullptr;
    switch (c.filter) {
    case Filter::Add: filter = b.Add<CInstAdd>(root, record, 26, 40); break;
    case Filter::Mult: filter = b.Add<CInstMult>(root, record, 26, 40); break;
    case Filter::Minus: filter = b.Add<CInstMinus>(root, record, 26, 40); break;
    case Filter::Angle: filter = b.Add<CInstXYToAngle>(root, record, 26, 40); break;
    }
    auto* toInt = b.Add<CInstFloatToInt>(root, TableRecord(CInstFloatToInt::kTypeId), 34, 40);
    auto* state = b.Add<CInstState>(root, ToolboxRecord("State"), 42, 40);

    std::vector<Ends> path = {{name, 0, param, CInstEditFloatPreset::kNameInput},
                              {param, 0, scaled, 0}, {factor, 0, scaled, 1}, {scaled, 0, filter, 0},
                              {filter, 0, toInt, 0}, {toInt, 0, state, 0}};
    // The second operand: 0 for a sum, 1 for a product, y = 1 for the angle.
    if (c.filter == Filter::Add)
        path.push_back({Box(b, "EditSmallFloat", "0", 0.0f, 18, 48), 0, filter, 1});
    else if (c.filter != Filter::Minus)
        path.push_back({Box(b, "EditSmallFloat", "1", 1.0f, 18, 48), 0, filter, 1});
    path.push_back({voice.midi, 0, voice.notes, 0});
    path.push_back({voice.mono, 0, voice.left, 0});
    path.push_back({voice.mono, 0, voice.right, 0});
    // BuildVoiceEnds linked the voice ends already; the rest of the path joins them.
    for (const Ends& e : path)
        if (e.from != voice.midi && e.from != voice.mono)
            b.Link(e.from, e.out, e.to, e.in);
    for (int k = 0; k < kSnapshots; ++k) {
        auto* s = new CState;
        std::vector<Ends> links = path;
        if (k == kSounding)
            links.push_back({voice.notes, CInstNoteToGF::kVelOutput, voice.mono, 0});
        for (const Ends& e : links) {
            const int i = s->m_linkCount++;
            s->m_linkStart[i] = e.from->instId;
            s->m_linkOutput[i] = BYTE(e.out);
            s->m_linkEnd[i] = e.to->instId;
            s->m_linkInput[i] = BYTE(e.in);
        }
        state->m_states.Add(s);
    }
    state->m_currentIndex = 0;
    return WriteSchematicArchive(root, InstrumentHeader());
}

VstIntPtr VSTCALLBACK VersionOnly(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

enum class Before { Nothing, EarlierSet, NoSet };

// A fresh copy of the plug-in: after main, optionally a set to snapshot 1's value, then the parameter
// set to snapshot 3's value (unless NoSet), then a note; the loudest sample of the render.
float LoudestAfterFirstSet(const FilterCase& c, Before before)
{
    const std::string dll = PackedPlugin(FilterSchematic(c), std::string("first-event-") + c.name);
    EXPECT_FALSE(dll.empty());
    HMODULE module = LoadLibraryA(dll.c_str());
    EXPECT_NE(module, nullptr);
    if (!module)
        return -1.0f;
    auto entry = reinterpret_cast<VstPluginMainProc>(GetProcAddress(module, "main"));
    AEffect* e = entry ? entry(&VersionOnly) : nullptr;
    float loudest = -1.0f;
    if (e) {
        if (before == Before::EarlierSet)
            e->setParameter(e, 0, ParameterFor(c.filter, 1));
        if (before != Before::NoSet)
            e->setParameter(e, 0, ParameterFor(c.filter, kSounding));
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        SendMidi(e, 0x90, 60, 127);
        std::vector<float> left(256), right(256);
        float* outputs[2] = {left.data(), right.data()};
        loudest = 0.0f;
        for (int block = 0; block < 8; ++block) {
            e->processReplacing(e, nullptr, outputs, 256);
            for (float v : left)
                loudest = std::fmax(loudest, std::fabs(v));
        }
        e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    }
    FreeLibrary(module);
    DeleteFileA(dll.c_str());
    return loudest;
}

class FirstParameterEvent : public ::testing::TestWithParam<FilterCase> {
protected:
    void SetUp() override
    {
        if (ReadBytes(ToolPath("..\\RavelboxVST2.dll")).empty())
            GTEST_SKIP() << "plug-in not built";
    }
};

// The fixture itself: without a set the voice is silent; a set that follows another one
// switches to the sounding snapshot.
TEST_P(FirstParameterEvent, IsSilentUnsetAndSwitchedByALaterSet)
{
    EXPECT_EQ(0.0f, LoudestAfterFirstSet(GetParam(), Before::NoSet));
    EXPECT_GT(LoudestAfterFirstSet(GetParam(), Before::EarlierSet), 0.5f);
}

TEST_P(FirstParameterEvent, TheFirstSetOfAFreshLoadSwitchesTheSnapshot)
{
    EXPECT_GT(LoudestAfterFirstSet(GetParam(), Before::Nothing), 0.5f)
        << "the first setParameter after main did not reach the State through " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Filters, FirstParameterEvent, ::testing::ValuesIn(kFilters),
                         [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

}  // namespace
