/*
 * Builds the fixed-size about dialog: the program version enlarged and bold, a subtitle, the build
 * label, and one OK button that accepts.
 */
#include "frame/ui/tf_info.h"

#include "frame/start_sequence.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo::frame::ui {

TFInfo::TFInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FInfo"));
    setWindowTitle(QStringLiteral("Info zu LUMO"));
    auto* layout = new QVBoxLayout(this);
    auto* version = new QLabel(QStringLiteral("LUMO  ") + QString::fromUtf8(kProgramVersion), this);
    version->setObjectName(QStringLiteral("LabelVersion"));
    QFont f = version->font();
    // 1.6 times the label's default point size; for example, 9 pt becomes 14.4 pt.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    version->setFont(f);
    auto* build = new QLabel(QString::fromUtf8(kBuildLabel), this);
    build->setObjectName(QStringLiteral("LabelBuild"));
    auto* subtitle = new QLabel(QStringLiteral("Verwaltung für Kleingartenvereine"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButtonOK"));
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addWidget(subtitle, 0, Qt::AlignHCenter);
    layout->addWidget(build, 0, Qt::AlignHCenter);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // SetFixedSize makes the dialog take the layout's size hint and stops the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace lumo::frame::ui
