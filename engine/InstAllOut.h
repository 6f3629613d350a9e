// The inner end of a module output. CInstCustomOut knows its module and the index of the
// module output it stands for; CInstAllOut, the port the level reader makes, carries its
// kind and sends every notification that arrives at its input on out through the
// module's output connector to the links outside the module.
#pragma once
#include <windows.h>
#include "engine/ConnectorOps.h"
#include "engine/Inst.h"

class CInstCustomOut : public CInst {
public:
    CInstCustomOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // With a set index: deletes the module output it stands for (and its links) and
    // empties both entries at that index.
    ~CInstCustomOut() override;
    const char* GetClassName() const override { return "CInstCustomOut"; }

    void SetOutIndex(int index) override { m_outIndex = index; }
    bool IsOutputPort() override { return true; }
    void Trigger(int index) override;
    void MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4, int index) override;
    int GetFuncPassIndex(DWORD w1, DWORD w2, DWORD w3) override;
    void WriteXmlTo(const CXmlSink& sink, int& depth) override;

    CInstModule* m_pModule = nullptr; // not owned
    int m_outIndex = -1;              // -1 until the module's connector rebuild sets it

protected:
    int m_nesting = 0; // operations now running through this port
    // The module output this port stands for; shows `message` and answers null when the
    // index is unset.
    CInstOutput* ModuleOutput(const char* message);
};

class CInstAllOut : public CInstCustomOut {
public:
    CInstAllOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstAllOut"; }

    static WORD TypeIdForKind(const CString& kind);
    static const WORD kDefaultTypeId = 14;
    static bool KindForTypeId(WORD typeId, CString& kind);

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
    void InitValues() override;

    // ---- Passed to the module's output connector ----
    // A notification from inside goes out through the module output this port stands
    // for: the rows marked PASSES in the port column of the operations' table. The one with
    // a rule of its own sends the value as text, in the "%f" form:
    void SetNamedValue2(CString name, float value, DWORD word, int index) override;
#define CONNECTOR_REQUEST(result, name, params, args, unlinked, owner, input, module, port)
#define CONNECTOR_NOTIFY(result, name, params, args, unlinked, owner, fanout, module, port) \
    CONNECTOR_DECLARE_##port(result, name, params)
#include "engine/ConnectorOps.def"

    CString m_kind; // a connector name such as "floatOutput"

private:
    bool IsXYKind() const;
};
