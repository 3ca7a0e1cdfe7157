/*
 * Builds chart file paths in the chart folder from a stem whose separators and ".." become '_';
 * ChartFilePath passes the tag up to its first ':'.
 */
#include "quotes/ChartFile.h"

CString ChartFolderFile(const CString& chartDir, const CString& stem, const char* extension)
{
    std::string name = stem.str();
    for (char& ch : name)
        if (ch == '/' || ch == '\\')
            ch = '_';
    // After a replacement the search resumes at the new "__", so "..." becomes "__.".
    for (size_t dots = name.find(".."); dots != std::string::npos; dots = name.find("..", dots))
        name.replace(dots, 2, "__");
    CString path = chartDir;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '/')
        path += '/';
    return path + CString(std::move(name)) + extension;
}

CString ChartFilePath(const CString& chartDir, const CString& tag)
{
    const int colon = tag.Find(':');
    return ChartFolderFile(chartDir, colon < 0 ? tag : tag.Left(colon), ".gif");
}
