/*
 * Forwards a stream request to the input that PassingInput gives, or answers 0.0 without one.
 */
#include "components/InstAnchorDot.h"

#include "engine/InstInput.h"
#include "engine/PortGuard.h"

void CInstAnchorDot::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstAnchorDot::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstAnchorDot::GetValueLeft(CDynCode* unit, UINT stamp, int)
{
    // Stands before PassingInput, so the guard on m_nesting covers both the choice and the pull.
    CPortGuard guard(m_nesting);
    CInstInput* in = PassingInput();
    return in ? in->GetValueLeft(unit, stamp) : 0.0f;
}
