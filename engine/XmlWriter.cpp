#include "engine/XmlWriter.h"

#include <cstring>
#include "platform/File.h"

namespace {
const char* const kTextLineEnd = "\n";
const char* const kRawLineEnd = "\r\n";
}

CString XmlIndent(int depth)
{
    CString text;
    for (int i = 0; i < depth; ++i)
        text += "  ";
    return text;
}

CString XmlStrAttr(const CString& name, const CString& value)
{
    return name + "=\"" + value + "\"";
}

CString XmlIntAttr(const CString& name, int value)
{
    CString number;
    number.Format("%d", value);
    return XmlStrAttr(name, number);
}

CString XmlNamedPlaceElement(const CString& tag, const CString& name, int x, int y)
{
    return "<" + tag + XmlStrAttr(" name", name) + XmlIntAttr(" x", x) + XmlIntAttr(" y", y) + " />";
}

void XmlWriteText(CFile* file, const CString& text)
{
    if (file && text.GetLength() > 0)
        file->Write(text.GetString(), UINT(text.GetLength()));
}

// Each helper builds its whole piece and writes it with one call.
void XmlWriteIndentedLine(CStdioFile* file, const CString& text, int depth)
{
    if (file)
        file->WriteString(XmlIndent(depth) + text + kTextLineEnd);
}

void XmlWriteIndentedLineBin(CFile* file, const CString& text, int depth)
{
    XmlWriteText(file, XmlIndent(depth) + text + kRawLineEnd);
}

void XmlWriteIndented(CStdioFile* file, const CString& text, int depth)
{
    if (file)
        file->WriteString(XmlIndent(depth) + text);
}

void XmlWriteIndentedBin(CFile* file, const CString& text, int depth)
{
    XmlWriteText(file, XmlIndent(depth) + text);
}

void XmlWriteLine(CStdioFile* file, const CString& text)
{
    if (file)
        file->WriteString(text + kTextLineEnd);
}

void XmlWriteLineBin(CFile* file, const CString& text)
{
    XmlWriteText(file, text + kRawLineEnd);
}

void XmlWriteIntAttr(CStdioFile* file, const CString& name, int value)
{
    if (file)
        file->WriteString(XmlIntAttr(name, value));
}

void XmlWriteIntAttrBin(CFile* file, const CString& name, int value)
{
    XmlWriteText(file, XmlIntAttr(name, value));
}

void XmlWriteStrAttr(CStdioFile* file, const CString& name, const CString& value)
{
    if (file)
        file->WriteString(XmlStrAttr(name, value));
}

void XmlWriteStrAttrBin(CFile* file, const CString& name, const CString& value)
{
    XmlWriteText(file, XmlStrAttr(name, value));
}

CString ReplaceAll(const CString& text, const CString& what, const CString& with)
{
    // An empty search text would never consume the rest; it changes nothing.
    int whatLength = what.GetLength();
    if (whatLength == 0)
        return text;
    CString result;
    const char* rest = text.GetString();
    int left = text.GetLength();
    while (left > 0) {
        if (left >= whatLength && memcmp(rest, what.GetString(), size_t(whatLength)) == 0) {
            result += with;
            rest += whatLength;
            left -= whatLength;
        } else {
            result += *rest;
            ++rest;
            --left;
        }
    }
    return result;
}
