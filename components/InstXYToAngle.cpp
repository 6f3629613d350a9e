#include "components/InstXYToAngle.h"

#include <cmath>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"
#include "engine/XmlWriter.h"
#include "engine/symbols/Symbol.h"

namespace {
enum { kInputX, kInputY, kInputReference };

const double kTwoPi = 6.283185307179586;
const double kTurn = 360.0;
const double kHalfTurn = 180.0;
const float kReferenceBand = 36000.0f;
// A point this close to an axis is moved off it; the lower bound of x is not symmetric.
const float kNearAxis = 0.0001f;
const float kXLowerBand = -0.001f;
// Beyond this many turns between the angle and the reference the whole turns are taken
// off in one step; the step loops that follow are bounded as well, since near a huge
// reference a step of 360 may not change the number at all.
const double kTurnsStepByStep = 1000.0;
const int kMostTurnSteps = 2000;

float Pull(CInst& inst, int input, UINT stamp)
{
    CInstInput* in = inst.GetInput(input);
    return in ? in->GetFloat(stamp) : 0.0f;
}
}

void CInstXYToAngle::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstXYToAngle::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

double CInstXYToAngle::AngleNear(float x, float y, double reference)
{
    if (x > kXLowerBand && x < kNearAxis)
        x = kNearAxis;
    if (y > -kNearAxis && y < kNearAxis)
        y = kNearAxis;
    const double dx = x, dy = y;
    const double r = std::sqrt(dx * dx + dy * dy);
    double a = std::acos(dx / r) / kTwoPi * (dy > 0.0 ? kTurn : -kTurn);
    // An infinite or NaN reference has no turn to move to.
    if (!std::isfinite(reference))
        return a;
    const double distance = a - reference;
    if (std::fabs(distance) > kTurnsStepByStep * kTurn)
        a -= kTurn * std::trunc(distance / kTurn);
    for (int i = 0; i < kMostTurnSteps && a - reference > kHalfTurn; ++i)
        a -= kTurn;
    for (int i = 0; i < kMostTurnSteps && a - reference < -kHalfTurn; ++i)
        a += kTurn;
    return a;
}

float CInstXYToAngle::ReduceReference(float reference)
{
    // Taking 36000 off a float step by step ends in the same number as the remainder, and
    // the remainder also ends for a reference too large for one step to change it. An
    // infinite or NaN reference stays as it is.
    if (!std::isfinite(reference))
        return reference;
    if (reference > kReferenceBand) {
        float rest = float(std::fmod(double(reference), double(kReferenceBand)));
        return rest == 0.0f ? kReferenceBand : rest;
    }
    if (reference < -kReferenceBand) {
        float rest = float(std::fmod(double(reference), double(kReferenceBand)));
        return rest == 0.0f ? -kReferenceBand : rest;
    }
    return reference;
}

float CInstXYToAngle::GetFloat(UINT stamp, int index)
{
    if (stamp == m_lastRequestStamp)
        return m_angle;
    m_lastRequestStamp = stamp;
    if (index != 0)
        return 0.0f;
    float x = Pull(*this, kInputX, stamp);
    float y = Pull(*this, kInputY, stamp);
    m_angle = float(AngleNear(x, y, double(m_reference)));
    return m_angle;
}

void CInstXYToAngle::TriggerId(CInst*, UINT stamp, int index)
{
    if (stamp == m_lastEventStamp)
        return;
    m_lastEventStamp = stamp;
    if (index == kInputX || index == kInputY) {
        if (CInstOutput* out = GetOutput(0))
            out->TriggerId(this, stamp);
    } else if (index == kInputReference) {
        m_reference = ReduceReference(Pull(*this, kInputReference, TakeAuxStamp()));
    }
}

void CInstXYToAngle::InitValues()
{
    m_reference = Pull(*this, kInputReference, TakePassStamp());
}

void CInstXYToAngle::WriteXml(CStdioFile* file, int& depth)
{
    XmlWriteIndented(file, "<XYToAngle", depth);
    XmlWriteStrAttr(file, " name", GetName());
    if (!m_caption.IsEmpty())
        XmlWriteStrAttr(file, " caption", m_caption);
    XmlWriteIntAttr(file, " x", m_x);
    XmlWriteIntAttr(file, " y", m_y);
    XmlWriteLine(file, " />");
}

void CInstXYToAngle::WriteXmlPanel(CFile* file, int& depth)
{
    XmlWriteIndentedBin(file, "<" + (m_pSymbol ? m_pSymbol->m_key : CString()), depth);
    XmlWriteStrAttrBin(file, " name", GetName());
    if (!m_caption.IsEmpty())
        XmlWriteStrAttrBin(file, " caption", m_caption);
    XmlWriteIntAttrBin(file, " x", m_x);
    XmlWriteIntAttrBin(file, " y", m_y);
    XmlWriteLineBin(file, " />");
}

CString CInstXYToAngle::WriteXmlText(int& depth)
{
    return XmlIndent(depth) + "<" + (m_pSymbol ? m_pSymbol->m_key : CString()) + XmlStrAttr(" name", GetName()) +
           XmlStrAttr(" caption", m_caption) + XmlIntAttr(" x", m_x) + XmlIntAttr(" y", m_y) + " />\n";
}
