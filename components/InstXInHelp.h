// CInstXInHelp: a help input: a trigger output that never fires. It records itself as its
// module's help input, which nothing else reads.
#pragma once
#include "engine/Inst.h"

class CInstXInHelp : public CInst {
public:
    // Made with a synth and the "XInHelp" type record, it becomes its parent module's help
    // input (replacing an earlier one).
    CInstXInHelp(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // Clears the module's help input if it still names this component, unless the module
    // has let go of it first.
    ~CInstXInHelp() override;
    const char* GetClassName() const override { return "CInstXInHelp"; }

    static constexpr WORD kTypeId = 195;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // The module is deleting its level: the destructor must not touch it.
    void ForgetModule() override { m_pModule = nullptr; }

    CInstModule* m_pModule = nullptr;  // the module that contains it; not owned

private:
    bool HasHelpKey() const;
};
