#pragma once
// A small real file system (tmpfs) of its own, mounted on a temporary folder, that a
// test can fill to the brim or to a given free space: the full disk of the save tests.
// Mounting needs the right to mount (root, as in CI); without it the test is skipped
// with the reason.

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

class CFullFileSystem {
public:
    explicit CFullFileSystem(long sizeBytes)
    {
        if (!m_dir.isValid())
            return;
        const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0777";
        if (mount("tmpfs", Path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
            m_strError = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
            return;
        }
        m_bMounted = true;
    }
    ~CFullFileSystem()
    {
        if (m_bMounted)
            umount2(Path().c_str(), MNT_DETACH);
    }
    CFullFileSystem(const CFullFileSystem&) = delete;
    CFullFileSystem& operator=(const CFullFileSystem&) = delete;

    bool IsMounted() const { return m_bMounted; }
    const std::string& Error() const { return m_strError; }
    std::string Path() const { return m_dir.path().toStdString(); }
    std::string PathOf(const std::string& name) const { return Path() + "/" + name; }

    long FreeBytes() const
    {
        struct statvfs info { };
        statvfs(Path().c_str(), &info);
        return static_cast<long>(info.f_bavail * info.f_frsize);
    }
    // Fills the file system until at most leaveBytes are free, with a file of its own.
    void FillLeaving(long leaveBytes)
    {
        std::ofstream filler(PathOf(".filler"), std::ios::binary | std::ios::app);
        const std::string block(4096, 'x');
        while (FreeBytes() > leaveBytes && filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
        // The last free page goes byte by byte.
        while (leaveBytes == 0 && filler.put('x'))
            filler.flush();
    }

private:
    QTemporaryDir m_dir;
    bool m_bMounted = false;
    std::string m_strError;
};
