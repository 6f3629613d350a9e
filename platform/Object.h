// Root object of the class library: a virtual destructor and a class name for messages.
#pragma once
// windows.h maps GetClassName to GetClassNameA; seeing it here first keeps the name the
// same in every class, whatever a file includes before this header.
#include <windows.h>

class CObject {
public:
    virtual ~CObject() = default;
    virtual const char* GetClassName() const { return "CObject"; }
};
