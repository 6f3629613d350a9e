// The connection rules of schematic editing: which output may be linked to which input,
// and onto which input a link's input end may be moved. Connectors of one kind always
// meet (an input then takes one link unless its kind carries plain values); different
// kinds meet only where a row of the rule table allows the pair.
#pragma once
#include "platform/String.h"

class CInstInput;
class CInstOutput;

// One row: (kind at the link's output end, or the link's present input when moving ->
// kind of the input dropped on), and whether it allows a new link and a moved end.
struct ConnectionRule {
    const char* fromKind;
    const char* toKind;
    bool newLink;
    bool movedEnd;
};

extern const ConnectionRule kConnectionRules[];
extern const int kConnectionRuleCount;

enum class LinkChange { NewLink, MovedEnd };

// The rows are compared as exact strings, in table order; the first row with the pair
// decides. A pair no row names is refused.
bool ConnectionRuleAllows(const CString& fromKind, const CString& toKind, LinkChange change);

// The name of the connector's registered kind; empty when its name refers to no kind.
CString ConnectorKindName(const CInstInput* input);
CString ConnectorKindName(const CInstOutput* output);

// The message that refuses a new link from the output to the input, or an empty text
// when the link may be made.
CString RefuseNewLink(const CInstOutput* output, const CInstInput* input);
// The message that refuses moving a link's input end from one input to another, or an
// empty text when it may be moved.
CString RefuseMovedEnd(const CInstInput* from, const CInstInput* to);
