// Command routing: every command and every update goes first to the frame's active
// view, whatever widget that is, then to the application, then to the frame.

#include "tests/ui/UiFixture.h"

#include <QMenu>
#include <QWidget>

#include "platform/CmdTarget.h"

namespace {

// A second view that handles one command of its own.
class CSecondView : public QWidget, public CCmdTarget {
public:
    bool OnCmdMsg(unsigned id) override
    {
        if (id != ID_VIEW_QUOTES)
            return false;
        ++m_nRuns;
        return true;
    }
    bool OnUpdateCmdUI(unsigned id, CCmdUI& ui) const override
    {
        if (id != ID_VIEW_QUOTES)
            return false;
        ui.Enable();
        return true;
    }
    int m_nRuns = 0;
};

class CommandRoutingTest : public UiFixture { };

TEST_F(CommandRoutingTest, TheActiveViewGetsCommandsFirstWhateverWidgetItIs)
{
    Start();
    AddTickers({ "IBM", "GE" });
    SelectRows({ 0 });
    EXPECT_FALSE(IsEnabled(ID_VIEW_QUOTES));
    EXPECT_TRUE(IsEnabled(ID_DELETE_TICKER));

    auto* second = new CSecondView;
    Frame()->AddView(second);
    EXPECT_EQ(m_app->SwitchView(second), View());
    EXPECT_EQ(Frame()->GetActiveView(), second);

    // The second view enables and runs its own command, the quotes view's commands go
    // grey, and the application's commands still reach the application.
    EXPECT_TRUE(IsEnabled(ID_VIEW_QUOTES));
    EXPECT_FALSE(IsEnabled(ID_DELETE_TICKER));
    EXPECT_FALSE(IsEnabled(ID_VIEW_REFRESH));
    EXPECT_TRUE(IsEnabled(ID_FILE_NEW));
    EXPECT_TRUE(IsEnabled(ID_VIEW_TOOLBAR));
    Trigger(ID_VIEW_QUOTES);
    EXPECT_EQ(second->m_nRuns, 1);
    // A key of a command the active view does not handle does nothing.
    Frame()->OnCommand(ID_DELETE_TICKER);
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "IBM", "GE" }));

    EXPECT_EQ(m_app->SwitchView(View()), second);
    EXPECT_FALSE(IsEnabled(ID_VIEW_QUOTES));
    EXPECT_TRUE(IsEnabled(ID_DELETE_TICKER));
    Trigger(ID_DELETE_TICKER);
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "GE" }));
    EXPECT_EQ(second->m_nRuns, 1);
}

TEST_F(CommandRoutingTest, ContextMenuCommandsGoThroughTheFramesRouting)
{
    Start();
    AddTickers({ "IBM", "GE" });
    SelectRows({ 1 });
    std::unique_ptr<QMenu> menu(Frame()->BuildContextMenu());
    QAction* remove = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("&Delete"))
            remove = action;
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    Settle();
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "IBM" }));
}

} // namespace
