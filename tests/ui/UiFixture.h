#pragma once
// A started desktop program with the settings store pointed at a file of the test's
// own, message boxes recorded (and answered), file names supplied instead of dialogs,
// and helpers to wait, read rows and run commands.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/TavrinApp.h"
#include "view/TavrinView.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/StatusText.h"
#include "quotes/ServerAddress.h"
#include "resources/CommandIds.h"

class UiFixture : public testing::Test {
public:
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Processes events until the condition holds or the time is up.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        CSettingsStore::SetFile(Path("settings.ini"));
        ClearRunOverrides();
        std::fill(std::begin(CTavrinView::s_bSortAscending), std::end(CTavrinView::s_bSortAscending), FALSE);
        m_previousBoxes = SetMessageBoxHandler([this](const CString& text, unsigned type) {
            m_boxes.push_back(text.str());
            (void)type;
            return m_nBoxAnswer;
        });
    }
    void TearDown() override
    {
        m_app.reset();
        SetMessageBoxHandler(std::move(m_previousBoxes));
        SetClock({});
        CSettingsStore::SetFile({});
    }

    CString Path(const char* name) const { return CString(m_dir.filePath(QString::fromLatin1(name)).toStdString()); }

    void Start(const QStringList& arguments = {})
    {
        m_app = std::make_unique<CTavrinApp>(false);
        m_app->SetFileDialogHandler([this](bool open, const CString& suggested) {
            m_suggested.push_back(suggested.str());
            (void)open;
            return m_nextFileName;
        });
        m_bStarted = m_app->InitInstance(arguments);
        if (m_bStarted) {
            // Keys reach the window's shortcuts only while it is the active window.
            QApplication::setActiveWindow(Frame());
            Settle();
        }
    }
    // Stops the update and clock timers, so that nothing happens by the clock.
    void StopTimers()
    {
        View()->StopTimer(View()->m_nUpdateTimer);
        View()->StopTimer(View()->m_nClockTimer);
    }
    // Starts the program with its timers stopped, so that a test drives every tick.
    // A fatal failure when it does not start: in a test body, wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void StartStopped()
    {
        Start();
        ASSERT_TRUE(m_bStarted);
        StopTimers();
    }
    // Ends the program as the user would: closing the window.
    void Close() { Frame()->close(); }

    CMainFrame* Frame() const { return static_cast<CMainFrame*>(m_app->GetMainWnd()); }
    CTavrinView* View() const { return m_app->GetView(); }
    CTavrinDoc* Doc() const { return m_app->GetDocument(); }

    // Appends the tickers through the document, whose announcements give them rows, and
    // leaves it unmodified, as a portfolio just opened.
    void AddTickers(const std::vector<const char*>& symbols)
    {
        for (const char* symbol : symbols)
            Doc()->AddTicker(std::make_unique<CStkTicker>(symbol));
        Doc()->SetModifiedFlag(FALSE);
    }
    std::vector<std::string> RowSymbols() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < View()->Model().GetItemCount(); ++i)
            rows.push_back(std::string(View()->Model().Row(i).texts[0]));
        return rows;
    }
    std::vector<std::string> DocSymbols() const
    {
        std::vector<std::string> symbols;
        for (const auto& ticker : Doc()->m_arrTickers)
            symbols.push_back(ticker->m_strSymbol.str());
        return symbols;
    }
    void Trigger(unsigned id)
    {
        Frame()->UpdateCommandUI();
        QAction* action = Frame()->MenuAction(id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        Settle();
    }
    bool IsEnabled(unsigned id) const
    {
        Frame()->UpdateCommandUI();
        return Frame()->MenuAction(id)->isEnabled();
    }
    // The label editor of the list, while one is open.
    QLineEdit* Editor() const
    {
        // An editor that was closed may linger until deleted; the open one is visible.
        for (QLineEdit* editor : View()->ActiveList()->findChildren<QLineEdit*>())
            if (editor->isVisible())
                return editor;
        return nullptr;
    }
    void TypeLabel(const char* text, Qt::Key end = Qt::Key_Return)
    {
        QLineEdit* editor = Editor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, end);
        Settle();
    }
    void SelectRows(const std::vector<int>& rows)
    {
        View()->ReportList()->clearSelection();
        for (int row : rows)
            View()->SelectRow(row);
        Settle();
    }
    QString UpdatePaneText() const { return Frame()->UpdatePane()->property("rawText").toString(); }

    QTemporaryDir m_dir;
    std::unique_ptr<CTavrinApp> m_app;
    bool m_bStarted = false;
    std::vector<std::string> m_boxes;
    int m_nBoxAnswer = IDOK;
    CString m_nextFileName;
    std::vector<std::string> m_suggested;
    MessageBoxHandler m_previousBoxes;
};
