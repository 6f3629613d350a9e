// Helpers of the XML-like text form of a schematic. The form has three variants: a text
// file (line end "\n"), a raw file (line end "\r\n", bytes written without a terminating
// zero; the helpers ending in Bin) and a string. Indentation is two blanks per depth
// level; an attribute is its name (which begins with a blank), '=', and the value between
// double quotes, written as it is.
#pragma once
#include "platform/String.h"

class CFile;
class CStdioFile;

CString XmlIndent(int depth);

// Where a text form goes: a text file, a raw file or a string. A writer written once over
// a sink gives each variant its own bytes: the sink adds its variant's line end and writes
// each piece with one call. A sink without a file or string writes nothing. The sink only
// points at where the text goes, so writing leaves the sink itself unchanged.
class CXmlSink {
public:
    enum class Form { TextFile, RawFile, String };

    static CXmlSink ToTextFile(CStdioFile* file);
    static CXmlSink ToRawFile(CFile* file);
    static CXmlSink ToString(CString* text);

    Form GetForm() const { return m_form; }

    void Write(const CString& text) const;
    void WriteLine(const CString& text) const;
    void WriteIndented(const CString& text, int depth) const;
    void WriteIndentedLine(const CString& text, int depth) const;
    void WriteIntAttr(const CString& name, int value) const;
    void WriteStrAttr(const CString& name, const CString& value) const;
    // A component or link in the sink's variant, through its own writer of that variant.
    template <typename Element>
    void WriteElement(Element* element, int& depth) const
    {
        switch (m_form) {
        case Form::TextFile: element->WriteXml(m_pTextFile, depth); break;
        case Form::RawFile: element->WriteXmlPanel(m_pRawFile, depth); break;
        case Form::String: Write(element->WriteXmlText(depth)); break;
        }
    }

private:
    explicit CXmlSink(Form form) : m_form(form) {}

    Form m_form;
    CStdioFile* m_pTextFile = nullptr;
    CFile* m_pRawFile = nullptr;
    CString* m_pText = nullptr;
};

// The helpers for one variant, as components write their own elements.
void XmlWriteIndentedLine(CStdioFile* file, const CString& text, int depth);
void XmlWriteIndentedLineBin(CFile* file, const CString& text, int depth);
void XmlWriteIndented(CStdioFile* file, const CString& text, int depth);
void XmlWriteIndentedBin(CFile* file, const CString& text, int depth);
void XmlWriteLine(CStdioFile* file, const CString& text);
void XmlWriteLineBin(CFile* file, const CString& text);
void XmlWriteIntAttr(CStdioFile* file, const CString& name, int value);
void XmlWriteIntAttrBin(CFile* file, const CString& name, int value);
void XmlWriteStrAttr(CStdioFile* file, const CString& name, const CString& value);
void XmlWriteStrAttrBin(CFile* file, const CString& name, const CString& value);
void XmlWriteText(CFile* file, const CString& text);
// The attribute text itself: name="value".
CString XmlStrAttr(const CString& name, const CString& value);
CString XmlIntAttr(const CString& name, int value);
// A childless element that names a component and gives its place:
// <tag name="..." x="..." y="..." />, without indentation or line end.
CString XmlNamedPlaceElement(const CString& tag, const CString& name, int x, int y);
// Every occurrence of `what` replaced by `with`, left to right without overlap; an empty
// `what` leaves the text unchanged.
CString ReplaceAll(const CString& text, const CString& what, const CString& with);
