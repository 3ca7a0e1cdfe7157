/*
 * Builds each user-facing file error text by formatting the path and a reason into a fixed
 * sentence through FormatString.
 */
#include "document/FileMessages.h"

CString FileOpenErrorText(const CString& path, const CString& reason)
{
    return FormatString("Cannot open %s: %s.", path.c_str(), reason.c_str());
}

CString FileSaveErrorText(const CString& path, const CString& reason)
{
    return FormatString("Cannot save %s: %s. The file on disk was not changed.", path.c_str(), reason.c_str());
}

// Unlike the open and save texts, the two chart texts end without a full stop.
CString ChartWriteErrorText(const CString& path, const CString& reason)
{
    return FormatString("Cannot write %s: %s", path.c_str(), reason.c_str());
}

CString ChartNotSavedText(const CString& path, const CString& reason)
{
    return FormatString("Chart not saved to %s: %s", path.c_str(), reason.c_str());
}
