/*
 * Builds two widget groups used by several bookkeeping windows and routes their input to a logic
 * object: the tax panel for BuchStammKPlanSteuerLogic and the item and group browser for
 * GroupBrowser. Direct widget signals from the checkbox, radios and number field call the logic
 * and then the caller's redraw callback. Choices in the combo box and lists made through the
 * FormBinder arrive separately through taxKeyChosen and browserChosen, which the window's onChosen
 * has to call. The lambdas capture the logic by reference, so the logic must outlive the widgets.
 */
#include "bookkeeping/ui/book_widgets.h"

#include "bookkeeping/chart_account_logic.h"
#include "bookkeeping/chart_tax_logic.h"
#include "frame/ui/form_binder.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/search_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lumo::bookkeeping::ui {

using frame::ui::qs;

namespace {

// Creates a label without text, known only by its object name, e.g. LabelSteuerart; its text is
// not set here.
QLabel* namedLabel(const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

QGroupBox* buildTaxPanel(frame::ui::FormBinder& binder, BuchStammKPlanSteuerLogic& logic,
                         const std::function<void()>& redraw, QWidget* parent)
{
    auto* panel = new QGroupBox(QStringLiteral("Steuerabzug"), parent);
    panel->setObjectName(QStringLiteral("PanelSteuer"));
    auto* grid = new QGridLayout(panel);
    grid->addWidget(new QLabel(QStringLiteral("Steuerart:"), panel), 0, 0);
    // LabelSteuerart spans columns 1 and 2 of row 0, above the combo box and LabelProzent.
    grid->addWidget(namedLabel("LabelSteuerart", panel), 0, 1, 1, 2);
    QComboBox* keys = binder.comboBox("ComboBoxSteuerschluessel", panel);
    // Leaves room for 24 characters so that longer key descriptions fit.
    keys->setMinimumContentsLength(24);
    grid->addWidget(frame::ui::fieldLabel(QStringLiteral("Steuer&schlüssel:"), keys, panel), 1, 0);
    grid->addWidget(keys, 1, 1);
    grid->addWidget(namedLabel("LabelProzent", panel), 1, 2);
    auto* automatic = new QCheckBox(QStringLiteral("&Automatisch"), panel);
    automatic->setObjectName(QStringLiteral("CheckBoxAutomatisch"));
    automatic->setToolTip(QStringLiteral("Die Steuer wird bei jeder Buchung auf dieses Konto abgespalten"));
    grid->addWidget(automatic, 2, 1);
    // Column 1, which holds the combo box, takes the extra width.
    grid->setColumnStretch(1, 1);
    // clicked fires only on user action, not on setChecked, so a redraw that updates the box does
    // not come back here. redraw is copied into the lambda.
    QObject::connect(automatic, &QCheckBox::clicked, panel, [&logic, redraw](bool on) {
        logic.setAutomatic(on);
        redraw();
    });
    return panel;
}

bool taxKeyChosen(BuchStammKPlanSteuerLogic& logic, const std::string& widget, const std::string& key)
{
    // Returns false for any other widget, leaving that choice to the caller.
    if (widget != "ComboBoxSteuerschluessel") return false;
    logic.chooseKey(key);
    return true;
}

QWidget* buildGroupBrowser(frame::ui::FormBinder& binder, GroupBrowser& logic, const std::function<void()>& redraw,
                           QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* kinds = new QHBoxLayout;
    auto* balance = new QRadioButton(QStringLiteral("B&ilanzkonten"), box);
    balance->setObjectName(QStringLiteral("RadioBilanzkonten"));
    auto* result = new QRadioButton(QStringLiteral("E&rfolgskonten"), box);
    result->setObjectName(QStringLiteral("RadioErfolgskonten"));
    kinds->addWidget(balance);
    kinds->addWidget(result);
    kinds->addStretch();
    layout->addLayout(kinds);
    // Each radio sets the item kind in the logic and then redraws.
    QObject::connect(balance, &QRadioButton::clicked, box, [&logic, redraw] {
        logic.setKind(ItemKind::Balance);
        redraw();
    });
    QObject::connect(result, &QRadioButton::clicked, box, [&logic, redraw] {
        logic.setKind(ItemKind::Result);
        redraw();
    });

    auto* number = frame::ui::searchField(box, "EditPostenNr");
    // Wide enough for seven digits plus 14 pixels of margin.
    number->setMaximumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 14);
    number->setToolTip(QStringLiteral("Kontonummer eingeben: die Liste springt zum Posten, der sie enthält"));
    auto* label = new QLabel(box);
    label->setObjectName(QStringLiteral("LabelPosten"));
    label->setBuddy(number);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(number);
    row->addStretch();
    layout->addLayout(row);
    // textEdited fires only on user edits, so the setText below does not re-enter this handler.
    // positionItem returns the text it keeps; when that differs from what was typed, the field is
    // overwritten before the redraw.
    QObject::connect(number, &QLineEdit::textEdited, box, [&logic, redraw, number](const QString& t) {
        const std::string kept = logic.positionItem(t.toStdString());
        if (qs(kept) != t) number->setText(qs(kept));
        redraw();
    });

    QTableView* items = binder.listView("ListPosten", {QStringLiteral("Nr"), QStringLiteral("Bezeichnung")}, box);
    // The number column fits six digits.
    items->setColumnWidth(0, items->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    items->setMinimumHeight(150);
    // The item list gets stretch 2 and the group panel stretch 1, so the items take two thirds of
    // the spare height.
    layout->addWidget(items, 2);

    auto* panel = new QGroupBox(QStringLiteral("Kontengruppen"), box);
    panel->setObjectName(QStringLiteral("PanelGruppen"));
    auto* panelLayout = new QVBoxLayout(panel);
    QTableView* groups = binder.listView("ListGruppen", {QStringLiteral("Konten"), QStringLiteral("Bezeichnung")}, panel);
    // The group column is sized for a range such as "0000 – 00000".
    groups->setColumnWidth(0, groups->fontMetrics().horizontalAdvance(QStringLiteral("0000 – 00000")));
    groups->setMinimumHeight(110);
    panelLayout->addWidget(groups);
    layout->addWidget(panel, 1);
    return box;
}

bool browserChosen(GroupBrowser& logic, const std::string& widget, const std::string& key)
{
    // An empty key, meaning no row is chosen, is not handled.
    if (key.empty()) return false;
    if (widget == "ListPosten") {
        // The key is the item number as text and is matched against each item's nr. Each match is
        // selected, so with duplicate numbers the last one wins.
        for (int i = 0; i < static_cast<int>(logic.items().size()); ++i)
            if (std::to_string(logic.items()[static_cast<size_t>(i)].nr) == key) logic.selectItem(i);
        return true;
    }
    if (widget == "ListGruppen") {
        // Group keys are parsed as numbers and passed straight to the logic.
        logic.selectGroup(std::stoll(key));
        return true;
    }
    return false;
}

}  // namespace lumo::bookkeeping::ui
