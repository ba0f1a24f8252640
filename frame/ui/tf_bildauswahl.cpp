/*
 * Offers two background picture entries in a list and maps the selected row to a picture name. A
 * double click accepts, like OK.
 */
#include "frame/ui/tf_bildauswahl.h"

#include "frame/start_sequence.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace lumo::frame::ui {

TFBildauswahl::TFBildauswahl(QWidget* parent) : EditWindow("Hintergrundbild", "FBildauswahl", parent)
{
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBoxBild"));
    m_list->addItem(QStringLiteral("Standard"));
    m_list->addItem(QStringLiteral("Rarezudazo Vovozav"));
    m_list->setCurrentRow(0);
    m_list->setMaximumHeight(m_list->sizeHintForRow(0) * 4);
    layout->addWidget(m_list);
    layout->addLayout(okCancelRow("OK"));
    enterPressesFocusedButton();
    connect(m_list, &QListWidget::itemDoubleClicked, this, &EditWindow::accept);
}

std::string TFBildauswahl::pictureName() const
{
    // Only row 1 gives kAlternativePicture; row 0 and no selection (-1) give kDefaultPicture.
    return m_list->currentRow() == 1 ? kAlternativePicture : kDefaultPicture;
}

std::string TFBildauswahl::choose(QWidget* parent)
{
    TFBildauswahl dlg(parent);
    // Abbrechen falls back to the default picture instead of an empty name.
    if (dlg.exec() != QDialog::Accepted) return kDefaultPicture;
    return dlg.pictureName();
}

}  // namespace lumo::frame::ui
