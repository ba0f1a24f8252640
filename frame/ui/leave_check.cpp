/*
 * Watches focus on registered fields, runs a field's check when the focus leaves it, and puts the
 * focus back and selects the text when the check refuses. m_pending follows the field the user is
 * in. run() keeps m_busy raised while it works, so eventFilter() ignores the focus moves that
 * run() causes itself. checkPending() lets a widget registered with skipTowards() run the pending
 * field's check on its own.
 */
#include "frame/ui/leave_check.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

namespace lumo::frame::ui {

void LeaveCheck::watch(QWidget* field, std::function<bool()> check)
{
    m_checks[field] = std::move(check);
    field->installEventFilter(this);
    // Drops the check when the field is destroyed, so a stale pointer never stays in m_checks.
    connect(field, &QObject::destroyed, this, [this, field] { m_checks.erase(field); });
}

bool LeaveCheck::skipped(QWidget* next) const
{
    for (const auto& w : m_skip)
        if (w && w == next) return true;
    return false;
}

bool LeaveCheck::run(QWidget* field)
{
    auto it = m_checks.find(field);
    if (it == m_checks.end()) return true;
    // While m_busy is set, eventFilter() ignores the FocusOut and FocusIn that the setFocus()
    // below causes, so a refusal neither starts another check nor overwrites m_pending.
    m_busy = true;
    const bool ok = it->second();
    if (!ok) {
        field->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
        // The refused field stays pending, so a later checkPending() checks it again.
        m_pending = field;
    } else {
        m_pending = nullptr;
    }
    m_busy = false;
    return ok;
}

bool LeaveCheck::checkPending()
{
    if (!m_pending || !m_active) return true;
    return run(m_pending);
}

bool LeaveCheck::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QWidget*>(watched);
    if (!field || !m_checks.count(watched)) return false;
    if (event->type() == QEvent::FocusIn) {
        // A FocusIn caused by run() is not recorded here; run() sets m_pending itself.
        if (!m_busy) m_pending = field;
        return false;
    }
    if (event->type() != QEvent::FocusOut || m_busy || !m_active) return false;
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // A message box or a popup (a drop-down list) takes the focus only for a while.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    if (!field->window()->isVisible()) return false;
    // focusWidget() is the widget the focus is moving to. Leaving towards a skipped widget keeps
    // this field pending without running its check.
    if (skipped(QApplication::focusWidget())) return false;
    // The result is not needed here: on a refusal run() has already moved the focus back. The
    // event itself is never consumed.
    run(field);
    return false;
}

}  // namespace lumo::frame::ui
