#pragma once
// Runs the real tavrin-cli binary on files in a temporary folder.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "document/TavrinDoc.h"
#include "platform/FileIO.h"

struct CRun {
    int status;
    std::string out;
    std::string err;
};

class CliTest : public ::testing::Test {
protected:
    CRun Run(const QStringList& args)
    {
        QProcess process;
        process.start(TAVRIN_CLI, args);
        EXPECT_TRUE(process.waitForFinished(30000));
        return { process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString() };
    }

    QString Path(const char* name) const { return m_dir.path() + "/" + name; }

    QString Write(const char* name, const std::string& bytes)
    {
        CString error;
        EXPECT_TRUE(WriteFileAtomically(Path(name).toStdString(), bytes, error));
        return Path(name);
    }

    // Saves a portfolio built by the test as the named file.
    QString Save(const char* name, CTavrinDoc& doc)
    {
        EXPECT_TRUE(doc.OnSaveDocument(Path(name).toStdString()));
        return Path(name);
    }

    static std::string Read(const QString& path)
    {
        std::string bytes;
        CString error;
        ReadWholeFile(path.toStdString(), bytes, error);
        return bytes;
    }

    QTemporaryDir m_dir;
};
