#pragma once
// The exclusive lock that every Tavrin program takes on a portfolio file while it reads,
// changes and writes it, so that two programs never lose each other's change.
//
// The lock is a flock(2) on the file itself: it leaves nothing on disk, it goes with the
// process however that ends, and a program that only reads needs none (a save renames a
// complete new file into place, so a reader sees the old file or the new one). Because a
// save replaces the file by a rename, the file a waiting program locked may be gone from
// its name by the time it gets the lock: after taking it, the name is checked to lead to
// the locked file still, and the lock is taken again on the new file when it does not.

#include <chrono>
#include <functional>

#include "platform/CString.h"

class CFileLock {
public:
    enum class EResult {
        Locked, // held until Unlock or the destructor
        NoFile, // nothing at that name: nothing to lock
        Busy,   // another program held it for longer than the patience given
        Exists, // CreateLocked: something is at that name already
        Failed, // the file cannot be opened or made (error says why)
    };

    CFileLock() = default;
    ~CFileLock() { Unlock(); }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // Locks the file that path names (a link is followed), waiting for another program
    // that holds it: at most patience, or without end when patience is negative. When
    // it must wait longer than a moment, waiting is called once first (to tell the user).
    EResult Lock(const CString& path, std::chrono::milliseconds patience, const std::function<void()>& waiting,
                 CString& error);

    // Makes path a new empty file, locked, claiming the name for a first save that
    // replaces it. Exists when anything is at that name already, a link included.
    EResult CreateLocked(const CString& path, CString& error);

    // Removes the empty file CreateLocked made, when path still names it (a first save
    // that failed). Keeps the lock.
    void RemoveCreated(const CString& path);

    bool IsLocked() const { return m_fd >= 0; }
    void Unlock();

private:
    int m_fd = -1;
};
