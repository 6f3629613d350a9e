// The texts of every registered type's box, laid out with the fonts this machine has:
// each stays whole on one line, and a component's caption covers none of them.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "catalogue/Registration.h"
#include "catalogue/TypeTable.h"
#include "engine/Registries.h"
#include "engine/symbols/Symbol.h"
#include "engine/symbols/SymbolText.h"
#include "tests/support/GdiplusSession.h"

namespace {

// The schematic view's zoom, and twice it.
constexpr int kScales[] = {8, 16};
// A short caption, and one wider than any box, which overhangs every text of a box.
const char* const kCaptions[] = {"envelope", "a caption wider than any box of the catalogue"};

std::vector<CSymbol*> EveryRecord()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    std::vector<CSymbol*> records;
    for (CSymbol* record : SymbolTable)
        if (record)
            records.push_back(record);
    for (int i = 0; i < ToolboxList.GetSize(); ++i)
        records.push_back(static_cast<CSymbol*>(ToolboxList.GetAt(i)));
    return records;
}

std::vector<const CSymbolText*> Texts(const CSymbol& record)
{
    std::vector<const CSymbolText*> texts;
    for (int i = 0; i < record.m_shapes.GetSize(); ++i)
        if (auto* text = dynamic_cast<const CSymbolText*>(static_cast<CObject*>(record.m_shapes.GetAt(i))))
            texts.push_back(text);
    return texts;
}

std::string Name(const CSymbol& record)
{
    return std::to_string(record.m_typeId) + " " + record.m_key.GetString() + " (" + record.m_label.GetString() + ")";
}

class SymbolTextLayout : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_gdiplus.Started()); }
    GdiplusSession m_gdiplus;
    TestCanvas m_canvas{64, 64};
};

} // namespace

// "Sawtooth" in its title bar, "XAudioIn" and the like are wider than their rectangles
// with the hinted widths of the font present; a disc's sign is in a rectangle lower than
// its line. Each is laid out whole on one line.
TEST_F(SymbolTextLayout, EveryTextStaysWholeOnOneLine)
{
    int checked = 0;
    for (CSymbol* record : EveryRecord())
        for (const CSymbolText* text : Texts(*record))
            for (int scale : kScales) {
                const CSymbolText::Fit fit = text->Measure(m_canvas.Graphics(), scale);
                EXPECT_EQ(fit.lines, 1) << Name(*record) << " \"" << text->m_text.GetString() << "\" at " << scale;
                EXPECT_EQ(fit.characters, text->m_text.GetLength())
                    << Name(*record) << " \"" << text->m_text.GetString() << "\" at " << scale;
                ++checked;
            }
    EXPECT_GT(checked, 400);
}

// The caption's box, as the component draws it, lies clear of every text of its box:
// the envelope's caption no longer covers its "Attack" label.
TEST_F(SymbolTextLayout, NoCaptionCoversATextOfItsBox)
{
    for (CSymbol* record : EveryRecord())
        for (const CSymbolText* text : Texts(*record))
            for (int scale : kScales)
                for (const char* caption : kCaptions) {
                    const Gdiplus::RectF box = record->MeasureCaption(m_canvas.Graphics(), scale, 0, 0, caption);
                    const Gdiplus::RectF label(float(scale * text->m_x), float(scale * text->m_y),
                                               float(scale * text->m_width), float(scale * text->m_height));
                    Gdiplus::RectF overlap;
                    const bool covers = Gdiplus::RectF::Intersect(overlap, box, label) && overlap.Width > 0.0f &&
                                        overlap.Height > 0.0f;
                    EXPECT_FALSE(covers) << Name(*record) << ": \"" << caption << "\" at " << scale << " covers \""
                                         << text->m_text.GetString() << "\" by " << overlap.Height << " pixels";
                }
}

