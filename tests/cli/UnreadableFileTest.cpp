// Files tavrin-cli cannot read whole, and files it must not replace: every command
// stops with status 1 and says why, and the file stays byte for byte.

#include "tests/cli/CliFixture.h"

#include <unistd.h>

#include <QFile>

#include "tests/support/PortfolioBuilder.h"
#include "tests/support/ReadOnlyFolder.h"

namespace {

class UnreadableFileTest : public CliTest {
protected:
    // A portfolio of IBM with one trade and a price band, as the commands below expect.
    std::string GoodPortfolio()
    {
        CTavrinDoc doc;
        CPortfolioBuilder(doc).Ticker("IBM").Quote("50").Band("40", "").Trade({ "01/02/03", kBuy, "10", "100" });
        return Read(Save("good.tvn", doc));
    }
};

struct CUnreadable {
    const char* what;
    std::string (*make)(const std::string& good);
};

const CUnreadable kUnreadable[] = {
    { "a newer document version",
      [](const std::string& good) { return std::string("\x09\x00\x00\x00", 4) + good.substr(4); } },
    { "a file that ends early", [](const std::string& good) { return good.substr(0, good.size() - 3); } },
    { "a file that is not a portfolio",
      [](const std::string&) {
          return std::string("Symbol,Name,Last\nIBM,\"International Business Machines\",74 1/2\n");
      } },
    // The one ticker's record follows the settings, which are as long as those of an
    // empty portfolio; its schema word comes first.
    { "a ticker record of a newer schema",
      [](const std::string& good) {
          CArchive empty;
          CTavrinDoc().Serialize(empty);
          std::string bytes = good;
          const size_t ticker = empty.Bytes().size();
          EXPECT_EQ(bytes.substr(ticker, 4), std::string("\x02\x00\x00\x00", 4));
          bytes.replace(ticker, 4, std::string("\x03\x00\x00\x00", 4));
          return bytes;
      } },
};

} // namespace

TEST_F(UnreadableFileTest, EveryCommandRefusesAFileItCannotReadWholeAndLeavesItAlone)
{
    const std::string good = GoodPortfolio();
    for (const CUnreadable& kind : kUnreadable) {
        const std::string bytes = kind.make(good);
        const QString file = Write("bad.tvn", bytes);
        const std::vector<QStringList> commands = {
            // Those that save.
            { "refresh", file, "--save", "--timeout", "5", "--server", "Server1=127.0.0.1:1" },
            { "trade", file, "IBM", "buy", "--shares", "1", "--price", "2" },
            { "alert", file, "IBM", "--high", "30" },
            { "options", file, "minutes=5" },
            { "resave", file, file },
            { "new", file, "IBM" },
            // Those that only read, for a result that would not be the file's.
            { "show", file },
            { "show", file, "--json" },
            { "trades", file },
            { "value", file },
            { "export", file },
            { "export", file, "--csv" },
            { "alerts", file },
            { "options", file },
            { "refresh", file, "--alerts", "--timeout", "5", "--server", "Server1=127.0.0.1:1" },
            { "charts", file, "--dir", m_dir.path(), "--timeout", "5", "--server", "Server1=127.0.0.1:1" },
            { "watch", file, "--server", "Server1=127.0.0.1:1" },
        };
        for (const QStringList& args : commands) {
            const std::string what = std::string(kind.what) + ": " + args.join(' ').toStdString();
            CRun run = Run(args);
            EXPECT_EQ(run.status, 1) << what << "\n" << run.err;
            EXPECT_NE(run.err.find("bad.tvn"), std::string::npos) << what << ": names the file\n" << run.err;
            EXPECT_EQ(Read(file), bytes) << what;
            if (args[0] != "show") {
                EXPECT_EQ(run.out, "") << what;
            }
        }
        CRun resave = Run({ "resave", file, Path("out.tvn") });
        EXPECT_EQ(resave.status, 1) << kind.what;
        EXPECT_FALSE(QFile::exists(Path("out.tvn"))) << kind.what;
    }
}

TEST_F(UnreadableFileTest, WhatCannotBeReadIsSaid)
{
    const std::string good = GoodPortfolio();
    CRun newer =
        Run({ "trade", Write("v9.tvn", kUnreadable[0].make(good)), "IBM", "sell", "--shares", "1", "--price", "2" });
    EXPECT_EQ(newer.err, "Unsupported document\ntavrin-cli: " + Path("v9.tvn").toStdString() +
                             " holds a document this program cannot read whole; it was left as it is\n");
    CRun cut = Run({ "alerts", Write("cut.tvn", kUnreadable[1].make(good)) });
    EXPECT_EQ(cut.err, "Unexpected file format.\ntavrin-cli: " + Path("cut.tvn").toStdString() +
                           " holds a document this program cannot read whole\n");
}

TEST_F(UnreadableFileTest, NewRefusesAnExistingFileUnlessForced)
{
    const QString file = Path("p.tvn");
    ASSERT_EQ(Run({ "new", file, "IBM" }).status, 0);
    ASSERT_EQ(Run({ "trade", file, "IBM", "buy", "--shares", "5", "--price", "10" }).status, 0);
    const std::string built = Read(file);

    CRun again = Run({ "new", file, "GE" });
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
    EXPECT_EQ(Read(file), built) << "the trade is still there";

    // A link, even one that leads nowhere, is something at that name too.
    ASSERT_EQ(::symlink(Path("nowhere.tvn").toStdString().c_str(), Path("link.tvn").toStdString().c_str()), 0);
    EXPECT_EQ(Run({ "new", Path("link.tvn"), "GE" }).status, 1);
    EXPECT_FALSE(QFile::exists(Path("nowhere.tvn")));

    CRun forced = Run({ "new", file, "--force", "GE" });
    ASSERT_EQ(forced.status, 0) << forced.err;
    CTavrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(file.toStdString()));
    ASSERT_EQ(doc.m_arrTickers.size(), 1u);
    EXPECT_EQ(doc.m_arrTickers[0]->m_strSymbol.str(), "GE");

    // A new file that cannot be written leaves nothing behind, not even an empty one.
    EXPECT_EQ(Run({ "new", Path("missing/p.tvn"), "IBM" }).status, 1);
    CReadOnlyFolder folder({});
    if (folder.IsReady()) {
        EXPECT_EQ(Run({ "new", QString::fromStdString(folder.PathOf("p.tvn")), "IBM" }).status, 1);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.PathOf("p.tvn"))));
    }
}

TEST_F(UnreadableFileTest, AlertIsArmedOnlyWhenItsSaveWorked)
{
    const std::string good = GoodPortfolio();
    CReadOnlyFolder folder({ { "p.tvn", good } });
    if (!folder.IsReady())
        GTEST_SKIP() << folder.Error();
    const QString file = QString::fromStdString(folder.PathOf("p.tvn"));
    CRun run = Run({ "alert", file, "IBM", "--high", "60" });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "") << "no \"alert armed\" for a band that is not in the file";
    EXPECT_NE(run.err.find("Cannot save " + file.toStdString() + ": " + folder.Reason()), std::string::npos) << run.err;
    EXPECT_EQ(Read(file), good);
}
