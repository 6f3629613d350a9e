// Root object of the class library: a virtual destructor and a class name for messages.
#pragma once

class CObject {
public:
    virtual ~CObject() = default;
    virtual const char* GetClassName() const { return "CObject"; }
};