// The caption and each text of the box drawn as the component draws them, each on a
// canvas of its own: no pixel of the caption falls on a pixel of a text's glyphs.
TEST_F(SymbolTextLayout, NoDrawnCaptionInksAGlyphOfATextOfItsBox)
{
    const int gx = 30;
    const int gy = 12;
    TestCanvas captionCanvas(1000, 500, 0xFFFFFFFF);
    TestCanvas textCanvas(1000, 500, 0xFFFFFFFF);
    const auto differs = [](Gdiplus::ARGB a, Gdiplus::ARGB b) { return !ColorsNear(a, b, 48); };
    int checked = 0;
    for (CSymbol* record : EveryRecord())
        for (int scale : kScales)
            for (const char* caption : kCaptions) {
                const Gdiplus::RectF box = record->MeasureCaption(captionCanvas.Graphics(), scale, gx, gy, caption);
                bool captionDrawn = false;
                for (const CSymbolText* text : Texts(*record)) {
                    const CSymbolText::Fit fit = text->Measure(textCanvas.Graphics(), scale);
                    const int left = int(scale * (gx + text->m_x) + fit.bounds.X) - 2;
                    const int top = int(scale * (gy + text->m_y) + fit.bounds.Y) - 2;
                    const int right = left + int(fit.bounds.Width) + 4;
                    const int bottom = top + int(fit.bounds.Height) + 4;
                    // Only where the caption's box comes near the text can it ink a glyph.
                    if (box.X > right + 2 || box.X + box.Width < left - 2 || box.Y > bottom + 2 ||
                        box.Y + box.Height < top - 2)
                        continue;
                    if (!captionDrawn) {
                        captionCanvas.Graphics()->Clear(Gdiplus::Color(0xFFFFFFFF));
                        record->DrawCaption(captionCanvas.Graphics(), Gdiplus::Color(0xFF00FF00), scale, gx, gy,
                                            caption);
                        captionDrawn = true;
                    }
                    textCanvas.Graphics()->Clear(Gdiplus::Color(0xFFFFFFFF));
                    const_cast<CSymbolText*>(text)->Draw(textCanvas.Graphics(), scale, gx, gy);
                    const Gdiplus::ARGB fill =
                        textCanvas.Pixel(int(scale * (gx + text->m_x)) + 1, int(scale * (gy + text->m_y)) + 1);
                    // The caption inks nothing beyond its box and a pixel of smoothing.
                    const int x0 = std::max(left, int(box.X) - 2);
                    const int x1 = std::min(right, int(box.X + box.Width) + 3);
                    const int y0 = std::max(top, int(box.Y) - 2);
                    const int y1 = std::min(bottom, int(box.Y + box.Height) + 3);
                    int inked = 0;
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x) {
                            const Gdiplus::ARGB glyph = textCanvas.Pixel(x, y);
                            if (differs(glyph, 0xFFFFFFFF) && differs(glyph, fill) &&
                                differs(captionCanvas.Pixel(x, y), 0xFFFFFFFF))
                                ++inked;
                        }
                    EXPECT_EQ(0, inked) << Name(*record) << ": \"" << caption << "\" at " << scale << " inks \""
                                        << text->m_text.GetString() << "\"";
                    ++checked;
                }
            }
    EXPECT_GT(checked, 0);
}

// Each text stays whole on one line at the other zooms the views use, the front panel's
// among them.
TEST_F(SymbolTextLayout, EveryTextStaysWholeOnOneLineAtOtherZooms)
{
    for (CSymbol* record : EveryRecord())
        for (const CSymbolText* text : Texts(*record))
            for (double scale : {10.0, 12.0, 24.0}) {
                const CSymbolText::Fit fit = text->Measure(m_canvas.Graphics(), scale);
                EXPECT_EQ(fit.lines, 1) << Name(*record) << " \"" << text->m_text.GetString() << "\" at " << scale;
                EXPECT_EQ(fit.characters, text->m_text.GetLength())
                    << Name(*record) << " \"" << text->m_text.GetString() << "\" at " << scale;
            }
}
