#include "components/InstEyn21.h"

// Contributes no instructions to the group's routine.
void CInstEyn21::GetDynCodeLeft(CDynCode*, BYTE*, int*, int) {}
