#pragma once
// How every tavrin-cli command opens and saves a portfolio: the one place that decides
// whether a file may be written.
//
// A command that only reads opens the file with Read. A command that changes it goes
// through Change: the file is locked (CFileLock) for the whole read, change and write,
// so two programs on one portfolio never lose each other's change, and a command that
// prepared its change from an earlier read (a refresh that waited for the network)
// applies it to the file as it is now. A file that could not be read whole (it ends
// early, holds a newer document version, or is not a portfolio at all) stops every
// command with exit 1, saying why, and is never written. Only a command whose table
// entry says it saves may change or write a file through it.

#include <functional>
#include <string>

#include "cli/CliCommand.h"
#include "document/TavrinDoc.h"
#include "platform/FileLock.h"

class CPortfolioRunner {
public:
    CPortfolioRunner(const CCliCall& call, std::string path)
        : m_command(call.command)
        , m_strPath(std::move(path))
    {
    }

    const std::string& Path() const { return m_strPath; }

    // Opens the file into doc for a command that does not write it. kExitOk, or
    // kExitFailed after saying why (the file cannot be read, or not whole). opened, when
    // given, gets what the desktop's File Open would say: false only when it failed.
    int Read(CTavrinDoc& doc, bool* opened = nullptr) const;

    // Reads the file into doc under its lock, runs change on it and, when change returns
    // kExitOk, saves it there before the lock goes. Returns change's status, kExitFailed
    // when the file cannot be read whole or the save failed (said on standard error).
    int Change(CTavrinDoc& doc, const std::function<int(CTavrinDoc&)>& change) const;

    enum class EWrite {
        NewFile, // the file must not exist yet
        Replace, // whatever is there is replaced
    };
    // Writes a document that fill makes (from nothing or from another file) to this
    // file, under its lock; fill runs under the lock too. NewFile refuses a file that
    // exists (kExitFailed, saying so). Returns fill's status when it is not kExitOk.
    int Write(CTavrinDoc& doc, EWrite mode, const std::function<int(CTavrinDoc&)>& fill) const;

private:
    // Locks the file, waiting for any other program that holds it (and saying so when
    // that takes a while). False after saying why when it cannot be locked; a file
    // that is not there is left to the open or the save to report.
    bool LockFile(CFileLock& lock) const;
    // Opens the file into doc; false after saying why when it cannot be read whole.
    bool Open(CTavrinDoc& doc, bool changing, bool* opened) const;
    // Whether the command may write: false after saying so when its entry says it never saves.
    bool MaySave() const;

    const CCliCommand& m_command;
    std::string m_strPath;
};
