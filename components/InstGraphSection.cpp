/*
 * Publishes a window on the input graph through m_graph and renews it when one of the three inputs
 * has an event. TriggerId pulls and screens the new start or length, stores it and calls Fill,
 * which swaps in the section and fires output 0. InitValues sets the same state without firing.
 */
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
        // A start that is refused or unchanged ends the event here: output 0 stays silent.
        if (start < 0 || start == m_start)
            return;
        m_start = start;
        Fill();
    } else if (index == kLengthInput) {
        const int length = PullInt(kLengthInput);
        if (length <= 0 || length == m_length)
            return;
        m_length = length;
        // Zeros of the new length go in first, so the size is right even when Fill finds no input
        // graph to replace them.
        m_graph.Replace(GraphRef::Zeros(length));
        Fill();
    }
}

void CInstGraphSection::InitValues()
{
    const int start = PullInt(kStartInput);
    const int length = PullInt(kLengthInput);
    m_start = start < 0 ? 0 : start;
    m_length = length < 0 ? 0 : length;
    m_graph.Replace(GraphRef::Zeros(m_length));
}

// With start 10 and length 32, an input of 20 points gives its points 10 to 19, then 22 points of
// 0.0.
void CInstGraphSection::Fill()
{
    // The section keeps the input's points by reference: nothing here grows with its length.
    if (GraphRef input = AskGraph(GetInput(kGraphInput)))
        m_graph.Replace(GraphRef::Section(input, UINT(int(m_start)), UINT(int(m_length))));
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, TakePassStamp());
}
