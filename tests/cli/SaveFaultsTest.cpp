// Saving onto real faults, through the document and through tavrin-cli resave: a
// folder that cannot be written, a target that is a folder, a pipe or a device (or a
// link to one), and saves killed or stopped half way. The target ends as the old file
// byte for byte or the new one whole, and a save that finishes leaves no temporary
// file behind.

#include "tests/cli/CliFixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>

#include "platform/MessageBox.h"
#include "tests/support/ReadOnlyFolder.h"

namespace {

namespace fs = std::filesystem;

// Every entry under folder with what it holds: a file's bytes, a link's target, a
// folder's, a device's or a pipe's mark. Two snapshots are equal only when nothing was
// added, removed or changed.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        std::string& held = entries[name];
        if (entry.is_symlink()) {
            held = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            held = "folder";
        } else if (!entry.is_regular_file()) {
            held = "device or pipe";
        } else {
            CString error;
            ReadWholeFile(entry.path().string(), held, error);
        }
    }
    return entries;
}

void WritePlain(const QString& path, const std::string& bytes)
{
    std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << bytes;
}

// A portfolio of count tickers with every quote field filled, about 100 bytes each.
void FillPortfolio(CTavrinDoc& doc, int count, const char* prefix)
{
    for (int i = 0; i < count; ++i) {
        auto ticker = std::make_unique<CStkTicker>((prefix + std::to_string(i)).c_str());
        ticker->m_strLast = "123 7/8";
        ticker->m_strChange = "+1 1/4";
        ticker->m_strVolume = "12,345,678";
        ticker->m_strHigh = "124 1/2";
        ticker->m_strLow = "121 3/16";
        ticker->m_strLastUpdated = "12/15/2026 11:05:00";
        doc.AddTicker(std::move(ticker));
    }
}

enum class EFault {
    ReadOnlyFolderOverOldFile,
    ReadOnlyFolderNewFile,
    TargetIsFolder,
    TargetLinksToFolder,
    TargetIsPipe,
    TargetIsDevice,
    TargetLinksToDevice
};
enum class EWay { Document, Resave };

struct CFaultCase {
    const char* name;
    EFault fault;
    EWay way;
};

