// The level reader: components made from their type ids, modules read with their whole
// level before they join theirs, links attached after all components of their level, and
// every way a bad archive ends: unsupported ids, modules nested too deeply, links naming
// missing ends, counts and records cut short.
#include <gtest/gtest.h>

#include <string>
#include "engine/InstAllIn.h"
#include "engine/InstAllOut.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/symbols/Symbol.h"
#include "engine/PlayerApp.h"
#include "platform/Archive.h"
#include "tests/engine/loader/LoaderSetup.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicBuilder.h"

namespace {

ArchiveBytes Hex(const std::string& text) { return BytesFromHex(text.c_str()); }

// The header of an effect with an editor and no frame words, and the root's record up to
// its level.
const char* const kHead = "FF 00 00 00 00 00 00 03 00 01 00 00 00 0A 0A 00 00 00 00";

// A port record with the generic fields: type id, version 1, x, y, instance id, no caption.
std::string PortRecord(const char* typeId, int instId)
{
    CString text;
    text.Format("%s 01 00 02 03 %02X 00 ", typeId, instId);
    return text.GetString();
}

// A module record up to its level.
std::string ModuleHead(int instId)
{
    CString text;
    text.Format("03 00 01 00 %02X 00 0A 0A 00 00 00 00 ", instId);
    return text.GetString();
}

CSchematic* Level(CInstModule* module) { return module->GetSchematic(); }
CInst* Entry(CInstModule* module, int i) { return Level(module)->m_insts.GetAt(i); }
CLink* LinkAt(CInstModule* module, int i) { return Level(module)->m_links.GetAt(i); }

// ---- The fixture: nested modules and links to module connectors ----
//
// root: P (float in-port) -> M1.in0, T (int in-port) -> M1.in1, M1.out0 -> Q (float out-port)
// M1:   I1 -> M2.in0, M2.out0 -> O1, J1 (int in-port, unlinked)
// M2:   I2 -> O2
ArchiveBytes WriteFixture()
{
    SchematicBuilder b;
    CInstAllIn* p = b.AddInputPort(b.Root(), "floatInput");
    CInstModule* m1 = b.AddModule(b.Root(), 12, 4);
    CInstAllOut* q = b.AddOutputPort(b.Root(), "floatOutput");
    CInstAllIn* t = b.AddInputPort(b.Root(), "intInput");
    CInstAllIn* i1 = b.AddInputPort(m1, "floatInput");
    CInstAllIn* j1 = b.AddInputPort(m1, "intInput");
    CInstModule* m2 = b.AddModule(m1, 5, 6);
    CInstAllOut* o1 = b.AddOutputPort(m1, "floatOutput");
    CInstAllIn* i2 = b.AddInputPort(m2, "floatInput");
    CInstAllOut* o2 = b.AddOutputPort(m2, "floatOutput");
    p->m_caption = "P";
    q->m_caption = "Q";
    t->m_caption = "T";
    m1->m_caption = "outer";
    m2->m_caption = "inner";
    i1->m_caption = "I1";
    j1->m_caption = "J1";
    i2->m_caption = "I2";
    o1->m_x = 30;
    o2->m_y = 40;
    m1->m_reserved1 = 9;
    m2->m_frontX = 3;
    m2->m_frontY = 4;
    m2->RebuildConnectors();
    m1->RebuildConnectors();
    b.Link(i2, 0, o2, 0);
    b.Link(i1, 0, m2, 0);
    b.Link(m2, 0, o1, 0);
    b.Link(p, 0, m1, 0);
    b.Link(t, 0, m1, 1);
    b.Link(m1, 0, q, 0);
    return WriteSchematicArchive(b.Root());
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureRegistered();
        bytes = WriteFixture();
    }
    ArchiveBytes bytes;
};

