// A named rectangle inside a type box, in whole grid units; edit components place their
// edit control in the area "editArea".
#pragma once
#include "platform/Object.h"
#include "platform/String.h"

class CSymbolArea : public CObject {
public:
    const char* GetClassName() const override { return "CSymbolArea"; }

    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    int m_spare = 255;
    CString m_name;
};
