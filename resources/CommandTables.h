#pragma once
// The main menu, the list's context menu, the accelerators and the tool bar, as tables.
// The desktop builds its menus and buttons from them; texts keep their '&' mnemonics
// and show a key after a tab.

#include <vector>

#include "platform/CString.h"
#include "resources/CommandIds.h"

struct CMenuEntry {
    // A separator has no text and id 0; a popup has children and id 0.
    const char* pszText = nullptr;
    unsigned nId = 0;
    std::vector<CMenuEntry> children;

    bool IsSeparator() const { return pszText == nullptr; }
    bool IsPopup() const { return !children.empty(); }
};

struct CAccelEntry {
    const char* pszKey; // in the form a QKeySequence reads: "Ctrl+N", "Ins", "F5"
    unsigned nId;
};

struct CToolBarEntry {
    unsigned nId;         // 0 for a separator
    const char* pszImage; // image name in the resource file
};

// Menu resource 128: the popups of the main menu.
const std::vector<CMenuEntry>& MainMenu();
// Menu resource 150: the list's context menu (its first popup).
const std::vector<CMenuEntry>& ContextMenu();
// Accelerator table 128.
const std::vector<CAccelEntry>& Accelerators();
// Tool bar 128, buttons in order.
const std::vector<CToolBarEntry>& ToolBarButtons();

// A command's status-bar prompt and its tool tip (the two halves of its string).
CString CommandPrompt(unsigned id);
CString CommandToolTip(unsigned id);
