/*
 * Builds a component's element in one function for three writers, which differ in where the line
 * goes and whether it carries the caption.
 */
#include "frontpanel/PanelTexts.h"

#include "engine/Inst.h"
#include "engine/XmlWriter.h"

namespace {
constexpr double kNamedValueScale = 270.0;
}

CString NamedValueText(float value)
{
    CString text;
    text.Format("%f", double(value) * kNamedValueScale);
    return text;
}

CString XmlComponentElement(const CString& key, const CString& name, const CString* caption, int x, int y)
{
    CString text = "<" + key + XmlStrAttr(" name", name);
    // Only a null pointer leaves the attribute out; an empty caption is still handed to
    // XmlStrAttr.
    if (caption)
        text += XmlStrAttr(" caption", *caption);
    return text + XmlIntAttr(" x", x) + XmlIntAttr(" y", y) + " />";
}

void XmlWriteComponent(CStdioFile* file, int depth, const CString& key, CInst& inst)
{
    XmlWriteIndentedLine(file, XmlComponentElement(key, inst.GetName(), nullptr, inst.m_x, inst.m_y), depth);
}

void XmlWriteComponentBin(CFile* file, int depth, const CString& key, CInst& inst)
{
    XmlWriteIndentedLineBin(file, XmlComponentElement(key, inst.GetName(), &inst.m_caption, inst.m_x, inst.m_y),
                            depth);
}

CString XmlComponentText(int depth, const CString& key, CInst& inst)
{
    // The line end is added here because the text is returned to the caller and not passed to a
    // line writer.
    return XmlIndent(depth) + XmlComponentElement(key, inst.GetName(), &inst.m_caption, inst.m_x, inst.m_y) + "\n";
}