TEST_F(Fixture, LoadsTheSameTreeOfModulesComponentsAndLinks)
{
    MessageRecorder rec;
    std::unique_ptr<CSynth> synth = LoadSynth(bytes);
    EXPECT_TRUE(rec.Texts().empty());
    CInstModule* root = synth->m_pRoot;
    ASSERT_EQ(4, Level(root)->m_insts.GetSize());
    ASSERT_EQ(3, Level(root)->m_links.GetSize());
    auto* p = dynamic_cast<CInstAllIn*>(Entry(root, 0));
    auto* m1 = dynamic_cast<CInstModule*>(Entry(root, 1));
    auto* q = dynamic_cast<CInstAllOut*>(Entry(root, 2));
    auto* t = dynamic_cast<CInstAllIn*>(Entry(root, 3));
    ASSERT_TRUE(p && m1 && q && t);
    EXPECT_EQ(CString("floatInput"), p->m_kind);
    EXPECT_EQ(CString("floatOutput"), q->m_kind);
    EXPECT_EQ(CString("intInput"), t->m_kind);
    EXPECT_EQ(CString("outer"), m1->m_caption);
    EXPECT_EQ(root, m1->m_pParent);
    // Ports get their kind's toolbox record, and so their connectors.
    ASSERT_NE(nullptr, p->m_pSymbol);
    EXPECT_EQ(CString("floatInput"), p->m_pSymbol->m_key);
    EXPECT_EQ(1, p->m_outputs.GetSize());

    // The module's connectors were rebuilt from its ports before the root's links were read.
    ASSERT_EQ(2, m1->m_inputs.GetSize());
    ASSERT_EQ(1, m1->m_outputs.GetSize());
    CLink* pToM1 = LinkAt(root, 0);
    EXPECT_EQ(p->GetOutput(0), pToM1->m_pInstOutput);
    EXPECT_EQ(m1->GetInput(0), pToM1->m_pInstInput);
    CLink* tToM1 = LinkAt(root, 1);
    EXPECT_EQ(t->GetOutput(0), tToM1->m_pInstOutput);
    EXPECT_EQ(m1->GetInput(1), tToM1->m_pInstInput);
    CLink* m1ToQ = LinkAt(root, 2);
    EXPECT_EQ(m1->GetOutput(0), m1ToQ->m_pInstOutput);
    EXPECT_EQ(q->GetInput(0), m1ToQ->m_pInstInput);
    EXPECT_EQ(1, m1->GetInput(0)->m_links.GetSize());

    ASSERT_EQ(4, Level(m1)->m_insts.GetSize());
    ASSERT_EQ(2, Level(m1)->m_links.GetSize());
    auto* m2 = dynamic_cast<CInstModule*>(Entry(m1, 2));
    ASSERT_NE(nullptr, m2);
    EXPECT_EQ(CString("inner"), m2->m_caption);
    EXPECT_EQ(m2->GetInput(0), LinkAt(m1, 0)->m_pInstInput);
    EXPECT_EQ(m2->GetOutput(0), LinkAt(m1, 1)->m_pInstOutput);
    ASSERT_EQ(2, Level(m2)->m_insts.GetSize());
    ASSERT_EQ(1, Level(m2)->m_links.GetSize());
    EXPECT_EQ(Entry(m2, 0)->GetOutput(0), LinkAt(m2, 0)->m_pInstOutput);
    EXPECT_EQ(Entry(m2, 1)->GetInput(0), LinkAt(m2, 0)->m_pInstInput);
    EXPECT_EQ(1, synth->m_bLoaded);
}

TEST_F(Fixture, WrittenAgainByteForByte)
{
    std::unique_ptr<CSynth> synth = LoadSynth(bytes);
    EXPECT_EQ(bytes, WriteSchematicArchive(synth->m_pRoot));
}

