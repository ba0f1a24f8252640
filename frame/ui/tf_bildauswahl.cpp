#include "frame/ui/tf_bildauswahl.h"

#include "frame/start_sequence.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo::frame::ui {

TFBildauswahl::TFBildauswahl(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBildauswahl"));
    setWindowTitle(QStringLiteral("Hintergrundbild"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBoxBild"));
    m_list->addItem(QStringLiteral("Standard"));
    m_list->addItem(QStringLiteral("Rarezudazo Vovozav"));
    m_list->setCurrentRow(0);
    m_list->setMaximumHeight(m_list->sizeHintForRow(0) * 4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButtonOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("ButtonAbbrechen"));
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::string TFBildauswahl::pictureName() const
{
    return m_list->currentRow() == 1 ? kAlternativePicture : kDefaultPicture;
}

std::string TFBildauswahl::choose(QWidget* parent)
{
    TFBildauswahl dlg(parent);
    if (dlg.exec() != QDialog::Accepted) return kDefaultPicture;
    return dlg.pictureName();
}

}  // namespace lumo::frame::ui
