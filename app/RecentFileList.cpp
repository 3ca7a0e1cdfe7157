/*
 * Keeps the recent-file list, newest first, capped at the size given to the constructor. It is
 * read from and written to the Recent File List settings section as File1, File2 and so on.
 */
#include "app/RecentFileList.h"

#include <algorithm>

#include "platform/SettingsStore.h"

namespace {
const char* const kSection = "Recent File List";
}

CRecentFileList::CRecentFileList(int size)
    : m_nSize(size)
{
}

void CRecentFileList::ReadList()
{
    m_arrNames.clear();
    for (int i = 1; i <= m_nSize; ++i) {
        CString name = CSettingsStore::GetProfileString(kSection, FormatString("File%d", i));
        // Empty entries are skipped, so gaps close up: with File1 and File3 set, the list has two
        // names.
        if (!name.IsEmpty())
            m_arrNames.push_back(name);
    }
}

void CRecentFileList::WriteList() const
{
    for (int i = 1; i <= m_nSize; ++i) {
        CString entry = FormatString("File%d", i);
        // Slots past the list's end are removed, so names from an earlier, longer list do not come
        // back.
        if (i <= GetSize())
            CSettingsStore::WriteProfileString(kSection, entry, m_arrNames[static_cast<std::size_t>(i - 1)]);
        else
            CSettingsStore::RemoveEntry(kSection, entry);
    }
    CSettingsStore::Flush();
}

void CRecentFileList::Add(const CString& path)
{
    if (path.IsEmpty())
        return;
    // A path already listed moves to the front instead of appearing twice.
    m_arrNames.erase(std::remove(m_arrNames.begin(), m_arrNames.end(), path), m_arrNames.end());
    m_arrNames.insert(m_arrNames.begin(), path);
    // With a size of 4 and four names, adding a fifth drops the oldest.
    if (GetSize() > m_nSize)
        m_arrNames.resize(static_cast<std::size_t>(m_nSize));
}

void CRecentFileList::Remove(int index)
{
    // An index out of range is ignored.
    if (index >= 0 && index < GetSize())
        m_arrNames.erase(m_arrNames.begin() + index);
}
