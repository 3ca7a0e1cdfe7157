#pragma once
// A document with every chart server at an address of its own and a feed without
// workers, and a short way to write portfolio rows: "INDU^" an index, "FMAGX$" a mutual
// fund, "T!" a stock without a technical indicator, anything else a stock.

#include <sstream>
#include <string>

#include "charts/TickerSelection.h"
#include "tests/quotes/FeedFixture.h"

class ChartFixture : public FeedFixture {
protected:
    void SetUp() override
    {
        FeedFixture::SetUp();
        m_doc.m_strServerAddr[1] = "quotes.test:1";
        m_doc.m_strServerAddr[2] = "charts.test:2";
        m_doc.m_strServerAddr[3] = "charts2.test:3";
        SetRunOverride("FundChartHost", "funds.test:5");
        SetRunOverride("TechChartHost", "tech.test:6");
    }

    CStkTicker* AddRow(std::string row)
    {
        const char mark = row.empty() ? ' ' : row.back();
        if (mark == '^' || mark == '$' || mark == '!')
            row.pop_back();
        CStkTicker* ticker = Add(row.c_str());
        ticker->m_bIndex = mark == '^';
        ticker->m_bMutualFund = mark == '$';
        if (mark == '!')
            ticker->m_techChart.Edit().m_nIndicator = -1;
        return ticker;
    }
    // Adds the rows of a blank-separated list and gives them as a selection in that order.
    CTickerSelection AddRows(const std::string& rows)
    {
        CTickerSelection selection;
        std::istringstream words(rows);
        for (std::string row; words >> row;)
            selection.push_back(AddRow(row));
        return selection;
    }
};
