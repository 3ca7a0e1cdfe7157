/*
 * Builds the Alert dialog in code and moves texts between a selected ticker and its widgets. Each
 * list entry carries its ticker's pointer, which SelectedTicker reads back. A selection change
 * copies the ticker's quote and targets into the member strings, and UpdateData(false) pushes them
 * into the labels and edits. Apply runs the other way: UpdateData(true) pulls the texts back, both
 * targets must read as prices, and ApplyAlertTargets stores them and arms or disarms the ticker.
 * The list is filled before its selection signal is connected.
 */
#include "alerts/ui/AlertDlg.h"

#include <QCollator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "document/PriceNumber.h"
#include "platform/DisplayText.h"
#include "platform/MessageBox.h"
#include "alerts/PriceAlert.h"
#include "widgets/DataExchange.h"

namespace {
// The labels of the six shown values, in the order of their ids (1003 to 1008).
const char* const kShownLabels[] = { "Last", "Change", "High", "Low", "Volume", "Last Updated" };
}

CAlertDlg::CAlertDlg(const std::vector<CStkTicker*>& tickers, CTavrinDoc* doc, QWidget* parent)
    : QDialog(parent)
    , m_arrAlertTickers(tickers)
    , m_pDoc(doc)
{
    setObjectName(ControlName(IDD));
    setWindowTitle(QStringLiteral("Alert"));

    auto* portfolio = new QVBoxLayout;
    portfolio->addWidget(new QLabel(QStringLiteral("Portfolio:"), this));
    m_listSymbols = SetControlId(new QListWidget(this), IDC_SYMBOLS);
    m_listSymbols->setSelectionMode(QAbstractItemView::SingleSelection);
    portfolio->addWidget(m_listSymbols);

    auto* information = new QGroupBox(QStringLiteral("Symbol Information:"), this);
    auto* shown = new QGridLayout(information);
    // Label i, the text kShownLabels[i], the id IDC_SHOW_LAST + i and UpdateData's shown[i] must
    // stay in the same order; the ids run from 1003 to 1008, so 0 is Last and 5 is Last Updated.
    for (int i = 0; i < 6; ++i) {
        shown->addWidget(new QLabel(QString::fromLatin1(kShownLabels[i]), information), i, 0);
        m_pShown[i] = SetControlId(new QLabel(information), IDC_SHOW_LAST + i);
        shown->addWidget(m_pShown[i], i, 1);
    }
    // Room for a time stamp, so the dialog keeps its size from ticker to ticker; a
    // longer value still shows whole.
    shown->setColumnMinimumWidth(1, fontMetrics().horizontalAdvance(QStringLiteral("Wed Sep 30 22:22:22 2000")));

    auto* target = new QGroupBox(QStringLiteral("Target Price"), this);
    auto* targets = new QGridLayout(target);
    m_pTargetLow = SetControlId(new QLineEdit(target), IDC_TARGET_LOW);
    m_pTargetHigh = SetControlId(new QLineEdit(target), IDC_TARGET_HIGH);
    targets->addWidget(new QLabel(QStringLiteral("Low"), target), 0, 0);
    targets->addWidget(m_pTargetLow, 0, 1);
    targets->addWidget(new QLabel(QStringLiteral("High"), target), 1, 0);
    targets->addWidget(m_pTargetHigh, 1, 1);

    auto* details = new QVBoxLayout;
    details->addWidget(information);
    details->addWidget(target);
    auto* body = new QHBoxLayout;
    body->addLayout(portfolio);
    body->addLayout(details);

    auto* apply = SetControlId(new QPushButton(QStringLiteral("&Apply"), this), IDC_APPLY);
    auto* ok = SetControlId(new QPushButton(QStringLiteral("OK"), this), IDOK);
    auto* cancel = SetControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL);
    // Enter presses OK, which closes without storing: typed targets reach the ticker only through
    // Apply.
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The selection signal is not connected yet, so setCurrentRow(0) triggers no handler;
    // OnInitDialog shows the first entry itself with one explicit call.
    OnInitDialog();
    connect(m_listSymbols, &QListWidget::itemSelectionChanged, this, [this] { OnSelChangeSymbols(); });
}

