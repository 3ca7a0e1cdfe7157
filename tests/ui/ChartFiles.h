#pragma once
// Chart files for the desktop's chart tests: a GIF written by hand (4 by 3 pixels,
// the top-left one blue, the others red) and whole-file reads and writes.

#include <QFile>
#include <QString>

#include <string>

inline const std::string& TinyGif()
{
    static const std::string bytes("GIF89a\x04\x00\x03\x00\x81\x00\x00"
                                   "\xff\x00\x00\x00\x00\xff\xff\xff\xff\x00\x00\x00"
                                   ",\x00\x00\x00\x00\x04\x00\x03\x00\x00"
                                   "\x02\x08\x0c\x08\x10\x20\x40\x80\x40\x01\x00;",
                                   47);
    return bytes;
}

inline bool WriteBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

inline std::string ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(missing)";
    const QByteArray data = file.readAll();
    return std::string(data.constData(), static_cast<size_t>(data.size()));
}