void PrintTo(const CFaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveFaultTest : public CliTest, public testing::WithParamInterface<CFaultCase> { };

TEST_P(SaveFaultTest, FailsSaysWhyAndChangesNothing)
{
    const CFaultCase& c = GetParam();
    CTavrinDoc doc;
    FillPortfolio(doc, 3, "NEW");
    const QString in = Save("in.tvn", doc);
    CTavrinDoc old;
    FillPortfolio(old, 2, "OLD");
    const std::string oldBytes = Read(Save("old.tvn", old));

    std::optional<CReadOnlyFolder> readOnly;
    std::string folder = m_dir.path().toStdString();
    std::string target;
    std::string reason = "Is a directory";
    switch (c.fault) {
    case EFault::ReadOnlyFolderOverOldFile:
    case EFault::ReadOnlyFolderNewFile:
        readOnly.emplace(std::map<std::string, std::string> { { "p.tvn", oldBytes } });
        if (!readOnly->IsReady())
            GTEST_SKIP() << readOnly->Error();
        folder = readOnly->Path();
        target = readOnly->PathOf(c.fault == EFault::ReadOnlyFolderNewFile ? "new.tvn" : "p.tvn");
        reason = readOnly->Reason();
        break;
    case EFault::TargetIsFolder:
        target = Path("p.tvn").toStdString();
        fs::create_directory(target);
        WritePlain(Path("p.tvn/inside.txt"), "kept");
        break;
    case EFault::TargetLinksToFolder:
        target = Path("p.tvn").toStdString();
        fs::create_directory(Path("real").toStdString());
        WritePlain(Path("real/inside.txt"), "kept");
        fs::create_directory_symlink("real", target);
        break;
    case EFault::TargetIsPipe:
        target = Path("p.tvn").toStdString();
        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
        reason = "it is not a file";
        break;
    case EFault::TargetIsDevice:
    case EFault::TargetLinksToDevice:
        // A node of the null device of our own, so that no fault can touch the system's.
        target = Path(c.fault == EFault::TargetIsDevice ? "p.tvn" : "null").toStdString();
        if (::mknod(target.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            GTEST_SKIP() << "making a device node needs root: " << std::strerror(errno);
        if (c.fault == EFault::TargetLinksToDevice) {
            target = Path("p.tvn").toStdString();
            fs::create_symlink("null", target);
        }
        reason = "it is a device, not a file";
        break;
    }
    const std::map<std::string, std::string> before = Snapshot(folder);

    std::string said;
    if (c.way == EWay::Document) {
        std::vector<std::string> messages;
        CMessageBoxScope recorder([&messages](const CString& text, unsigned) {
            messages.push_back(text.str());
            return IDOK;
        });
        doc.SetModifiedFlag();
        EXPECT_FALSE(doc.OnSaveDocument(target));
        EXPECT_TRUE(doc.IsModified());
        ASSERT_EQ(messages.size(), 1u);
        said = messages[0];
    } else {
        const CRun run = Run({ "resave", in, QString::fromStdString(target) });
        EXPECT_EQ(run.status, 1);
        said = run.err;
    }
    EXPECT_NE(said.find("Cannot save " + target + ": " + reason + ". The file on disk was not changed."),
              std::string::npos)
        << said;
    EXPECT_EQ(Snapshot(folder), before) << "the folder must hold what it held, and no temporary file";
}

INSTANTIATE_TEST_SUITE_P(
    Saves, SaveFaultTest,
    testing::Values(CFaultCase { "ReadOnlyFolderOverOldFile", EFault::ReadOnlyFolderOverOldFile, EWay::Document },
                    CFaultCase { "ReadOnlyFolderNewFile", EFault::ReadOnlyFolderNewFile, EWay::Document },
                    CFaultCase { "TargetIsFolder", EFault::TargetIsFolder, EWay::Document },
                    CFaultCase { "TargetLinksToFolder", EFault::TargetLinksToFolder, EWay::Document },
                    CFaultCase { "ResaveReadOnlyFolderOverOldFile", EFault::ReadOnlyFolderOverOldFile, EWay::Resave },
                    CFaultCase { "ResaveReadOnlyFolderNewFile", EFault::ReadOnlyFolderNewFile, EWay::Resave },
                    CFaultCase { "ResaveTargetIsFolder", EFault::TargetIsFolder, EWay::Resave },
                    CFaultCase { "ResaveTargetLinksToFolder", EFault::TargetLinksToFolder, EWay::Resave },
                    CFaultCase { "TargetIsPipe", EFault::TargetIsPipe, EWay::Document },
                    CFaultCase { "TargetIsDevice", EFault::TargetIsDevice, EWay::Document },
                    CFaultCase { "ResaveTargetLinksToDevice", EFault::TargetLinksToDevice, EWay::Resave }),
    [](const auto& param) { return std::string(param.param.name); });

// A large resave over an older file, killed or stopped while it runs.
class InterruptedSaveTest : public CliTest {
protected:
    void SetUp() override
    {
        CTavrinDoc big;
        FillPortfolio(big, 50000, "SYMBOL");
        m_in = Save("in.tvn", big);
        CTavrinDoc old;
        FillPortfolio(old, 20000, "OLDSYM");
        m_old = Read(Save("old.tvn", old));
        m_out = Path("out.tvn");
        m_expected = Path("expected.tvn");

        // A whole resave, timed: how long it takes, and when its temporary file appears
        // (before that it only reads).
        QProcess whole;
        const auto started = std::chrono::steady_clock::now();
        whole.start(TAVRIN_CLI, { "resave", m_in, m_expected });
        ASSERT_TRUE(whole.waitForStarted());
        bool writing = false;
        while (!whole.waitForFinished(1)) {
            if (!writing && !Temporaries("expected.tvn").empty()) {
                writing = true;
                m_untilWriting = std::chrono::steady_clock::now() - started;
            }
        }
        m_duration = std::chrono::steady_clock::now() - started;
        ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
        m_new = Read(m_expected);
        ASSERT_GT(m_new.size(), 4u << 20) << "a save of several MB";
    }

    // The temporary files next to target; with written, only those with bytes in them.
    std::set<std::string> Temporaries(const QString& target = "out.tvn", bool written = false) const
    {
        std::set<std::string> names;
        for (const QFileInfo& file : QDir(m_dir.path()).entryInfoList({ target + ".*~" }, QDir::Files | QDir::Hidden)) {
            if (!written || file.size() > 0)
                names.insert(file.fileName().toStdString());
        }
        return names;
    }

    // Waits until a temporary file not among before holds bytes (a save is writing
    // it), for at most twice a whole save. False when none did.
    bool WaitUntilWriting(const std::set<std::string>& before) const
    {
        const auto giveUp = std::chrono::steady_clock::now() + 2 * m_duration;
        for (;;) {
            for (const std::string& name : Temporaries("out.tvn", true)) {
                if (!before.count(name))
                    return true;
            }
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            QThread::usleep(200);
        }
    }

    // Starts a resave of in.tvn onto out.tvn and sends it signal while it writes its
    // temporary file. Null when every attempt ran to its end first.
    std::unique_ptr<QProcess> SignalWhileWriting(int signal)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            const std::set<std::string> before = Temporaries();
            auto save = std::make_unique<QProcess>();
            save->start(TAVRIN_CLI, { "resave", m_in, m_out });
            if (!save->waitForStarted())
                return nullptr;
            const bool writing = WaitUntilWriting(before);
            ::kill(static_cast<pid_t>(save->processId()), signal);
            if (writing)
                return save;
            ::kill(static_cast<pid_t>(save->processId()), SIGCONT);
            save->waitForFinished(30000);
        }
        return nullptr;
    }

    QString m_in, m_out, m_expected;
    std::string m_old, m_new;
    std::chrono::steady_clock::duration m_duration {};
    std::chrono::steady_clock::duration m_untilWriting {};
};

TEST_F(InterruptedSaveTest, KilledAtRandomMomentsLeavesTheOldFileOrTheNewOne)
{
    const unsigned seed = std::random_device {}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto us = [](std::chrono::steady_clock::duration d) {
        return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
    };
    // Half the kills land anywhere in a save; the other half anywhere after its temporary
    // file appeared, where the writing and the rename happen.
    std::uniform_int_distribution<long long> anywhere(0, us(m_duration));
    std::uniform_int_distribution<long long> afterWriting(0, us(m_duration - m_untilWriting));

    int kept = 0;
    std::set<std::string> leftBehind;
    for (int round = 0; round < 50; ++round) {
        if (Read(m_out) != m_old)
            WritePlain(m_out, m_old);
        const std::set<std::string> before = Temporaries();
        QProcess save;
        save.start(TAVRIN_CLI, { "resave", m_in, m_out });
        ASSERT_TRUE(save.waitForStarted());
        if (round % 2 == 0) {
            QThread::usleep(static_cast<unsigned long>(anywhere(random)));
        } else {
            WaitUntilWriting(before);
            QThread::usleep(static_cast<unsigned long>(afterWriting(random)));
        }
        save.kill(); // SIGKILL
        ASSERT_TRUE(save.waitForFinished(30000));

        const std::string now = Read(m_out);
        ASSERT_TRUE(now == m_old || now == m_new)
            << "round " << round << ": a target of " << now.size() << " bytes, neither the old file nor the new one";
        kept += now == m_old;
        const std::set<std::string> left = Temporaries();
        leftBehind.insert(left.begin(), left.end());
    }
    EXPECT_GT(kept, 0) << "no kill landed before the rename";
    EXPECT_FALSE(leftBehind.empty()) << "no kill landed while the file was written";

    // One more killed while it writes, for certain; the next save that finishes removes
    // every temporary file the killed ones left.
    const std::unique_ptr<QProcess> killed = SignalWhileWriting(SIGKILL);
    ASSERT_TRUE(killed) << "the resave never showed its temporary file";
    ASSERT_TRUE(killed->waitForFinished(30000));
    ASSERT_FALSE(Temporaries().empty());
    const CRun whole = Run({ "resave", m_in, m_out });
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_TRUE(Read(m_out) == m_new);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(),
              "expected.tvn in.tvn old.tvn out.tvn");
}

TEST_F(InterruptedSaveTest, ASaveStoppedHalfWayKeepsItsTemporaryFileAndFinishes)
{
    // Stop a resave while it writes its temporary file; another save of the same file
    // meanwhile must leave that file alone, so the stopped one still finishes.
    WritePlain(m_out, m_old);
    const std::unique_ptr<QProcess> stopped = SignalWhileWriting(SIGSTOP);
    ASSERT_TRUE(stopped) << "the resave never showed its temporary file";
    const std::set<std::string> held = Temporaries();

    CTavrinDoc other;
    FillPortfolio(other, 10, "OTHER");
    ASSERT_TRUE(other.OnSaveDocument(m_out.toStdString()));
    EXPECT_EQ(Temporaries(), held) << "a living save's temporary file was removed";

    ::kill(static_cast<pid_t>(stopped->processId()), SIGCONT);
    ASSERT_TRUE(stopped->waitForFinished(30000));
    EXPECT_EQ(stopped->exitCode(), 0) << stopped->readAllStandardError().toStdString();
    EXPECT_TRUE(Read(m_out) == m_new) << "the stopped save's file is in place";
    EXPECT_TRUE(Temporaries().empty());
}

} // namespace
