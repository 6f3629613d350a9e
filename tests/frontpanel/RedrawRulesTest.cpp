// The redraw rules of the drawing elements: what each sends up its modview input when an
// event arrives at one of its inputs, after a draw with the first area and with the second
// area waiting at the Area input, in the region form of each element.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "frontpanel/InstDrawArc.h"
#include "frontpanel/InstDrawBitmap.h"
#include "frontpanel/InstDrawDefText.h"
#include "frontpanel/InstDrawFRRect.h"
#include "frontpanel/InstDrawFill.h"
#include "frontpanel/InstDrawGraph.h"
#include "frontpanel/InstDrawGrid.h"
#include "frontpanel/InstDrawLine.h"
#include "frontpanel/InstDrawRRect.h"
#include "frontpanel/InstDrawText.h"
#include "frontpanel/PlaneBitmap.h"
#include "tests/frontpanel/ElementBench.h"

namespace {

// The order is x, y, width, height. All the values but one of the two areas have fractions, and
// each has one that makes the float form differ from the whole form.
constexpr float kFirst[4] = {1.5f, 2.25f, 3.75f, 4.5f};
constexpr float kSecond[4] = {-2.5f, 3.5f, 4.25f, 1.75f};
// Their regions as float, whole and whole-grown rectangles.
const char* const F1 = "1.5,2.25,3.75,4.5";
// The sources answer with kSecond after the draw, so this text in a result means that the element
// read its Area input again.
const char* const F2 = "-2.5,3.5,4.25,1.75";
// Each number is cut toward zero: 1.5, 2.25, 3.75, 4.5 become 1, 2, 3, 4.
const char* const W1 = "1,2,3,4";
// The negative x shows that the cut is toward zero and not downwards: -2.5 becomes -2, where
// rounding down would give -3.
const char* const W2 = "-2,3,4,1";
// The whole rectangle grown by one on each side: x and y lose 1, width and height gain 2, so
// 1,2,3,4 becomes 0,1,5,6.
const char* const G1 = "0,1,5,6";
const char* const G2 = "-3,2,6,3";

// An element with its Area source (null for the whole-panel elements).
struct Made {
    CInst* element;
    // The test changes the area through this pointer after the draw, and skips that step when it
    // is null.
    CRecordingInst* area;
};
using Maker = std::function<Made(ElementBench&)>;

// areaInput is the index of the Area input within inputs, and the two must be changed together.
// The lists are captured by value, since the maker is run later, once for each row with a new
// bench.
template <typename T>
Maker WithArea(std::vector<const char*> inputs, int areaInput, std::vector<const char*> outputs = {"modviewOutput"})
{
    return [=](ElementBench& b) {
        T* e = b.Element<T>(inputs, outputs);
        return Made{e, b.AreaSource(e, areaInput, kFirst[0], kFirst[1], kFirst[2], kFirst[3])};
    };
}

template <typename T>
Maker WholePanel(std::vector<const char*> inputs)
{
    return [=](ElementBench& b) { return Made{b.Element<T>(inputs), nullptr}; };
}

// DrawBitmap with a bitmap at its Bmp input, or without one.
Maker Bitmap(bool withBitmap)
{
    // The indexes 1 and 2 below refer to the order of this input list.
    return [=](ElementBench& b) {
        auto* e = b.Element<CInstDrawBitmap>({"modviewInput", "bitmapInput", "areaInput"});
        CRecordingInst* source = b.Source(e, 1, "bitmapOutput");
        static std::unique_ptr<CPlaneBitmap> record;
        // Without a bitmap the source answers null, the case in which a Bmp event is expected to
        // send no request.
        record.reset(withBitmap ? new CPlaneBitmap(new Gdiplus::Bitmap(4, 4, PixelFormat32bppARGB)) : nullptr);
        source->m_pointerAnswer = record.get();
        return Made{e, b.AreaSource(e, 2, kFirst[0], kFirst[1], kFirst[2], kFirst[3])};
    };
}

TEST(RedrawRules, EveryElementAsksForItsOldAndNewAreaOrItsCurrentAreaOrTheWholePanel)
{
    GdiplusSession gdiplus;
    const auto arc = WithArea<CInstDrawArc>({"modviewInput", "areaInput", "penInput", "floatInput", "floatInput"}, 1);
    const auto defText = WithArea<CInstDrawDefText>({"modviewInput", "stringInput", "areaInput"}, 2);
    const auto frRect = WithArea<CInstDrawFRRect>({"modviewInput", "areaInput", "colorInput"}, 1,
                                                  {"modviewOutput", "mouseOutput"});
    const auto rRect =
        WithArea<CInstDrawRRect>({"modviewInput", "areaInput", "penInput"}, 1, {"modviewOutput", "mouseOutput"});
    const auto graph = WithArea<CInstDrawGraph>({"modviewInput", "graphInput", "areaInput", "penInput"}, 2);
    const auto text = WithArea<CInstDrawText>(
        {"modviewInput", "stringInput", "fontInput", "areaInput", "colorInput", "stringFormatInput"}, 3);
    const auto line = WithArea<CInstDrawLine>({"modviewInput", "areaInput", "penInput"}, 1);
    const auto fill = WholePanel<CInstDrawFill>({"modviewInput", "colorInput"});
    const auto grid = WholePanel<CInstDrawGrid>({"modviewInput", "penInput"});
    struct Row {
        const char* name;
        Maker make;
        std::vector<int> events;  // the inputs, in order
        // The requests in the order they are sent; an empty list means that the event must send
        // nothing, and "all" is a request for the whole panel.
        std::vector<std::string> expected;
    };
    // Elements differ in when the last area moves on. DrawArc replaces it at the event, so a
    // second Area event gives F2, F2; DrawBitmap keeps it until a draw, so W1, W2 comes again. A
    // Bmp event reads the waiting area and stores it, so a following Area event starts from W2.
    // DrawArc's Pen event does not read the area and asks for F1, the one last drawn.
    const Row rows[] = {
        {"DrawArc Area", arc, {1}, {F1, F2}},
        {"DrawArc Area twice", arc, {1, 1}, {F1, F2, F2, F2}},
        {"DrawArc Pen", arc, {2}, {F1}},
        {"DrawArc StartA", arc, {3}, {F1}},
        {"DrawArc SweepA", arc, {4}, {F1}},
        {"DrawBitmap Area", Bitmap(true), {2}, {W1, W2}},
        {"DrawBitmap Area twice: the last area waits for a draw", Bitmap(true), {2, 2}, {W1, W2, W1, W2}},
        {"DrawBitmap Bmp", Bitmap(true), {1}, {W2}},
        {"DrawBitmap Bmp, then Area", Bitmap(true), {1, 2}, {W2, W2, W2}},
        {"DrawBitmap Bmp without a bitmap", Bitmap(false), {1}, {}},
        {"DrawBitmap modview", Bitmap(true), {0}, {}},
        {"DrawDefText Area", defText, {2}, {W1, W2}},
        {"DrawDefText Text reads the area", defText, {1}, {W2}},
        {"DrawFill Colour", fill, {1}, {"all"}},
        {"DrawFill modview", fill, {0}, {"all"}},
        {"DrawFRRect Area", frRect, {1}, {F1, F2}},
        {"DrawFRRect Colour", frRect, {2}, {F1}},
        {"DrawFRRect modview", frRect, {0}, {}},
        {"DrawRRect Area", rRect, {1}, {F1, F2}},
        {"DrawRRect Pen", rRect, {2}, {F1}},
        {"DrawRRect modview", rRect, {0}, {}},
        {"DrawGraph Area", graph, {2}, {F1, F2}},
        {"DrawGraph Graph reads the area", graph, {1}, {F2}},
        {"DrawGraph Graph, then Area", graph, {1, 2}, {F2, F2, F2}},
        {"DrawGraph Pen", graph, {3}, {F1}},
        {"DrawGraph modview", graph, {0}, {}},
        {"DrawGrid Pen", grid, {1}, {"all"}},
        {"DrawGrid modview", grid, {0}, {}},
        {"DrawText Area", text, {3}, {G1, G2}},
        {"DrawText Text", text, {1}, {G1}},
        {"DrawText Font", text, {2}, {G1}},
        {"DrawText Colour", text, {4}, {G1}},
        {"DrawText SFormat", text, {5}, {G1}},
        {"DrawLine Area", line, {1}, {F1, F2}},
        {"DrawLine Pen", line, {2}, {F1}},
    };
    for (const Row& row : rows) {
        // A new bench for each row starts with no requests and no area remembered from the row
        // before.
        ElementBench bench;
        Made made = row.make(bench);
        TestCanvas canvas(8, 8);
        // The draw makes the first area the last drawn one. It has to come before the source
        // changes, or the element would never have seen kFirst.
        bench.Draw(made.element, canvas, 0, 0, 8);
        // This changes only what the source will answer. The element learns of it when one of the
        // events below makes it read the input.
        if (made.area)
            std::copy(kSecond, kSecond + 4, made.area->m_area);
        for (int input : row.events)
            made.element->TriggerId(nullptr, 7, input);
        EXPECT_EQ(row.expected, bench.Requests()) << row.name;
    }
}

// Before any draw the last area is empty, so the first new area asks for (0, 0, 0, 0) first.
TEST(RedrawRules, TheFirstNewAreaBeforeAnyDrawAsksForAnEmptyLastArea)
{
    // No GDI+ session is needed, as nothing is drawn here.
    ElementBench bench;
    auto* line = bench.Element<CInstDrawLine>({"modviewInput", "areaInput", "penInput"});
    bench.AreaSource(line, 1, 2.0f, 3.0f, 4.0f, 1.0f);
    line->TriggerId(nullptr, 1, 1);
    // The extra parentheses keep the commas of the braced list from being taken as separators of
    // the macro's arguments.
    EXPECT_EQ((std::vector<std::string>{"0,0,0,0", "2,3,4,1"}), bench.Requests());
}

}  // namespace
