// The synth as a holder of the network and its lists.
#include <gtest/gtest.h>

#include "engine/InstModule.h"
#include "engine/Synth.h"
#include "engine/codegen/DynCode.h"
#include "engine/symbols/Symbol.h"
#include "tests/support/SchematicBuilder.h"

namespace {

// Checks what a CSynth holds from construction to destruction: its starting values, the voice and
// mono unit lists, the numbered preset controls, the lookup of panel graphics and the release of
// units at the end. Tests that need components use the synth of a SchematicBuilder, the others a
// bare CSynth.
TEST(Synth, ConstructionValues)
{
    CSynth synth;
    EXPECT_EQ(nullptr, synth.m_pRoot);
    EXPECT_EQ(0, synth.m_bLoaded);
    EXPECT_EQ(1, synth.m_bInstrument);
    EXPECT_EQ(1, synth.m_bNoEditor);
    EXPECT_EQ(0, synth.m_bHasFrame);
    EXPECT_EQ(0xFFFFFFFFu, synth.m_sampleStamp);
    EXPECT_EQ(10, synth.m_zoom);
    EXPECT_EQ(10, synth.m_editScale);
    EXPECT_EQ(1, synth.m_bUseSse);
    EXPECT_EQ(0, synth.m_samplePos);
    EXPECT_EQ(0u, synth.m_leftClosure.code);
    // The closure must start on a 16-byte boundary, so its address modulo 16 has to be 0.
    EXPECT_EQ(0u, reinterpret_cast<UINT_PTR>(&synth.m_leftClosure) % 16);
    ASSERT_NE(nullptr, synth.m_pOutputUnit);
    // An output unit gets its id while its synth is constructed, so two synths made in a row hold
    // neighbouring ids.
    CSynth second;
    EXPECT_EQ(synth.m_pOutputUnit->m_id + 1, second.m_pOutputUnit->m_id);
}

TEST(Synth, UnitListsKeepAUnitOnceAndRemoveEveryOccurrence)
{
    CSynth synth;
    CDynCode* a = new CDynCode(DynCodeIdCounter++);
    CDynCode* c = new CDynCode(DynCodeIdCounter++);
    synth.AddVoiceUnit(a);
    synth.AddVoiceUnit(a);
    synth.AddVoiceUnit(c);
    EXPECT_EQ(2, synth.m_voiceUnits.GetSize());
    // Adding to the list directly bypasses the check in AddVoiceUnit and gives a, c, a. One
    // RemoveVoiceUnit must then take out both.
    synth.m_voiceUnits.Add(a);
    synth.RemoveVoiceUnit(a);
    ASSERT_EQ(1, synth.m_voiceUnits.GetSize());
    EXPECT_EQ(c, synth.m_voiceUnits.GetAt(0));
    synth.RemoveVoiceUnit(a);
    EXPECT_EQ(1, synth.m_voiceUnits.GetSize());
    synth.AddMonoUnit(a);
    synth.AddMonoUnit(a);
    EXPECT_EQ(1, synth.m_monoUnits.GetSize());
    synth.RemoveMonoUnit(a);
    EXPECT_EQ(0, synth.m_monoUnits.GetSize());
    // By now a is in neither list, so the test releases it; c is still in the voice list when
    // synth is destroyed.
    a->Release();
}

TEST(Synth, PresetControlsAreNumberedByPosition)
{
    SchematicBuilder b;
    // The 99s show whether a number was written. The synth is given the address of each WORD and
    // renumbers through it: index[2] goes from 2 to 1 when the middle control leaves.
    WORD index[3] = {99, 99, 99};
    CInst* controls[3];
    for (int i = 0; i < 3; ++i) {
        controls[i] = b.Add<CInstModule>(b.Root(), nullptr);
        b.Synth().AddPresetControl(controls[i], &index[i]);
    }
    EXPECT_EQ(2, index[2]);
    b.Synth().RemovePresetControl(controls[1]);
    ASSERT_EQ(2, b.Synth().m_presetControls.GetSize());
    EXPECT_EQ(0, index[0]);
    EXPECT_EQ(1, index[2]);
    EXPECT_EQ(controls[2], b.Synth().m_presetControls.GetAt(1));
}

TEST(Synth, FindSymbolByNamesComparesExactly)
{
    CSynth synth;
    EXPECT_EQ(nullptr, synth.FindSymbolByNames("Knob", "default"));
    CSymbol record;
    record.m_key = "Knob";
    record.m_label = "default";
    synth.m_panelGraphics.Add(&record);
    EXPECT_EQ(&record, synth.FindSymbolByNames("Knob", "default"));
    EXPECT_EQ(nullptr, synth.FindSymbolByNames("knob", "default"));
    // record is destroyed before synth, being declared after it, so it leaves the list first.
    synth.m_panelGraphics.RemoveAll();
}

// A voice component: registered with its units, it takes a unit out of the synth's voice
// list when the unit is released, and counts the releases in a counter that outlives it.
class CVoiceHolder : public CInst {
public:
    using CInst::CInst;
    // Must be set before the first release, since ReleaseDynCode writes through it unchecked.
    int* m_pReleased = nullptr;
    void ReleaseDynCode(CDynCode* unit) override
    {
        ++*m_pReleased;
        // This shortens the list while the synth is releasing its units. A plain walk by rising
        // index would skip some, and the count would fall short of 3.
        m_pSynth->RemoveVoiceUnit(unit);
    }
};

TEST(Synth, DestructionReleasesEveryVoiceUnitOnceWhileItsComponentsLive)
{
    int released = 0;
    {
        SchematicBuilder b;
        auto* holder = b.Add<CVoiceHolder>(b.Root(), nullptr);
        holder->m_pReleased = &released;
        for (int i = 0; i < 3; ++i) {
            CDynCode* unit = new CDynCode(DynCodeIdCounter++);
            unit->AddModule(holder);
            b.Synth().AddVoiceUnit(unit);
        }
    }
    EXPECT_EQ(3, released);
}

}
