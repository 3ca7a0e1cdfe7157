/*
 * Builds the About box as a grid. A fixed 96-pixel picture spans three rows on the left, the
 * name-and-version and company labels sit in the stretching middle column, and the default OK
 * button at the top right accepts the dialog.
 */
#include "app/AboutDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "widgets/RowImages.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("About Tavrin"));
    auto* layout = new QGridLayout(this);
    auto* picture = new QLabel(this);
    // Rendered at the dialog's device pixel ratio so the picture stays sharp on scaled screens.
    picture->setPixmap(AboutPicture().pixmap(QSize(96, 96), devicePixelRatioF()));
    picture->setFixedSize(96, 96);
    layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(new QLabel(QStringLiteral("Tavrin Version 1.2"), this), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Orvane"), this), 1, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
    layout->setColumnStretch(1, 1);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
