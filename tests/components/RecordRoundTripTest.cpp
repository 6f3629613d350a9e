// Every signal and event component class writes its archive record with the type id of the
// type it serves and reads back from it exactly the fields it wrote: one table of catalogue
// type ids, each built with the record that the factory or the level loader gives it.
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include "catalogue/Catalogue.h"
#include "catalogue/Registration.h"
#include "catalogue/TypeTable.h"
#include "engine/Registries.h"
#include "platform/Exceptions.h"
#include "tests/support/ComponentRecord.h"
#include "tests/support/SchematicBuilder.h"
#include "components/InstConv.h"
#include "components/InstXYToAngle.h"
#include "components/InstAdd.h"
#include "components/InstMultFloat.h"
#include "components/InstADSR.h"
#include "components/InstMultPoly.h"
#include "components/InstMessageBox.h"
#include "components/InstConvIntToTrigger.h"
#include "components/InstConvStringToFloat.h"
#include "components/InstComp.h"
#include "components/InstMinus.h"
#include "components/InstOneSampleDelay.h"
#include "components/InstMult.h"
#include "components/InstAnchorDot.h"
#include "components/InstWrapFuncCosine.h"
#include "components/InstGen.h"
#include "components/InstTSwitch.h"
#include "components/InstFunc11.h"
#include "components/InstBSelString.h"
#include "components/InstBSwitchPoly.h"
#include "components/InstLSwitch.h"
#include "components/InstLSwitchInt.h"
#include "components/InstNDelay.h"
#include "components/InstTestImp.h"
#include "components/InstConvIntToFloat.h"
#include "components/InstEynIn.h"
#include "components/InstEynOut.h"
#include "components/InstEynAdd.h"
#include "components/InstEynMult.h"
#include "components/InstEynFloat.h"
#include "components/InstEynToInt.h"
#include "components/InstEynDelay.h"
#include "components/InstEynTable.h"
#include "components/InstEynSqrt.h"
#include "components/InstEynADSR.h"
#include "components/InstExp2.h"
#include "components/InstGraphFFT.h"
#include "components/InstGraphNorm.h"
#include "components/InstEynOneOverX.h"
#include "components/InstRTWave.h"
#include "components/InstXInHelp.h"
#include "components/InstFloatToInt.h"
#include "components/InstGraph2.h"
#include "components/InstAddInt.h"
#include "components/InstMathDivFloat.h"
#include "components/InstEynWrap.h"
#include "components/InstEynSaw.h"
#include "components/InstGraphSection.h"
#include "components/InstEynFreqToTableIndex.h"
#include "components/InstEynToMono.h"
#include "components/InstMathMaxFloat.h"
#include "components/InstMathMinFloat.h"
#include "components/InstAudioInput.h"
#include "components/InstPBend.h"
#include "components/InstMidiCC.h"
#include "components/InstMidiCCLearn.h"
#include "components/InstMaxPoly.h"
#include "components/InstMinPoly.h"
#include "components/InstGraphStart.h"
#include "components/InstPack.h"
#include "components/InstUnPack.h"
#include "components/InstWaveFile.h"
#include "components/InstSineSync.h"
#include "components/InstState.h"
#include "components/InstPolyToSync.h"
#include "components/InstSyncToPoly.h"
#include "components/InstPolyToTrig.h"
#include "components/InstPTrigToPoly.h"
#include "components/InstSyncToPTrig.h"
#include "components/InstIntChangeTrigger.h"
#include "components/InstBoolRiseTrigger.h"
#include "components/InstBoolFallTrigger.h"
#include "components/InstMathAbsInt.h"
#include "components/InstMathAbsFloat.h"
#include "components/InstMathSqrtFloat.h"
#include "components/InstMathOneOverXFloat.h"
#include "components/InstEynPower2.h"

