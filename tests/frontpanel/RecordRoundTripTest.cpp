// Every front-panel component class writes a record that its own reader reads back to
// the same fields: the type id it serves, the generic header and its class data. The view
// class of types 201 and 275 writes no record and is left out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include "engine/InstModule.h"
#include "engine/Synth.h"
#include "engine/symbols/Symbol.h"
#include "frontpanel/InstArgbAddI.h"
#include "frontpanel/InstArgbInv.h"
#include "frontpanel/InstArgbMax.h"
#include "frontpanel/InstArgbMin.h"
#include "frontpanel/InstArgbNorm.h"
#include "frontpanel/InstArgbSave.h"
#include "frontpanel/InstBSwitchMouse.h"
#include "frontpanel/InstBitmap.h"
#include "frontpanel/InstColour.h"
#include "frontpanel/InstConvArgbToBmp.h"
#include "frontpanel/InstConvBmpToArgb.h"
#include "frontpanel/InstCustomDlg.h"
#include "frontpanel/InstDrawArc.h"
#include "frontpanel/InstDrawBitmap.h"
#include "frontpanel/InstDrawDefText.h"
#include "frontpanel/InstDrawEdit.h"
#include "frontpanel/InstDrawFRRect.h"
#include "frontpanel/InstDrawFill.h"
#include "frontpanel/InstDrawGraph.h"
#include "frontpanel/InstDrawGrid.h"
#include "frontpanel/InstDrawLine.h"
#include "frontpanel/InstDrawRRect.h"
#include "frontpanel/InstDrawRotate.h"
#include "frontpanel/InstDrawText.h"
#include "frontpanel/InstDrawTranspose.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloat.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstEditInt.h"
#include "frontpanel/InstEditString.h"
#include "frontpanel/InstEditView.h"
#include "frontpanel/InstFactoryFont.h"
#include "frontpanel/InstFileDialog.h"
#include "frontpanel/InstMLDown.h"
#include "frontpanel/InstMLUp.h"
#include "frontpanel/InstModViews.h"
#include "frontpanel/InstMouseButtons.h"
#include "frontpanel/InstMouseDrag.h"
#include "frontpanel/InstMouseEvent.h"
#include "frontpanel/InstMouseToXY.h"
#include "frontpanel/InstMouseToXYabs.h"
#include "frontpanel/InstPen.h"
#include "frontpanel/InstStringFormat.h"
#include "frontpanel/PlaneBitmap.h"
#include "tests/frontpanel/RecordBytes.h"
#include "tests/support/GdiplusSession.h"

