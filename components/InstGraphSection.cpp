#include "components/InstGraphSection.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

void CInstGraphSection::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstGraphSection::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

int CInstGraphSection::PullInt(int input)
{
    return GetInput(input) ? GetInput(input)->GetInt(TakePassStamp()) : 0;
}

int CInstGraphSection::GetNPointsLeft(UINT, int)
{
    return m_graph.HandOut();
}

void CInstGraphSection::TriggerId(CInst*, UINT, int index)
{
    if (index == kGraphInput) {
        Fill();
    } else if (index == kStartInput) {
        const int start = PullInt(kStartInput);
        if (start < 0 || start == m_start)
            return;
        m_start = start;
        Fill();
    } else if (index == kLengthInput) {
        const int length = PullInt(kLengthInput);
        if (length <= 0 || length == m_length)
            return;
        m_length = length;
        m_graph.Replace(GraphRef::Make(length));
        Fill();
    }
}

void CInstGraphSection::InitValues()
{
    const int start = PullInt(kStartInput);
    const int length = PullInt(kLengthInput);
    m_start = start < 0 ? 0 : start;
    m_length = length < 0 ? 0 : length;
    m_graph.Replace(GraphRef::Make(m_length));
}

void CInstGraphSection::Fill()
{
    if (GraphRef input = AskGraph(GetInput(kGraphInput))) {
        const long long start = m_start;
        GraphRef section = GraphRef::Make(m_length);
        for (UINT i = 0; i < section->count; ++i) {
            const long long from = start + i;
            section->data[i] = from < input->count ? input->data[from] : 0.0f;
        }
        m_graph.Replace(section);
    }
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, TakePassStamp());
}