namespace {

using Maker = CInst* (*)(CSynth* synth, CInstModule* parent, CSymbol* record);

// Turns a constructor into a plain function whose address fits Maker, so that the table can hold
// it. A class can be listed only if its constructor takes these arguments. The caller owns the
// object.
template <typename T>
CInst* Make(CSynth* synth, CInstModule* parent, CSymbol* record)
{
    // The four numbers stay 0 here. The tests set the position they want to find again afterwards.
    return new T(synth, parent, record, 0, 0, 0, 0);
}

// One row is one parameter of the suite, and each TEST_P runs once for it. The two ids are kept
// apart because a few classes save another id than the one they were looked up by.
struct ClassRow {
    WORD typeId;    // the catalogue's type id
    // Type 104, for example, is made as a CInstMult but its record says 37, and types 107 to 109
    // are CInstAdd objects that all save 36.
    WORD savedId;   // the type id its record saves (a class default where no record tells the type)
    Maker make;
    // Compared with what GetClassName answers, so a row whose maker and name do not belong
    // together fails.
    const char* className;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClassRow. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const ClassRow& row, std::ostream* os)
{
    *os << row.className << " of type " << row.typeId;
}

// Sorted by type id. A class has several rows when it serves several types, as CInstConv does,
// which checks that the saved id follows the record and not just the class. An id may appear once
// only, because the test names are made from it, and it must have a row in the catalogue. The
// table is kept by hand, so a new class is tested only once it is entered here.
const ClassRow kRows[] = {
    {24, 24, &Make<CInstConv>, "CInstConv"},
    {25, 25, &Make<CInstConv>, "CInstConv"},
    {26, 26, &Make<CInstConv>, "CInstConv"},
    {29, 29, &Make<CInstConv>, "CInstConv"},
    {31, 31, &Make<CInstConv>, "CInstConv"},
    {35, 35, &Make<CInstXYToAngle>, "CInstXYToAngle"},
    {36, 36, &Make<CInstAdd>, "CInstAdd"},
    {37, 37, &Make<CInstMultFloat>, "CInstMultFloat"},
    {39, 39, &Make<CInstADSR>, "CInstADSR"},
    {45, 45, &Make<CInstMultPoly>, "CInstMultPoly"},
    {55, 55, &Make<CInstMessageBox>, "CInstMessageBox"},
    {56, 56, &Make<CInstConv>, "CInstConv"},
    {66, 66, &Make<CInstConv>, "CInstConv"},
    {67, 67, &Make<CInstConvIntToTrigger>, "CInstConvIntToTrigger"},
    {77, 77, &Make<CInstConv>, "CInstConv"},
    {81, 81, &Make<CInstConv>, "CInstConv"},
    {82, 82, &Make<CInstConv>, "CInstConv"},
    {84, 84, &Make<CInstConvStringToFloat>, "CInstConvStringToFloat"},
    {85, 85, &Make<CInstConv>, "CInstConv"},
    {87, 87, &Make<CInstComp>, "CInstComp"},
    {88, 88, &Make<CInstAdd>, "CInstAdd"},
    {89, 89, &Make<CInstMinus>, "CInstMinus"},
    {94, 94, &Make<CInstAdd>, "CInstAdd"},
    {95, 95, &Make<CInstMinus>, "CInstMinus"},
    {102, 102, &Make<CInstOneSampleDelay>, "CInstOneSampleDelay"},
    {103, 102, &Make<CInstOneSampleDelay>, "CInstOneSampleDelay"},
    {104, 37, &Make<CInstMult>, "CInstMult"},
    {106, 106, &Make<CInstMult>, "CInstMult"},
    {107, 36, &Make<CInstAdd>, "CInstAdd"},
    {108, 36, &Make<CInstAdd>, "CInstAdd"},
    {109, 36, &Make<CInstAdd>, "CInstAdd"},
    {116, 116, &Make<CInstAnchorDot>, "CInstAnchorDot"},
    {117, 117, &Make<CInstMult>, "CInstMult"},
    {119, 119, &Make<CInstWrapFuncCosine>, "CInstWrapFuncCosine"},
    {120, 120, &Make<CInstGen>, "CInstGen"},
    {121, 121, &Make<CInstGen>, "CInstGen"},
    {122, 122, &Make<CInstConv>, "CInstConv"},
    {124, 124, &Make<CInstTSwitch>, "CInstTSwitch"},
    {125, 125, &Make<CInstTSwitch>, "CInstTSwitch"},
    {126, 126, &Make<CInstFunc11>, "CInstFunc11"},
    {127, 127, &Make<CInstBSelString>, "CInstBSelString"},
    {130, 130, &Make<CInstBSwitchPoly>, "CInstBSwitchPoly"},
    {132, 132, &Make<CInstConv>, "CInstConv"},
    {133, 133, &Make<CInstConv>, "CInstConv"},
    {134, 134, &Make<CInstLSwitch>, "CInstLSwitch"},
    {135, 135, &Make<CInstComp>, "CInstComp"},
    {136, 136, &Make<CInstLSwitchInt>, "CInstLSwitchInt"},
    {137, 137, &Make<CInstConv>, "CInstConv"},
    {138, 138, &Make<CInstTSwitch>, "CInstTSwitch"},
    {146, 146, &Make<CInstLSwitch>, "CInstLSwitch"},
    {147, 147, &Make<CInstTSwitch>, "CInstTSwitch"},
    {149, 149, &Make<CInstState>, "CInstState"},
    {151, 151, &Make<CInstNDelay>, "CInstNDelay"},
    {155, 155, &Make<CInstTestImp>, "CInstTestImp"},
    {161, 161, &Make<CInstConvIntToFloat>, "CInstConvIntToFloat"},
    {163, 163, &Make<CInstEynIn>, "CInstEynIn"},
    {164, 164, &Make<CInstEynOut>, "CInstEynOut"},
    {165, 165, &Make<CInstEynAdd>, "CInstEynAdd"},
    {166, 166, &Make<CInstEynMult>, "CInstEynMult"},
    {167, 167, &Make<CInstEynFloat>, "CInstEynFloat"},
    {168, 168, &Make<CInstEynToInt>, "CInstEynToInt"},
    {170, 170, &Make<CInstEynDelay>, "CInstEynDelay"},
    {171, 171, &Make<CInstEynTable>, "CInstEynTable"},
    {172, 172, &Make<CInstEynTable>, "CInstEynTable"},
    {175, 175, &Make<CInstEynSqrt>, "CInstEynSqrt"},
    {176, 176, &Make<CInstEynADSR>, "CInstEynADSR"},
    {182, 182, &Make<CInstExp2>, "CInstExp2"},
    {183, 183, &Make<CInstEynTable>, "CInstEynTable"},
    {185, 185, &Make<CInstGraphFFT>, "CInstGraphFFT"},
    {186, 186, &Make<CInstGraphNorm>, "CInstGraphNorm"},
    {187, 187, &Make<CInstEynOneOverX>, "CInstEynOneOverX"},
    {189, 189, &Make<CInstRTWave>, "CInstRTWave"},
    {195, 195, &Make<CInstXInHelp>, "CInstXInHelp"},
    {197, 197, &Make<CInstFloatToInt>, "CInstFloatToInt"},
    {231, 231, &Make<CInstGraph2>, "CInstGraph2"},
    {235, 235, &Make<CInstLSwitch>, "CInstLSwitch"},
    {243, 243, &Make<CInstAddInt>, "CInstAddInt"},
    {245, 245, &Make<CInstMathDivFloat>, "CInstMathDivFloat"},
    {253, 253, &Make<CInstEynWrap>, "CInstEynWrap"},
    {254, 254, &Make<CInstEynSaw>, "CInstEynSaw"},
    {255, 255, &Make<CInstGraphSection>, "CInstGraphSection"},
    {256, 256, &Make<CInstEynFreqToTableIndex>, "CInstEynFreqToTableIndex"},
    {261, 261, &Make<CInstEynToMono>, "CInstEynToMono"},
    {264, 264, &Make<CInstMathMaxFloat>, "CInstMathMaxFloat"},
    {265, 265, &Make<CInstMathMinFloat>, "CInstMathMinFloat"},
    {281, 281, &Make<CInstAudioInput>, "CInstAudioInput"},
    {282, 282, &Make<CInstPBend>, "CInstPBend"},
    {283, 283, &Make<CInstMidiCC>, "CInstMidiCC"},
    {284, 284, &Make<CInstMidiCCLearn>, "CInstMidiCCLearn"},
    {291, 291, &Make<CInstMaxPoly>, "CInstMaxPoly"},
    {292, 292, &Make<CInstMinPoly>, "CInstMinPoly"},
    {295, 295, &Make<CInstGraphStart>, "CInstGraphStart"},
    {305, 305, &Make<CInstPack>, "CInstPack"},
    {306, 306, &Make<CInstUnPack>, "CInstUnPack"},
    {309, 309, &Make<CInstWaveFile>, "CInstWaveFile"},
    {310, 310, &Make<CInstSineSync>, "CInstSineSync"},
    {311, 311, &Make<CInstPolyToSync>, "CInstPolyToSync"},
    {312, 312, &Make<CInstSyncToPoly>, "CInstSyncToPoly"},
    {313, 313, &Make<CInstPolyToTrig>, "CInstPolyToTrig"},
    {314, 314, &Make<CInstPTrigToPoly>, "CInstPTrigToPoly"},
    {315, 315, &Make<CInstSyncToPTrig>, "CInstSyncToPTrig"},
    {318, 318, &Make<CInstIntChangeTrigger>, "CInstIntChangeTrigger"},
    {319, 319, &Make<CInstBoolRiseTrigger>, "CInstBoolRiseTrigger"},
    {320, 320, &Make<CInstBoolFallTrigger>, "CInstBoolFallTrigger"},
    {321, 321, &Make<CInstMathAbsInt>, "CInstMathAbsInt"},
    {322, 322, &Make<CInstMathAbsFloat>, "CInstMathAbsFloat"},
    {323, 323, &Make<CInstMathSqrtFloat>, "CInstMathSqrtFloat"},
    {324, 324, &Make<CInstMathOneOverXFloat>, "CInstMathOneOverXFloat"},
    {326, 326, &Make<CInstEynPower2>, "CInstEynPower2"},
};

// The record a component of the type is made with: the type table's for the factory's
// rows, the toolbox record of the key for the loader's, none where no record has the key.
CSymbol* RecordFor(WORD typeId)
{
    // The ids are WORD here and short in the lookups. The values in the table are far below 32768,
    // so the cast keeps them unchanged.
    const CatalogueRow* row = FindCatalogueRow(short(typeId));
    // An unknown id ends up as a component without a record, and the first test would then
    // dereference a null row. Each id in the table must therefore be in the catalogue.
    if (!row)
        return nullptr;
    // The catalogue says how the type is made, and that decides where its record is kept: type 104
    // is looked up by its number if its row says Table and by its key if it says Key.
    switch (row->madeBy) {
    case MadeBy::Table:
        return FindSymbolById(short(typeId));
    case MadeBy::Key:
        return FindToolboxSymbol(row->key);
    // KeyNoRecord ends here. A component of such a type is made with a null record, and the first
    // test expects exactly that.
    default:
        return nullptr;
    }
}

// GoogleTest makes a new fixture for each test and row, so each case starts with an empty
// schematic and leaves nothing behind for the next one.
class RecordRoundTrip : public testing::TestWithParam<ClassRow> {
protected:
    void SetUp() override
    {
        // The records must be registered before the first Make, because RecordFor looks them up.
        // SetUp runs before each test of the process, so the three calls are repeated many times.
        RegisterConnectorSymbols();
        RegisterConnectorNames();
        RegisterToolbox();
    }

