// The two escapes with which edit components keep their texts in archive records: a
// CR LF line break is stored as backslash and n, a double quote as backslash and q.
#pragma once
#include "platform/String.h"

CString EscapeEditText(const CString& text);
// Undoes the escapes in the same order: backslash-n first, then backslash-q.
CString UnescapeEditText(const CString& text);
