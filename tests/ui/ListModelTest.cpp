// The quotes list's rows keep the item model contract (as Qt's model tester checks it)
// while tickers are added, removed, updated by quotes and sorted.

#include "tests/ui/UiFixture.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>

namespace {

// Collects what the model tester reports while it lives.
class CModelFailures {
public:
    CModelFailures() { s_failures.clear(); m_previous = qInstallMessageHandler(&Record); }
    ~CModelFailures() { qInstallMessageHandler(m_previous); }
    const std::vector<std::string>& Failures() const { return s_failures; }

private:
    static void Record(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (text.contains(QStringLiteral("FAIL")))
            s_failures.push_back(text.toStdString());
    }
    static inline std::vector<std::string> s_failures;
    QtMessageHandler m_previous = nullptr;
};

class ListModelTest : public UiFixture {};

TEST_F(ListModelTest, RowsKeepTheModelContractThroughEveryChange)
{
    Start();
    CModelFailures failures;
    QAbstractItemModelTester tester(&View()->Model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    AddTickers({ "IBM", "GE", "KO", "T" });
    SelectRows({ 1 });
    Trigger(ID_ADD_TICKER);
    TypeLabel("msft");
    Trigger(ID_STD_ADD_ALL);
    View()->Feed().ApplyQuote("KO", "40", "+1", "41", "39", "1,000");
    View()->ShowTickerRow(Doc()->FindTicker("KO"), -1);
    // A click on a column title sorts by it.
    emit View()->ReportList()->header()->sectionClicked(1);
    emit View()->ReportList()->header()->sectionClicked(0);
    SelectRows({ 0, 2, 5 });
    Trigger(ID_DELETE_TICKER);
    Trigger(ID_STD_REMOVE_ALL);
    View()->OnRebuildList();

    EXPECT_EQ(View()->Model().GetItemCount(), static_cast<int>(Doc()->m_arrTickers.size()));
    EXPECT_TRUE(failures.Failures().empty()) << failures.Failures().front();
}

} // namespace
