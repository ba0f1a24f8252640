/*
 * Implements the OK and Abbrechen frame of the dialogs: it makes the buttons, runs OK through the
 * pending field check and the ok hook, and runs Abbrechen, Esc and the title bar through the
 * cancel, editing and close hooks. m_done records that the window was settled, so a later close
 * event or reject asks nothing. The leave check is switched off before the dialog ends, so focus
 * leaving a field on the way out checks nothing.
 */
#include "frame/ui/edit_window.h"

#include "frame/ui/form_helpers.h"
#include "frame/ui/leave_check.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace lumo::frame::ui {

EditWindow::EditWindow(const char* caption, const char* objectName, QWidget* parent) : QDialog(parent), m_binder(this)
{
    setWindowTitle(QString::fromUtf8(caption));
    setObjectName(QString::fromLatin1(objectName));
}

void EditWindow::redraw()
{
    // Without a state hook redraw does nothing.
    if (m_hooks.state) m_binder.draw(m_hooks.state());
}

EditWindow::OkCancel EditWindow::okCancelButtons(const char* okText)
{
    m_ok = button(QString::fromUtf8(okText), "ButtonOK", this);
    m_cancel = button(QStringLiteral("Abbrechen"), "ButtonAbbrechen", this);
    connect(m_ok, &QPushButton::clicked, this, &EditWindow::accept);
    connect(m_cancel, &QPushButton::clicked, this, &EditWindow::cancelClicked);
    // Focus moving to Abbrechen runs no field check, since Abbrechen drops the input.
    m_binder.leaveCheck().skipTowards(m_cancel);
    // OK checks the field the user is in itself; checked on the way too, a wrong entry was
    // reported twice for one click.
    m_binder.leaveCheck().skipTowards(m_ok);
    return {m_ok, m_cancel};
}

QHBoxLayout* EditWindow::okCancelRow(const char* okText)
{
    auto* row = new QHBoxLayout;
    const OkCancel b = okCancelButtons(okText);
    b.ok->setDefault(true);
    row->addStretch();
    row->addWidget(b.ok);
    row->addWidget(b.cancel);
    return row;
}

void EditWindow::enterPressesFocusedButton()
{
    // Needs okCancelButtons or okCancelRow to have run first; before that both pointers are null.
    m_ok->setAutoDefault(true);
    m_cancel->setAutoDefault(true);
}

EditWindow::ListButtons EditWindow::addListButtons(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    ListButtons b{button(QStringLiteral("&Einfügen"), "ButtonEinfuegen", this),
                  button(QStringLiteral("&Löschen"), "ButtonLoeschen", this)};
    row->addWidget(b.insert);
    row->addWidget(b.remove);
    row->addStretch();
    layout->addLayout(row);
    layout->addLayout(okCancelRow());
    return b;
}

void EditWindow::accept()
{
    LeaveCheck& check = m_binder.leaveCheck();
    // With checkFieldOnOk off the pending check is dropped; otherwise a failing check stops OK
    // before the ok hook runs.
    if (!m_hooks.checkFieldOnOk) check.clearPending();
    else if (!check.checkPending()) return;
    // A missing ok hook counts as true.
    const bool closes = !m_hooks.ok || m_hooks.ok();
    // A list window stays open even after a successful OK and only draws the logic's state again.
    if (!closes || m_hooks.staysOpen) {
        redraw();
        return;
    }
    m_done = true;
    check.setActive(false);
    QDialog::accept();
}

void EditWindow::cancelClicked()
{
    // In a list window Abbrechen drops the pending check, runs the cancel hook and redraws,
    // leaving the window open.
    if (!m_hooks.staysOpen) {
        cancelAndClose();
        return;
    }
    m_binder.leaveCheck().clearPending();
    if (m_hooks.cancel) m_hooks.cancel();
    redraw();
}

void EditWindow::cancelAndClose()
{
    m_binder.leaveCheck().setActive(false);
    m_binder.leaveCheck().clearPending();
    if (m_hooks.cancel) m_hooks.cancel();
    m_done = true;
    QDialog::reject();
}

bool EditWindow::mayClose()
{
    // The leave check is off while the close hook runs and on again afterwards, whatever the
    // answer.
    m_binder.leaveCheck().setActive(false);
    const bool may = !m_hooks.close || m_hooks.close();
    m_binder.leaveCheck().setActive(true);
    if (!may) redraw();
    return may;
}

void EditWindow::reject()
{
    // Without an editing hook Esc acts as the title bar: it asks mayClose unless OK or Abbrechen
    // already settled the window.
    if (!m_hooks.editing) {
        if (!m_done && !mayClose()) return;
        m_done = true;
        m_binder.leaveCheck().setActive(false);
        QDialog::reject();
        return;
    }
    // While editing, Esc is a full Abbrechen; otherwise the window closes with the cancel hook and
    // no question.
    if (m_hooks.editing()) {
        cancelAndClose();
        return;
    }
    m_done = true;
    if (m_hooks.cancel) m_hooks.cancel();
    QDialog::reject();
}

void EditWindow::closeEvent(QCloseEvent* event)
{
    // Once settled, the close event passes straight through.
    if (!m_done) {
        if (!mayClose()) {
            event->ignore();
            return;
        }
        m_done = true;
    }
    QDialog::closeEvent(event);
}

}  // namespace lumo::frame::ui
