// A host restores a project by setting parameters right after it made the instance, before
// any other call. The first parameter event of a freshly loaded library must count like
// every other: here it drives a State through each kind of component that passes an event
// on once per pass stamp, and the snapshot it selects re-wires the parameter's display.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include <windows.h>
#include "catalogue/Registration.h"
#include "components/InstAdd.h"
#include "components/InstFloatToInt.h"
#include "components/InstLSwitch.h"
#include "components/InstMinus.h"
#include "components/InstMultFloat.h"
#include "components/InstState.h"
#include "components/InstXYToAngle.h"
#include "engine/State.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tools/pack/Trailer.h"

namespace {

constexpr float kSwitchValue = 1.0f;  // every driver below turns it into snapshot 1
constexpr char kBefore[] = "before";
constexpr char kAfter[] = "after";

struct Link {
    CInst* from;
    int out;
    CInst* to;
    int in;
};

// The driver between the parameter's output and the int of the State: it gets the
// parameter's event at its input and passes it on; answers the component that feeds the
// float-to-int converter.
using Driver = std::function<CInst*(SchematicBuilder&, CInst* param, std::vector<Link>& links)>;

struct DriverCase {
    const char* name;
    Driver driver;
};

CInst* AddFloatDriver(SchematicBuilder& b, CInst* param, std::vector<Link>& links)
{
    auto* sum = b.Add<CInstAdd>(b.Root(), ToolboxRecord("AddFloat"));
    links.push_back({param, 0, sum, 0});
    return sum;
}

// Minus twice, so that the index stays positive.
CInst* MinusDriver(SchematicBuilder& b, CInst* param, std::vector<Link>& links)
{
    auto* first = b.Add<CInstMinus>(b.Root(), TableRecord(89));
    auto* second = b.Add<CInstMinus>(b.Root(), TableRecord(89));
    links.push_back({param, 0, first, 0});
    links.push_back({first, 0, second, 0});
    return second;
}

// The angle of (1, value) in degrees, 45, times 0.03.
CInst* XYToAngleDriver(SchematicBuilder& b, CInst* param, std::vector<Link>& links)
{
    auto* angle = b.Add<CInstXYToAngle>(b.Root(), ToolboxRecord("XYToAngle"));
    auto* scaled = b.Add<CInstMultFloat>(b.Root(), ToolboxRecord("MultFloat"));
    links.push_back({AddNumberBox(b, 1.0f), 0, angle, 0});
    links.push_back({param, 0, angle, 1});
    links.push_back({angle, 0, scaled, 0});
    links.push_back({AddNumberBox(b, 0.03f), 0, scaled, 1});
    return scaled;
}

// An event at input 1 selects that input and passes on.
CInst* LSwitchDriver(SchematicBuilder& b, CInst* param, std::vector<Link>& links)
{
    auto* select = b.Add<CInstLSwitch>(b.Root(), TableRecord(146));
    links.push_back({param, 0, select, 1});
    return select;
}

const DriverCase kDrivers[] = {
    {"AddFloat", AddFloatDriver},
    {"Func11MinusFloat", MinusDriver},
    {"XYToAngle", XYToAngleDriver},
    {"LSwitchFloat", LSwitchDriver},
};

void Store(CState& state, const Link& link)
{
    const int i = state.m_linkCount++;
    state.m_linkStart[i] = link.from->instId;
    state.m_linkOutput[i] = BYTE(link.out);
    state.m_linkEnd[i] = link.to->instId;
    state.m_linkInput[i] = BYTE(link.in);
}

// Parameter 0 -> driver -> float to int -> State. Snapshot 0 links the box "before" to the
// parameter's display, snapshot 1 the box "after"; the level starts as snapshot 0.
ArchiveBytes DriverSchematic(const DriverCase& driverCase)
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    SchematicBuilder b;
    CInstModule* root = b.Root();
    auto* param = b.Add<CInstEditFloatPreset>(root, TableRecord(CInstEditFloatPreset::kTypeId));
    auto* name = b.Add<CInstEdit>(root, ToolboxRecord("EditSmallString"));
    name->m_text = "Switch";
    auto* toInt = b.Add<CInstFloatToInt>(root, TableRecord(CInstFloatToInt::kTypeId));
    auto* state = b.Add<CInstState>(root, ToolboxRecord("State"));
    CInstEdit* shown[2];
    const char* texts[2] = {kBefore, kAfter};
    for (int k = 0; k < 2; ++k) {
        shown[k] = b.Add<CInstEdit>(root, ToolboxRecord("EditSmallString"));
        shown[k]->m_text = texts[k];
    }
    std::vector<Link> kept = {{name, 0, param, CInstEditFloatPreset::kNameInput}};
    CInst* last = driverCase.driver(b, param, kept);
    kept.push_back({last, 0, toInt, 0});
    kept.push_back({toInt, 0, state, 0});
    for (const Link& link : kept)
        b.Link(link.from, link.out, link.to, link.in);
    b.Link(shown[0], 0, param, CInstEditFloatPreset::kDisplayInput);
    for (int k = 0; k < 2; ++k) {
        auto* snapshot = new CState;
        for (const Link& link : kept)
            Store(*snapshot, link);
        Store(*snapshot, {shown[k], 0, param, CInstEditFloatPreset::kDisplayInput});
        state->m_states.Add(snapshot);
    }
    state->m_currentIndex = 0;
    return WriteSchematicArchive(root, InstrumentHeader());
}