namespace {

using Maker = std::function<CInst*(CSynth*, CInstModule*, CSymbol*)>;

// The maker passes the record on as it comes, null for a row without a key, and sets the last four
// constructor arguments to 0. It returns a raw pointer that the caller must own; the test puts
// each one in a unique_ptr.
template <typename T>
Maker Make()
{
    return [](CSynth* synth, CInstModule* module, CSymbol* record) -> CInst* {
        return new T(synth, module, record, 0, 0, 0, 0);
    };
}

// A small box of a type without a type record, told its type as the loader tells it.
Maker MakeRecordlessEdit(WORD typeId)
{
    // The type id is captured by value because the maker runs long after this function has
    // returned. The symbol parameter is unnamed since these types are made with a null record;
    // SelectType therefore has to run before anything is written or loaded.
    return [typeId](CSynth* synth, CInstModule* module, CSymbol*) -> CInst* {
        auto* edit = new CInstEdit(synth, module, nullptr, 0, 0, 0, 0);
        edit->SelectType(typeId);
        return edit;
    };
}

// The class data of a record: how a test sets it, and a text of what the component holds.
struct ClassData {
    // Empty for a row that checks the generic record alone; the test asks before calling it.
    std::function<void(CInst*)> fill;
    // Turning the class data into text lets one string comparison serve every kind of data, and a
    // failure prints both values.
    std::function<std::string(CInst*)> describe;
};

// A text that needs both escapes of the edit records.
const char kEditText[] = "first line\r\nsays \"7.5\"";

// T must be the class that the row's maker creates, because the casts from CInst are unchecked.
// The lambda keeps the pointer and not the characters, so the text must be a literal or another
// array that lives as long as the table.
template <typename T>
ClassData Text(const char* text = kEditText)
{
    return {[text](CInst* inst) { static_cast<T*>(inst)->m_text = text; },
            [](CInst* inst) { return std::string(static_cast<T*>(inst)->m_text.GetString()); }};
}

// The value is compared through std::to_string, which gives a float six decimals: 0.1234567f is
// described as 0.123457, so a smaller difference does not show in this text. An int such as
// -123456 is described in full.
template <typename T, typename V>
ClassData Value(V value)
{
    return {[value](CInst* inst) { static_cast<T*>(inst)->m_value = value; },
            [](CInst* inst) { return std::to_string(static_cast<T*>(inst)->m_value); }};
}

// A 3 x 2 image with a different colour in every pixel.
ClassData Image()
{
    // Red grows with x and green with y, so a swap of rows, columns or channels changes the
    // description. The pixel at (2, 1), for example, is alpha 255, red 80, green 100, blue 77.
    auto fill = [](CInst* inst) {
        // GDI+ must be running when this is called, which is why the test asserts that the
        // fixture's session has started before it fills any component.
        auto* bitmap = new Gdiplus::Bitmap(3, 2, PixelFormat32bppARGB);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                bitmap->SetPixel(x, y, Gdiplus::Color(255, BYTE(40 * x), BYTE(100 * y), 77));
        static_cast<CInstBitmap*>(inst)->m_pImage = new CPlaneBitmap(bitmap);
    };
    // The text is the size followed by the pixels row by row as ARGB numbers, so it begins with
    // 3x2 4278190157 for the image above (0xFF00004D at the top left).
    auto describe = [](CInst* inst) {
        CPlaneBitmap* image = static_cast<CInstBitmap*>(inst)->m_pImage;
        // A newly made component is described before anything is loaded into it, so a null image
        // needs a text of its own, and one that differs from the text of a real image.
        if (!image)
            return std::string("no image");
        std::string text = std::to_string(image->m_width) + "x" + std::to_string(image->m_height);
        for (int y = 0; y < image->m_height; ++y)
            for (int x = 0; x < image->m_width; ++x) {
                Gdiplus::Color color;
                image->m_pBitmap->GetPixel(x, y, &color);
                text += " " + std::to_string(color.GetValue());
            }
        return text;
    };
    return {fill, describe};
}

// One case of the round trip. Several rows may share a class or a type id, as the two rows of type
// 298 do, but each needs its own name.
struct PanelRow {
    // Becomes part of the test's name, so GoogleTest requires it to be unique in the table and
    // made of letters, digits and underscores.
    const char* name;
    // Also handed to KeyRecord when the row has a key, so the type record and the expected id come
    // from the same number.
    WORD typeId;    // the id the record must carry
    const char* key; // key of the type record the component is made with; null for none
    Maker make;
    // Written as {} in the table, which leaves both functions empty; the test then skips the class
    // data checks and still compares the bytes.
    ClassData data; // empty for the generic record
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PanelRow. Without it a failing case would be printed as the raw bytes of the row.
void PrintTo(const PanelRow& row, std::ostream* os) { *os << row.name; }

// clang-format off
const PanelRow kPanelRows[] = {
    {"EditSmallFloat",        1,   "EditSmallFloat",          Make<CInstEdit>(),      Text<CInstEdit>()},
    {"EditSmallString",       2,   "EditSmallString",         Make<CInstEdit>(),      Text<CInstEdit>()},
    {"ModViews",              19,  nullptr,                   Make<CInstModViews>(),  {}},
    {"EditSmallParam",        22,  nullptr,                   MakeRecordlessEdit(22), Text<CInstEdit>("name==")},
    {"MouseButtons",          32,  nullptr,                   Make<CInstMouseButtons>(), {}},
    {"MouseEvent",            33,  nullptr,                   Make<CInstMouseEvent>(), {}},
    {"MouseToXY",             34,  nullptr,                   Make<CInstMouseToXY>(), {}},
    {"EditSmallFormatFloat",  53,  "EditSmallFormatFloat",    Make<CInstEdit>(),      Text<CInstEdit>("%.2f")},
    {"EditSmallTriggerToParam", 57, nullptr,                  MakeRecordlessEdit(57), Text<CInstEdit>()},
    {"EditSmallInt",          65,  nullptr,                   Make<CInstEditInt>(),
        Value<CInstEditInt>(-123456)},
    {"EditSmallBoolean",      123, "EditSmallBoolean",        Make<CInstEdit>(),      Text<CInstEdit>("true")},
    {"FactoryFont",           142, nullptr,                   Make<CInstFactoryFont>(), {}},
    {"EditSmallFloatPreset",  148, "EditSmallFloatPreset",    Make<CInstEdit>(),      Text<CInstEdit>("0.250000")},
    {"EditSmallIntPreset",    150, "EditSmallIntPreset",      Make<CInstEdit>(),      Text<CInstEdit>("-4")},
    {"EditView",              194, nullptr,                   Make<CInstEditView>(),  Text<CInstEditView>()},
    {"Colour",                196, nullptr,                   Make<CInstColour>(),    {}},
    {"MouseDrag",             204, nullptr,                   Make<CInstMouseDrag>(), {}},
    {"DrawFRRect",            205, nullptr,                   Make<CInstDrawFRRect>(), {}},
    {"MLDown",                206, nullptr,                   Make<CInstMLDown>(),    {}},
    {"DrawText",              207, nullptr,                   Make<CInstDrawText>(),  {}},
    {"StringFormat",          208, nullptr,                   Make<CInstStringFormat>(), {}},
    {"DrawArc",               209, nullptr,                   Make<CInstDrawArc>(),   {}},
    {"Pen",                   210, nullptr,                   Make<CInstPen>(),       {}},
    {"DrawEdit",              211, nullptr,                   Make<CInstDrawEdit>(),  Text<CInstDrawEdit>()},
    {"DrawGrid",              212, nullptr,                   Make<CInstDrawGrid>(),  {}},
    {"DrawFill",              213, nullptr,                   Make<CInstDrawFill>(),  {}},
    {"DrawRotate",            215, nullptr,                   Make<CInstDrawRotate>(), {}},
    {"DrawBitmap",            219, nullptr,                   Make<CInstDrawBitmap>(), {}},
    {"DrawTranspose",         221, nullptr,                   Make<CInstDrawTranspose>(), {}},
    {"FileDialog",            228, nullptr,                   Make<CInstFileDialog>(), {}},
    {"DrawRRect",             229, nullptr,                   Make<CInstDrawRRect>(), {}},
    {"DrawGraph",             230, nullptr,                   Make<CInstDrawGraph>(), {}},
    {"EditString",            271, nullptr,                   Make<CInstEditString>(), Text<CInstEditString>()},
    {"EditFloat",             273, nullptr,                   Make<CInstEditFloat>(), Text<CInstEditFloat>("-2.5e3")},
    {"EditFloatPreset",       276, nullptr,                   Make<CInstEditFloatPreset>(),
        Value<CInstEditFloatPreset>(0.1234567f)},
    {"MouseToXYabs",          278, nullptr,                   Make<CInstMouseToXYabs>(), {}},
    {"BSwitchMouse",          279, nullptr,                   Make<CInstBSwitchMouse>(), {}},
    {"CustomDlg",             287, nullptr,                   Make<CInstCustomDlg>(), {}},
    {"DrawDefText",           290, nullptr,                   Make<CInstDrawDefText>(), {}},
    {"Bitmap",                298, nullptr,                   Make<CInstBitmap>(),    Image()},
    {"BitmapWithoutImage",    298, nullptr,                   Make<CInstBitmap>(),    {}},
    {"ConvBmpToArgb",         299, nullptr,                   Make<CInstConvBmpToArgb>(), {}},
    {"ConvArgbToBmp",         300, nullptr,                   Make<CInstConvArgbToBmp>(), {}},
    {"ArgbMax",               301, nullptr,                   Make<CInstArgbMax>(),   {}},
    {"ArgbInv",               302, nullptr,                   Make<CInstArgbInv>(),   {}},
    {"ArgbMin",               303, nullptr,                   Make<CInstArgbMin>(),   {}},
    {"ArgbNorm",              304, nullptr,                   Make<CInstArgbNorm>(),  {}},
    {"ArgbAddI",              307, nullptr,                   Make<CInstArgbAddI>(),  {}},
    {"ArgbSave",              308, nullptr,                   Make<CInstArgbSave>(),  {}},
    {"MLUp",                  325, nullptr,                   Make<CInstMLUp>(),      {}},
    {"DrawLine",              327, nullptr,                   Make<CInstDrawLine>(),  {}},
};
// clang-format on

class PanelRecordRoundTrip : public testing::TestWithParam<PanelRow> {
protected:
    // Declared first so that it is constructed before the synth and the module and destroyed after
    // them. The components are locals of the test body, so they are gone before the session ends.
    GdiplusSession m_gdiplus; // for the image of the bitmap record
    CSynth m_synth;
    // Takes the address of m_synth, so it must stay declared below it.
    CInstModule m_root{&m_synth, nullptr, nullptr, 10, 10, 0, 0};
};

// Fills one component, saves it, loads the bytes into a second component from the same maker, and
// compares the fields, the class data and finally a second save. The order matters: the id has to
// be taken from the archive before the rest is loaded.
TEST_P(PanelRecordRoundTrip, WrittenRecordReadsBackToTheSameFields)
{
    const PanelRow& row = GetParam();
    ASSERT_TRUE(m_gdiplus.Started());
    // The same type record serves every component of the case. It is declared before them and so
    // destroyed after them, which keeps the pointer they were made with valid for their whole
    // life.
    std::unique_ptr<CSymbol> record = row.key ? KeyRecord(row.key, row.typeId) : nullptr;
    std::unique_ptr<CInst> original(row.make(&m_synth, &m_root, record.get()));
    // The numbers all differ, so a reader that swaps two of the fields fails. They are also unlike
    // the zeros given to the constructor, so a field that is never read fails too.
    original->m_x = 17;
    original->m_y = 201;
    original->instId = 42;
    // The quotation marks make sure that the caption survives the writer and the reader even with
    // characters that could end a quoted text.
    original->m_caption = "caption with \"quotes\"";
    if (row.data.fill) {
        // A fresh component shows what the class holds without any filling. If the filled one had
        // the same description, a reader that skipped the class data would still pass, so the case
        // stops here when the two are equal.
        std::unique_ptr<CInst> fresh(row.make(&m_synth, &m_root, record.get()));
        row.data.fill(original.get());
        ASSERT_NE(row.data.describe(fresh.get()), row.data.describe(original.get()));
    }
    Bytes written = SaveRecord(*original);

    ArchiveOver in(written);
    WORD typeId = 0;
    // The id comes first in the record and is taken off here, because LoadBin is called with the
    // archive standing just behind it.
    in.Ar() >> typeId;
    EXPECT_EQ(row.typeId, typeId);
    // The copy comes from the same maker, so an edit without a type record has had its type
    // selected before it loads.
    std::unique_ptr<CInst> copy(row.make(&m_synth, &m_root, record.get()));
    copy->LoadBin(in.Ar());
    // Bytes left over would be read as the start of the next record in a longer stream, so a
    // reader that stops early is an error even if its fields are right.
    EXPECT_EQ(0u, in.Left()) << "the reader must consume exactly what the writer wrote";
    EXPECT_EQ(17, copy->m_x);
    EXPECT_EQ(201, copy->m_y);
    EXPECT_EQ(42, copy->instId);
    EXPECT_EQ(CString("caption with \"quotes\""), copy->m_caption);
    // The original is described again here, after saving, so this also notices a save that changes
    // the component.
    if (row.data.describe)
        EXPECT_EQ(row.data.describe(original.get()), row.data.describe(copy.get()));
    // Every field the record holds, class data included, is written again unchanged.
    EXPECT_EQ(written, SaveRecord(*copy));
}

// The last argument names each case after its row instead of its index, so a filter or a failure
// report shows EditSmallFloat and not 0.
INSTANTIATE_TEST_SUITE_P(AllPanelClasses, PanelRecordRoundTrip, testing::ValuesIn(kPanelRows),
                         [](const testing::TestParamInfo<PanelRow>& info) { return std::string(info.param.name); });

}
