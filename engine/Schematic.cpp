#include "engine/Schematic.h"

#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Synth.h"
#include "engine/Drawing.h"
#include "engine/XmlWriter.h"
#include "engine/codegen/EngineMutex.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/MessageBox.h"

CSchematic::CSchematic(CInstModule* owner) : m_pOwner(owner), m_pSynth(owner ? owner->m_pSynth : nullptr) {}

CSchematic::~CSchematic()
{
    // A deleted component takes its connectors with it, and their links leave m_links.
    // Each entry is taken out of the list before it is deleted, so that a destructor that
    // looks at the level (a port emptying its module's entries) finds no dangling entry.
    while (!m_insts.IsEmpty()) {
        CInst* inst = m_insts.GetAt(0);
        m_insts.RemoveAt(0);
        delete inst;
    }
    while (!m_links.IsEmpty()) {
        CLink* link = m_links.GetAt(0);
        m_links.RemoveAt(0);
        delete link;
    }
}

// A link taken out of the list leaves both ends' lists before it goes.
static void DetachAndDelete(CLink* link)
{
    if (!link)
        return;
    link->SetInput(nullptr);
    link->SetOutput(nullptr);
    delete link;
}

void CSchematic::AddInst(CInst* inst) { m_insts.Add(inst); }
void CSchematic::AddLink(CLink* link) { m_links.Add(link); }

void CSchematic::RemoveLink(CLink* link)
{
    for (int i = 0; i < m_links.GetSize(); ++i) {
        if (m_links.GetAt(i) == link) {
            m_links.RemoveAt(i);
            return;
        }
    }
}

void CSchematic::RemoveAllLinks()
{
    while (!m_links.IsEmpty()) {
        CLink* link = m_links.GetAt(0);
        m_links.RemoveAt(0);
        DetachAndDelete(link);
    }
}

void CSchematic::DeleteSelected()
{
    // The workers of what goes leave rather than wait for the lock that the deletion holds.
    if (m_pSynth)
        for (int i = 0; i < m_insts.GetSize(); ++i)
            if (CInst* inst = m_insts.GetAt(i))
                if (inst->m_bSelected)
                    m_pSynth->m_graphWorkers.RequestStopWithin(inst);
    // An edit of the network from the editor: no audio step may run through it meanwhile.
    CSingleLock lock(&EngineMutex, TRUE);
    for (int i = 0; i < m_insts.GetSize();) {
        CInst* inst = m_insts.GetAt(i);
        if (!inst || !inst->m_bSelected) {
            ++i;
            continue;
        }
        if (m_pOwner) {
            if (m_pOwner->m_pModStart == inst)
                m_pOwner->m_pModStart = nullptr;
            if (m_pOwner->m_pPanelStart == inst)
                m_pOwner->m_pPanelStart = nullptr;
        }
        if (m_pSynth)
            m_pSynth->ForgetComponent(inst);
        m_insts.RemoveAt(i);
        delete inst;
    }
    for (int i = 0; i < m_links.GetSize();) {
        CLink* link = m_links.GetAt(i);
        if (link && link->m_pInstInput && link->m_pInstOutput) {
            ++i;
            continue;
        }
        m_links.RemoveAt(i);
        DetachAndDelete(link);
    }
}

bool CSchematic::IsNameInUse(const CString& name) const
{
    for (int i = 0; i < m_insts.GetSize(); ++i)
        if (CInst* inst = m_insts.GetAt(i))
            if (inst->m_name == name)
                return true;
    return false;
}

CInst* CSchematic::FindCtrlById(int controlId)
{
    for (int i = 0; i < m_insts.GetSize(); ++i) {
        CInst* inst = m_insts.GetAt(i);
        if (!inst)
            continue;
        if (inst->controlId == controlId)
            return inst;
        if (CInst* found = inst->FindCtrlById(controlId))
            return found;
    }
    return nullptr;
}

