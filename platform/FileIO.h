#pragma once
// Whole-file reads and atomic writes. A write goes to a temporary file in the same
// folder that replaces the target only when every byte of it has reached the disk, so a
// failed save (a full disk, a missing folder) leaves the old file as it was and no
// temporary file behind. Errors come back as a reason a person can read. A path's bytes
// name the file as they stand (UTF-8 or not); a path holding a NUL byte names none.
// A save that was killed cannot remove its temporary file ("NAME.<12 hex digits>~");
// the next save of that file removes such files once no living save holds them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/CString.h"

// Which file a name led to and how it looked: a save makes a new file, and a change in
// place moves its size or modification time, so two stamps of one name differ when
// anybody saved or changed it in between.
struct CFileStamp {
    std::uint64_t m_nDevice = 0;
    std::uint64_t m_nInode = 0;
    std::int64_t m_nSize = -1;
    std::int64_t m_nModifiedNs = 0;

    bool IsEmpty() const { return m_nSize < 0; }
    friend bool operator==(const CFileStamp&, const CFileStamp&) = default;
};

// A file's bytes as read. Its buffer, unlike a string's, is not zeroed before the read
// fills it: for a large portfolio that zeroing took half as long as the read itself.
class CFileBytes {
public:
    const char* data() const { return m_pData.get(); }
    std::size_t size() const { return m_nSize; }
    operator std::string_view() const { return { m_pData.get(), m_nSize }; }

    // Room for capacity bytes, keeping the first keep of those held; the rest are not set.
    char* Allocate(std::size_t capacity, std::size_t keep);
    void SetSize(std::size_t size) { m_nSize = size; }

private:
    std::unique_ptr<char[]> m_pData;
    std::size_t m_nSize = 0;
};

// A folder or a device is not read; a pipe is read to its end.
bool ReadWholeFile(const CString& path, std::string& bytes, CString& error);
// A symbolic link at path is followed: the file it points to gets the new contents and
// the link stays (a portfolio the user keeps behind a link). A folder, a device, a pipe
// or a file this user may not write at path (or behind the link) is refused and stays
// as it is.
bool WriteFileAtomically(const CString& path, const std::string& bytes, CString& error);
// The same, with the stamp of the very file that was read or written.
bool ReadWholeFile(const CString& path, std::string& bytes, CString& error, CFileStamp& stamp);
bool ReadWholeFile(const CString& path, CFileBytes& bytes, CString& error, CFileStamp& stamp);
bool WriteFileAtomically(const CString& path, const std::string& bytes, CString& error, CFileStamp& stamp);

// The stamp of the file path names now (a link is followed); false when there is none.
bool ReadFileStamp(const CString& path, CFileStamp& stamp);
// The same for a file that must be written where its name stands (a chart in the chart
// folder): whatever is at path that is not a regular file, a symbolic link above all, is
// replaced by the new regular file, never followed, so what a link points to stays as
// it was. A folder at path is refused.
bool ReplaceFileAtomically(const CString& path, const std::string& bytes, CString& error);

// Whether path names a directory this process may enter (it exists and may be
// searched), found without changing the current directory; a relative path is taken
// from the current directory. Links are followed.
bool IsEnterableDirectory(const CString& path);

// Whether path names an existing file that is not a directory. Links are followed.
bool IsExistingFile(const CString& path);
