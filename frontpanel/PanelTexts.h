// Texts that the module-panel components share: the value text of a named setting sent on
// as text, and their element of the XML-like text form.
#pragma once
#include "platform/String.h"

class CFile;
class CInst;
class CStdioFile;

// The value times 270, formatted with "%f": 0.5 gives "135.000000".
CString NamedValueText(float value);

// <key name="..." caption="..." x="..." y="..." />, without indentation or line end; a
// null caption leaves that attribute out.
CString XmlComponentElement(const CString& key, const CString& name, const CString* caption, int x, int y);
// The component's element in the three text forms: the text file without the caption, the
// raw file and the string with it, each on its own indented line.
void XmlWriteComponent(CStdioFile* file, int depth, const CString& key, CInst& inst);
void XmlWriteComponentBin(CFile* file, int depth, const CString& key, CInst& inst);
CString XmlComponentText(int depth, const CString& key, CInst& inst);
