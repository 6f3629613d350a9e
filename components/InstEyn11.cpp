#include "components/InstEyn11.h"

// Contributes no instructions to the group's routine.
void CInstEyn11::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
