// The components the loader stores with their module or with the synth as soon as it has
// made them, the last one loaded winning; and how those entries stand when a load ends
// inside a record: never referring to a component the failed load freed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include "engine/InstModule.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "components/InstLeftOut.h"
#include "components/InstMidiExtIn.h"
#include "components/InstRightOut.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstDev.h"
#include "frontpanel/InstModStart.h"
#include "frontpanel/InstModStart2.h"
#include "platform/Archive.h"
#include "tests/engine/loader/LoaderSetup.h"
#include "tests/support/ComponentRecord.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicBuilder.h"

namespace {

ArchiveBytes Hex(const std::string& text) { return BytesFromHex(text.c_str()); }

// The header of an effect with an editor and no frame words, the root's record up to its
// level.
const char* const kHead = "FF 00 00 00 00 00 00 03 00 01 00 00 00 0A 0A 00 00 00 00";

CSchematic* Level(CInstModule* module) { return module->GetSchematic(); }
CInst* Entry(CInstModule* module, int i) { return Level(module)->m_insts.GetAt(i); }

// A record written by the class's own writer, for a component made as the loader makes it.
template <typename T>
ArchiveBytes RecordOf(const char* key, const char* caption)
{
    // The toolbox lookup below needs the registrations, so EnsureRegistered must have run before a
    // record is asked for. The builder is temporary: the component goes with it and just the bytes
    // are returned.
    SchematicBuilder b;
    T* inst = b.Add<T>(b.Root(), FindToolboxSymbol(key));
    inst->m_caption = caption;
    return SaveComponentRecord(*inst);
}

// The view class writes no record of its own: the generic fields and its one byte.
ArchiveBytes VstViewRecord(const char* caption)
{
    CString text;
    // In order: type id and version, two bytes each with the low byte first, then x, y, instance
    // id and caption length, one byte each. For "x" the whole record is 13 01 01 00 04 05 00 01 78
    // 01. The length has a single byte, so captions must stay short.
    text.Format("13 01 01 00 04 05 00 %02X", int(strlen(caption)));
    ArchiveBytes bytes = Hex(text.GetString());
    bytes.insert(bytes.end(), caption, caption + strlen(caption));
    bytes.push_back(1);
    return bytes;
}

// The braces make a list holding the one byte n; parentheses would ask for n elements instead. The
// cast keeps the low byte only, so n must lie between 0 and 255.
ArchiveBytes Count(int n) { return ArchiveBytes{BYTE(n)}; }
// The same twelve bytes that end kHead, since the root is stored as a module too. A component
// count, that many records and a link count must follow.
ArchiveBytes ModuleHead() { return Hex("03 00 01 00 00 00 0A 0A 00 00 00 00"); }
// The link count that ends a level. A nested level needs its own, before the enclosing level goes
// on.
const ArchiveBytes kNoLinks = {0};
// Follows the root's link count once, at the end of the archive; nested modules have no such byte.
const ArchiveBytes kClose = {0};

using EntryOf = std::function<CInst*(CSynth&)>;

struct RegisteredCase {
    const char* name;
    // A function rather than finished bytes, because the table is built before SetUp has
    // registered the toolbox that RecordOf searches.
    std::function<ArchiveBytes()> record;
    EntryOf entry;
};

// The first three entries are kept by the module that holds the component, here the root, and the
// other four by the synth. Each accessor is called after the load, so it sees the pointer as the
// load left it.
const RegisteredCase kRegisteredCases[] = {
    {"ModStart", [] { return RecordOf<CInstModStart>("ModStart", "x"); },
     [](CSynth& s) -> CInst* { return s.m_pRoot->m_pModStart; }},
    {"ModStart2", [] { return RecordOf<CInstModStart2>("ModStart2", "x"); },
     [](CSynth& s) -> CInst* { return s.m_pRoot->m_pPanelStart; }},
    {"Dev", [] { return RecordOf<CInstDev>("Dev", "x"); }, [](CSynth& s) -> CInst* { return s.m_pRoot->m_pDev; }},
    {"VSTView", [] { return VstViewRecord("x"); }, [](CSynth& s) -> CInst* { return s.m_pVstView; }},
    {"MidiExtIn", [] { return RecordOf<CInstMidiExtIn>("MidiExtIn", "x"); },
     [](CSynth& s) -> CInst* { return s.m_pMidiTarget; }},
    {"LeftOut", [] { return RecordOf<CInstLeftOut>("LeftOut", "x"); },
     [](CSynth& s) -> CInst* { return s.m_pLeftOut; }},
    {"RightOut", [] { return RecordOf<CInstRightOut>("RightOut", "x"); },
     [](CSynth& s) -> CInst* { return s.m_pRightOut; }},
};

class RegisteredTable : public ::testing::TestWithParam<RegisteredCase> {
protected:
    void SetUp() override { EnsureRegistered(); }
};

// Both records are the same bytes, so captions could not tell the components apart; the stored
// pointer is compared with the second place in the level.
TEST_P(RegisteredTable, TheLaterOfTwoInALevelIsStored)
{
    const RegisteredCase& c = GetParam();
    MessageRecorder rec;
    ArchiveBytes record = c.record();
    std::unique_ptr<CSynth> synth =
        LoadSynth(Concat({Hex(kHead), Count(2), record, record, kNoLinks, kClose}));
    EXPECT_TRUE(rec.Texts().empty());
    ASSERT_EQ(2, Level(synth->m_pRoot)->m_insts.GetSize());
    EXPECT_EQ(Entry(synth->m_pRoot, 1), c.entry(*synth));
}

TEST_P(RegisteredTable, AFailedRecordLeavesTheEarlierEntry)
{
    const RegisteredCase& c = GetParam();
    ArchiveBytes record = c.record();
    // The second record ends one byte short.
    ArchiveBytes cut(record.begin(), record.end() - 1);
    // Nothing follows the cut record, neither link count nor closing byte; otherwise the reader
    // would take the next byte for the missing one and not run out of data.
    ArchiveBytes bytes = Concat({Hex(kHead), Count(2), record, cut});
    ScopedSchematicFile file(bytes);
    // Made here and not through LoadSynth, which would delete the synth when the exception leaves
    // it. This one survives the failed load, so its level and entries can be examined.
    CSynth synth;
    EXPECT_THROW(synth.New(), CArchiveException);
    // The level counted two components, but the one whose record failed never joined it.
    ASSERT_EQ(1, Level(synth.m_pRoot)->m_insts.GetSize());
    EXPECT_EQ(Entry(synth.m_pRoot, 0), c.entry(synth));
}

TEST_P(RegisteredTable, AFailedFirstRecordLeavesNoEntry)
{
    const RegisteredCase& c = GetParam();
    ArchiveBytes record = c.record();
    ArchiveBytes cut(record.begin(), record.end() - 1);
    ArchiveBytes bytes = Concat({Hex(kHead), Count(1), cut});
    ScopedSchematicFile file(bytes);
    CSynth synth;
    EXPECT_THROW(synth.New(), CArchiveException);
    EXPECT_EQ(0, Level(synth.m_pRoot)->m_insts.GetSize());
    // With no earlier component to fall back on, the entry must be null and not point at the freed
    // one.
    EXPECT_EQ(nullptr, c.entry(synth));
}

// The case name becomes part of the test name, where googletest accepts only letters, digits and
// underscores, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Loader, RegisteredTable, ::testing::ValuesIn(kRegisteredCases),
                         [](const ::testing::TestParamInfo<RegisteredCase>& info) { return std::string(info.param.name); });

