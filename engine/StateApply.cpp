// Applying a state snapshot: the root level re-wired in place, then positions and values.
#include "engine/State.h"

#include <algorithm>
#include <memory>
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "platform/MessageBox.h"

namespace {

// Entries of a kind that a snapshot applies: none for a negative count, never more than
// its arrays hold.
int EntriesOf(short count) { return count > 0 ? std::min<int>(count, CState::kMaxEntries) : 0; }

// False after the message when a piece a stored link needs is missing.
bool Present(const void* piece, const char* message)
{
    if (piece)
        return true;
    AfxMessageBox(message, MB_OK);
    return false;
}

// Builds stored link i into the root level. False, after the message, when an end or one
// of its connectors is missing; the link being built is then discarded.
bool BuildLink(const CState& state, int i, CInstModule* root)
{
    auto link = std::make_unique<CLink>(root);
    CInst* start = root->FindInstById(state.m_linkStart[i]);
    CInst* end = root->FindInstById(state.m_linkEnd[i]);
    if (!Present(start, "CState::SetState> pStart==NULL") || !Present(end, "CState::SetState> pEnd==NULL"))
        return false;
    CInstOutput* output = start->GetOutput(state.m_linkOutput[i]);
    CInstInput* input = end->GetInput(state.m_linkInput[i]);
    if (!Present(output, "CState::SetState> pLink->m_pInstOutput==NULL") ||
        !Present(input, "CState::SetState> pLink->m_pInstInput==NULL"))
        return false;
    // The numbers are the stored connector indices, as for a link read from the archive.
    link->m_outNumber = state.m_linkOutput[i];
    link->m_inNumber = state.m_linkInput[i];
    link->m_pInstOutput = output;
    link->m_pInstInput = input;
    output->AddLink(link.get());
    input->AddLink(link.get());
    root->GetSchematic()->AddLink(link.release());
    return true;
}

}

void CState::SetState(CSynth* synth)
{
    if (!synth || !synth->m_pRoot)
        return;
    CInstModule* root = synth->m_pRoot;
    CSchematic* level = root->GetSchematic();
    level->RemoveAllLinks();

    for (int i = 0; i < EntriesOf(m_linkCount); ++i)
        if (!BuildLink(*this, i, root))
            return;

    // Positions go to the root's components in list order; stored positions beyond the
    // last component are left unused.
    const int positions = std::min(EntriesOf(m_posCount), level->m_insts.GetSize());
    for (int i = 0; i < positions; ++i) {
        if (CInst* inst = level->m_insts.GetAt(i)) {
            inst->m_x = m_posX[i];
            inst->m_y = m_posY[i];
        }
    }

    // Values go to the preset controls in the order they were made; values beyond the last
    // control are left unused.
    const int values = std::min(EntriesOf(m_valueCount), synth->m_presetControls.GetSize());
    for (int i = 0; i < values; ++i)
        if (CInst* edit = synth->m_presetControls.GetAt(i))
            edit->SetPresetValue(m_values[i]);
}
