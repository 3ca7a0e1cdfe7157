#include "cli/PortfolioRunner.h"

#include <cstdio>

namespace {

// Never give up on a lock: the programs that hold one hold it only to read, change and
// write the file.
constexpr std::chrono::milliseconds kWaitWithoutEnd { -1 };

} // namespace

bool CPortfolioRunner::LockFile(CFileLock& lock) const
{
    CString error;
    const auto waiting = [this] {
        std::fprintf(stderr, "tavrin-cli: waiting for another program to finish with %s\n", m_strPath.c_str());
    };
    switch (lock.Lock(m_strPath, kWaitWithoutEnd, waiting, error)) {
    case CFileLock::EResult::Locked:
    case CFileLock::EResult::NoFile: // nothing to guard: the open or the save says what is wrong
        return true;
    case CFileLock::EResult::Busy:
    case CFileLock::EResult::Exists:
    case CFileLock::EResult::Failed: break;
    }
    std::fprintf(stderr, "tavrin-cli: cannot lock %s: %s; it was left as it is\n", m_strPath.c_str(), error.c_str());
    return false;
}

bool CPortfolioRunner::Open(CTavrinDoc& doc, bool changing, bool* opened) const
{
    const bool read = doc.OnOpenDocument(m_strPath.c_str());
    if (opened)
        *opened = read;
    if (read && !doc.IsPartlyRead())
        return true;
    // A file that cannot be opened at all was named by the document's own message.
    if (doc.IsPartlyRead())
        std::fprintf(stderr, "tavrin-cli: %s holds a document this program cannot read whole%s\n", m_strPath.c_str(),
                     changing ? "; it was left as it is" : "");
    return false;
}

bool CPortfolioRunner::MaySave() const
{
    if (m_command.saves == ECliSaves::Yes)
        return true;
    std::fprintf(stderr, "tavrin-cli: %s never writes a portfolio; %s was left as it is\n", m_command.name,
                 m_strPath.c_str());
    return false;
}

int CPortfolioRunner::Read(CTavrinDoc& doc, bool* opened) const
{
    return Open(doc, false, opened) ? kExitOk : kExitFailed;
}

int CPortfolioRunner::Change(CTavrinDoc& doc, const std::function<int(CTavrinDoc&)>& change) const
{
    CFileLock lock;
    if (!MaySave() || !LockFile(lock) || !Open(doc, true, nullptr))
        return kExitFailed;
    if (const int status = change(doc); status != kExitOk)
        return status;
    return doc.OnSaveDocument(m_strPath.c_str()) ? kExitOk : kExitFailed;
}

int CPortfolioRunner::Write(CTavrinDoc& doc, EWrite mode, const std::function<int(CTavrinDoc&)>& fill) const
{
    if (!MaySave())
        return kExitFailed;
    CFileLock lock;
    bool created = false;
    if (mode == EWrite::NewFile) {
        CString error;
        switch (lock.CreateLocked(m_strPath, error)) {
        case CFileLock::EResult::Locked: created = true; break;
        case CFileLock::EResult::Exists:
            std::fprintf(stderr, "tavrin-cli: %s exists already; it was left as it is (new --force writes over it)\n",
                         m_strPath.c_str());
            return kExitFailed;
        default:
            std::fprintf(stderr, "tavrin-cli: cannot write %s: %s\n", m_strPath.c_str(), error.c_str());
            return kExitFailed;
        }
    } else if (!LockFile(lock)) {
        return kExitFailed;
    }
    int status = fill(doc);
    if (status == kExitOk && !doc.OnSaveDocument(m_strPath.c_str()))
        status = kExitFailed;
    // A new file that was not written leaves no empty file behind.
    if (status != kExitOk && created)
        lock.RemoveCreated(m_strPath);
    return status;
}
