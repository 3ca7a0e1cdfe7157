// tavrin-cli as a user runs it: real files, the real binary, exit status and output.

#include "tests/cli/CliFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "tests/support/FullFileSystem.h"
#include "tests/support/JsonText.h"
#include "tests/support/PortfolioBuilder.h"

TEST_F(CliTest, NewWritesTypedSymbolsThatShowReads)
{
    // `new` upper-cases each symbol and warns about repeats on standard error, yet still exits 0.
    // "ibm", "Compx", "COMPX", "msft", "ibm" become IBM, COMPX and MSFT, so three tickers are
    // stored in first-seen order.
    CRun made = Run({ "new", Path("p.tvn"), "ibm", "Compx", "COMPX", "msft", "ibm" });
    EXPECT_EQ(made.status, 0);
    EXPECT_NE(made.err.find("IBM is listed already"), std::string::npos);

    CRun shown = Run({ "show", Path("p.tvn"), "--json" });
    EXPECT_EQ(shown.status, 0);
    const QJsonObject top = ParseJson(shown.out);
    EXPECT_EQ(top["opened"], true);
    EXPECT_EQ(top["messages"], QJsonArray());
    const QJsonObject document = top["document"].toObject();
    const QJsonArray tickers = document["m_arrTickers"].toArray();
    ASSERT_EQ(tickers.size(), 3);
    EXPECT_EQ(tickers[0]["m_strSymbol"], "IBM");
    // The ticker written by new carries schema 2 in the JSON, the same schema that resave later
    // gives an old record.
    EXPECT_EQ(tickers[0]["m_nSchema"], 2);
    const QJsonObject compx = tickers[1].toObject();
    EXPECT_EQ(compx["m_strSymbol"], "COMPX");
    EXPECT_EQ(compx["m_bIndex"], 1);
    EXPECT_EQ(compx["m_bAlert"], 0);
    EXPECT_EQ(compx["mask"], 15);
    EXPECT_EQ(compx["iImage"], 0);
    // Both server addresses are filled by new even though none was typed on the command line.
    EXPECT_EQ(document["m_strServerAddr"][0], "127.0.0.1:8610");
    EXPECT_EQ(document["m_strServerAddr"][1], "127.0.0.1:8611");
    EXPECT_EQ(document["m_strChartDir"], "");
    EXPECT_EQ(document["m_nFileVersion"], 1);

    // The file is opened again with the library's own reader rather than through the CLI, so the
    // two readers must agree, down to MSFT as the third ticker.
    CTavrinDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("p.tvn").toStdString()));
    ASSERT_EQ(doc.m_arrTickers.size(), 3u);
    EXPECT_EQ(doc.m_arrTickers[2]->m_strSymbol.str(), "MSFT");

    CRun table = Run({ "show", Path("p.tvn") });
    EXPECT_EQ(table.status, 0);
    // Without --json, show prints a table in which the kind follows the padded symbol.
    EXPECT_NE(table.out.find("COMPX   index"), std::string::npos) << table.out;
}

TEST_F(CliTest, FailedOpensExitWithOneAndListTheirMessages)
{
    // A missing file still yields JSON on standard output, with opened false and the reason as the
    // first message, next to a line on standard error naming the file.
    CRun missing = Run({ "show", Path("absent.tvn"), "--json" });
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("absent.tvn"), std::string::npos);
    const QJsonObject notOpened = ParseJson(missing.out);
    EXPECT_EQ(notOpened["opened"], false);
    EXPECT_TRUE(notOpened["messages"][0].toString().startsWith("Cannot open ")) << missing.out;

    Run({ "new", Path("p.tvn"), "IBM" });
    std::string bytes = Read(Path("p.tvn"));
    // Cutting the last three bytes of a one-ticker file leaves that ticker incomplete. The
    // reader's own message comes first on standard error, then the CLI's line, and the JSON lists
    // no ticker.
    Write("cut.tvn", bytes.substr(0, bytes.size() - 3));
    CRun cut = Run({ "show", Path("cut.tvn"), "--json" });
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err, "Unexpected file format.\ntavrin-cli: " + Path("cut.tvn").toStdString() +
                           " holds a document this program cannot read whole\n");
    const QJsonObject partly = ParseJson(cut.out);
    EXPECT_EQ(partly["messages"], QJsonArray({ "Unexpected file format." }));
    EXPECT_EQ(partly["document"]["m_arrTickers"], QJsonArray());
}

