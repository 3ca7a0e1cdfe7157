#pragma once
// Where a chart lands in the chart folder. Its name comes from outside text (a tag or
// a symbol), so path separators and ".." in it are replaced: a chart file never lands
// outside the folder. The folder is joined with '/' unless it already ends in one; an
// empty folder means the current directory.

#include "platform/CString.h"

// The file stem + extension in chartDir, stem made safe.
CString ChartFolderFile(const CString& chartDir, const CString& stem, const char* extension);

// A chart image's file: the tag up to its first ':' (the whole tag without one) + ".gif".
CString ChartFilePath(const CString& chartDir, const CString& tag);
