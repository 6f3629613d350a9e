/*
 * A link carries calls between one output connector and one input connector: requests travel from
 * the input end back to the output, notifications from the output end on to the input. The same
 * link object stands in the lists of both connectors and in its level, so attaching, detaching and
 * loading have to keep these in step. Draw, the binary record and the XML element all take their
 * data from the two connectors the link points to; a link that lacks an end is not drawn and
 * writes no XML.
 */
#include "engine/Link.h"

#include <algorithm>
#include <memory>
#include <cmath>
#include "engine/ConnectorOps.h"
#include "engine/Truncate.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"
#include "engine/symbols/SymbolEllipse.h"
#include "platform/GdiPlus.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/XmlWriter.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

// Only notes the owning module; the caller adds the link to the level, as CSchematic::LoadBin
// does.
CLink::CLink(CInstModule* owner) : m_pOwner(owner) {}

// The old output drops the link before the new one takes it, so no list keeps a link that has
// moved on. The number stored is what AddLink returns, cut to a byte; with null the previous
// number stays.
void CLink::SetOutput(CInstOutput* output)
{
    if (m_pInstOutput)
        m_pInstOutput->RemoveLink(this);
    m_pInstOutput = output;
    if (output)
        m_outNumber = BYTE(output->AddLink(this));
}

void CLink::SetInput(CInstInput* input)
{
    if (m_pInstInput)
        m_pInstInput->RemoveLink(this);
    m_pInstInput = input;
    if (input)
        m_inNumber = BYTE(input->AddLink(this));
}

// The dying connector is not asked to remove the link: CInstOutput's destructor, for one, walks
// its list by index while the links detach, and a removal during the walk would make it skip
// entries. The link is deleted on return, so the caller must not use it again.
void CLink::DetachFromOutputEnd(CInstInput*)
{
    if (m_pInstOutput)
        m_pInstOutput->RemoveLink(this);
    LeaveLevelAndDelete();
}

void CLink::DetachFromInputEnd(CInstOutput*)
{
    if (m_pInstInput)
        m_pInstInput->RemoveLink(this);
    LeaveLevelAndDelete();
}

// Once the other end has let go of the link; the dying end empties its own list itself.
void CLink::LeaveLevelAndDelete()
{
    m_pInstInput = nullptr;
    m_pInstOutput = nullptr;
    if (m_pOwner)
        m_pOwner->RemoveLink(this);
    // Has to stay last, since no member may be touched after it.
    delete this;
}

// A missing end gives a fixed place, (5, 5) for the start and (6, 6) for the end, so callers need
// no null test.
int CLink::GetStartX() const { return m_pInstOutput ? m_pInstOutput->GetX() : 5; }
int CLink::GetStartY() const { return m_pInstOutput ? m_pInstOutput->GetY() : 5; }
int CLink::GetEndX() const { return m_pInstInput ? m_pInstInput->GetX() : 6; }
int CLink::GetEndY() const { return m_pInstInput ? m_pInstInput->GetY() : 6; }

// The components must already be in the level, because the ends are found by instance id; the
// level reader reads its component entries first. On failure the link stays in the level without
// ends.
void CLink::LoadBin(CArchive& ar)
{
    // All five fields are read before anything is looked up, so the archive stays in step.
    WORD version = 0;
    BYTE startId = 0, endId = 0;
    ar >> version >> startId >> m_outNumber >> endId >> m_inNumber;

    CInst* start = m_pOwner ? m_pOwner->FindInstById(startId) : nullptr;
    CInst* end = m_pOwner ? m_pOwner->FindInstById(endId) : nullptr;
    if (!start) {
        CString text;
        text.Format("CLink::LoadBin> pStart==NULL startInstId=%d", int(startId));
        AfxMessageBox(text, MB_OK);
    }
    if (!end) {
        CString text;
        text.Format("CLink::LoadBin> pEnd==NULL startCaption=%s endInstId=%d",
                    start ? start->m_caption.GetString() : "", int(endId));
        AfxMessageBox(text, MB_OK);
    }
    // Tested only now, so that a record with both ids unknown reports both.
    if (!start || !end)
        return;

    CInstInput* input = end->GetInput(m_inNumber);
    CInstOutput* output = start->GetOutput(m_outNumber);
    if (!input || !output)
        return;
    // The numbers stay the record's connector indices; the list positions are not kept.
    m_pInstOutput = output;
    m_pInstInput = input;
    output->AddLink(this);
    input->AddLink(this);
}

