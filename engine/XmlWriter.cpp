/*
 * Builds pieces of the XML-like text and sends them to a text file, a raw file or a string. The
 * free writers wrap the file they are given in a temporary sink and call one of its methods; those
 * methods all end in Write, which picks the target by the sink's form. No piece is held back here
 * between calls, so the output has the order of the calls.
 */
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
    // A depth of 0 or less gives an empty text; depth 3 gives six blanks.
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
    // The blank that separates the attributes is part of the names passed here. Tag "in", name
    // "a", x 3 and y 4 give <in name="a" x="3" y="4" />.
    return "<" + tag + XmlStrAttr(" name", name) + XmlIntAttr(" x", x) + XmlIntAttr(" y", y) + " />";
}

CXmlSink CXmlSink::ToTextFile(CStdioFile* file)
{
    // Just the pointer that fits the form is set, the others stay null. The sink does not own its
    // target, which must outlive it.
    CXmlSink sink(Form::TextFile);
    sink.m_pTextFile = file;
    return sink;
}

CXmlSink CXmlSink::ToRawFile(CFile* file)
{
    CXmlSink sink(Form::RawFile);
    sink.m_pRawFile = file;
    return sink;
}

CXmlSink CXmlSink::ToString(CString* text)
{
    CXmlSink sink(Form::String);
    sink.m_pText = text;
    return sink;
}

void CXmlSink::Write(const CString& text) const
{
    switch (m_form) {
    case Form::TextFile:
        if (m_pTextFile)
            m_pTextFile->WriteString(text);
        break;
    case Form::RawFile:
        if (m_pRawFile && text.GetLength() > 0)
            m_pRawFile->Write(text.GetString(), UINT(text.GetLength()));
        break;
    case Form::String:
        // Appends, so what the string already holds stays in front.
        if (m_pText)
            *m_pText += text;
        break;
    }
}

// The raw variant ends its lines as the text file stores them; the other two keep "\n".
void CXmlSink::WriteLine(const CString& text) const
{
    // The line end is joined on first, so that text and line end go out in a single Write.
    Write(text + (m_form == Form::RawFile ? kRawLineEnd : kTextLineEnd));
}

void CXmlSink::WriteIndented(const CString& text, int depth) const
{
    Write(XmlIndent(depth) + text);
}

void CXmlSink::WriteIndentedLine(const CString& text, int depth) const
{
    WriteLine(XmlIndent(depth) + text);
}

void CXmlSink::WriteIntAttr(const CString& name, int value) const
{
    Write(XmlIntAttr(name, value));
}

void CXmlSink::WriteStrAttr(const CString& name, const CString& value) const
{
    Write(XmlStrAttr(name, value));
}

void XmlWriteText(CFile* file, const CString& text) { CXmlSink::ToRawFile(file).Write(text); }

void XmlWriteIndentedLine(CStdioFile* file, const CString& text, int depth)
{
    CXmlSink::ToTextFile(file).WriteIndentedLine(text, depth);
}

void XmlWriteIndentedLineBin(CFile* file, const CString& text, int depth)
{
    CXmlSink::ToRawFile(file).WriteIndentedLine(text, depth);
}

void XmlWriteIndented(CStdioFile* file, const CString& text, int depth)
{
    CXmlSink::ToTextFile(file).WriteIndented(text, depth);
}

void XmlWriteIndentedBin(CFile* file, const CString& text, int depth)
{
    CXmlSink::ToRawFile(file).WriteIndented(text, depth);
}

void XmlWriteLine(CStdioFile* file, const CString& text) { CXmlSink::ToTextFile(file).WriteLine(text); }
void XmlWriteLineBin(CFile* file, const CString& text) { CXmlSink::ToRawFile(file).WriteLine(text); }

void XmlWriteIntAttr(CStdioFile* file, const CString& name, int value)
{
    CXmlSink::ToTextFile(file).WriteIntAttr(name, value);
}

void XmlWriteIntAttrBin(CFile* file, const CString& name, int value)
{
    CXmlSink::ToRawFile(file).WriteIntAttr(name, value);
}

void XmlWriteStrAttr(CStdioFile* file, const CString& name, const CString& value)
{
    CXmlSink::ToTextFile(file).WriteStrAttr(name, value);
}

void XmlWriteStrAttrBin(CFile* file, const CString& name, const CString& value)
{
    CXmlSink::ToRawFile(file).WriteStrAttr(name, value);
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
        // The length test comes first, so memcmp never reads past the end of the text.
        if (left >= whatLength && memcmp(rest, what.GetString(), size_t(whatLength)) == 0) {
            result += with;
            // Going on behind the match means that inserted text is never searched: replacing "a"
            // by "aa" in "aba" gives "aabaa" and ends.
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
