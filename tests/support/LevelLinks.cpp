/*
 * Flattens the links of a level into rows of plain numbers that compare with ==, and fills a
 * snapshot's link arrays one entry at a time.
 */
#include "tests/support/LevelLinks.h"

#include "engine/Inst.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/State.h"

std::vector<LinkRow> LevelLinkRows(CSchematic* level)
{
    std::vector<LinkRow> rows;
    // Finds an instance by pointer; one that is not in this level's list gives -1 like a missing
    // end, but its row still holds the real connector index.
    auto indexOf = [&](const CInst* inst) {
        for (int i = 0; i < level->m_insts.GetSize(); ++i)
            if (level->m_insts.GetAt(i) == inst)
                return i;
        return -1;
    };
    for (int i = 0; i < level->m_links.GetSize(); ++i) {
        CLink* link = level->m_links.GetAt(i);
        rows.emplace_back(link->m_pInstOutput ? indexOf(link->m_pInstOutput->m_pOwner) : -1,
                          link->m_pInstOutput ? int(link->m_pInstOutput->m_index) : -1,
                          link->m_pInstInput ? indexOf(link->m_pInstInput->m_pOwner) : -1,
                          link->m_pInstInput ? int(link->m_pInstInput->m_index) : -1);
    }
    return rows;
}

void StoreLink(CState& state, BYTE start, int output, BYTE end, int input)
{
    // The old count is the slot that the four parallel arrays share, so entry i of each describes
    // one link.
    const int i = state.m_linkCount++;
    state.m_linkStart[i] = start;
    // Narrowed to a byte: connectors 0 to 255 fit, and 256 would be stored as 0.
    state.m_linkOutput[i] = BYTE(output);
    state.m_linkEnd[i] = end;
    state.m_linkInput[i] = BYTE(input);
}
