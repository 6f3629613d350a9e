/*
 * Answers whether a link may be made or its input end moved, as an empty text for yes or a message
 * for no. Both Refuse functions first turn their connectors into kind names, accept equal kinds
 * without the table, and ask ConnectionRuleAllows about unequal ones. A connector that is null or
 * has no kind becomes an empty name, which leads to refusal. No state is kept between calls.
 */
#include "frontpanel/ConnectionRules.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/symbols/ConnectorSymbol.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/OutputConnectorSymbol.h"

// Rows are directed: drawConn to anchorConn is allowed, but the reverse needs a row of its own.
// The two flags are independent: drawOutConn to anchorConn permits a new link and not a moved end,
// while drawInConn to anchorConn permits only the moved end.
const ConnectionRule kConnectionRules[] = {
    {"polyPolarConn", "polyBipolarConn", true, true},
    {"polyBipolarConn", "polyPolarConn", true, true},
    {"polyBipolarConnOut", "polyBipolarConnIn", true, true},
    {"dynConnOut", "dynConnIn", true, true},
    {"dynIntConnOut", "dynIntConnIn", true, true},
    {"sampleBipolarConn", "drawInConn", true, true},
    {"polyBipolarConn", "drawInConn", true, true},
    {"polyBipolarConnOut", "drawInConn", true, true},
    {"polyPolarConn", "drawInConn", true, true},
    {"sampleBipolarConn", "anchorConn", true, true},
    {"polyBipolarConn", "anchorConn", true, true},
    {"polyBipolarConnOut", "anchorConn", true, true},
    {"polyPolarConn", "anchorConn", true, true},
    {"anchorConn", "sampleBipolarConn", true, true},
    {"anchorConn", "polyBipolarConn", true, true},
    {"anchorConn", "polyBipolarConnIn", true, true},
    {"anchorConn", "polyPolarConn", true, true},
    {"drawOutConn", "sampleBipolarConn", true, true},
    {"drawOutConn", "polyBipolarConn", true, true},
    {"drawOutConn", "polyBipolarConnIn", true, true},
    {"drawOutConn", "polyPolarConn", true, true},
    {"polyStaticPolarConn", "polyPolarConn", true, true},
    {"polyStaticBipolarConn", "polyStaticPolarConn", true, false},
    {"polyStaticPolarConn", "polyBipolarConn", true, true},
    {"monoBipolarConn", "monoPolarConn", true, true},
    {"monoPolarConn", "monoBipolarConn", true, true},
    {"anchorConn", "drawInConn", true, true},
    {"drawOutConn", "anchorConn", true, false},
    {"drawOutConn", "drawInConn", true, false},
    {"drawConn", "anchorConn", true, true},
    {"drawInConn", "anchorConn", false, true},
};
// Taken from the array itself, so a row added above is searched without further change.
const int kConnectionRuleCount = int(sizeof(kConnectionRules) / sizeof(kConnectionRules[0]));

namespace {
// Inputs of these kinds carry plain values and may take several links.
const char* const kMultiLinkKinds[] = {"floatConn", "stringConn", "intConn"};

// Stands in a message for a connector whose name refers to no kind.
const char kNoKind[] = "(none)";

bool TakesSeveralLinks(const CString& kind)
{
    for (const char* name : kMultiLinkKinds)
        if (kind == name)
            return true;
    return false;
}

CString KindOf(const CConnectorNameSymbol* pin)
{
    // Both pointers are tested because a connector can have a symbol whose name refers to no kind.
    return (pin && pin->m_pKind) ? pin->m_pKind->m_name : CString();
}

// The pointer may belong to the CString passed in, so that string must outlive its use; the
// callers keep theirs in locals until Format returns.
const char* Shown(const CString& kind) { return kind.IsEmpty() ? kNoKind : kind.GetString(); }
}

bool ConnectionRuleAllows(const CString& fromKind, const CString& toKind, LinkChange change)
{
    for (int i = 0; i < kConnectionRuleCount; ++i) {
        const ConnectionRule& rule = kConnectionRules[i];
        // The search stops at the first matching pair even when its flag is false, so a later
        // duplicate row would have no effect.
        if (fromKind == rule.fromKind && toKind == rule.toKind)
            return change == LinkChange::NewLink ? rule.newLink : rule.movedEnd;
    }
    return false;
}

CString ConnectorKindName(const CInstInput* input) { return input ? KindOf(input->m_pSymbInput) : CString(); }
CString ConnectorKindName(const CInstOutput* output) { return output ? KindOf(output->m_pSymbOutput) : CString(); }

CString RefuseNewLink(const CInstOutput* output, const CInstInput* input)
{
    const CString outKind = ConnectorKindName(output);
    const CString inKind = ConnectorKindName(input);
    // Both ends need a kind: without one no rule can allow the pair.
    if (!outKind.IsEmpty() && !inKind.IsEmpty()) {
        if (outKind == inKind) {
            // The input can't be null here, since a null one would have given an empty kind. With
            // equal kinds such as monoPolarConn the second link is refused, while a floatConn
            // input takes any number.
            if (TakesSeveralLinks(outKind) || input->GetLinkCount() == 0)
                return CString();
            return CString("Error: input connector only allows one link");
        }
        if (ConnectionRuleAllows(outKind, inKind, LinkChange::NewLink))
            return CString();
    }
    CString text;
    text.Format("Error: cannot connect output of type %s to input of type %s", Shown(outKind), Shown(inKind));
    return text;
}

CString RefuseMovedEnd(const CInstInput* from, const CInstInput* to)
{
    const CString oldKind = ConnectorKindName(from);
    const CString newKind = ConnectorKindName(to);
    // The kinds compared are those of the two inputs; the kind of the link's output plays no part.
    // Moving from polyPolarConn to drawInConn passes by the table, and between two drawInConn
    // inputs by equality.
    if (!oldKind.IsEmpty() && !newKind.IsEmpty() &&
        (oldKind == newKind || ConnectionRuleAllows(oldKind, newKind, LinkChange::MovedEnd)))
        return CString();
    CString text;
    text.Format("Error: cannot move link from input of type %s to input of type %s", Shown(oldKind), Shown(newKind));
    return text;
}
