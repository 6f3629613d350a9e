// Root object of the class library: a virtual destructor and a class name for messages;
// and run-time class records, through which a class can be made by its name.
#pragma once
// windows.h maps GetClassName to GetClassNameA; seeing it here first keeps the name the
// same in every class, whatever a file includes before this header.
#include <windows.h>

class CObject {
public:
    virtual ~CObject() = default;
    virtual const char* GetClassName() const { return "CObject"; }
};

// The record of a class that can be made at run time by its name. A class keeps one
// record as a static object of its own file; records link themselves into one
// process-wide list while the module's statics are made, before any other thread can
// look, and stay until it is unloaded.
class CRuntimeClass {
public:
    using CreateFunction = CObject* (*)();
    CRuntimeClass(const char* className, CreateFunction create);
    CRuntimeClass(const CRuntimeClass&) = delete;
    CRuntimeClass& operator=(const CRuntimeClass&) = delete;

    // A new object of the class, owned by the caller.
    CObject* CreateObject() const { return m_pfnCreateObject(); }
    // The record of that exact (case-sensitive) name, or null.
    static const CRuntimeClass* FromName(const char* className);

    const char* const m_lpszClassName;

private:
    const CreateFunction m_pfnCreateObject;
    const CRuntimeClass* m_pNextClass;
};

// The create function of a class with a default constructor.
template <class T>
CObject* CreateObjectOf()
{
    return new T;
}
