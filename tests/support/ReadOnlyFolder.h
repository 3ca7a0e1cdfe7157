#pragma once
// A real folder this process cannot write, holding the files a test puts there first.
// Its write permission is taken away; for a user whom permissions do not stop (root),
// it is a small tmpfs of its own remounted read-only instead. Without the right to
// mount, that user's test is skipped with the reason.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

class CReadOnlyFolder {
public:
    // files: name and bytes of each file the folder holds.
    explicit CReadOnlyFolder(const std::map<std::string, std::string>& files)
    {
        if (!m_dir.isValid() || ::mkdir(Path().c_str(), 0755) != 0) {
            m_strError = "cannot make a folder";
            return;
        }
        Fill(files);
        ::chmod(Path().c_str(), 0555);
        if (::faccessat(AT_FDCWD, Path().c_str(), W_OK, AT_EACCESS) != 0) {
            m_nError = EACCES;
            return;
        }
        // Permissions do not stop this user: a read-only file system does.
        ::chmod(Path().c_str(), 0755);
        for (const auto& file : files)
            ::unlink(PathOf(file.first).c_str());
        if (::mount("tmpfs", Path().c_str(), "tmpfs", 0, "size=16m,mode=0755") != 0) {
            m_strError = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        m_bMounted = true;
        Fill(files);
        if (::mount("tmpfs", Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            m_strError = std::string("cannot make the tmpfs read-only: ") + std::strerror(errno);
            return;
        }
        m_nError = EROFS;
    }
    ~CReadOnlyFolder()
    {
        if (m_bMounted)
            ::umount2(Path().c_str(), MNT_DETACH);
        ::chmod(Path().c_str(), 0755);
    }
    CReadOnlyFolder(const CReadOnlyFolder&) = delete;
    CReadOnlyFolder& operator=(const CReadOnlyFolder&) = delete;

    bool IsReady() const { return m_nError != 0; }
    const std::string& Error() const { return m_strError; }
    // Why a write here fails: "Permission denied" or "Read-only file system".
    std::string Reason() const { return std::strerror(m_nError); }
    std::string Path() const { return m_dir.path().toStdString() + "/ro"; }
    std::string PathOf(const std::string& name) const { return Path() + "/" + name; }

private:
    void Fill(const std::map<std::string, std::string>& files) const
    {
        for (const auto& [name, bytes] : files)
            std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }

    QTemporaryDir m_dir;
    bool m_bMounted = false;
    int m_nError = 0;
    std::string m_strError;
};
