/*
 * Sets up an element with linked sources on its inputs, so that its drawing and its redraw
 * requests can be checked. The helper methods add an object to the builder's root, give it its
 * values and link its output 0 to the chosen input; colours, pens, fonts and formats get their own
 * inputs from further sources in the same way. Draw then sends a pass through the element onto a
 * canvas. Requests that reach the receiver are logged as text until they are cleared; the
 * constructor adds the receiver but does not link it.
 */
#include "tests/frontpanel/ElementBench.h"

#include <cstdio>

void CBenchGraph::SetPoints(const std::vector<float>& points)
{
    // The points go into a new graph that replaces the held one once it is filled, so the old
    // graph's data is not overwritten in place.
    GraphRef graph = GraphRef::Make(int(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        graph->data[i] = points[i];
    m_graph.Replace(graph);
}

std::string RectText(const Gdiplus::RectF& rect)
{
    // %g drops trailing zeros, so (1, 2.5, 3, 4) gives "1,2.5,3,4". Four floats in this form stay
    // well below 96 characters.
    char text[96];
    snprintf(text, sizeof text, "%g,%g,%g,%g", double(rect.X), double(rect.Y), double(rect.Width),
             double(rect.Height));
    return text;
}

bool InkNear(TestCanvas& canvas, int x, int y, Gdiplus::ARGB colour, int r, int tolerance)
{
    // The square reaches r pixels to each side: r = 1 at (10, 10) covers 9 to 11 both ways. One
    // matching pixel is enough.
    return canvas.CountMatching(x - r, y - r, 2 * r + 1, 2 * r + 1, colour, tolerance) > 0;
}

Gdiplus::RectF FineBounds(Gdiplus::Region* region)
{
    // Region scans come in whole device units, so the region is enlarged first to keep fractions:
    // 2.5 becomes 2560 and is divided back to 2.5. A power of two keeps that division exact.
    constexpr float kFine = 1024.0f;
    Gdiplus::Matrix fine(kFine, 0.0f, 0.0f, kFine, 0.0f, 0.0f);
    const UINT count = region->GetRegionScansCount(&fine);
    if (count == 0)
        return Gdiplus::RectF();
    std::vector<Gdiplus::RectF> scans(count);
    // Passed in as the room in the array and set by the call to the number of scans delivered,
    // which bounds the loop below.
    INT got = INT(count);
    region->GetRegionScans(&fine, scans.data(), &got);
    Gdiplus::RectF bounds = scans[0];
    for (INT i = 1; i < got; ++i)
        Gdiplus::RectF::Union(bounds, bounds, scans[size_t(i)]);
    return Gdiplus::RectF(bounds.X / kFine, bounds.Y / kFine, bounds.Width / kFine, bounds.Height / kFine);
}

void CBoundsReceiver::RedrawAreaLeft(Gdiplus::Region* region, int)
{
    // Logged before the move below, so the text holds the asker's bounds. If receivers shared one
    // region, the second would log bounds 100 further on.
    m_log.push_back(region ? RectText(FineBounds(region)) : "none");
    // A receiver may change the copy it was given.
    if (region)
        region->Translate(100.0f, 100.0f);
}

ElementBench::ElementBench()
{
    m_receiver = m_builder.Add<CBoundsReceiver>(m_builder.Root(), m_builder.Record("Receiver", {}, {"modviewOutput"}));
}

CRecordingInst* ElementBench::Source(CInst* element, int input, const char* outputName)
{
    auto* source = m_builder.Add<CRecordingInst>(m_builder.Root(), m_builder.Record("Source", {}, {outputName}));
    m_builder.Link(source, 0, element, input);
    return source;
}

CRecordingInst* ElementBench::AreaSource(CInst* element, int input, float x, float y, float w, float h)
{
    CRecordingInst* source = Source(element, input, "areaOutput");
    const float area[4] = {x, y, w, h};
    std::copy(area, area + 4, source->m_area);
    return source;
}

CRecordingInst* ElementBench::FloatSource(CInst* element, int input, float value)
{
    CRecordingInst* source = Source(element, input, "floatOutput");
    source->m_floatAnswer = value;
    return source;
}

CRecordingInst* ElementBench::TextSource(CInst* element, int input, const char* text)
{
    CRecordingInst* source = Source(element, input, "stringOutput");
    source->m_stringAnswer = text;
    return source;
}

CInstColour* ElementBench::Colour(CInst* element, int input, int a, int r, int g, int b)
{
    auto* colour = m_builder.Add<CInstColour>(
        m_builder.Root(), m_builder.Record("Colour", {"intInput", "intInput", "intInput", "intInput"}, {"colorOutput"}));
    // The order must match the colour's inputs: alpha, red, green, blue.
    const int channels[] = {a, r, g, b};
    for (int i = 0; i < 4; ++i)
        Source(colour, i, "intOutput")->m_intAnswer = channels[i];
    m_builder.Link(colour, 0, element, input);
    return colour;
}

CInstPen* ElementBench::Pen(CInst* element, int input, Gdiplus::ARGB colour, float thick)
{
    auto* pen = m_builder.Add<CInstPen>(m_builder.Root(),
                                        m_builder.Record("Pen", {"colorInput", "floatInput"}, {"penOutput"}));
    // The shifts bind tighter than the masks: 0xFF30C060 splits into 255, 48, 192 and 96. Alpha
    // needs no mask, being the top byte.
    Colour(pen, 0, int(colour >> 24), int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF));
    FloatSource(pen, 1, thick);
    m_builder.Link(pen, 0, element, input);
    return pen;
}

CInstFactoryFont* ElementBench::Font(CInst* element, int input, const char* face, float size, int style)
{
    auto* font = m_builder.Add<CInstFactoryFont>(
        m_builder.Root(), m_builder.Record("FactoryFont", {"stringInput", "floatInput", "intInput"}, {"fontOutput"}));
    TextSource(font, 0, face);
    FloatSource(font, 1, size);
    Source(font, 2, "intOutput")->m_intAnswer = style;
    m_builder.Link(font, 0, element, input);
    return font;
}

CInstStringFormat* ElementBench::Format(CInst* element, int input, int flags, int align, int lineAlign)
{
    auto* format = m_builder.Add<CInstStringFormat>(
        m_builder.Root(),
        m_builder.Record("StringFormat", {"intInput", "intInput", "intInput"}, {"stringFormatOutput"}));
    const int values[] = {flags, align, lineAlign};
    for (int i = 0; i < 3; ++i)
        Source(format, i, "intOutput")->m_intAnswer = values[i];
    m_builder.Link(format, 0, element, input);
    return format;
}

CBenchGraph* ElementBench::Graph(CInst* element, int input, const std::vector<float>& points)
{
    auto* graph = m_builder.Add<CBenchGraph>(m_builder.Root(), m_builder.Record("Graph", {}, {"graphOutput"}));
    graph->SetPoints(points);
    m_builder.Link(graph, 0, element, input);
    return graph;
}

void ElementBench::Draw(CInst* element, TestCanvas& canvas, int ox, int oy, int zoom)
{
    // The element is given both the view and the zoom, so the two have to agree before the pass
    // starts.
    m_view.m_zoom = zoom;
    element->RedrawAreaRight(&m_view, canvas.Graphics(), ox, oy, canvas.Width(), canvas.Height(), zoom, 0);
}

// Returns a copy, which stays as it is when the log is cleared or grows.
std::vector<std::string> ElementBench::Requests() const { return m_receiver->m_log; }

void ElementBench::ClearRequests() { m_receiver->m_log.clear(); }
