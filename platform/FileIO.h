#pragma once
// Whole-file reads and atomic writes. A write goes to a temporary file in the same
// folder that replaces the target only when every byte of it has reached the disk, so a
// failed save (a full disk, a missing folder) leaves the old file as it was and no
// temporary file behind. Errors come back as a reason a person can read. A path's bytes
// name the file as they stand (UTF-8 or not); a path holding a NUL byte names none.
// A save that was killed cannot remove its temporary file ("NAME.<12 hex digits>~");
// the next save of that file removes such files once no living save holds them.

#include <cstdint>
#include <string>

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

bool ReadWholeFile(const CString& path, std::string& bytes, CString& error);
bool WriteFileAtomically(const CString& path, const std::string& bytes, CString& error);
// The same, with the stamp of the very file that was read or written.
bool ReadWholeFile(const CString& path, std::string& bytes, CString& error, CFileStamp& stamp);
bool WriteFileAtomically(const CString& path, const std::string& bytes, CString& error, CFileStamp& stamp);

// The stamp of the file path names now (a link is followed); false when there is none.
bool ReadFileStamp(const CString& path, CFileStamp& stamp);

// Whether path names a directory this process may enter (it exists and may be
// searched), found without changing the current directory; a relative path is taken
// from the current directory. Links are followed.
bool IsEnterableDirectory(const CString& path);

// Whether path names an existing file that is not a directory. Links are followed.
bool IsExistingFile(const CString& path);