    // Builds a component for the current row. Two calls in one test give two separate objects made
    // with the same record, one to write and one to read into. The caller's pointer owns the
    // object, which as a local of the test is gone before the schematic it was made in.
    std::unique_ptr<CInst> Make() const
    {
        const ClassRow& row = GetParam();
        return std::unique_ptr<CInst>(row.make(&m_schematic.Synth(), m_schematic.Root(), RecordFor(row.typeId)));
    }

    // Mutable because Make is const but has to hand out the synth and the root for writing. As a
    // member it is built before SetUp registers the records.
    mutable SchematicBuilder m_schematic;
};

// Compares the fields that each component has, whatever its class. Those a class adds are not seen
// here; the first test covers them by comparing bytes.
void ExpectSameGenericFields(const CInst& read, const CInst& written)
{
    EXPECT_EQ(read.m_x, written.m_x);
    EXPECT_EQ(read.m_y, written.m_y);
    EXPECT_EQ(read.instId, written.instId);
    // Compares the texts. EXPECT_EQ would compare the two pointers, which differ even for equal
    // captions.
    EXPECT_STREQ(read.m_caption.GetString(), written.m_caption.GetString());
}

} // namespace

TEST_P(RecordRoundTrip, SavedRecordReadsBackTheSameFields)
{
    const ClassRow& row = GetParam();
    std::unique_ptr<CInst> written = Make();
    ASSERT_NE(written, nullptr);
    EXPECT_STREQ(written->GetClassName(), row.className);
    // Guards the lookup itself: if a record were not found, the component would still be built,
    // but without it, and the rest of the test would check the wrong case.
    EXPECT_EQ(written->m_pSymbol != nullptr, FindCatalogueRow(short(row.typeId))->madeBy != MadeBy::KeyNoRecord);
    // The values differ from each other and from the 0 the component was made with. A field that
    // is left out or swapped with another therefore shows after reading.
    written->m_x = 17;
    written->m_y = 203;
    written->instId = 42;
    // The type id makes the caption different for each row, such as "caption of 104".
    written->m_caption.Format("caption of %d", int(row.typeId));

    std::vector<BYTE> record = SaveComponentRecord(*written);
    // The type id takes bytes 0 and 1 and the version bytes 2 and 3. This has to be an ASSERT,
    // since the lines below index into those bytes.
    ASSERT_GE(record.size(), 4u);
    EXPECT_EQ(RecordTypeId(record), row.savedId);
    // The version is stored low byte first. The shift binds tighter than the bitwise or, so bytes
    // 1 and 0 give 1 | (0 << 8) = 1.
    EXPECT_EQ(record[2] | record[3] << 8, 1) << "version";

    // A fresh object, so the values compared below can have come only from the record.
    std::unique_ptr<CInst> read = Make();
    // The answer is the number of bytes left unread. Above 0 it would mean that the reader takes
    // fewer fields than the writer wrote, and in a larger archive the next object would then be
    // read from the wrong place.
    EXPECT_EQ(LoadComponentRecord(*read, record), 0u) << "the reader stops where the writer stopped";
    ExpectSameGenericFields(*read, *written);
    // Saving the object again covers the class's own fields without naming them: one that was read
    // wrongly would be written back as different bytes.
    EXPECT_EQ(SaveComponentRecord(*read), record) << "the record read writes the same bytes";
}

