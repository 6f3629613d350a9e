// Helpers for the rows of ConnectorOps.def, the operations that travel through input and
// output connectors, links and module boundaries. A class defines the row macros it needs,
// includes the .def file, and gets one plain pass-through per row.
#pragma once
#include <windows.h>

// A row's parameter list with the connector index that a component receives appended:
// (UINT stamp) becomes (UINT stamp, int index).
#define CONNECTOR_PARAMS_WITH_INDEX(...) (__VA_ARGS__ __VA_OPT__(,) int index)

// The argument list a connector hands its owner: with the connector's own index
// (INDEXED) or as it came (PLAIN).
#define CONNECTOR_OWNER_ARGS_INDEXED(args) CONNECTOR_ARGS_WITH_OWN_INDEX args
#define CONNECTOR_OWNER_ARGS_PLAIN(args) args
#define CONNECTOR_ARGS_WITH_OWN_INDEX(...) (__VA_ARGS__ __VA_OPT__(,) int(m_index))

// The declarations of a class that passes the rows marked PASSES in one of the table's
// columns (module or port): CONNECTOR_DECLARE_##column gives one override for each of
// them and nothing for the rows it keeps or writes out.
#define CONNECTOR_DECLARE_PASSES(result, name, params) result name CONNECTOR_PARAMS_WITH_INDEX params override;
#define CONNECTOR_DECLARE_KEEPS(result, name, params)
#define CONNECTOR_DECLARE_OWN_RULE(result, name, params)

// The neutral answer of the code-pointer requests: no code, no data.
inline void ZeroPointers(DWORD* pCode, DWORD* pData)
{
    if (pCode)
        *pCode = 0;
    if (pData)
        *pData = 0;
}
