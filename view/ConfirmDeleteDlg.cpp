/*
 * Builds the delete question: a message above a Yes/No row pushed to the right. Yes is wired to
 * accept and No to reject, so exec() returns Accepted only for Yes.
 */
#include "view/ConfirmDeleteDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CConfirmDeleteDlg::CConfirmDeleteDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfirmDeleteDlg"));
    setWindowTitle(QStringLiteral("Confirm Delete"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Are you sure you want to delete this symbol?."), this));
    auto* buttons = new QHBoxLayout;
    auto* yes = new QPushButton(QStringLiteral("&Yes"), this);
    auto* no = new QPushButton(QStringLiteral("&No"), this);
    yes->setObjectName(QStringLiteral("yes"));
    no->setObjectName(QStringLiteral("no"));
    // Yes is the default button, so pressing Enter confirms the delete.
    yes->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    layout->addLayout(buttons);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
}