TEST(Registrations, TheViewMadeLastAnywhereIsTheSynths)
{
    // The first kNoLinks ends the module's level and the second the root's.
    EnsureRegistered();
    // root: view A, module { view B }: B is made last, depth first.
    std::unique_ptr<CSynth> synth = LoadSynth(Concat({Hex(kHead), Count(2), VstViewRecord("A"), ModuleHead(), Count(1),
                                                      VstViewRecord("B"), kNoLinks, kNoLinks, kClose}));
    ASSERT_NE(nullptr, synth->m_pVstView);
    EXPECT_EQ(CString("B"), synth->m_pVstView->m_caption);
    auto* module = dynamic_cast<CInstModule*>(Entry(synth->m_pRoot, 1));
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(Entry(module, 0), synth->m_pVstView);
}

// B stands directly in the root and C one level down, yet C wins: the order of making decides, not
// the depth. A in the first module is replaced by B, and B by C.
TEST(Registrations, TheLeftOutputMadeLastAnywhereIsTheSynths)
{
    EnsureRegistered();
    // root: module { LeftOut A }, LeftOut B, module { LeftOut C }: C is made last.
    ArchiveBytes a = RecordOf<CInstLeftOut>("LeftOut", "A");
    ArchiveBytes bRecord = RecordOf<CInstLeftOut>("LeftOut", "B");
    ArchiveBytes c = RecordOf<CInstLeftOut>("LeftOut", "C");
    std::unique_ptr<CSynth> synth =
        LoadSynth(Concat({Hex(kHead), Count(3), ModuleHead(), Count(1), a, kNoLinks, bRecord, ModuleHead(), Count(1), c,
                          kNoLinks, kNoLinks, kClose}));
    ASSERT_NE(nullptr, synth->m_pLeftOut);
    EXPECT_EQ(CString("C"), synth->m_pLeftOut->m_caption);
}

