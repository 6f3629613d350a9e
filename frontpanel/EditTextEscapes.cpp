/*
 * Turns line breaks and double quotes into backslash pairs and back, by whole-text replacements.
 */
#include "frontpanel/EditTextEscapes.h"

#include "engine/XmlWriter.h"

CString EscapeEditText(const CString& text)
{
    return ReplaceAll(ReplaceAll(text, "\r\n", "\\n"), "\"", "\\q");
}

CString UnescapeEditText(const CString& text)
{
    return ReplaceAll(ReplaceAll(text, "\\n", "\r\n"), "\\q", "\"");
}
