/*
 * Class records push themselves onto the front of a linked list as they are constructed, and a
 * lookup walks that list by name.
 */
#include "platform/Object.h"
#include <cstring>

namespace {
// Constant-initialised, so it is empty before the first record's constructor runs.
const CRuntimeClass* g_firstClass = nullptr;
}

CRuntimeClass::CRuntimeClass(const char* className, CreateFunction create)
    : m_lpszClassName(className), m_pfnCreateObject(create), m_pNextClass(g_firstClass)
{
    g_firstClass = this;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (!className)
        return nullptr;
    // Newest first: of two records with equal names, the one constructed last is found.
    for (const CRuntimeClass* c = g_firstClass; c; c = c->m_pNextClass)
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    return nullptr;
}