// The counterpart of the synth's entries: a ModStart in a nested module is stored with that
// module, and the root's own entry stays null.
TEST(Registrations, ModuleEntriesBelongToTheModuleThatHoldsTheComponent)
{
    EnsureRegistered();
    ArchiveBytes modStart = RecordOf<CInstModStart>("ModStart", "inner");
    std::unique_ptr<CSynth> synth =
        LoadSynth(Concat({Hex(kHead), Count(1), ModuleHead(), Count(1), modStart, kNoLinks, kNoLinks, kClose}));
    auto* module = dynamic_cast<CInstModule*>(Entry(synth->m_pRoot, 0));
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(nullptr, synth->m_pRoot->m_pModStart);
    EXPECT_EQ(Entry(module, 0), module->m_pModStart);
}

TEST(Registrations, AViewInsideAModuleThatFailsIsNotLeftWithTheSynth)
{
    EnsureRegistered();
    const int before = LiveComponentCount;
    // root: view A, module { view B, a port record cut short }.
    ArchiveBytes bytes = Concat({Hex(kHead), Count(2), VstViewRecord("A"), ModuleHead(), Count(2), VstViewRecord("B"),
                                 Hex("08 00 01 00 02")});
    {
        // The inner block ends the synth before the live components are counted, so the count also
        // covers what the failed load had kept.
        ScopedSchematicFile file(bytes);
        CSynth synth;
        EXPECT_THROW(synth.New(), CArchiveException);
        ASSERT_EQ(1, Level(synth.m_pRoot)->m_insts.GetSize());
        EXPECT_EQ(Entry(synth.m_pRoot, 0), synth.m_pVstView);
        EXPECT_EQ(CString("A"), synth.m_pVstView->m_caption);
    }
    EXPECT_EQ(before, int(LiveComponentCount));
}

TEST(Registrations, AViewInsideAFailedModuleAloneLeavesNone)
{
    EnsureRegistered();
    // The lone 08 is half of a two-byte type id, so the load fails before the module's second
    // component is made. View B was complete, yet it goes with its module, and no earlier view
    // exists to take its place.
    ArchiveBytes bytes = Concat({Hex(kHead), Count(1), ModuleHead(), Count(2), VstViewRecord("B"), Hex("08")});
    ScopedSchematicFile file(bytes);
    CSynth synth;
    EXPECT_THROW(synth.New(), CArchiveException);
    EXPECT_EQ(0, Level(synth.m_pRoot)->m_insts.GetSize());
    EXPECT_EQ(nullptr, synth.m_pVstView);
}

} // namespace
