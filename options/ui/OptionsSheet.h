#pragma once
// The options sheet: the five pages in tabs (General, Updates, Proxy, Price Alerts,
// Charts), opening on General, with OK and Cancel. A page is read as it is left; one
// whose field refuses its text keeps the user on it. OK reads the open page and closes
// the sheet; the caller then writes the values back (WriteOptionValues).

#include <QDialog>

#include <vector>

#include "document/TavrinDoc.h"
#include "options/OptionValues.h"
#include "options/ui/OptionsPages.h"

class QPushButton;
class QTabWidget;

class COptionsSheet final : public QDialog, public COptionsPageHost {
public:
    // values: filled from the document (ReadOptionValues); the pages show and change
    // them. doc: where the Price Alerts page stores a chosen wave file.
    COptionsSheet(CTavrinDoc& doc, COptionValues& values, QWidget* parent = nullptr);

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    COptionsPage* GetPage(int index) const { return m_pages[static_cast<std::size_t>(index)]; }
    COptionsPage* GetActivePage() const { return GetPage(m_nActivePage); }
    // Shows the page once the open one has been read; false when the open one refused.
    bool SetActivePage(COptionsPage* page) override;
    QTabWidget* Tabs() const { return m_pTabs; }
    QPushButton* CancelButton() const override { return m_pCancel; }

    // OK: reads the open page; closes the sheet unless a field refused.
    void OnOK();

private:
    void AddPage(COptionsPage* page);
    void OnTabChanged(int index);

    QTabWidget* m_pTabs;
    QPushButton* m_pCancel;
    std::vector<COptionsPage*> m_pages;
    int m_nActivePage = 0;
    bool m_bSwitching = false;
};
