#pragma once
// Runs the real tavrin-cli binary on files in a temporary folder.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <vector>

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

    // Starts every command at once and waits for all of them: programs that work on one
    // file at the same moment.
    std::vector<CRun> RunTogether(const std::vector<QStringList>& commands)
    {
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QStringList& args : commands) {
            processes.push_back(std::make_unique<QProcess>());
            processes.back()->start(TAVRIN_CLI, args);
        }
        std::vector<CRun> runs;
        for (const auto& process : processes) {
            EXPECT_TRUE(process->waitForFinished(30000));
            runs.push_back({ process->exitCode(), process->readAllStandardOutput().toStdString(),
                             process->readAllStandardError().toStdString() });
        }
        return runs;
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