TEST_P(RecordRoundTrip, AnyVersionReadsLikeVersionOne)
{
    std::unique_ptr<CInst> written = Make();
    written->m_x = 5;
    written->m_caption = "v";
    std::vector<BYTE> record = SaveComponentRecord(*written);
    // Overwrites the version, low byte first, with 7. The type id before it and the fields after
    // it stay as they were written.
    record[2] = 7;
    record[3] = 0;
    std::unique_ptr<CInst> read = Make();
    // The layout must not depend on the version: the reader has to end at the same byte as for
    // version 1 and find the same values.
    EXPECT_EQ(LoadComponentRecord(*read, record), 0u);
    ExpectSameGenericFields(*read, *written);
}

TEST_P(RecordRoundTrip, TruncatedRecordIsAnArchiveError)
{
    std::unique_ptr<CInst> written = Make();
    // A caption with some letters, so that some of the cuts fall inside a text and not just
    // between two fields.
    written->m_caption = "cut";
    const std::vector<BYTE> record = SaveComponentRecord(*written);
    // Every prefix that still holds the type id lacks a field the reader needs.
    for (size_t size = 2; size < record.size(); ++size) {
        // A new object for each size, because a load that breaks off may already have filled some
        // of the fields.
        std::unique_ptr<CInst> read = Make();
        std::vector<BYTE> cut(record.begin(), record.begin() + size);
        // The reader must throw instead of keeping default values for what it could not read. The
        // message gives the size at which it did not.
        EXPECT_THROW(LoadComponentRecord(*read, cut), CArchiveException) << size << " of " << record.size() << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryClass, RecordRoundTrip, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<ClassRow>& info) {
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores. The class name would repeat, as for CInstConv, while
                             // the id gives names such as Type104.
                             return std::string("Type") + std::to_string(info.param.typeId);
                         });
