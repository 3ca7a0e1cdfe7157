#pragma once
// The recent-file list: the four documents used last, newest first, kept in the
// settings store's "Recent File List" section as File1 to File4.

#include <vector>

#include "platform/CString.h"

class CRecentFileList {
public:
    explicit CRecentFileList(int size = 4);

    void ReadList();
    void WriteList() const;
    // Puts a path at the top (moving it when listed already).
    void Add(const CString& path);
    void Remove(int index);
    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    const CString& operator[](int index) const { return m_arrNames[static_cast<std::size_t>(index)]; }

private:
    int m_nSize;
    std::vector<CString> m_arrNames;
};
