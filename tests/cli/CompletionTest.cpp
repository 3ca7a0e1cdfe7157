// Shell completion made from the command table: bash's completion function, run in a
// real bash, offers the commands, a command's options and the portfolio files.

#include "tests/cli/CliFixture.h"

#include <QDir>

#include "cli/CliCommand.h"

namespace {

// Offered runs the generated bash function the way bash does on Tab: it sets COMP_WORDS and
// COMP_CWORD by hand and then reads COMPREPLY.
class CompletionTest : public CliTest {
protected:
    // What bash offers for the words typed so far (the last one being completed), in
    // the folder of the test.
    std::vector<std::string> Offered(const QString& script, const QStringList& typed)
    {
        QString words;
        for (const QString& word : typed)
            words += " '" + word + "'";
        // --norc and --noprofile keep the user's shell setup out. The working directory is the
        // test folder, so file completion sees only the files written there.
        QProcess bash;
        bash.setWorkingDirectory(m_dir.path());
        // COMP_WORDS starts with the program name, so the index of the last typed word equals the
        // number of typed words: { "show", "" } gives COMP_CWORD=2. Replies are sorted with
        // LC_ALL=C so their order is byte order, whatever the locale.
        bash.start("bash", { "--norc", "--noprofile", "-c",
                             "source '" + script + "'; COMP_WORDS=(tavrin-cli" + words +
                                 "); COMP_CWORD=" + QString::number(typed.size()) +
                                 "; _tavrin_cli; printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort" });
        EXPECT_TRUE(bash.waitForFinished(30000));
        EXPECT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
        std::vector<std::string> offered;
        // With an empty COMPREPLY, printf still prints one newline. Dropping empty parts turns
        // that into the empty list the later checks expect.
        for (const QString& line : QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            offered.push_back(line.toStdString());
        return offered;
    }
};

using Words = std::vector<std::string>;

TEST_F(CompletionTest, BashOffersCommandsOptionsAndPortfolios)
{
    const CRun made = Run({ "--completion", "bash" });
    ASSERT_EQ(made.status, 0) << made.err;
    const QString script = Write("tavrin-cli.bash", made.out);
    Write("my.tvn", "");
    Write("other.tvn", "");
    Write("notes.txt", "");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("charts"));

    EXPECT_EQ(Offered(script, { "tr" }), (Words { "trade", "trades" }));
    EXPECT_EQ(Offered(script, { "ex" }), (Words { "export" }));
    // Every command of the table is offered.
    const std::vector<std::string> all = Offered(script, { "" });
    for (const CCliCommand& command : CliCommands())
        EXPECT_NE(std::find(all.begin(), all.end(), command.name), all.end()) << command.name;

    // show offers folders and .tvn files, but not notes.txt.
    EXPECT_EQ(Offered(script, { "show", "" }), (Words { "charts", "my.tvn", "other.tvn" }));
    EXPECT_EQ(Offered(script, { "show", "m" }), (Words { "my.tvn" }));
    EXPECT_EQ(Offered(script, { "export", "my.tvn", "--" }), (Words { "--csv", "--help", "--json", "--trades" }));
    EXPECT_EQ(Offered(script, { "charts", "my.tvn", "--d" }), (Words { "--dir" }));
    // After --dir, only folders are offered.
    EXPECT_EQ(Offered(script, { "charts", "my.tvn", "--dir", "" }), (Words { "charts" }));
    EXPECT_EQ(Offered(script, { "trade", "my.tvn", "--shares", "" }), Words {}) << "a number is typed, not chosen";
    EXPECT_EQ(Offered(script, { "summary", "N" }), (Words { "NASDAQ", "NYSE" }));
    EXPECT_EQ(Offered(script, { "add", "my.tvn", "IBM", "" }), Words {}) << "symbols are typed";

    // An unknown shell is a usage error and exits 2. zsh and fish are accepted, and their scripts
    // must mention a command and the portfolio extension.
    EXPECT_EQ(Run({ "--completion", "tcsh" }).status, 2);
    for (const char* shell : { "zsh", "fish" }) {
        const CRun other = Run({ "--completion", shell });
        EXPECT_EQ(other.status, 0) << shell;
        EXPECT_NE(other.out.find("export"), std::string::npos) << shell;
        EXPECT_NE(other.out.find("tvn"), std::string::npos) << shell;
    }
}

} // namespace
