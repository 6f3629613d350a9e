// CInstFloatToPoly: turns an event-side float into a poly stream with the value in all
// four voice lanes. When the float changes it rewrites the value in every unit it serves,
// so every voice hears the change at once.
#pragma once
#include "components/StreamBlockLayouts.h"
#include "components/UnitRegistrations.h"
#include "engine/Inst.h"
#include "engine/codegen/CodeContract.h"

class CDynCode;

// The value row of one unit that the converter keeps up.
class CPolyValueBlock : public CObject {
public:
    CPolyValueBlock(float* row, CDynCode* unit) : m_pRow(row), m_pUnit(unit) {}
    const char* GetClassName() const override { return "CPolyValueBlock"; }
    float* m_pRow;
    CDynCode* m_pUnit;
};

class CInstFloatToPoly : public CInst {
public:
    static constexpr WORD kTypeId = 46;
    // The lane-row blocks (StreamBlockLayouts.h), for four voices and for one.
    static constexpr int kBlockBytes = kLaneRowBlockBytes;
    static constexpr int kValueRowOffset = kLaneRowValue;
    static constexpr int kX87BlockBytes = kLaneValueX87BlockBytes;
    static constexpr int kX87ValueOffset = kLaneValueX87Value;

    using CInst::CInst;
    ~CInstFloatToPoly() override;
    const char* GetClassName() const override { return "CInstFloatToPoly"; }

    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void ReleaseDynCode(CDynCode* unit) override;
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    void InitValues() override;
    float GetFloat(UINT stamp, int index) override;
    float GetValueLeft(CDynCode* unit, UINT stamp, int index) override;
    short GetSpeedLeft(UINT stamp, int index) override;
    void SetString(CString text, DWORD word, int index) override;
    void MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int index) override;
    void SetNamedValue2(CString name, float value, DWORD word, int index) override;
    void SetNamedValue(CString name, CString value, DWORD word, int index) override;
    void BuildCodeRight(CDynCode* unit, int index) override;
    void WriteXml(CStdioFile* file, int& depth) override;
    void WriteXmlPanel(CFile* file, int& depth) override;
    CString WriteXmlText(int& depth) override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    float m_value = 1.0f;
    CObArray m_blocks;  // CPolyValueBlock*, owned
    CBuildRecord m_build;

private:
    // The element that the three text forms write: <key name caption x y />, without
    // indentation or line end.
    CString XmlElement() const;
    float ReadInput();
    // The steps both kinds of block share: the unit registered, the input read and the
    // block carved with its stamp word cleared (null, the unit answered {0, 0}, without
    // room); then the closure of the routine on the block recorded for the unit.
    BYTE* StartBlock(CDynCode* unit, int bytes);
    void FinishBlock(CDynCode* unit, const void* routine, BYTE* block);
    void BuildSse(CDynCode* unit);
    void BuildX87(CDynCode* unit);
    void WriteRows();

    CUnitRegistrations m_registrations;
};