TEST_F(Fixture, NamesFollowTheOrderOfLoading)
{
    std::unique_ptr<CSynth> synth = LoadSynth(bytes);
    CInstModule* root = synth->m_pRoot;
    EXPECT_EQ(CString("floatInput1"), Entry(root, 0)->m_name);
    EXPECT_EQ(CString("module1"), Entry(root, 1)->m_name);
    EXPECT_EQ(CString("floatOutput1"), Entry(root, 2)->m_name);
    EXPECT_EQ(CString("intInput1"), Entry(root, 3)->m_name);
}

TEST_F(Fixture, EveryTruncationEndsCleanlyAndFreesEverything)
{
    MessageRecorder rec;
    const int before = LiveComponentCount;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        ArchiveBytes prefix(bytes.begin(), bytes.begin() + cut);
        ScopedSchematicFile file(prefix);
        auto synth = std::make_unique<CSynth>();
        bool thrown = false;
        try {
            synth->New();
        } catch (const CArchiveException& e) {
            thrown = true;
            EXPECT_EQ(CArchiveException::endOfFile, e.m_cause);
        }
        EXPECT_TRUE(thrown);
        EXPECT_EQ(0u, file.File()->GetPosition());
        synth.reset();
        EXPECT_EQ(before, int(LiveComponentCount));
    }
    EXPECT_TRUE(rec.Texts().empty());
}

TEST_F(Fixture, LoadedSynthFreesEveryComponent)
{
    const int before = LiveComponentCount;
    std::unique_ptr<CSynth> synth = LoadSynth(bytes);
    // Root, four root components, four in the outer module, two in the inner one.
    EXPECT_EQ(before + 11, int(LiveComponentCount));
    synth.reset();
    EXPECT_EQ(before, int(LiveComponentCount));
}

// ---- Ports ----

TEST(LevelPorts, APortKindWithoutARecordGivesAPortWithNoConnectors)
{
    EnsureRegistered();
    MessageRecorder rec;
    std::unique_ptr<CSynth> synth = LoadSynth(Hex(std::string(kHead) + "02 " + PortRecord("06 00", 1) +
                                                  PortRecord("0D 00", 2) + "00 00"));
    ASSERT_EQ(2, Level(synth->m_pRoot)->m_insts.GetSize());
    auto* in = dynamic_cast<CInstAllIn*>(Entry(synth->m_pRoot, 0));
    auto* out = dynamic_cast<CInstAllOut*>(Entry(synth->m_pRoot, 1));
    ASSERT_TRUE(in && out);
    EXPECT_EQ(CString("modInput"), in->m_kind);
    EXPECT_EQ(CString("modOutput"), out->m_kind);
    EXPECT_EQ(nullptr, in->m_pSymbol);
    EXPECT_EQ(0, in->m_inputs.GetSize() + in->m_outputs.GetSize());
    EXPECT_EQ(0, out->m_inputs.GetSize() + out->m_outputs.GetSize());
    EXPECT_EQ(1, in->instId);
    EXPECT_EQ(2, out->instId);
    EXPECT_TRUE(rec.Texts().empty());
}

// ---- Unsupported ids ----

struct UnsupportedCase {
    const char* name;
    const char* rootLevel; // after the root's record head; the archive ends with it
    int shownId;
    int rootComponents;
};

const UnsupportedCase kUnsupportedCases[] = {
    {"first entry", "01 E7 03", 999, 0},
    {"65535 is shown as -1", "01 FF FF", -1, 0},
    {"-32768", "01 00 80", -32768, 0},
    {"1000, beyond the type table", "01 E8 03", 1000, 0},
    {"a record of a class without a writer", "01 00 00", 0, 0},
    {"after two components", "04 08 00 01 00 02 03 01 00 0F 00 01 00 02 03 02 00 E7 03", 999, 2},
};

class UnsupportedTable : public ::testing::TestWithParam<UnsupportedCase> {};

