// The inner end of a module input. CInstCustomIn knows its module and the index of the
// module input it stands for; CInstAllIn, the port the level reader makes, carries its
// kind and passes every request that inner components send up to its output on to the
// module's input connector, which answers from the links outside the module.
#pragma once
#include <windows.h>
#include "engine/ConnectorOps.h"
#include "engine/Inst.h"

class CInstCustomIn : public CInst {
public:
    CInstCustomIn(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // With a set index: deletes the module input it stands for (and its links) and
    // empties both entries at that index.
    ~CInstCustomIn() override;
    const char* GetClassName() const override { return "CInstCustomIn"; }

    void SetInIndex(int index) override { m_inIndex = index; }
    bool IsInputPort() override { return true; }
    void WriteXmlTo(const CXmlSink& sink, int& depth) override;

    int m_inIndex = -1;               // -1 until the module's connector rebuild sets it
    CInstModule* m_pModule = nullptr; // not owned

protected:
    int m_nesting = 0; // operations now running through this port
};

class CInstAllIn : public CInstCustomIn {
public:
    CInstAllIn(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstAllIn"; }

    // The archive type id of an input-port kind, and the one the writer uses otherwise.
    static WORD TypeIdForKind(const CString& kind);
    static const WORD kDefaultTypeId = 7;
    // The kind that the level reader gives a port of that type id; false for other ids.
    static bool KindForTypeId(WORD typeId, CString& kind);

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void InitValues() override;
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    // ---- Passed to the module's input connector ----
    // A request from inside goes out through the module input this port stands for: the
    // rows marked PASSES in the port column of the operations' table. Those with a rule of
    // their own:
    void GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int index, int linkNumber, UINT stamp) override;
    // Unset: true after the message; otherwise the connector's answer, false without one.
    bool GetBool(int index) override;
    // The caption "debug" shows "Before" and "After" around the request.
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    // Unset: -1.0 after the message.
    float GetValueLeft(CDynCode* unit, UINT stamp, int index) override;
    // Answered once per stamp (see m_lastStamp), without a message.
    float GetFloat(UINT stamp, int index) override;
    int GetInt(UINT stamp, int index) override;
#define CONNECTOR_REQUEST(result, name, params, args, unlinked, owner, input, module, port) \
    CONNECTOR_DECLARE_##port(result, name, params)
#define CONNECTOR_NOTIFY(result, name, params, args, unlinked, owner, fanout, module, port)
#include "engine/ConnectorOps.def"

    UINT m_lastStamp = 0xFFFFFFFFu; // stamp of the last GetFloat or GetInt
    float m_cachedValue = 0.0f;     // answer of the last GetFloat
    CString m_kind;                 // a connector name such as "floatInput"

private:
    // The module input this port stands for; shows `message` and answers null when the
    // index is unset.
    CInstInput* ModuleInput(const char* message);
    bool IsXYKind() const;
};
