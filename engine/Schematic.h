// CSchematic: one module level, the components and links that lie directly inside one
// module. It owns both lists, writes itself to the archive and the text form, and passes
// many component operations on to all of its components in list order.
#pragma once
#include <windows.h>
#include "engine/Inst.h"

class CSchematic {
public:
    explicit CSchematic(CInstModule* owner);
    // Deletes every component in list order (their links leave the list as they go),
    // then every link still in the list.
    virtual ~CSchematic();
    CSchematic(const CSchematic&) = delete;
    CSchematic& operator=(const CSchematic&) = delete;

    void AddInst(CInst* inst);
    void AddLink(CLink* link);
    void RemoveLink(CLink* link);
    void RemoveAllLinks();
    void DeleteSelected();

    bool IsNameInUse(const CString& name) const;
    CInst* FindCtrlById(int controlId);

    // Reads one level: its component records and then its link records. Reading stops at
    // an entry it cannot make (an unsupported type id, modules nested too deeply) and then
    // sets m_bReadStopped; the enclosing levels stop after that entry too.
    void LoadBin(CArchive& ar);
    // Writes the level: the component count, each component's record, the link count and
    // each link record. A level that would not read back as it stands is refused with a
    // message before anything is written, and the answer is false (CanSaveBin).
    bool SaveBin(CArchive& ar);
    // Whether the level and every level nested in it read back as they stand once written:
    // at most 255 components and 255 links each (the counts are single bytes), and every
    // link's ends found again by their instance ids and connector indices. When not, the
    // message says why.
    bool CanSaveBin();

    // Broadcasts, in list order; the list's length is read afresh at every step.
    void DestroyWindowControls();
    void CreateWindowControls();
    void Draw(CViewBase* view, Gdiplus::Graphics* g, int zoom);
    void DrawPanelChildren(CViewBase* view, Gdiplus::Graphics* g, int zoom);
    CInst* HitTestFront(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom);
    CInst* FindFrontInstAt(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom);
    CInst* FindFrontInstAt2(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom);
    CInst* HitTestSymbol(int px, int py, int zoom);
    CInst* FindPanelInstAt(int px, int py, int zoom);
    CInstInput* FindInputAt(int gx, int gy);
    CInstOutput* FindOutputAt(int gx, int gy);
    void InitValues();
    void ReservedBroadcastA();
    void ReservedBroadcastB();
    void HideWindowControls();
    void ShowWindowControls();
    void ReservedBroadcastC(DWORD w1, DWORD w2);
    void ReservedBroadcastD(DWORD w1, DWORD w2);
    void ReservedBroadcastE(DWORD w1, DWORD w2);
    void ReservedBroadcastF();
    void RenameBroadcast();
    void AddToParamList(CObArray* list);
    void CloseWindowControls(DWORD word);
    void DrawListRow(Gdiplus::Graphics* g, int& px, int& py);
    CInst* HitTestListRow(int& px, int& py);
    CInst* HitTestListBounds(int& px, int& py);
    void DrawTreeItem(Gdiplus::Graphics* g, int& px, int& py);
    void WriteXml(CStdioFile* file, int& depth);
    void WriteXmlPanel(CFile* file, int& depth);
    CString WriteXmlText(int& depth);
    // The level's element in the sink's variant: its components, then its links.
    void WriteXmlTo(const CXmlSink& sink, int& depth);

    static const int kListRowHeight = 16;
    static const int kTreeIndent = 10;
    static const int kTreeRowHeight = 15;
    // Real schematics nest modules a few levels deep; an archive that nests them deeper
    // than this is refused, so a crafted one cannot exhaust the host thread's stack.
    static const int kMaxModuleDepth = 64;
    // The archive keeps a level's component count and link count in one byte each.
    static const int kMaxArchiveEntries = 255;

    CInstModule* m_pOwner;   // not owned
    CSynth* m_pSynth;        // not owned
    CLinkArray m_links;      // owned, in the order they were added
    CInstArray m_insts;      // owned, in the order they were added
    bool m_bReadStopped = false; // the last LoadBin ended before the level's end
};