TEST_P(UnsupportedTable, ShowsTheIdOnceAndReadsNothingAfterIt)
{
    const UnsupportedCase& c = GetParam();
    EnsureRegistered();
    MessageRecorder rec;
    // Nothing follows the unsupported id: reading on would end in the archive exception.
    std::unique_ptr<CSynth> synth = LoadSynth(Hex(std::string(kHead) + c.rootLevel));
    EXPECT_EQ(std::vector<std::string>{UnsupportedMessage(c.shownId)}, rec.Texts());
    EXPECT_EQ(c.rootComponents, Level(synth->m_pRoot)->m_insts.GetSize());
    EXPECT_EQ(0, Level(synth->m_pRoot)->m_links.GetSize());
    EXPECT_TRUE(Level(synth->m_pRoot)->m_bReadStopped);
    EXPECT_EQ(1, synth->m_bLoaded);
}

INSTANTIATE_TEST_SUITE_P(Loader, UnsupportedTable, ::testing::ValuesIn(kUnsupportedCases));

TEST(LevelStops, AnUnsupportedIdInANestedLevelStopsTheEnclosingLevels)
{
    EnsureRegistered();
    MessageRecorder rec;
    // root: port, M1 { port, M2 { port, id 999 ...
    std::string text = std::string(kHead) + "03 " + PortRecord("08 00", 1) + ModuleHead(2) + "03 " +
                       PortRecord("08 00", 1) + ModuleHead(2) + "02 " + PortRecord("0F 00", 1) + "E7 03";
    std::unique_ptr<CSynth> synth = LoadSynth(Hex(text));
    EXPECT_EQ(std::vector<std::string>{UnsupportedMessage(999)}, rec.Texts());
    CInstModule* root = synth->m_pRoot;
    ASSERT_EQ(2, Level(root)->m_insts.GetSize());
    auto* m1 = dynamic_cast<CInstModule*>(Entry(root, 1));
    ASSERT_NE(nullptr, m1);
    ASSERT_EQ(2, Level(m1)->m_insts.GetSize());
    auto* m2 = dynamic_cast<CInstModule*>(Entry(m1, 1));
    ASSERT_NE(nullptr, m2);
    // The innermost level keeps what it read; every level on the way up stopped after its
    // module and read no links.
    ASSERT_EQ(1, Level(m2)->m_insts.GetSize());
    // The modules that stopped still had their connectors rebuilt from the ports they read.
    EXPECT_EQ(1, m2->m_inputs.GetSize() + m2->m_outputs.GetSize());
    EXPECT_EQ(1, m1->m_inputs.GetSize());
    for (CInstModule* module : {root, m1, m2}) {
        EXPECT_TRUE(Level(module)->m_bReadStopped);
        EXPECT_EQ(0, Level(module)->m_links.GetSize());
    }
}

// Modules nested `depth` levels below the root, the innermost with an empty level; each
// level holds just the module and no links.
std::string NestedModules(int depth)
{
    std::string text = kHead;
    for (int i = 0; i < depth; ++i)
        text += "01 " + ModuleHead(1);
    text += "00 00 ";
    for (int i = 0; i < depth; ++i)
        text += "00 ";
    return text + "00";
}

int NestingBelow(CInstModule* module)
{
    int depth = 0;
    while (Level(module)->m_insts.GetSize() == 1) {
        module = dynamic_cast<CInstModule*>(Entry(module, 0));
        if (!module)
            break;
        ++depth;
    }
    return depth;
}

TEST(LevelStops, ModulesNestedToTheLimitLoad)
{
    EnsureRegistered();
    MessageRecorder rec;
    const int deepest = CSchematic::kMaxModuleDepth - 1;
    std::unique_ptr<CSynth> synth = LoadSynth(Hex(NestedModules(deepest)));
    EXPECT_TRUE(rec.Texts().empty());
    EXPECT_EQ(deepest, NestingBelow(synth->m_pRoot));
}

