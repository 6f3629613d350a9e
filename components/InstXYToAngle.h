// CInstXYToAngle: the angle of a point (x, y) in degrees, kept within half a turn of a reference angle.
#pragma once
#include "engine/Inst.h"

class CInstXYToAngle : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstXYToAngle"; }

    static constexpr WORD kTypeId = 35;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // The angle of (input 0, input 1), computed once per stamp, in the turn that lies
    // within 180 degrees of the reference; 0.0 for an output other than 0.
    float GetFloat(UINT stamp, int index) override;
    // Once per stamp: inputs 0 and 1 fire output 0; input 2 takes a new reference and
    // fires nothing.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // After load: the reference is read as it is.
    void InitValues() override;

    void WriteXml(CStdioFile* file, int& depth) override;
    void WriteXmlPanel(CFile* file, int& depth) override;
    CString WriteXmlText(int& depth) override;

    // The angle of the point in degrees, from the positive x axis, positive for y > 0,
    // moved by whole turns to within 180 degrees of the reference.
    static double AngleNear(float x, float y, double reference);
    // A reference received by event, brought within +-36000 by steps of 36000.
    static float ReduceReference(float reference);

    UINT m_lastEventStamp = 0;
    UINT m_lastRequestStamp = 0xFFFFFFFFu;
    float m_angle = 0.0f;
    float m_reference = 0.0f;
};
