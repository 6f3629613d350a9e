// The host parameters: collected from the network depth first, in the order of the
// levels, and collected afresh by every load.
#include <gtest/gtest.h>

#include "engine/InstModule.h"
#include "catalogue/Factory.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "tests/support/ComponentRecord.h"
#include "tests/engine/loader/LoaderSetup.h"
#include "tests/support/SchematicBuilder.h"

namespace {

// A parameter component as far as collecting goes: it appends itself.
class CParameterProbe : public CInst {
public:
    using CInst::CInst;
    void AddToParamList(CObArray* list) override { list->Add(this); }
};

// The tree is root { first, outer { inner { nested }, afterNested }, third, a plain component }.
// The walk enters a module where it stands in its level, so nested and afterNested come before
// third although third was added earlier.
TEST(Parameters, CollectedDepthFirstInLevelOrder)
{
    SchematicBuilder b;
    CSymbol* record = b.Record("Param", {}, {});
    CInst* first = b.Add<CParameterProbe>(b.Root(), record);
    CInstModule* outer = b.AddModule(b.Root());
    CInst* third = b.Add<CParameterProbe>(b.Root(), record);
    b.Add<CInst>(b.Root(), record); // answers nothing
    CInstModule* inner = b.AddModule(outer);
    CInst* nested = b.Add<CParameterProbe>(inner, record);
    CInst* afterNested = b.Add<CParameterProbe>(outer, record);

    CObArray list;
    b.Synth().CollectParameters(&list);
    // Five components here are not modules, but the plain one adds nothing, so four entries
    // remain.
    ASSERT_EQ(4, list.GetSize());
    EXPECT_EQ(first, list.GetAt(0));
    EXPECT_EQ(nested, list.GetAt(1));
    EXPECT_EQ(afterNested, list.GetAt(2));
    EXPECT_EQ(third, list.GetAt(3));
}

TEST(Parameters, ALoadedSchematicYieldsItsParametersDepthFirst)
{
    EnsureRegistered();
    // Declared outside the block because the builder and its synth end with it; what the load
    // finds can come only from these bytes.
    ArchiveBytes bytes;
    {
        // root: "first", module { "nested" }, "third"; each a host parameter component.
        SchematicBuilder b;
        auto add = [&](CInstModule* module, const char* caption) {
            CInst* inst = CreateComponentById(&b.Synth(), module, CInstEditFloatPreset::kTypeId, 0, 0);
            inst->m_caption = caption;
            // The order of these calls becomes the order of the level, and so the order the test
            // expects.
            module->GetSchematic()->AddInst(inst);
        };
        add(b.Root(), "first");
        CInstModule* module = b.AddModule(b.Root());
        add(module, "nested");
        add(b.Root(), "third");
        bytes = WriteSchematicArchive(b.Root());
    }
    std::unique_ptr<CSynth> synth = LoadSynth(bytes);
    ASSERT_EQ(3, synth->m_params.GetSize());
    const char* expected[] = {"first", "nested", "third"};
    for (int i = 0; i < 3; ++i) {
        auto* param = dynamic_cast<CInstEditFloatPreset*>(synth->m_params.GetAt(i));
        ASSERT_NE(nullptr, param);
        EXPECT_EQ(CString(expected[i]), param->m_caption);
    }
}

TEST(Parameters, ALoadEmptiesTheListBeforeCollecting)
{
    EnsureRegistered();
    // Lives on the stack, so the load may drop it from the list but must not delete it.
    CObject stale;
    // The last three zero bytes stand for no components, no links and the closing byte, so the
    // load has no parameter to collect.
    ScopedSchematicFile file(BytesFromHex("FF 00 00 00 00 00 00 03 00 01 00 00 00 0A 0A 00 00 00 00 00 00 00"));
    CSynth synth;
    synth.m_params.Add(&stale);
    synth.New();
    EXPECT_EQ(0, synth.m_params.GetSize());
}

} // namespace