TEST(LevelStops, ModulesNestedBeyondTheLimitStopTheLoad)
{
    EnsureRegistered();
    MessageRecorder rec;
    const int before = LiveComponentCount;
    // Far more modules than the limit, and an archive that ends inside them.
    std::string text = kHead;
    for (int i = 0; i < 10000; ++i)
        text += "01 " + ModuleHead(1);
    std::unique_ptr<CSynth> synth = LoadSynth(Hex(text));
    CString message;
    message.Format("CSchematic::LoadBin> modules nested deeper than %d levels", CSchematic::kMaxModuleDepth);
    EXPECT_EQ(std::vector<std::string>{message.GetString()}, rec.Texts());
    EXPECT_EQ(CSchematic::kMaxModuleDepth - 1, NestingBelow(synth->m_pRoot));
    EXPECT_TRUE(Level(synth->m_pRoot)->m_bReadStopped);
    synth.reset();
    EXPECT_EQ(before, int(LiveComponentCount));
}

// ---- Links ----

TEST(LevelLinks, ALinkNamingAMissingComponentIsKeptUnattachedAndReadingGoesOn)
{
    EnsureRegistered();
    MessageRecorder rec;
    // P (1) float in-port, Q (2) float out-port; links: 5 -> Q, P.out7 -> Q, P -> Q.
    std::string text = std::string(kHead) + "02 " + PortRecord("08 00", 1) + PortRecord("0F 00", 2) +
                       "03 01 00 05 00 02 00  01 00 01 07 02 00  01 00 01 00 02 00 00";
    std::unique_ptr<CSynth> synth = LoadSynth(Hex(text));
    EXPECT_EQ(std::vector<std::string>{"CLink::LoadBin> pStart==NULL startInstId=5"}, rec.Texts());
    CInstModule* root = synth->m_pRoot;
    ASSERT_EQ(3, Level(root)->m_links.GetSize());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(nullptr, LinkAt(root, i)->m_pInstInput);
        EXPECT_EQ(nullptr, LinkAt(root, i)->m_pInstOutput);
    }
    EXPECT_EQ(Entry(root, 0)->GetOutput(0), LinkAt(root, 2)->m_pInstOutput);
    EXPECT_EQ(Entry(root, 1)->GetInput(0), LinkAt(root, 2)->m_pInstInput);
    EXPECT_EQ(1, Entry(root, 1)->GetInput(0)->m_links.GetSize());
}

// ---- Archives cut short or counting beyond their data ----

struct BadLevelCase {
    const char* name;
    const char* rootLevel;
};

const BadLevelCase kBadLevelCases[] = {
    {"component count beyond the data", "FF " "08 00 01 00 02 03 01 00"},
    {"link count beyond the data", "01 08 00 01 00 02 03 01 00 FF 01 00 01 00 01 00"},
    {"type id cut short", "01 08"},
    {"port record cut short", "01 08 00 01 00 02"},
    {"module record cut short inside its level", "01 03 00 01 00 01 00 0A 0A 00 00 00 00 02 08 00 01 00"},
    {"link record cut short", "01 08 00 01 00 02 03 01 00 01 01 00 01"},
    {"caption longer than the data", "01 08 00 01 00 02 03 01 F0 41 42"},
};

class BadLevelTable : public ::testing::TestWithParam<BadLevelCase> {};

TEST_P(BadLevelTable, EndsWithTheArchiveExceptionAndFreesWhatWasMade)
{
    EnsureRegistered();
    const int before = LiveComponentCount;
    ArchiveBytes bytes = Hex(std::string(kHead) + GetParam().rootLevel);
    {
        ScopedSchematicFile file(bytes);
        CSynth synth;
        EXPECT_THROW(synth.New(), CArchiveException);
        EXPECT_EQ(0u, file.File()->GetPosition());
    }
    EXPECT_EQ(before, int(LiveComponentCount));
}

INSTANTIATE_TEST_SUITE_P(Loader, BadLevelTable, ::testing::ValuesIn(kBadLevelCases));

} // namespace
