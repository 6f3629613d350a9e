// CInstAdd: the sum of two inputs, for floats, integers, strings and poly streams.
#pragma once
#include "components/StampedValue.h"
#include "components/TwoInputStream.h"

class CInstAdd : public CInstTwoInputStream<TwoInputOp::Add, kAddBothAbsent> {
public:
    using CInstTwoInputStream::CInstTwoInputStream;
    const char* GetClassName() const override { return "CInstAdd"; }

    // The type the component serves, told by its record's key: the id that its record
    // saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Once per stamp: a new stamp fires output 0; the consumers then pull the sum.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Sums of both inputs, each computed once per pass stamp.
    float GetFloat(UINT stamp, int index) override;
    int GetInt(UINT stamp, int index) override;
    float GetValueLeft(CDynCode* unit, UINT stamp, int index) override;
    // Input 0's text followed by input 1's, at every request.
    CString GetString(int index) override;

    UINT m_lastEventStamp = 0;
    // Each kind of request keeps its own stamp and value, so one kind never answers with
    // the value of another asked with the same stamp.
    CStampedValue<float> m_floatSum;
    CStampedValue<int> m_intSum;
    CStampedValue<float> m_valueSum;
};