// ---- Archive writing ----

namespace {

template <typename Entry>
int Present(const CArrayOf<Entry*>& list)
{
    int n = 0;
    for (int i = 0; i < list.GetSize(); ++i)
        if (list.GetAt(i))
            ++n;
    return n;
}

// The reader finds a link's end as the first component of the level with the record's
// instance id.
CInst* FirstWithId(const CInstArray& insts, BYTE id)
{
    for (int i = 0; i < insts.GetSize(); ++i)
        if (CInst* inst = insts.GetAt(i))
            if (inst->instId == id)
                return inst;
    return nullptr;
}

// Whether a module's connector is found again at its index once read: a module makes its
// connectors anew from the ports left in its level, so the entries that deleted ports
// emptied close up, and a connector after one of them moves down.
template <typename Array>
bool NoGapBefore(CInst* owner, const Array& connectors, int index)
{
    if (!owner->IsModule())
        return true;
    for (int i = 0; i < index && i < connectors.GetSize(); ++i)
        if (!connectors.GetAt(i))
            return false;
    return true;
}

// Why the link's record would not read back as this link; empty when it would. The
// record names each end by its component's instance id and the connector's index there.
CString LinkRecordFault(const CInstArray& insts, CLink& link)
{
    CString text;
    CInstOutput* output = link.m_pInstOutput;
    CInstInput* input = link.m_pInstInput;
    if (!output || !input || !output->m_pOwner || !input->m_pOwner) {
        text = "CSchematic::SaveBin> a link without both ends";
        return text;
    }
    CInst* start = output->m_pOwner;
    CInst* end = input->m_pOwner;
    if (FirstWithId(insts, start->instId) != start)
        text.Format("CSchematic::SaveBin> a link's start instance id %d does not name its component",
                    int(start->instId));
    else if (start->GetOutput(output->m_index) != output || !NoGapBefore(start, start->m_outputs, output->m_index))
        text.Format("CSchematic::SaveBin> a link's output index %d does not name its connector",
                    int(output->m_index));
    else if (FirstWithId(insts, end->instId) != end)
        text.Format("CSchematic::SaveBin> a link's end instance id %d does not name its component",
                    int(end->instId));
    else if (end->GetInput(input->m_index) != input || !NoGapBefore(end, end->m_inputs, input->m_index))
        text.Format("CSchematic::SaveBin> a link's input index %d does not name its connector",
                    int(input->m_index));
    return text;
}

// Why the level, or one nested in it, would not read back as it stands; empty when it would.
CString LevelWriteFault(CSchematic& level)
{
    CString text;
    const int components = Present(level.m_insts);
    const int links = Present(level.m_links);
    if (components > CSchematic::kMaxArchiveEntries) {
        text.Format("CSchematic::SaveBin> %d components in one level, the archive holds at most %d", components,
                    CSchematic::kMaxArchiveEntries);
        return text;
    }
    if (links > CSchematic::kMaxArchiveEntries) {
        text.Format("CSchematic::SaveBin> %d links in one level, the archive holds at most %d", links,
                    CSchematic::kMaxArchiveEntries);
        return text;
    }
    for (int i = 0; i < level.m_links.GetSize(); ++i)
        if (CLink* link = level.m_links.GetAt(i)) {
            text = LinkRecordFault(level.m_insts, *link);
            if (!text.IsEmpty())
                return text;
        }
    for (int i = 0; i < level.m_insts.GetSize(); ++i) {
        CInst* inst = level.m_insts.GetAt(i);
        if (!inst || !inst->IsModule())
            continue;
        if (CSchematic* inner = static_cast<CInstModule*>(inst)->GetSchematic()) {
            text = LevelWriteFault(*inner);
            if (!text.IsEmpty())
                return text;
        }
    }
    return text;
}

}

bool CSchematic::CanSaveBin()
{
    const CString fault = LevelWriteFault(*this);
    if (fault.IsEmpty())
        return true;
    AfxMessageBox(fault, MB_OK);
    return false;
}

