// tavrin-cli charts refuses what it cannot do before it fetches anything.

#include "tests/cli/CliFixture.h"

// Each mistake exits 2, names the reason, repeats the usage line and writes nothing to standard
// output. Symbols differing only in case count once, so "IBM" and "ibm" do not make two. Server7
// is not an entry the option accepts. An absent file has valid arguments, so it fails with 1
// instead.
TEST_F(CliTest, ChartsUsageErrors)
{
    // The portfolio exists, so a case fails only because of its arguments.
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM", "MSFT", "INX" }).status, 0);
    const QString file = Path("p.tvn");
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        { { "charts" }, "no file given" },
        { { "charts", file, "IBM", "ZZZZ" }, "ZZZZ is not in the portfolio" },
        { { "charts", file, "--compare" }, "--compare needs at least two symbols" },
        { { "charts", file, "IBM", "ibm", "--compare" }, "--compare needs at least two symbols" },
        { { "charts", file, "IBM", "MSFT", "--compare", "--technical" }, "cannot be combined" },
        { { "charts", file, "--dir" }, "--dir needs a folder" },
        { { "charts", file, "--colour" }, "unknown option --colour" },
        { { "charts", file, "--timeout", "0" }, "--timeout needs a positive number" },
        { { "charts", file, "--server", "Server7=127.0.0.1:1" }, "--server needs ENTRY=ADDRESS" },
    };
    for (const auto& c : cases) {
        const CRun run = Run(c.args);
        EXPECT_EQ(run.status, 2) << c.args.join(' ').toStdString();
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: tavrin-cli charts FILE [SYMBOL...]"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    EXPECT_EQ(Run({ "charts", Path("absent.tvn") }).status, 1);
}
