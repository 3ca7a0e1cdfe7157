// Every command whose table entry says it saves, run through the real binary on files
// this version cannot read whole: each stops with status 1 and the file stays byte for
// byte. The commands come from the table itself, so a new saving command without a
// case here fails the test.

#include "tests/cli/CliFixture.h"

#include <functional>
#include <map>

#include "cli/CliCommand.h"

namespace {

// A command line for each saving command that would change the file if it were read.
const std::map<std::string, std::function<QStringList(const QString&, const QString&)>> kSavingCases = {
    { "new",
      [](const QString& file, const QString&) {
          return QStringList { "new", file, "GE" };
      } },
    { "resave",
      [](const QString& file, const QString&) {
          return QStringList { "resave", file, file };
      } },
    { "trade",
      [](const QString& file, const QString&) {
          return QStringList { "trade", file, "IBM", "buy", "--shares", "1", "--price", "2" };
      } },
    { "alert",
      [](const QString& file, const QString&) {
          return QStringList { "alert", file, "IBM", "--high", "9" };
      } },
    { "options",
      [](const QString& file, const QString&) {
          return QStringList { "options", file, "minutes=5" };
      } },
    { "refresh",
      [](const QString& file, const QString&) {
          return QStringList { "refresh", file, "--save", "--timeout", "5", "--server", "Server1=127.0.0.1:1" };
      } },
    { "add",
      [](const QString& file, const QString&) {
          return QStringList { "add", file, "GE" };
      } },
    { "remove",
      [](const QString& file, const QString&) {
          return QStringList { "remove", file, "IBM" };
      } },
    { "import",
      [](const QString& file, const QString& csv) {
          return QStringList { "import", file, csv };
      } },
};

} // namespace

TEST_F(CliTest, NoSavingCommandWritesOverAFileItCannotReadWhole)
{
    CTavrinDoc doc;
    doc.AddTicker(doc.MakeTypedTicker("IBM"));
    const std::string good = Read(Save("good.tvn", doc));
    const QString csv = Write("symbols.csv", "symbol\nGE\n");
    const std::pair<const char*, std::string> unreadable[] = {
        { "a newer document version", std::string("\x09\x00\x00\x00", 4) + good.substr(4) },
        { "a file that ends early", good.substr(0, good.size() - 3) },
        { "a file that is not a portfolio", "symbol\nIBM\n" },
    };
    int saving = 0;
    for (const CCliCommand& command : CliCommands()) {
        if (command.saves != ECliSaves::Yes)
            continue;
        ++saving;
        const auto example = kSavingCases.find(command.name);
        ASSERT_NE(example, kSavingCases.end()) << command.name << " saves but has no case here";
        for (const auto& [what, bytes] : unreadable) {
            const QString file = Write("bad.tvn", bytes);
            const QStringList args = example->second(file, csv);
            const CRun run = Run(args);
            EXPECT_EQ(run.status, 1) << what << ": " << args.join(' ').toStdString() << "\n" << run.err;
            EXPECT_EQ(Read(file), bytes) << what << ": " << args.join(' ').toStdString();
        }
    }
    EXPECT_GE(saving, 6);
}