TEST_F(CliTest, UnsupportedDocumentOpensButIsNotResaved)
{
    // Only four bytes are written. The reader answers "Unsupported document" yet reports opened
    // true, which is why show must still exit 1.
    Write("v2.tvn", std::string("\x02\x00\x00\x00", 4));
    CRun shown = Run({ "show", Path("v2.tvn"), "--json" });
    EXPECT_EQ(shown.status, 1) << "what it shows is not what the file holds";
    const QJsonObject unsupported = ParseJson(shown.out);
    EXPECT_EQ(unsupported["opened"], true);
    EXPECT_EQ(unsupported["messages"], QJsonArray({ "Unsupported document" }));

    // resave refuses such a document and creates no output file.
    CRun resaved = Run({ "resave", Path("v2.tvn"), Path("out.tvn") });
    EXPECT_EQ(resaved.status, 1);
    EXPECT_FALSE(QFile::exists(Path("out.tvn")));
}

TEST_F(CliTest, ResaveWritesTheCurrentLayout)
{
    // A version 0 document with one schema 0 ticker, as an old program wrote it.
    std::string old("\x00\x00\x00\x00", 4);
    // i32 appends the four bytes of the value as they lie in memory. str writes a single length
    // byte followed by the characters, so each string here must be shorter than 256 bytes.
    auto i32 = [&](std::int32_t v) { old.append(reinterpret_cast<const char*>(&v), 4); };
    auto str = [&](const std::string& s) {
        old += static_cast<char>(s.size());
        old += s;
    };
    i32(600000);
    i32(0);
    i32(1);
    str("9:30");
    str("16:00");
    i32(600000);
    i32(4);
    i32(0);
    i32(0);
    i32(1);
    str("");
    str("");
    i32(0);
    str("1.2.3.4");
    str("5.6.7.8");
    i32(0);
    i32(0);
    i32(60);
    str("");
    i32(1);
    i32(0);
    i32(0);
    i32(0);
    i32(15);
    i32(2);
    // The 0xE9 bytes are not valid UTF-8 on their own, which the JSON check at the end relies on.
    str("Soci\xE9t\xE9");
    str("12 1/2");
    str("+1/8");
    str("100");
    str("13");
    str("12");
    str("Mon Jan  5 10:00:00 1998");
    str("");
    str("");
    i32(0);
    Write("old.tvn", old);

    CRun resaved = Run({ "resave", Path("old.tvn"), Path("new.tvn") });
    ASSERT_EQ(resaved.status, 0) << resaved.err;
    CTavrinDoc doc;
    // After resave the reader recovers the header fields from the old layout: the market close,
    // the request limit and the second server. The ticker is raised from schema 0 to 2.
    ASSERT_TRUE(doc.OnOpenDocument(Path("new.tvn").toStdString()));
    EXPECT_EQ(doc.m_strMarketClose.str(), "16:00");
    EXPECT_EQ(doc.m_nMaxPerRequest, 4);
    EXPECT_EQ(doc.m_strServerAddr[1].str(), "5.6.7.8");
    ASSERT_EQ(doc.m_arrTickers.size(), 1u);
    EXPECT_EQ(doc.m_arrTickers[0]->m_nSchema, 2);
    // The leading four bytes go from the 0 of the old file to 1.
    EXPECT_EQ(Read(Path("new.tvn")).substr(0, 4), std::string("\x01\x00\x00\x00", 4));

    // The stored bytes are kept; JSON escapes the ones that are not UTF-8. The escape
    // itself is what is checked (a JSON reader would turn it into U+FFFD).
    CRun shown = Run({ "show", Path("new.tvn"), "--json" });
    EXPECT_NE(shown.out.find("\"m_strSymbol\":\"Soci\\udce9t\\udce9\""), std::string::npos) << shown.out;
}

