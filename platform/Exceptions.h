// The class library's exceptions: memory, file and archive. They are thrown by value
// and caught by reference (const CException&) at the plug-in's entry points.
#pragma once
#include "platform/Object.h"
#include "platform/String.h"

// The common base lets one catch clause take the library's failures: the dialog procedure catches
// const CException& and shows whatever text the derived class builds.
class CException : public CObject {
public:
    virtual CString GetErrorMessage() const = 0;
};

// Also lends its text to std::bad_alloc, which is no CException: the dialog procedure makes a
// temporary one to show the same message.
class CMemoryException : public CException {
public:
    const char* GetClassName() const override { return "CMemoryException"; }
    CString GetErrorMessage() const override { return "Out of memory."; }
};

class CFileException : public CException {
public:
    // The message prints the cause as its number, counted from none = 0, so diskFull shows as 8;
    // reordering the list changes what users see.
    enum Cause { none, genericException, fileNotFound, badPath, accessDenied, invalidFile, badSeek, hardIO, diskFull, endOfFile };
    explicit CFileException(Cause cause = genericException, const CString& fileName = CString())
        : m_cause(cause), m_strFileName(fileName) {}
    const char* GetClassName() const override { return "CFileException"; }
    CString GetErrorMessage() const override;
    Cause m_cause;
    CString m_strFileName;
};

class CArchiveException : public CException {
public:
    enum Cause { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(Cause cause = genericException) : m_cause(cause) {}
    const char* GetClassName() const override { return "CArchiveException"; }
    CString GetErrorMessage() const override;
    Cause m_cause;
};
