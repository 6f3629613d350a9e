// CInstMult: the product of two inputs, for mono streams, anchor streams and floats.
#pragma once
#include "components/StampedValue.h"
#include "components/TwoInputStream.h"

class CInstMult : public CInstTwoInputStream<TwoInputOp::Mult, kMultBothAbsent> {
public:
    using CInstTwoInputStream::CInstTwoInputStream;
    const char* GetClassName() const override { return "CInstMult"; }

    // The type the component serves, told by its record's key: the id that its record
    // saves.
    WORD TypeId() const;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Once per stamp: a new stamp fires output 0.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Products of both inputs, each computed once per pass stamp.
    float GetFloat(UINT stamp, int index) override;
    float GetValueLeft(CDynCode* unit, UINT stamp, int index) override;
    // w1 carries the float's bits, w2 the pass stamp: the value is held for its input and
    // the product of both held values travels on.
    void SetFloat(DWORD w1, DWORD w2, int index) override;
    // The element-wise product of both inputs' blocks.
    void GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int index, int linkNumber,
                          UINT stamp) override;

    void GetPointers2Left(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void BuildCode2Right(CDynCode* unit, int index) override;

    UINT m_lastEventStamp = 0;
    CStampedValue<float> m_floatProduct;
    CStampedValue<float> m_valueProduct;
    float m_held0 = 1.0f;  // last values received by SetFloat at inputs 0 and 1
    float m_held1 = 1.0f;
};