bool CSchematic::SaveBin(CArchive& ar)
{
    if (!CanSaveBin())
        return false;
    // The counts are those of the records that follow them.
    ar << BYTE(Present(m_insts));
    for (int i = 0; i < m_insts.GetSize(); ++i)
        if (CInst* inst = m_insts.GetAt(i))
            inst->SaveBin(ar);
    ar << BYTE(Present(m_links));
    for (int i = 0; i < m_links.GetSize(); ++i)
        if (CLink* link = m_links.GetAt(i))
            link->SaveBin(ar);
    return true;
}

// ---- Broadcasts: walk by index, re-reading the length at every step ----

#define EACH_INST(call)                                 \
    for (int i = 0; i < m_insts.GetSize(); ++i)         \
        if (CInst* inst = m_insts.GetAt(i))             \
            inst->call

void CSchematic::DestroyWindowControls() { EACH_INST(DestroyWindowControls()); }
void CSchematic::CreateWindowControls() { EACH_INST(CreateWindowControls()); }
void CSchematic::InitValues() { EACH_INST(InitValues()); }
void CSchematic::ReservedBroadcastA() { EACH_INST(ReservedBroadcastA()); }
void CSchematic::ReservedBroadcastB() { EACH_INST(ReservedBroadcastB()); }
void CSchematic::HideWindowControls() { EACH_INST(HideWindowControls()); }
void CSchematic::ShowWindowControls() { EACH_INST(ShowWindowControls()); }
void CSchematic::ReservedBroadcastC(DWORD w1, DWORD w2) { EACH_INST(ReservedBroadcastC(w1, w2)); }
void CSchematic::ReservedBroadcastD(DWORD w1, DWORD w2) { EACH_INST(ReservedBroadcastD(w1, w2)); }
void CSchematic::ReservedBroadcastE(DWORD w1, DWORD w2) { EACH_INST(ReservedBroadcastE(w1, w2)); }
void CSchematic::ReservedBroadcastF() { EACH_INST(ReservedBroadcastF()); }
void CSchematic::RenameBroadcast() { EACH_INST(RenameBroadcast()); }
void CSchematic::AddToParamList(CObArray* list) { EACH_INST(AddToParamList(list)); }
void CSchematic::CloseWindowControls(DWORD word) { EACH_INST(CloseWindowControls(word)); }

void CSchematic::Draw(CViewBase* view, Gdiplus::Graphics* g, int zoom)
{
    EACH_INST(Draw(view, g, zoom));
    // Links lie over the components.
    for (int i = 0; i < m_links.GetSize(); ++i)
        if (CLink* link = m_links.GetAt(i))
            link->Draw(g, zoom);
}

void CSchematic::DrawPanelChildren(CViewBase* view, Gdiplus::Graphics* g, int zoom)
{
    for (int i = 0; i < m_insts.GetSize(); ++i) {
        CInst* inst = m_insts.GetAt(i);
        if (inst && inst->m_bIsModule)
            inst->DrawPanelChildren(view, g, zoom);
    }
}

#undef EACH_INST

// ---- Finders: the first component that answers wins ----

namespace {

// The first answer that is not null, asking the components in list order; with rowHeight,
// each component's row lies that much further down, so py moves up by it after each.
template <typename Answer, typename Ask>
Answer* FirstAnswer(const CInstArray& insts, Ask ask, int* py = nullptr, int rowHeight = 0)
{
    for (int i = 0; i < insts.GetSize(); ++i) {
        if (CInst* inst = insts.GetAt(i))
            if (Answer* found = ask(inst))
                return found;
        if (py)
            *py -= rowHeight;
    }
    return nullptr;
}

} // namespace

CInst* CSchematic::HitTestFront(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom)
{
    return FirstAnswer<CInst>(m_insts, [&](CInst* inst) {
        return inst->HitTestFront(view, g, px, py, zoom) ? inst : nullptr;
    });
}

