/*
 * Holds the program's command layout as static tables: a nested menu tree, a flat context menu,
 * key bindings and tool-bar buttons, each built once on first call and returned by reference. The
 * command prompts live in a separate id-to-string table whose texts hold a status-bar prompt and a
 * tool tip split at the first line break. CommandPrompt and CommandToolTip both look up that table
 * through PromptString and return the part before or after the break. The menu tables only name
 * commands by id; nothing here connects a menu item to its prompt except the shared id.
 */
#include "resources/CommandTables.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
using E = CMenuEntry;
// A default-constructed entry has a null text, id 0 and no children, so IsSeparator holds and
// IsPopup does not. Each use in the tables below is a copy of it.
const E kSeparator {};

// Each command's string: the status-bar prompt, a line break, the tool tip.
constexpr std::array<std::pair<unsigned, const char*>, 51> kPrompts { {
    { ID_FILE_NEW, "Create a new document\nNew" },
    { ID_FILE_OPEN, "Open an existing document\nOpen" },
    { ID_FILE_SAVE, "Save the active document\nSave" },
    { ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As" },
    { ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPage Setup" },
    { ID_FILE_PRINT, "Print the active document\nPrint" },
    { ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview" },
    { ID_FILE_MRU_FILE1, "Open this document" },
    { ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy" },
    { ID_WINDOW_SPLIT, "Split the active window into panes\nSplit" },
    { ID_APP_ABOUT, "Display program information, version number and copyright\nAbout" },
    { ID_APP_EXIT, "Quit the application; prompts to save documents\nExit" },
    { ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar" },
    { ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar" },
    { ID_VIEW_LARGEICON, "Display items by using large icons\nLarge Icons" },
    { ID_VIEW_SMALLICON, "Display items by using small icons\nSmall Icons" },
    { ID_VIEW_LIST, "Displays items in a list\nList" },
    { ID_VIEW_DETAILS, "Displays detailed information about each item in the window\nDetails" },
    { ID_VIEW_WIDESELECT, "Extend the selection of a row to the right edge of the window\nClient Width Selection" },
    { ID_VIEW_REFRESH, "Refresh prices of all the stocks in the portfolio.\nRefresh prices" },
    { ID_VIEW_OPTIONS, "View/Change configuration.\nPreferences" },
    { ID_ADD_TICKER, "Add a ticker symbol to the portfolio.\nAdd ticker" },
    { ID_DELETE_TICKER, "Delete selected ticker symbol from the portfolio.\nDelete ticker" },
    { ID_UPDATE_SELECTED, "Update selected ticker symbol.\nUpdate quote" },
    { ID_STD_COMPX, "Add ticker symbol for Nasdaq Composite Index.\nNasdaq Composite" },
    { ID_STD_INDU, "Add ticker symbol for Dow Jones Industrial Average.\nDow Jones Industrial Average" },
    { ID_STD_INX, "Add ticker symbol for S&P 500.\nS&P 500" },
    { ID_STD_NYA, "Add ticker symbol for New York Stock Exchange Composite Index.\nNYSE Composite Index" },
    { ID_STD_XAX, "Add ticker symbol for Amex Index.\nAmex Market Value Index" },
    { ID_STD_OEX, "Add ticker symbol for S&P 100.\nS&P 100" },
    { ID_STD_IUX, "Add ticker symbol for Russell small cap index.\nRussel 2000" },
    { ID_STD_MMX, "Add ticker symbol for Major Market Index.\nMMX" },
    { ID_STD_VLE, "Add ticker symbol for Value Line Composite Index.\nValue Line" },
    { ID_STD_WSX, "Add ticker symbol for Wilshire Small Cap Index.\nWilshire Small Cap" },
    { ID_STD_ADD_ALL, "Add all of the above ticker symbols.\nAdd all standard tickers" },
    { ID_STD_REMOVE_ALL, "Remove all the standard tickers.\nRemove standard tickers" },
    { ID_CONFIG_ALERT, "Configure price alert for individual stocks in the portfolio.\nConfigure Price Alert" },
    { ID_SUMMARY_NASDAQ, "Get the NASDAQ market summary.\nNASDAQ summary" },
    { ID_SUMMARY_NYSE, "Get the NYSE market summary.\nNYSE summary" },
    { ID_SUMMARY_AMEX, "Get the AMEX market summary.\nAMEX summary" },
    { ID_VIEW_SUMMARY, "View the market summary.\nMarket Summary" },
    { ID_VIEW_QUOTES, "View the portfolio quotes.\nQuotes" },
    { ID_GET_CHART, "Get chart for the selected ticker.\nGet chart" },
    { ID_COMPARE_CHARTS, "Compare charts.\nCompare charts." },
    { ID_ADD_FUND, "Add a mutual fund symbol to the portfolio.\nAdd mutual fund" },
    { ID_REFRESH_GRAPHS, "Refresh graphs of all the stocks in the portfolio.\nRefresh graphs" },
    { ID_TRADE, "Trade selected stock.\nBuy-Sell" },
    { ID_GET_SELECTED_TECH, "Get technical charts for selected tickers.\nSelected technical charts." },
    { ID_GET_ALL_TECH, "Get technical charts for all tickers.\nGet all technical charts." },
    { ID_SHOW_CHARTS, "Show the charts in the chart folder.\nShow charts" },
    { ID_OPEN_CHART_FOLDER, "Open the chart folder in the file manager.\nOpen chart folder" },
} };

// Finds the full two-part string of a command; an id not in kPrompts gives an empty CString, which
// makes both CommandPrompt and CommandToolTip empty too.
CString PromptString(unsigned id)
{
    // A linear search over the 51 pairs; if an id appeared twice, only its first pair would ever
    // be found.
    auto it = std::find_if(kPrompts.begin(), kPrompts.end(), [id](const auto& entry) { return entry.first == id; });
    return it == kPrompts.end() ? CString() : CString(it->second);
}
}

// The top level holds six popups, each with id 0 and its items as children; the standard index
// tickers form a second level inside the Portfolio popup. The key written after a tab is display
// text only: the bindings themselves come from Accelerators, which also binds Ctrl+C to copy
// although no menu item shows it.
const std::vector<CMenuEntry>& MainMenu()
{
    // A function-local static is built on the first call only, and the language makes that first
    // build thread-safe. The reference returned stays valid for the rest of the program.
    static const std::vector<CMenuEntry> menu {
        E { "&File",
            0,
            {
                E { "&New\tCtrl+N", ID_FILE_NEW, {} },
                E { "&Open...\tCtrl+O", ID_FILE_OPEN, {} },
                E { "&Save\tCtrl+S", ID_FILE_SAVE, {} },
                E { "Save &As...", ID_FILE_SAVE_AS, {} },
                kSeparator,
                E { "&Print...\tCtrl+P", ID_FILE_PRINT, {} },
                E { "Print Pre&view", ID_FILE_PRINT_PREVIEW, {} },
                E { "P&rint Setup...", ID_FILE_PRINT_SETUP, {} },
                kSeparator,
                E { "Recent File", ID_FILE_MRU_FILE1, {} },
                kSeparator,
                E { "E&xit", ID_APP_EXIT, {} },
            } },
        E { "&Portfolio",
            0,
            {
                E { "Add t&icker\tIns", ID_ADD_TICKER, {} },
                E { "Add &fund\tCtrl+Ins", ID_ADD_FUND, {} },
                E { "&Delete\tDel", ID_DELETE_TICKER, {} },
                E { "&Alert ...\tCtrl+A", ID_CONFIG_ALERT, {} },
                E { "&Update Selected\tCtrl+U", ID_UPDATE_SELECTED, {} },
                E { "T&rade ...\tCtrl+R", ID_TRADE, {} },
                kSeparator,
                E { "&Standard Index Tickers",
                    0,
                    {
                        E { "Nasda&q Composite", ID_STD_COMPX, {} },
                        E { "&DJIA", ID_STD_INDU, {} },
                        E { "&NYSE Composite", ID_STD_NYA, {} },
                        E { "&SP 500", ID_STD_INX, {} },
                        E { "S&P 100", ID_STD_OEX, {} },
                        E { "&AMEX Market Value", ID_STD_XAX, {} },
                        E { "&Russell 2000 ", ID_STD_IUX, {} },
                        E { "&Major Market Index", ID_STD_MMX, {} },
                        E { "&Value Line Composite", ID_STD_VLE, {} },
                        E { "&Wilshire Small Cap", ID_STD_WSX, {} },
                        kSeparator,
                        E { "Add All of the a&bove", ID_STD_ADD_ALL, {} },
                        E { "Remov&e all of the above", ID_STD_REMOVE_ALL, {} },
                    } },
            } },
        E { "&Summary",
            0,
            {
                E { "&NYSE", ID_SUMMARY_NYSE, {} },
                E { "NASDA&Q", ID_SUMMARY_NASDAQ, {} },
                E { "&AMEX", ID_SUMMARY_AMEX, {} },
            } },
        E { "&Charts",
            0,
            {
                E { "Get selected graph\tCtrl+G", ID_GET_CHART, {} },
                E { "Compare Char&ts\tCtrl+T", ID_COMPARE_CHARTS, {} },
                kSeparator,
                E { "Technica&l Charting ...\tCtrl+L", ID_TECH_CHARTING, {} },
                E { "Get Selected Technical Charts", ID_GET_SELECTED_TECH, {} },
                E { "Get All Technical Charts", ID_GET_ALL_TECH, {} },
                kSeparator,
                E { "&Show Charts", ID_SHOW_CHARTS, {} },
                E { "Open Chart &Folder", ID_OPEN_CHART_FOLDER, {} },
            } },
        E { "&View",
            0,
            {
                E { "&Toolbar", ID_VIEW_TOOLBAR, {} },
                E { "&Status Bar", ID_VIEW_STATUS_BAR, {} },
                E { "S&plit", ID_WINDOW_SPLIT, {} },
                kSeparator,
                E { "Lar&ge Icons", ID_VIEW_LARGEICON, {} },
                E { "S&mall Icons", ID_VIEW_SMALLICON, {} },
                E { "&List", ID_VIEW_LIST, {} },
                E { "Full &Row Details", ID_VIEW_DETAILS, {} },
                E { "&Client Width Selection", ID_VIEW_WIDESELECT, {} },
                kSeparator,
                E { "Refres&h Prices\tF5", ID_VIEW_REFRESH, {} },
                E { "Refresh Graphs\tF6", ID_REFRESH_GRAPHS, {} },
                E { "&Options ...\tF7", ID_VIEW_OPTIONS, {} },
                kSeparator,
                E { "View &Market Summary\tCtrl+M", ID_VIEW_SUMMARY, {} },
                E { "View &Quotes\tCtrl+Q", ID_VIEW_QUOTES, {} },
            } },
        E { "&Help",
            0,
            {
                E { "&About Tavrin...", ID_APP_ABOUT, {} },
            } },
    };
    // Callers get the same vector on every call, so they must not expect a fresh copy to change.
    return menu;
}

// Unlike MainMenu this vector holds the menu's items directly, with no popup entry around them,
// and several items reuse the main menu's ids with shorter texts.
const std::vector<CMenuEntry>& ContextMenu()
{
    // Built once on first call like the main menu; the two separators split editing, per-ticker
    // actions and whole-portfolio actions.
    static const std::vector<CMenuEntry> menu {
        E { "&Add ticker", ID_ADD_TICKER, {} },
        E { "Add &fund", ID_ADD_FUND, {} },
        E { "&Delete", ID_DELETE_TICKER, {} },
        kSeparator,
        E { "&Update Price", ID_UPDATE_SELECTED, {} },
        E { "Get Graph", ID_GET_CHART, {} },
        E { "Compare Charts", ID_COMPARE_CHARTS, {} },
        E { "Get Technical Chart", ID_GET_SELECTED_TECH, {} },
        E { "T&rade ...", ID_TRADE, {} },
        kSeparator,
        E { "Options", ID_VIEW_OPTIONS, {} },
        E { "Refresh Prices", ID_VIEW_REFRESH, {} },
        E { "Refresh Graphs", ID_REFRESH_GRAPHS, {} },
    };
    // The same vector is returned on every call.
    return menu;
}

// Nineteen key bindings, one command each. The key texts are the same strings the main menu shows
// after its tabs, so a key changed here must also be changed in the menu text to keep the two in
// step.
const std::vector<CAccelEntry>& Accelerators()
{
    // Each pair binds one key text to one command id; no key text appears twice in this list.
    static const std::vector<CAccelEntry> keys {
        { "Ctrl+N", ID_FILE_NEW },        { "Ctrl+O", ID_FILE_OPEN },     { "Ctrl+S", ID_FILE_SAVE },
        { "Ctrl+P", ID_FILE_PRINT },      { "Ctrl+C", ID_EDIT_COPY },     { "Ins", ID_ADD_TICKER },
        { "Ctrl+Ins", ID_ADD_FUND },      { "Del", ID_DELETE_TICKER },    { "Ctrl+A", ID_CONFIG_ALERT },
        { "Ctrl+U", ID_UPDATE_SELECTED }, { "Ctrl+R", ID_TRADE },         { "Ctrl+G", ID_GET_CHART },
        { "Ctrl+T", ID_COMPARE_CHARTS },  { "Ctrl+L", ID_TECH_CHARTING }, { "F5", ID_VIEW_REFRESH },
        { "F6", ID_REFRESH_GRAPHS },      { "F7", ID_VIEW_OPTIONS },      { "Ctrl+M", ID_VIEW_SUMMARY },
        { "Ctrl+Q", ID_VIEW_QUOTES },
    };
    // The same vector is returned on every call.
    return keys;
}

// Sixteen entries in display order: eleven buttons and five separators, each separator being id 0
// with a null image name.
const std::vector<CToolBarEntry>& ToolBarButtons()
{
    // The button with the report image issues Client Width Selection, like the one
    // with the double arrow.
    static const std::vector<CToolBarEntry> buttons {
        { ID_FILE_OPEN, "open" },
        { ID_FILE_SAVE, "save" },
        { ID_VIEW_LARGEICON, "largeicons" },
        { ID_VIEW_SMALLICON, "smallicons" },
        { ID_VIEW_LIST, "list" },
        { ID_VIEW_WIDESELECT, "report" },
        { 0, nullptr },
        { ID_VIEW_WIDESELECT, "widthselect" },
        { 0, nullptr },
        { ID_VIEW_REFRESH, "refreshprices" },
        { 0, nullptr },
        { ID_REFRESH_GRAPHS, "refreshgraphs" },
        { 0, nullptr },
        { ID_COMPARE_CHARTS, "comparecharts" },
        { 0, nullptr },
        { ID_APP_ABOUT, "about" },
    };
    // The same vector is returned on every call.
    return buttons;
}

// Returns the text before the first line break, or the whole text when there is none. For example,
// ID_FILE_MRU_FILE1 gives "Open this document" and ID_FILE_NEW gives "Create a new document".
CString CommandPrompt(unsigned id)
{
    CString text = PromptString(id);
    // Find returns -1 when there is no break, which is also what an empty text for an unknown id
    // gives.
    int lineBreak = text.Find('\n');
    return lineBreak == -1 ? text : text.Left(lineBreak);
}

// Returns the text after the first line break: ID_FILE_NEW gives "New", while ID_FILE_MRU_FILE1,
// with no break, gives an empty tool tip.
CString CommandToolTip(unsigned id)
{
    CString text = PromptString(id);
    int lineBreak = text.Find('\n');
    // Mid from just past the break keeps everything after it, so a text with a second break would
    // keep that break in its tool tip.
    return lineBreak == -1 ? CString() : text.Mid(lineBreak + 1);
}