TEST_F(CliTest, UsageErrorsExitWithTwo)
{
    // Each case breaks the command line in a different way: no command, an unknown command, a
    // missing file, an unknown option, a second file, new without a file, an empty symbol and
    // resave with one path. All must exit 2 and mention usage.
    const QStringList cases[] = {
        {},
        { "frobnicate" },
        { "show" },
        { "show", "a.tvn", "--color" },
        { "show", "a.tvn", "b.tvn" },
        { "new" },
        { "new", Path("x.tvn"), "" },
        { "resave", "only-one.tvn" },
    };
    for (const auto& args : cases) {
        CRun run = Run(args);
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        EXPECT_NE(run.err.find("usage"), std::string::npos) << args.join(' ').toStdString();
    }
    // --help is not an error: it exits 0 and prints the usage to standard output.
    CRun help = Run({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("show FILE [--json]"), std::string::npos);
}

TEST_F(CliTest, ResaveOntoAFullDiskFailsAndLeavesNoFile)
{
    // The test needs a small file system it can fill. Where one cannot be mounted, the test is
    // skipped with the reason instead of failing.
    CFullFileSystem disk(64 * 1024);
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Error();
    // The input is made in the temporary folder before the disk is filled, so only the output of
    // resave lands on the full disk.
    ASSERT_EQ(Run({ "new", Path("in.tvn"), "IBM", "GE", "KO", "T", "MSFT" }).status, 0);
    disk.FillLeaving(0);
    const QString out = QString::fromStdString(disk.PathOf("p.tvn"));
    const CRun run = Run({ "resave", Path("in.tvn"), out });
    EXPECT_EQ(run.status, 1);
    // The system's text for a full device must reach standard error, and no output file may be
    // left at the target path.
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(CliTest, AMessageRepeatedByAHostileFileIsPrintedOnceWithItsCount)
{
    // A file whose every ticker record is a bare unknown schema word: each raises the
    // same message. It is read on, as the file says.
    constexpr int kRecords = 20000;
    // An empty portfolio is saved so that the test starts from bytes the program itself writes.
    CTavrinDoc empty;
    std::string bytes = Read(Save("empty.tvn", empty));
    // The last four bytes are dropped and a count is written in their place, least significant
    // byte first: 20000 is 0x4E20, giving 0x20, 0x4E, 0x00, 0x00.
    bytes.resize(bytes.size() - 4);
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((kRecords >> (8 * i)) & 0xFF);
    for (int i = 0; i < kRecords; ++i)
        bytes += std::string("\x07\x00\x00\x00", 4);
    const QString hostile = Write("hostile.tvn", bytes);

    // The table form prints the first message, then the CLI's line, then one summary line for the
    // other 19999 copies instead of 20000 lines.
    CRun shown = Run({ "show", hostile });
    EXPECT_EQ(shown.status, 1) << "a record it cannot read leaves the rest read amiss";
    EXPECT_EQ(shown.err, "Unable to read ticker information.\n"
                         "tavrin-cli: " +
                             hostile.toStdString() +
                             " holds a document this program cannot read whole\n"
                             "Unable to read ticker information. (repeated 19999 times)\n");

    // --json keeps every message, in order.
    shown = Run({ "show", hostile, "--json" });
    const QJsonObject object = ParseJson(shown.out);
    // Each unreadable record still becomes a ticker, so both arrays hold 20000 entries.
    EXPECT_EQ(object.value("messages").toArray().size(), kRecords);
    EXPECT_EQ(object.value("document").toObject().value("m_arrTickers").toArray().size(), kRecords);
}

namespace {
// Overlapping occurrences are counted, since each search restarts one byte after the last match.
// An empty part matches at every position, giving the text size plus one.
size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
} // namespace

// Symbols from a hostile file: a NUL does not cut the output, and control characters
// (a terminal's escape sequences among them) are shown escaped, one form everywhere.
TEST_F(CliTest, TablesShowControlCharactersEscapedAndAreNeverCut)
{
    CTavrinDoc doc;
    CPortfolioBuilder portfolio(doc);
    // Each symbol gets one trade whose share count also holds an escape sequence, so both show and
    // trades meet control characters.
    for (const std::string& symbol :
         { std::string("A\0B", 3), std::string("EVIL\x1b]0;PWNED\x07\r\nX"), std::string("LAST") })
        portfolio.Ticker(CString(symbol)).Trade({ "01/02/97", kBuy, "10\x1b[5m", "1", "", "$10.00" });
    // The length 12 is passed so the embedded NUL is kept: "charts" is 6 bytes, ESC and "[2J" are
    // 4, the NUL is 1 and "/" is 1.
    doc.m_strChartDir = CString(std::string("charts\x1b[2J\0/", 12));
    const QString path = Save("p.tvn", doc);

    for (const QStringList& args : { QStringList { "show", path }, QStringList { "trades", path } }) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        // The character set is built with length 4 so that the NUL is searched for too. None of
        // ESC, BEL, CR or NUL may appear raw in the output.
        EXPECT_EQ(run.out.find_first_of(std::string("\x1b\x07\r\0", 4)), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("A\\x00B"), std::string::npos) << run.out;
        // Every control character takes one form, a backslash, x and two lowercase hex digits. CR
        // becomes \x0d and LF becomes \x0a, so the symbol stays on one line.
        EXPECT_NE(run.out.find("EVIL\\x1b]0;PWNED\\x07\\x0d\\x0aX"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("LAST"), std::string::npos) << run.out;
    }
    // Three tickers with one trade each give three escaped share counts in the trades listing.
    EXPECT_EQ(Count(Run({ "trades", path }).out, "10\\x1b[5m"), 3);
    // The line count checked below is 1 + 6 + 1 + 1 + 3 = 12. This proves the CR and LF inside the
    // second symbol did not begin lines of their own.
    const CRun shown = Run({ "show", path });
    EXPECT_NE(shown.out.find("folder \"charts\\x1b[2J\\x00/\""), std::string::npos) << shown.out;
    // The title, six lines of settings, a blank line, the heading and one row per ticker.
    EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), 12) << shown.out;
}

