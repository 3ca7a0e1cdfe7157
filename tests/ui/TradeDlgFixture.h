/*
 * Gives each trade dialog test its own document, a clock fixed at 10:00 local time on 05/14/97,
 * and a message-box hook that records each text and answers OK, so no box waits for input.
 * AddTicker and AddTrade fill the document with quoted tickers and trades. Tickers passes their
 * raw pointers, in document order, to the dialog constructors, and the document keeps ownership.
 * The static helpers find controls by template id and drive them with QTest clicks and keystrokes.
 * A CModalAnswer must exist before the click that opens a modal dialog, because it answers from a
 * timer that runs inside that dialog's event loop.
 */
#pragma once
// The trade dialogs on a document of their own: tickers with quotes and trades, message
// boxes recorded, the clock set to 05/14/97, controls found by their template ids, and
// modal dialogs answered while they run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "document/TavrinDoc.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "tests/support/PortfolioBuilder.h"
#include "trading/ui/DialogItems.h"
#include "trading/ui/TickerListBox.h"

// Answers every modal dialog of the given object name that opens while it lives: runs
// the action on it, then closes it (rejected) if the action left it open.
class CModalAnswer {
public:
    // The 5 ms timer keeps firing inside the nested event loop of whichever modal dialog is
    // running, which is how the action reaches a dialog that blocks the caller.
    CModalAnswer(const char* name, std::function<void(QDialog&)> action)
        : m_name(QString::fromLatin1(name))
        , m_action(std::move(action))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    // Tests read this count to show whether a dialog opened and how many times.
    int Seen() const { return m_nSeen; }

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Any other active modal widget is ignored; m_pLast skips the dialog already handled while
        // it is still closing, so each dialog is answered once.
        if (!dialog || dialog->objectName() != m_name || dialog == m_pLast)
            return;
        m_pLast = dialog;
        ++m_nSeen;
        m_action(*dialog);
        // Rejecting a dialog the action left open ends its exec loop, so the click that opened it
        // returns.
        if (dialog->isVisible())
            dialog->reject();
    }

    QString m_name;
    std::function<void(QDialog&)> m_action;
    QTimer m_timer;
    // Only compared, never dereferenced.
    const QDialog* m_pLast = nullptr;
    int m_nSeen = 0;
};

class TradeDlgFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // tm_year counts from 1900 and tm_mon from 0. tm_isdst −1 lets mktime decide daylight
        // saving, and 10:00 keeps any such shift within the same day.
        std::tm local {};
        local.tm_year = 97;
        local.tm_mon = 4;
        local.tm_mday = 14;
        local.tm_hour = 10;
        local.tm_isdst = -1;
        const std::time_t now = std::mktime(&local);
        SetClock([now] { return now; });
    }
    // Passes an empty function, replacing the clock set in SetUp.
    void TearDown() override { SetClock({}); }

    // Every ticker gets the same change, volume, high and low; only the symbol and the last price,
    // "12" by default, vary. The returned ticker is owned by the document.
    CStkTicker* AddTicker(const char* symbol, const char* last = "12")
    {
        auto ticker = std::make_unique<CStkTicker>(symbol);
        ticker->m_strLast = last;
        ticker->m_strChange = "+1/4";
        ticker->m_strVolume = "12,345";
        ticker->m_strHigh = "13";
        ticker->m_strLow = "11";
        return m_doc.m_arrTickers.push_back(std::move(ticker));
    }
    // buySell is 0 for a buy and 1 for a sell, as the tests use it. The amount is stored as given,
    // not computed, and the trade is appended without sorting.
    static CTradeInf* AddTrade(CStkTicker& ticker, const char* date, std::int32_t buySell, const char* price,
                               const char* shares, const char* commission, const char* amount)
    {
        ticker.m_arrTrades.push_back(MakeTrade({ date, buySell, price, shares, commission, amount }));
        return ticker.m_arrTrades.back().get();
    }
    std::vector<CStkTicker*> Tickers() const
    {
        std::vector<CStkTicker*> tickers;
        for (const auto& ticker : m_doc.m_arrTickers)
            tickers.push_back(ticker.get());
        return tickers;
    }

    template <class T>
    static T* Item(const QWidget& dialog, int id)
    {
        T* control = GetDlgItem<T>(dialog, id);
        // A missing control is reported with its id as a non-fatal failure, and the lookup result
        // is still returned.
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    static std::string Text(const QWidget& dialog, int id)
    {
        // Edit fields are read first; any other id is read as a label.
        if (auto* edit = GetDlgItem<QLineEdit>(dialog, id))
            return edit->text().toStdString();
        return Item<QLabel>(dialog, id)->text().toStdString();
    }
    // Replaces the field's text by typing, as the user would.
    static void Type(const QWidget& dialog, int id, const char* text)
    {
        auto* edit = Item<QLineEdit>(dialog, id);
        edit->setFocus();
        // Select-all plus Backspace clears the field first, so an empty text leaves it empty; a
        // disabled field ignores the keys and keeps its text.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    static void Click(const QWidget& dialog, int id) { QTest::mouseClick(Item<QWidget>(dialog, id), Qt::LeftButton); }
    static void DoubleClickEntry(const QWidget& dialog, int index)
    {
        auto* list = Item<CTickerListBox>(dialog, 1025);
        // The single click selects the entry before the double click, as a user's first click
        // would.
        const QPoint at = list->visualItemRect(list->item(index)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    static std::vector<std::string> Entries(const QWidget& dialog)
    {
        std::vector<std::string> entries;
        auto* list = Item<CTickerListBox>(dialog, 1025);
        for (int i = 0; i < list->count(); ++i)
            entries.push_back(list->item(i)->text().toStdString());
        return entries;
    }
    static std::string SelectedEntry(const QWidget& dialog)
    {
        const CStkTicker* ticker = Item<CTickerListBox>(dialog, 1025)->SelectedTicker();
        return ticker ? ticker->m_strSymbol.str() : std::string();
    }

    CTavrinDoc m_doc;
    // Holds each message box text in the order shown.
    std::vector<std::string> m_boxes;
    CMessageBoxScope m_boxScope { [this](const CString& text, unsigned) {
        m_boxes.push_back(text.str());
        return IDOK;
    } };
};
