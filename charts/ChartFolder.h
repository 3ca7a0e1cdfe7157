#pragma once
// What the chart folder holds, as the chart window shows it: the chart images (".gif")
// and the technical chart pages (".HTML") the chart commands write there, newest
// first, and handing one of them, or the folder, to the user's desktop.

#include <QDateTime>
#include <QString>

#include <vector>

#include "platform/CString.h"

class CTavrinDoc;

enum class EChartFileKind {
    Image,    // a price, index, fund or comparison chart
    TechPage, // a technical chart page; its images stay on the server
};

struct CChartFolderEntry {
    QString m_strName; // the file's name
    QString m_strPath; // its absolute path
    EChartFileKind m_kind = EChartFileKind::Image;
    QDateTime m_timeSaved; // when it was last written
};

// The document's chart folder as an absolute path, read under the document's lock: an
// empty folder is the current directory, a relative one is taken from it.
QString ChartFolder(const CTavrinDoc& doc);

// Whether the window lists a file of this name, and as what (the extension, in any case).
bool ChartFileKind(const QString& name, EChartFileKind& kind);

// Whether folder is a folder that can be listed; when not, error says why.
bool IsReadableChartFolder(const QString& folder, CString& error);

// The charts in folder, newest first (the same time: by name). A folder that is
// missing or cannot be read gives false and says why in error.
bool ListChartFolder(const QString& folder, std::vector<CChartFolderEntry>& entries, CString& error);

// Hands a file or folder to the desktop: a page opens in the web browser, a folder in
// the file manager. When the desktop cannot open it, a message box says so.
bool OpenOnDesktop(const QString& path);
