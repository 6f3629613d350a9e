// CLink: a link from an output connector to an input connector of one module level.
// It carries every request from its input end to its output end and every notification
// the other way, reads and writes its archive record, writes its text-form element and
// draws itself on the schematic view.
#pragma once
#include <windows.h>
#include "engine/Inst.h"

class CLink : public CObject {
public:
    explicit CLink(CInstModule* owner);
    const char* GetClassName() const override { return "CLink"; }

    // Leaves the present output's list, then joins the new one (when not null); the
    // output-side number becomes the position it got.
    void SetOutput(CInstOutput* output);
    void SetInput(CInstInput* input);
    // Called by a dying input (output): the link leaves the other end's list and its
    // level and deletes itself. The dying connector's own list is left alone.
    void DetachFromOutputEnd(CInstInput* dyingInput);
    void DetachFromInputEnd(CInstOutput* dyingOutput);

    // Grid positions of the ends; 5 without an output end, 6 without an input end.
    int GetStartX() const;
    int GetStartY() const;
    int GetEndX() const;
    int GetEndY() const;

    // Reads the record and attaches the link; a missing end leaves it attached to neither.
    void LoadBin(CArchive& ar);
    void SaveBin(CArchive& ar);
    void WriteXml(CStdioFile* file, int& depth);
    void WriteXmlPanel(CFile* file, int& depth);
    CString WriteXmlText(int& depth);
    // The link's element in the sink's variant; nothing for a link without both ends.
    void WriteXmlTo(const CXmlSink& sink, int& depth);
    void Draw(Gdiplus::Graphics* g, int zoom);

    // Requests pass from the input end to the output end; notifications from the output end
    // to the input end. Without that end a request gets its neutral answer and a
    // notification is dropped.
    void GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, UINT stamp);
#define CONNECTOR_REQUEST(result, name, params, args, unlinked, owner, input, module, port) result name params;
#define CONNECTOR_NOTIFY(result, name, params, args, unlinked, owner, fanout, module, port) result name params;
#include "engine/ConnectorOps.def"

    BYTE m_outNumber = 0;      // output-side number (record index, or list position)
    BYTE m_inNumber = 0;       // input-side number
    CInstModule* m_pOwner;     // the module whose level holds the link
    CInstInput* m_pInstInput = nullptr;
    CInstOutput* m_pInstOutput = nullptr;

private:
    void LeaveLevelAndDelete();
};
