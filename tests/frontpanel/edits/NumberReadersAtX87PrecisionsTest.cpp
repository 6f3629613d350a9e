// The places that read a number from text into a float (the text to float converter, the
// float boxes with and without a control, the host parameter box, the small float box typed
// into and asked for its number) read the nearest double of the text, as a float, whatever
// precision the x87 unit carries. The texts are integers w x 10^e whose nearest double lies
// just below a float's halfway point while the product rounded to 64 bits and then to 53
// lands on it: a reader that rounds twice gives the next float up.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "components/InstConvStringToFloat.h"
#include "engine/PassStamp.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloat.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "platform/EditCtrl.h"
#include "platform/NumberText.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/ExactDecimal.h"
#include "tests/support/X87ControlWord.h"

namespace {

// Digits, then either "e" and the exponent or the exponent's count of zeros.
const char* const kTexts[] = {
    "473474997447003e7",  "946949994894006e7",  "1888987913674439e7", "3808248123324137e7",
    "195444458173853e8",  "757719963773969e8",  "3038899144736357e8", "22105593385875e9",
    "713954387919149e9",  "2855817551676596e9", "3281626568887e10",   "6677018303149348e10",
    "32816265688870000000000", "4734749974470030000000", "6585918322371e15", "971516e22",
    "9715160000000000000000000000",
};

uint32_t FloatBits(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

struct Reader {
    const char* name;
    std::function<float(const char*)> read;
};

// A float box's own reading of its text.
Reader ReadsItsText(const char* name, CInstEditNumber<float>* box)
{
    return {name, [=](const char* text) {
                box->m_text = text;
                box->TextToValue();
                return box->m_value;
            }};
}

// The text typed into a drawn box's control; the box's float after the change.
template <typename Box, typename Value>
Reader ReadsTyping(const char* name, Box* box, Value value)
{
    return {name, [=](const char* text) {
                if (!box->GetEdit())
                    return -1.0f;
                TypeInto(box->GetEdit(), text);
                return box->*value;
            }};
}

class NumberReadersAtX87Precisions : public testing::Test {
protected:
    std::vector<Reader> Readers()
    {
        std::vector<Reader> readers;
        auto* fromText = bench.Add<CInstConvStringToFloat>(EditBench::TableRecord(CInstConvStringToFloat::kTypeId));
        CRecordingInst* fromTextSource = bench.Source(fromText, 0, "stringOutput");
        readers.push_back({"the text to float converter", [=](const char* text) {
                               fromTextSource->m_stringAnswer = text;
                               return fromText->GetFloat(TakePassStamp(), 0);
                           }});

        readers.push_back(
            ReadsItsText("a float box's text", bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"), 0, 10)));
        auto* typed = bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"), 20, 10);
        bench.Draw(typed);
        readers.push_back(ReadsTyping("a float box typed into", typed, &CInstEditFloat::m_value));
        readers.push_back(ReadsItsText(
            "a host parameter box's text",
            bench.Add<CInstEditFloatPreset>(EditBench::TableRecord(CInstEditFloatPreset::kTypeId), 40, 10)));
        auto* small = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFloat"), 0, 30);
        bench.Draw(small);
        readers.push_back(ReadsTyping("a small float box typed into", small, &CInstEdit::m_fValue));

        auto* asked = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFloat"), 20, 30);
        readers.push_back({"a small float box asked for its number", [=](const char* text) {
                               asked->m_text = text;
                               float value = -1.0f;
                               asked->getParameterVSTRight(DWORD(UINT_PTR(&value)), 0, 0);
                               return value;
                           }});
        return readers;
    }

    EditBench bench;
};

} // namespace

TEST_F(NumberReadersAtX87Precisions, EachReaderGivesTheNearestDoubleAsAFloat)
{
    const std::vector<Reader> readers = Readers();
    for (unsigned short precision : {kX87Precision64, kX87Precision53}) {
        for (const Reader& reader : readers) {
            int wrong = 0;
            std::string shown;
            for (const char* text : kTexts) {
                float got;
                {
                    ScopedX87ControlWord word(precision);
                    got = reader.read(text);
                    EXPECT_EQ(precision, X87ControlWord()) << reader.name << " changed the control word";
                }
                // The exact judge needs a guess within a few units of the double; a
                // float is too far off, so the guess is the platform reader's answer.
                const float nearest = float(NearestDouble(DecimalNumberOf(text), TextToDouble(text)));
                if (FloatBits(got) != FloatBits(nearest)) {
                    ++wrong;
                    shown += std::string("  ") + text + " read " + std::to_string(FloatBits(got)) + ", nearest " +
                             std::to_string(FloatBits(nearest)) + "\n";
                }
            }
            EXPECT_EQ(0, wrong) << reader.name << " at control word 0x" << std::hex << precision << std::dec
                                << ": " << wrong << " of " << std::size(kTexts) << " texts wrong\n" << shown;
        }
    }
}