// Output that cannot be written (standard output to a file on a full disk) is a failure
// that says so, never a quiet success with the table lost.
TEST_F(CliTest, OutputThatCannotBeWrittenExitsWithOneAndSaysSo)
{
    CFullFileSystem disk(64 * 1024);
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Error();
    // The disk is filled before Save, but Save writes to the test's temporary folder, so only
    // standard output meets the full disk.
    disk.FillLeaving(0);
    CTavrinDoc doc;
    CPortfolioBuilder portfolio(doc);
    for (int i = 0; i < 2000; ++i) // more than one chunk of output
        portfolio.Ticker(CString("S" + std::to_string(i))).Trade({ "01/02/97", kBuy, "10", "1", "", "$10.00" });
    const QString path = Save("p.tvn", doc);

    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        { { "show", path }, "tavrin-cli: the output could not be written to standard output\n" },
        { { "trades", path }, "tavrin-cli: the trades could not be written to standard output\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess process;
        // Standard output goes to a file on the full disk, so the write fails in the child while
        // standard error still reaches the test through its pipe.
        process.setStandardOutputFile(QString::fromStdString(disk.PathOf("out.txt")));
        process.start(TAVRIN_CLI, c.args);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 1);
        // The message names what was lost, either the output or the trades, and it must be the
        // only text on standard error.
        EXPECT_EQ(process.readAllStandardError().toStdString(), c.message);
    }
}
