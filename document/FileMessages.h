#pragma once
// The texts of file errors, in one place.

#include "platform/CString.h"

CString FileOpenErrorText(const CString& path, const CString& reason);
CString FileSaveErrorText(const CString& path, const CString& reason);
// A chart or chart page that could not be written to the chart folder.
CString ChartWriteErrorText(const CString& path, const CString& reason);
// A chart answer that was not a chart: path was left as it was.
CString ChartNotSavedText(const CString& path, const CString& reason);
