#pragma once
// The About box: the program's picture, name and version, and its company.

#include <QDialog>

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
