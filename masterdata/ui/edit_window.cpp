/*
 * Builds the shared frame of the master-data editing dialogs: caption and object name, the
 * OK/Abbrechen row, and the routing of OK, Abbrechen, Esc and the title-bar close into the Hooks a
 * concrete window installs. When a hook refuses, the window stays open and redraws the logic's
 * state; when the logic is settled, m_done is set and the dialog closes. Because of m_done, a
 * later closeEvent asks the close hook only when neither OK nor Abbrechen ran first.
 */
#include "masterdata/ui/edit_window.h"

#include "frame/ui/form_helpers.h"
#include "frame/ui/leave_check.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QListView>
#include <QHBoxLayout>
#include <QPushButton>

namespace lumo::masterdata::ui {

// Sizes the box from a fixed 28-character minimum rather than from its entries and shows at most
// 20 rows at once. When the popup view is a QListView, it is told to assume equal row heights.
void memberDropDown(QComboBox* box)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(28);
    box->setMaxVisibleItems(20);
    if (auto* list = qobject_cast<QListView*>(box->view())) list->setUniformItemSizes(true);
}

// The caption is decoded as UTF-8 and the object name as Latin-1; m_binder gets this dialog as its
// window.
EditWindow::EditWindow(const char* caption, const char* objectName, QWidget* parent) : QDialog(parent), m_binder(this)
{
    setWindowTitle(QString::fromUtf8(caption));
    setObjectName(QString::fromLatin1(objectName));
}

void EditWindow::redraw()
{
    // A window that sets only the ok hook has no state to draw, so redraw then does nothing.
    if (m_hooks.state) m_binder.draw(m_hooks.state());
}

QHBoxLayout* EditWindow::okCancelRow()
{
    auto* row = new QHBoxLayout;
    // setDefault makes OK the button that Enter presses.
    m_ok = frame::ui::button(QStringLiteral("&OK"), "ButtonOK", this);
    m_ok->setDefault(true);
    m_cancel = frame::ui::button(QStringLiteral("Abbrechen"), "ButtonAbbrechen", this);
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    connect(m_ok, &QPushButton::clicked, this, &EditWindow::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &EditWindow::cancelClicked);
    // Moving focus onto Abbrechen skips the leave check, so the user can cancel out of a field
    // that holds a wrong entry.
    m_binder.leaveCheck().skipTowards(m_cancel);
    // OK checks the field the user is in itself; checked on the way too, a wrong entry was
    // reported twice for one click.
    m_binder.leaveCheck().skipTowards(m_ok);
    // The row is returned unattached; the caller adds it to its own layout, which then owns it.
    return row;
}

EditWindow::ListButtons EditWindow::addListButtons(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    // Einfügen and Löschen come first, then a stretch; the OK/Abbrechen row is added to the same
    // layout after this row.
    ListButtons b{frame::ui::button(QStringLiteral("&Einfügen"), "ButtonEinfuegen", this),
                  frame::ui::button(QStringLiteral("&Löschen"), "ButtonLoeschen", this)};
    row->addWidget(b.insert);
    row->addWidget(b.remove);
    row->addStretch();
    layout->addLayout(row);
    layout->addLayout(okCancelRow());
    return b;
}

void EditWindow::okClicked()
{
    // The field the user is in is checked first, as leaving it would.
    if (!m_binder.leaveCheck().checkPending()) return;
    // A refusing ok hook keeps the dialog open and redraws it, so the window shows what the logic
    // now reports; with no ok hook, OK accepts at once.
    if (m_hooks.ok && !m_hooks.ok()) {
        redraw();
        return;
    }
    // m_done is set before accept(), so closeEvent, should it run for this dialog afterwards,
    // passes straight through without asking the close hook.
    m_done = true;
    accept();
}

void EditWindow::cancelClicked()
{
    // The leave check is switched off and stays off, because the dialog is closing and the field
    // the user is in must not be checked as focus leaves it.
    m_binder.leaveCheck().setActive(false);
    if (m_hooks.cancel) m_hooks.cancel();
    m_done = true;
    // QDialog::reject is called directly because reject() is overridden here; calling it would
    // send an editing window back through cancelClicked again.
    QDialog::reject();
}

void EditWindow::reject()
{
    // QDialog calls reject for Esc; while the logic edits, Esc is handled exactly like Abbrechen,
    // including switching off the leave check.
    if (m_hooks.editing && m_hooks.editing()) {
        cancelClicked();
        return;
    }
    // Otherwise Esc closes the window: m_done is set first, then the cancel hook still runs if
    // there is one.
    m_done = true;
    if (m_hooks.cancel) m_hooks.cancel();
    QDialog::reject();
}

void EditWindow::closeEvent(QCloseEvent* event)
{
    // After OK or Abbrechen the logic is already settled, so the close goes through without
    // asking.
    if (!m_done) {
        // The leave check is off while the close hook runs, because that hook may ask a question
        // and move focus away from the field. It is switched back on whatever the answer.
        m_binder.leaveCheck().setActive(false);
        const bool mayClose = !m_hooks.close || m_hooks.close();
        m_binder.leaveCheck().setActive(true);
        // Ignoring the event keeps the window open, and it shows the logic's state again.
        if (!mayClose) {
            redraw();
            event->ignore();
            return;
        }
        m_done = true;
    }
    QDialog::closeEvent(event);
}

}  // namespace lumo::masterdata::ui