void CAlertDlg::OnInitDialog()
{
    // The list keeps its entries in the order of their texts, without regard to case.
    std::vector<CStkTicker*> sorted;
    for (CStkTicker* ticker : m_arrAlertTickers)
        if (ticker)
            sorted.push_back(ticker);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so symbols that differ only in case, such as "ibm" and "IBM", keep their portfolio
    // order.
    std::stable_sort(sorted.begin(), sorted.end(), [&collator](const CStkTicker* a, const CStkTicker* b) {
        return collator.compare(ToDisplayText(a->m_strSymbol), ToDisplayText(b->m_strSymbol)) < 0;
    });
    for (CStkTicker* ticker : sorted) {
        auto* item = new QListWidgetItem(ToDisplayText(ticker->m_strSymbol), m_listSymbols);
        // SelectedTicker casts this pointer back, so each ticker must outlive the dialog; the list
        // does not own it.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(ticker)));
    }
    // Tests the unfiltered tickers: when every one was null the list is empty, setCurrentRow(0)
    // selects nothing, and OnSelChangeSymbols returns at its null check.
    if (!m_arrAlertTickers.empty()) {
        m_listSymbols->setCurrentRow(0);
        OnSelChangeSymbols();
    }
}

CStkTicker* CAlertDlg::SelectedTicker() const
{
    QListWidgetItem* item = m_listSymbols->currentItem();
    // A current item that the user has deselected counts as no selection, so Apply then stores
    // nothing.
    if (!item || !item->isSelected())
        return nullptr;
    return static_cast<CStkTicker*>(item->data(Qt::UserRole).value<void*>());
}

void CAlertDlg::OnSelChangeSymbols()
{
    CStkTicker* ticker = SelectedTicker();
    if (!ticker)
        return;
    m_strShowLast = ticker->m_strLast;
    m_strShowChange = ticker->m_strChange;
    m_strShowHigh = ticker->m_strHigh;
    m_strShowLow = ticker->m_strLow;
    m_strShowVolume = ticker->m_strVolume;
    m_strShowUpdated = ticker->m_strLastUpdated;
    m_strTargetHigh = ticker->m_strHighTarget;
    m_strTargetLow = ticker->m_strLowTarget;
    // This also overwrites targets typed for the previously selected ticker but not applied.
    UpdateData(false);
}

void CAlertDlg::OnApply()
{
    CStkTicker* ticker = SelectedTicker();
    if (!ticker)
        return;
    UpdateData(true);
    // A target that does not read as a price would read as some other number (a word as
    // 0, which every price reaches): nothing is stored, and the field is offered again.
    const auto read = [](QLineEdit* edit, const CString& typed, CString& target) {
        if (ReadPriceTarget(typed, target))
            return true;
        AfxMessageBox(kNotAPriceText);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        return false;
    };
    CString low;
    CString high;
    // Low is checked first and the check stops at the first refusal, so at most one message
    // appears, and both targets must read as prices before either is stored.
    if (!read(m_pTargetLow, m_strTargetLow, low) || !read(m_pTargetHigh, m_strTargetHigh, high))
        return;
    // The call takes high before low, the reverse of the locals above.
    ApplyAlertTargets(*m_pDoc, *ticker, high, low);
}

void CAlertDlg::UpdateData(bool save)
{
    DDX_Text(m_pTargetLow, m_strTargetLow, save);
    DDX_Text(m_pTargetHigh, m_strTargetHigh, save);
    CString* shown[] = { &m_strShowLast, &m_strShowChange, &m_strShowHigh,
                         &m_strShowLow,  &m_strShowVolume, &m_strShowUpdated };
    for (int i = 0; i < 6; ++i)
        DDX_Text(m_pShown[i], *shown[i], save);
}
