/*
 * Turns the document's chart folder setting into an absolute folder and checks that it can be
 * read. It then lists the finished GIF and HTML charts in it, newest first, and opens a chart with
 * the desktop. Failures come back as messages that show the path in its system bytes.
 */
#include "charts/ChartFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include "document/TavrinDoc.h"
#include "platform/MessageBox.h"
#include "platform/OpenExternal.h"

namespace {
// File names are the system's bytes, not display text.
CString PathBytes(const QString& path)
{
    return CString(QFile::encodeName(path).toStdString());
}
}

QString ChartFolder(const CTavrinDoc& doc)
{
    CString folder;
    {
        // The setting is copied under the lock, and the lock is released before any file system
        // work.
        CSingleLock lock(doc.m_mutex);
        folder = doc.m_strChartDir;
    }
    // An empty setting means the current directory.
    if (folder.IsEmpty())
        return QDir::currentPath();
    const QString path = QFile::decodeName(QByteArray(folder.c_str(), folder.GetLength()));
    // A relative setting is resolved against the current directory, and ".." parts are folded
    // away. For example, "charts/../out" in /home/u becomes /home/u/out.
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

bool ChartFileKind(const QString& name, EChartFileKind& kind)
{
    // The case of the suffix does not matter, so "A.GIF" counts as well. kind is written only when
    // the function returns true.
    if (name.endsWith(QLatin1String(".gif"), Qt::CaseInsensitive)) {
        kind = EChartFileKind::Image;
        return true;
    }
    if (name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) {
        kind = EChartFileKind::TechPage;
        return true;
    }
    return false;
}

bool IsReadableChartFolder(const QString& folder, CString& error)
{
    const QFileInfo info(folder);
    if (!info.exists()) {
        error = FormatString("The chart folder %s does not exist.", PathBytes(folder).c_str());
        return false;
    }
    if (!info.isDir()) {
        error = FormatString("The chart folder %s is a file, not a folder.", PathBytes(folder).c_str());
        return false;
    }
    // Listing a directory needs read permission, and opening its files needs execute permission on
    // it.
    if (!info.isReadable() || !info.isExecutable()) {
        error = FormatString("The chart folder %s cannot be read.", PathBytes(folder).c_str());
        return false;
    }
    return true;
}

bool ListChartFolder(const QString& folder, std::vector<CChartFolderEntry>& entries, CString& error)
{
    // Clearing first means a failed check leaves the list empty, not holding the previous listing.
    entries.clear();
    if (!IsReadableChartFolder(folder, error))
        return false;
    // Temporary files of a chart being written end in a suffix of their own, so only
    // finished charts are listed.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        CChartFolderEntry entry;
        if (!ChartFileKind(file.fileName(), entry.m_kind))
            continue;
        entry.m_strName = file.fileName();
        entry.m_strPath = file.absoluteFilePath();
        entry.m_timeSaved = file.lastModified();
        entries.push_back(std::move(entry));
    }
    // Files saved in the same instant are ordered by name, so repeated listings come out in the
    // same order.
    std::sort(entries.begin(), entries.end(), [](const CChartFolderEntry& a, const CChartFolderEntry& b) {
        if (a.m_timeSaved != b.m_timeSaved)
            return a.m_timeSaved > b.m_timeSaved;
        return a.m_strName < b.m_strName;
    });
    return true;
}

bool OpenOnDesktop(const QString& path)
{
    if (OpenExternal(QUrl::fromLocalFile(path)))
        return true;
    // When no program opens the file, the user is told before false is returned.
    AfxMessageBox(FormatString("Cannot open %s: the desktop has no program for it.", PathBytes(path).c_str()),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}