// Writes the fields in the order LoadBin reads them. The indices come from the connectors, not
// from m_outNumber and m_inNumber, which SetOutput and SetInput fill with list positions. Output 1
// of component 7 linked to input 0 of component 12 gives 1, 7, 1, 12, 0.
void CLink::SaveBin(CArchive& ar)
{
    BYTE startId = 0, outIndex = 0, endId = 0, inIndex = 0;
    if (m_pInstOutput) {
        outIndex = m_pInstOutput->m_index;
        if (m_pInstOutput->m_pOwner)
            startId = m_pInstOutput->m_pOwner->instId;
    }
    if (m_pInstInput) {
        inIndex = m_pInstInput->m_index;
        if (m_pInstInput->m_pOwner)
            endId = m_pInstInput->m_pOwner->instId;
    }
    ar << WORD(1) << startId << outIndex << endId << inIndex;
}

namespace {

// The start and end texts of a link's element, "A:Out0" and "B:In2"; false when the link
// lacks an end or an end has no owner.
bool LinkEndTexts(const CLink& link, CString& start, CString& end)
{
    if (!link.m_pInstOutput || !link.m_pInstInput)
        return false;
    CInst* from = link.m_pInstOutput->m_pOwner;
    CInst* to = link.m_pInstInput->m_pOwner;
    if (!from || !to)
        return false;
    start.Format("%s:Out%d", from->GetName().GetString(), int(link.m_pInstOutput->m_index));
    end.Format("%s:In%d", to->GetName().GetString(), int(link.m_pInstInput->m_index));
    return true;
}

}

void CLink::WriteXmlTo(const CXmlSink& sink, int& depth)
{
    CString start, end;
    // Both texts are ready before the first write, so an incomplete link leaves no half-written
    // element.
    if (!LinkEndTexts(*this, start, end))
        return;
    sink.WriteIndented("<Link", depth);
    sink.WriteStrAttr(" start", start);
    sink.WriteStrAttr(" end", end);
    sink.WriteLine(" />");
}

void CLink::WriteXml(CStdioFile* file, int& depth)
{
    WriteXmlTo(CXmlSink::ToTextFile(file), depth);
}

void CLink::WriteXmlPanel(CFile* file, int& depth)
{
    WriteXmlTo(CXmlSink::ToRawFile(file), depth);
}

CString CLink::WriteXmlText(int& depth)
{
    CString text;
    WriteXmlTo(CXmlSink::ToString(&text), depth);
    return text;
}

namespace {

// This value of pi and the degree factor built from it are part of how links look.
const double kLinkPi = 3.141592;
// Equals 180 / 3.14159, one digit shorter than kLinkPi; 180 / kLinkPi would be about 57.295791.
const double kDegreesPerRadian = 57.29582790879778;
const float kTickPenWidth = 4.0f;

// The direction from a to b; undefined (NaN) when the points coincide.
double Direction(double ax, double ay, double bx, double by)
{
    double dx = bx - ax;
    double dy = by - ay;
    // acos gives only 0 to pi, so the sign of dy picks the half: dx = 3, dy = -4 gives acos(0.6) =
    // 0.927 and returns -0.927.
    double a = std::acos(dx / std::sqrt(dx * dx + dy * dy));
    return dy < 0 ? -a : a;
}

// Unknown names give a flat cap. Draw allows the triangle at the end of the line only, so
// "triangle" as a start cap is flat too.
Gdiplus::LineCap CapByName(const CString& name, bool triangleAllowed)
{
    if (name == "square")
        return Gdiplus::LineCapSquareAnchor;
    if (name == "round")
        return Gdiplus::LineCapRoundAnchor;
    if (name == "diamond")
        return Gdiplus::LineCapDiamondAnchor;
    if (name == "arrow")
        return Gdiplus::LineCapArrowAnchor;
    if (triangleAllowed && name == "triangle")
        return Gdiplus::LineCapTriangle;
    return Gdiplus::LineCapFlat;
}

// The dash names of connector rings; any other name draws solid.
Gdiplus::DashStyle DashByName(const CString& name)
{
    Gdiplus::DashStyle style = Gdiplus::DashStyleSolid;
    CSymbolEllipse::DashStyleByName(name, &style);
    return style;
}

CConnectorSymbol* KindOf(const CConnectorNameSymbol* pin)
{
    return pin ? pin->m_pKind : nullptr;
}

}

