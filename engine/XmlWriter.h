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
