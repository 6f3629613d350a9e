// What the front-panel classes do when they are made and destroyed: the small boxes' type
// selection and preset enrolment, the view's type selection and its synth entry, the
// host parameter's entry in the parameter list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include "engine/InstModule.h"
#include "engine/Synth.h"
#include "engine/symbols/Symbol.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "tests/frontpanel/RecordBytes.h"

namespace {

class PanelConstruction : public testing::Test {
protected:
    template <typename T>
    std::unique_ptr<T> Make(CSymbol* record, CSynth* synth)
    {
        return std::make_unique<T>(synth, synth ? &m_root : nullptr, record, 0, 0, 0, 0);
    }

    CSynth m_synth;
    CInstModule m_root{&m_synth, nullptr, nullptr, 10, 10, 0, 0};
};

TEST_F(PanelConstruction, SmallBoxTakesItsTypeFromTheRecordKeyThenItsId)
{
    struct Row {
        const char* key; // null: no record
        WORD recordId;
        WORD type;
    };
    const Row rows[] = {
        {"EditSmallFloat", 1, 1},
        {"EditSmallString", 2, 2},
        {"EditSmallFormatFloat", 53, 53},
        {"EditSmallBoolean", 0, 123},
        {"EditSmallFloatPreset", 148, 148},
        {"EditSmallIntPreset", 150, 150},
        {"EditSmallParam", 148, 22},      // the key decides over the id
        {"EditSmallTriggerToParam", 0, 57},
        {"SomethingElse", 53, 53},        // an unknown key: the record's id
        {"", 150, 150},
        {"SomethingElse", 999, 1},        // neither: the first type
        {nullptr, 0, 1},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CSymbol> record = row.key ? KeyRecord(row.key, row.recordId) : nullptr;
        auto box = Make<CInstEdit>(record.get(), &m_synth);
        EXPECT_EQ(row.type, box->m_typeId) << (row.key ? row.key : "(no record)") << " " << row.recordId;
        EXPECT_EQ(row.type, [&] {
            ArchiveOver in(SaveRecord(*box));
            WORD written = 0;
            in.Ar() >> written;
            return written;
        }()) << "the box writes the id of its type";
    }
}

// Only the two preset types join the synth's preset controls, in the order they are made;
// a box that goes renumbers the ones behind it.
TEST_F(PanelConstruction, PresetBoxesEnrolInConstructionOrderAndLeaveWhenDestroyed)
{
    const char* keys[] = {"EditSmallFloatPreset", "EditSmallFloat", "EditSmallIntPreset", "EditSmallBoolean",
                          "EditSmallFloatPreset", "EditSmallString", "EditSmallFormatFloat"};
    std::vector<std::unique_ptr<CSymbol>> records;
    std::vector<std::unique_ptr<CInstEdit>> boxes;
    for (const char* key : keys) {
        records.push_back(KeyRecord(key, 0));
        boxes.push_back(Make<CInstEdit>(records.back().get(), &m_synth));
    }
    ASSERT_EQ(3, m_synth.m_presetControls.GetSize());
    EXPECT_EQ(boxes[0].get(), m_synth.m_presetControls.GetAt(0));
    EXPECT_EQ(boxes[2].get(), m_synth.m_presetControls.GetAt(1));
    EXPECT_EQ(boxes[4].get(), m_synth.m_presetControls.GetAt(2));
    EXPECT_EQ(0, boxes[0]->m_presetIndex);
    EXPECT_EQ(1, boxes[2]->m_presetIndex);
    EXPECT_EQ(2, boxes[4]->m_presetIndex);
    for (int i : {1, 3, 5, 6})
        EXPECT_EQ(CInstEdit::kNotPreset, boxes[size_t(i)]->m_presetIndex) << i;

    boxes[0].reset();
    boxes[1].reset(); // not a member: the list stays as it is
    ASSERT_EQ(2, m_synth.m_presetControls.GetSize());
    EXPECT_EQ(boxes[2].get(), m_synth.m_presetControls.GetAt(0));
    EXPECT_EQ(0, boxes[2]->m_presetIndex);
    EXPECT_EQ(1, boxes[4]->m_presetIndex);
    boxes.clear();
    EXPECT_EQ(0, m_synth.m_presetControls.GetSize());
}

TEST_F(PanelConstruction, BoxWithoutARecordJoinsThePresetControlsOnlyWhenToldAPresetType)
{
    auto box = Make<CInstEdit>(nullptr, &m_synth);
    EXPECT_EQ(0, m_synth.m_presetControls.GetSize());
    box->SelectType(CInstEdit::kSmallParam);
    EXPECT_EQ(CInstEdit::kSmallParam, box->m_typeId);
    EXPECT_EQ(0, m_synth.m_presetControls.GetSize());
    box->SelectType(CInstEdit::kSmallIntPreset);
    ASSERT_EQ(1, m_synth.m_presetControls.GetSize());
    EXPECT_EQ(0, box->m_presetIndex);
    box->SelectType(CInstEdit::kSmallIntPreset); // once only
    EXPECT_EQ(1, m_synth.m_presetControls.GetSize());
    box->SelectType(999); // not a type of the class: nothing changes
    EXPECT_EQ(CInstEdit::kSmallIntPreset, box->m_typeId);
    box->SelectType(CInstEdit::kSmallTriggerToParam);
    EXPECT_EQ(0, m_synth.m_presetControls.GetSize());
    EXPECT_EQ(CInstEdit::kNotPreset, box->m_presetIndex);
}

TEST_F(PanelConstruction, PresetBoxWithoutASynthEnrolsNowhere)
{
    std::unique_ptr<CSymbol> record = KeyRecord("EditSmallFloatPreset", 148);
    auto box = Make<CInstEdit>(record.get(), nullptr);
    EXPECT_EQ(CInstEdit::kSmallFloatPreset, box->m_typeId);
    EXPECT_EQ(CInstEdit::kNotPreset, box->m_presetIndex);
    box.reset();
    EXPECT_EQ(0, m_synth.m_presetControls.GetSize());
}

TEST_F(PanelConstruction, ViewTakesItsTypeFromTheRecordKeyThenItsId)
{
    struct Row {
        const char* key;
        WORD recordId;
        WORD type;
    };
    const Row rows[] = {
        {"VSTView", 0, 275}, {"CustomView", 275, 201}, {"", 275, 275}, {"Other", 12, 201}, {nullptr, 0, 201},
    };
    for (const Row& row : rows) {
        std::unique_ptr<CSymbol> record = row.key ? KeyRecord(row.key, row.recordId) : nullptr;
        auto view = Make<CInstCustomView>(record.get(), &m_synth);
        EXPECT_EQ(row.type, view->m_typeId) << (row.key ? row.key : "(no record)");
    }
}

// A destroyed panel view leaves no stale entry in the synth; a view that is not the entry
// leaves it alone.
TEST_F(PanelConstruction, DestroyedPanelViewClearsOnlyItsOwnSynthEntry)
{
    std::unique_ptr<CSymbol> record = KeyRecord("VSTView", 275);
    auto panel = Make<CInstCustomView>(record.get(), &m_synth);
    auto other = Make<CInstCustomView>(record.get(), &m_synth);
    m_synth.m_pVstView = panel.get();
    other.reset();
    EXPECT_EQ(panel.get(), m_synth.m_pVstView);
    panel.reset();
    EXPECT_EQ(nullptr, m_synth.m_pVstView);
}

// The host's later calls on the index of a destroyed parameter find an empty entry, and
// every other parameter keeps its index.
TEST_F(PanelConstruction, DestroyedHostParameterLeavesAnEmptyEntry)
{
    auto first = Make<CInstEditFloatPreset>(nullptr, &m_synth);
    auto second = Make<CInstEditFloatPreset>(nullptr, &m_synth);
    auto third = Make<CInstEditFloatPreset>(nullptr, &m_synth);
    m_synth.m_params.Add(first.get());
    m_synth.m_params.Add(second.get());
    m_synth.m_params.Add(third.get());
    second.reset();
    ASSERT_EQ(3, m_synth.m_params.GetSize());
    EXPECT_EQ(first.get(), m_synth.m_params.GetAt(0));
    EXPECT_EQ(nullptr, m_synth.m_params.GetAt(1));
    EXPECT_EQ(third.get(), m_synth.m_params.GetAt(2));
}

}