void CLink::Draw(Gdiplus::Graphics* g, int zoom)
{
    if (!m_pInstInput || !m_pInstOutput || !g)
        return;
    const double z = zoom;
    double sx = m_pInstOutput->GetX() * z, sy = m_pInstOutput->GetY() * z;
    double ex = m_pInstInput->GetX() * z, ey = m_pInstInput->GetY() * z;
    // A link whose ends coincide has no direction: it gets no end glyphs and no ticks.
    bool hasDirection = !(sx == ex && sy == ey);
    // Taken between the connector positions before either end is shortened; both glyphs use this
    // angle.
    double a = hasDirection ? Direction(sx, sy, ex, ey) : 0.0;

    CConnectorSymbol* inKind = KindOf(m_pInstInput->m_pSymbInput);
    if (hasDirection && inKind && inKind->m_bDrawEndGlyph) {
        double ox = m_pInstInput->GetLinkOffsetX(), oy = m_pInstInput->GetLinkOffsetY();
        double r = std::sqrt(ox * ox + oy * oy);
        // Turned half round to point from the input back to the output. The line then stops r grid
        // units short of the input: with the output at (0, 0), the input at (10, 0), r = 1 and
        // zoom 4, ex becomes 36 instead of 40.
        double t = a + kLinkPi;
        int x = m_pInstInput->GetX(), y = m_pInstInput->GetY();
        inKind->DrawEndGlyph(g, zoom, x, y, t * kDegreesPerRadian);
        ex = (x + r * std::cos(t)) * z;
        ey = (y + r * std::sin(t)) * z;
    }
    CConnectorSymbol* outKind = KindOf(m_pInstOutput->m_pSymbOutput);
    if (hasDirection && outKind && outKind->m_bDrawEndGlyph) {
        double ox = m_pInstOutput->GetLinkOffsetX(), oy = m_pInstOutput->GetLinkOffsetY();
        double r = std::sqrt(ox * ox + oy * oy);
        int x = m_pInstOutput->GetX(), y = m_pInstOutput->GetY();
        outKind->DrawEndGlyph(g, zoom, x, y, a * kDegreesPerRadian);
        // The start moves towards the input, along a itself; in the example above sx becomes 4.
        sx = (x + r * std::cos(a)) * z;
        sy = (y + r * std::sin(a)) * z;
    }
    // The pen comes from the output's kind alone, so without one there is neither line nor ticks,
    // though the input glyph may already be drawn.
    if (!outKind)
        return;

    Gdiplus::Pen pen(outKind->m_penColor.ToColor(), float(outKind->m_penWidth * z));
    pen.SetStartCap(CapByName(outKind->m_startCap, false));
    pen.SetEndCap(CapByName(outKind->m_endCap, true));
    pen.SetDashStyle(DashByName(outKind->m_dashStyle));
    g->DrawLine(&pen, float(sx), float(sy), float(ex), float(ey));

    // Position ticks: the link's place in its output's list, the order notifications take.
    if (sx == ex && sy == ey)
        return;
    // Computed anew from the shortened ends: when the two radii together exceed the distance, the
    // ends have passed each other and the direction is reversed.
    double b = Direction(sx, sy, ex, ey);
    // Counts from 0, so the first link has no tick, and neither has a link that is not found (-1).
    int k = m_pInstOutput->FindLink(this);
    Gdiplus::Pen tick(Gdiplus::Color(128, 0, 0, 0), kTickPenWidth);
    for (int i = 1; i <= k; ++i) {
        // Tick i runs from 3i - 2 to 3i along the line, which leaves a gap of 1 between ticks:
        // position 2 draws 1 to 3 and 4 to 6. The zoom does not scale them.
        double from = 3.0 * i - 2.0, to = 3.0 * i;
        g->DrawLine(&tick, float(sx + from * std::cos(b)), float(sy + from * std::sin(b)),
                    float(sx + to * std::cos(b)), float(sy + to * std::sin(b)));
    }
}

// Without an output end the block is silence.
void CLink::GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, UINT stamp)
{
    // Written by hand because it adds the link's own number, which the rows of the table do not
    // pass.
    if (m_pInstOutput)
        m_pInstOutput->GetMonoBlockLeft(a1, a2, block, n, int(m_outNumber), stamp);
    else if (block && n > 0)
        std::fill(block, block + n, 0.0f);
}

// Requests run against the link's direction; without an output the row's unlinked value is the
// answer.
#define CONNECTOR_REQUEST(result, name, params, args, unlinked, owner, input, module, port) \
    result CLink::name params                                                               \
    {                                                                                       \
        if (!m_pInstOutput)                                                                 \
            return unlinked;                                                                \
        return m_pInstOutput->name args;                                                    \
    }
// Notifications run on to the input, and its answer is returned because some fan-outs in
// CInstOutput stop at the first false or true.
#define CONNECTOR_NOTIFY(result, name, params, args, unlinked, owner, fanout, module, port) \
    result CLink::name params                                                               \
    {                                                                                       \
        if (!m_pInstInput)                                                                  \
            return unlinked;                                                                \
        return m_pInstInput->name args;                                                     \
    }
#include "engine/ConnectorOps.def"
