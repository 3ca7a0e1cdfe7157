#pragma once
// The texts of file errors, in one place.

#include "platform/CString.h"

CString FileOpenErrorText(const CString& path, const CString& reason);
CString FileSaveErrorText(const CString& path, const CString& reason);