VstIntPtr VSTCALLBACK HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::string Display(AEffect* effect)
{
    char text[64] = {};
    effect->dispatcher(effect, effGetParamDisplay, 0, 0, text, 0.0f);
    return text;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FirstParameterEvent : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = ReadFile(ToolPath("..\\RavelboxVST2.dll"));
        if (image.empty())
            GTEST_SKIP() << "plug-in not built";
    }

    // A copy of the plug-in of its own for each load, so that every load starts the
    // library's counters afresh.
    std::string Pack(const ArchiveBytes& archive, const std::string& name)
    {
        std::vector<uint8_t> packed = image;
        std::string error;
        EXPECT_TRUE(AppendTrailer(packed, {{"schematic.qvl", std::vector<uint8_t>(archive.begin(), archive.end())}},
                                  error))
            << error;
        const std::string path = folder.Path(name);
        EXPECT_TRUE(WriteBytes(path, packed));
        return path;
    }

    // Loads the library, makes the instance, runs the calls, closes and frees it.
    void WithInstance(const std::string& plugin, const std::function<void(AEffect*)>& calls)
    {
        HMODULE module = LoadLibraryA(plugin.c_str());
        ASSERT_NE(nullptr, module) << GetLastError();
        auto entry = reinterpret_cast<VstPluginMainProc>(GetProcAddress(module, "main"));
        AEffect* effect = entry ? entry(&HostCallback) : nullptr;
        EXPECT_NE(nullptr, effect);
        if (effect) {
            EXPECT_EQ(1, effect->numParams);
            calls(effect);
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        }
        EXPECT_TRUE(FreeLibrary(module));
    }

    ScratchFolder folder;
    std::vector<uint8_t> image;
};

TEST_F(FirstParameterEvent, TheFirstCallAfterTheLoadSwitchesTheSnapshotThroughEveryOncePerStampDriver)
{
    int copy = 0;
    for (const DriverCase& driver : kDrivers) {
        const ArchiveBytes archive = DriverSchematic(driver);
        ASSERT_FALSE(archive.empty()) << driver.name;
        // The first call of all.
        WithInstance(Pack(archive, "first" + std::to_string(copy++) + ".dll"), [&](AEffect* effect) {
            effect->setParameter(effect, 0, kSwitchValue);
            EXPECT_EQ(kAfter, Display(effect)) << driver.name << ": the first parameter event was dropped";
        });
        // The same event after a first one that keeps snapshot 0.
        WithInstance(Pack(archive, "later" + std::to_string(copy++) + ".dll"), [&](AEffect* effect) {
            effect->setParameter(effect, 0, 0.0f);
            EXPECT_EQ(kBefore, Display(effect)) << driver.name;
            effect->setParameter(effect, 0, kSwitchValue);
            EXPECT_EQ(kAfter, Display(effect)) << driver.name;
        });
    }
}

}  // namespace
