#pragma once
// Commands as the frame routes them: a menu entry, key or button carries a command id;
// the frame offers it first to the active view, then to the application, then to
// itself, and asks the same targets in the same order whether the command is enabled
// and checked. A target says which ids it handles in a table of id ranges.

#include <cstddef>
#include <span>

// What a command's menu entry and buttons show.
struct CCmdUI {
    bool bEnabled = false;
    int nCheck = -1; // -1: no check mark state, 0 unchecked, 1 checked

    void Enable(bool on = true) { bEnabled = on; }
    void SetCheck(int check) { nCheck = check; }
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Runs the command when this target handles it; false passes it on.
    virtual bool OnCmdMsg(unsigned id) = 0;
    // Fills ui when this target handles the command; false passes it on.
    virtual bool OnUpdateCmdUI(unsigned id, CCmdUI& ui) const = 0;
};

// One line of a target's command table: the ids nFirst..nLast, the handler, and the
// update handler (null: always enabled).
template <class T>
struct CCommandEntry {
    unsigned nFirst;
    unsigned nLast;
    void (*pfnCommand)(T& target, unsigned id);
    void (*pfnUpdate)(const T& target, unsigned id, CCmdUI& ui);
};

template <class T>
const CCommandEntry<T>* FindCommandEntry(std::span<const CCommandEntry<T>> table, unsigned id)
{
    for (const CCommandEntry<T>& entry : table)
        if (id >= entry.nFirst && id <= entry.nLast)
            return &entry;
    return nullptr;
}

// The body of OnCmdMsg for a target with a command table.
template <class T>
bool DispatchCommand(T& target, std::span<const CCommandEntry<T>> table, unsigned id)
{
    const CCommandEntry<T>* entry = FindCommandEntry(table, id);
    if (!entry)
        return false;
    entry->pfnCommand(target, id);
    return true;
}

// The body of OnUpdateCmdUI for a target with a command table.
template <class T>
bool DispatchUpdate(const T& target, std::span<const CCommandEntry<T>> table, unsigned id, CCmdUI& ui)
{
    const CCommandEntry<T>* entry = FindCommandEntry(table, id);
    if (!entry)
        return false;
    ui.Enable();
    if (entry->pfnUpdate)
        entry->pfnUpdate(target, id, ui);
    return true;
}
