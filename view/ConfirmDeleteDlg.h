#pragma once
// Asks before tickers are deleted: "&Yes" accepts, "&No" or closing declines.

#include <QDialog>

class CConfirmDeleteDlg : public QDialog {
public:
    explicit CConfirmDeleteDlg(QWidget* parent = nullptr);
};
