#include "platform/FileIO.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString ToQString(const CString& text)
{
    return QString::fromUtf8(text.c_str(), text.GetLength());
}

CString FromQString(const QString& text)
{
    return CString(text.toUtf8().toStdString());
}
}

bool ReadWholeFile(const CString& path, std::string& bytes, CString& error)
{
    QString name = ToQString(path);
    if (QFileInfo(name).isDir()) {
        error = "it is a folder";
        return false;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        error = FromQString(file.errorString());
        return false;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = FromQString(file.errorString());
        return false;
    }
    bytes.assign(data.constData(), static_cast<size_t>(data.size()));
    return true;
}

bool WriteFileAtomically(const CString& path, const std::string& bytes, CString& error)
{
    QSaveFile file(ToQString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        error = FromQString(file.errorString());
        return false;
    }
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        error = FromQString(file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = FromQString(file.errorString());
        return false;
    }
    return true;
}

bool IsEnterableDirectory(const CString& path)
{
    struct stat info {};
    if (path.IsEmpty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

bool IsExistingFile(const CString& path)
{
    struct stat info {};
    return !path.IsEmpty() && ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}