CInst* CSchematic::FindFrontInstAt(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom)
{
    return FirstAnswer<CInst>(m_insts, [&](CInst* inst) { return inst->FindFrontInstAt(view, g, px, py, zoom); });
}

CInst* CSchematic::FindFrontInstAt2(CViewBase* view, Gdiplus::Graphics* g, int px, int py, int zoom)
{
    return FirstAnswer<CInst>(m_insts, [&](CInst* inst) { return inst->FindFrontInstAt2(view, g, px, py, zoom); });
}

CInst* CSchematic::HitTestSymbol(int px, int py, int zoom)
{
    return FirstAnswer<CInst>(m_insts, [&](CInst* inst) { return inst->HitTestSymbol(px, py, zoom) ? inst : nullptr; });
}

CInst* CSchematic::FindPanelInstAt(int px, int py, int zoom)
{
    return FirstAnswer<CInst>(m_insts, [&](CInst* inst) { return inst->FindPanelInstAt(px, py, zoom); });
}

CInstInput* CSchematic::FindInputAt(int gx, int gy)
{
    return FirstAnswer<CInstInput>(m_insts, [&](CInst* inst) { return inst->FindInputAt(gx, gy); });
}

CInstOutput* CSchematic::FindOutputAt(int gx, int gy)
{
    return FirstAnswer<CInstOutput>(m_insts, [&](CInst* inst) { return inst->FindOutputAt(gx, gy); });
}

// ---- Tree-list rows ----

void CSchematic::DrawListRow(Gdiplus::Graphics* g, int& px, int& py)
{
    for (int i = 0; i < m_insts.GetSize(); ++i) {
        if (CInst* inst = m_insts.GetAt(i))
            inst->DrawListRow(g, px, py);
        py += kListRowHeight;
    }
}

CInst* CSchematic::HitTestListRow(int& px, int& py)
{
    return FirstAnswer<CInst>(m_insts, [&](CInst* inst) { return inst->HitTestListRow(px, py); }, &py,
                              kListRowHeight);
}

CInst* CSchematic::HitTestListBounds(int& px, int& py)
{
    return FirstAnswer<CInst>(m_insts, [&](CInst* inst) { return inst->HitTestListBounds(px, py); }, &py,
                              kListRowHeight);
}

void CSchematic::DrawTreeItem(Gdiplus::Graphics* g, int& px, int& py)
{
    px += kTreeIndent;
    if (g)
        DrawTextBox12(g, "Schematic", px, py);
    py += kTreeRowHeight;
    for (int i = 0; i < m_insts.GetSize(); ++i)
        if (CInst* inst = m_insts.GetAt(i))
            inst->DrawTreeItem(g, px, py);
    px -= kTreeIndent;
}

// ---- Text form ----

void CSchematic::WriteXmlTo(const CXmlSink& sink, int& depth)
{
    sink.WriteIndentedLine("<schematic>", depth);
    ++depth;
    for (int i = 0; i < m_insts.GetSize(); ++i)
        if (CInst* inst = m_insts.GetAt(i))
            sink.WriteElement(inst, depth);
    for (int i = 0; i < m_links.GetSize(); ++i)
        if (CLink* link = m_links.GetAt(i))
            sink.WriteElement(link, depth);
    --depth;
    sink.WriteIndentedLine("</schematic>", depth);
}

void CSchematic::WriteXml(CStdioFile* file, int& depth)
{
    WriteXmlTo(CXmlSink::ToTextFile(file), depth);
}

void CSchematic::WriteXmlPanel(CFile* file, int& depth)
{
    WriteXmlTo(CXmlSink::ToRawFile(file), depth);
}

CString CSchematic::WriteXmlText(int& depth)
{
    CString text;
    WriteXmlTo(CXmlSink::ToString(&text), depth);
    return text;
}
