#pragma once
// LeaveCheck: runs a field's check when the user leaves the field, and puts the focus back
// when the check refuses. This is how the member windows react to "a field is left".
//
// A check runs on a focus change made by the user or the program (Tab, a click, a mnemonic,
// setFocus). It does not run
//   - when a window opens on top (a message box) or a popup takes the focus,
//   - towards the widgets registered with skipTowards() (Abbrechen, and OK, which checks the
//     pending field itself through checkPending()),
//   - while the watcher is disabled (the window closes or cancels).
// Refocusing after a refusal moves the focus away from the widget that was about to get it;
// that widget is not checked, since it was never entered.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

namespace lumo::frame::ui {

class LeaveCheck : public QObject {
    Q_OBJECT
public:
    explicit LeaveCheck(QObject* parent = nullptr) : QObject(parent) {}

    // check: true = accepted; false = refused (the check has shown its message).
    void watch(QWidget* field, std::function<bool()> check);
    void skipTowards(QWidget* widget) { m_skip.emplace_back(widget); }
    void setActive(bool on) { m_active = on; }

    // The field the user is in, or left towards a skipped widget without its check.
    QWidget* pending() const { return m_pending; }
    // Runs the check of the pending field (OK does so before it posts). False: the focus is
    // back in that field.
    bool checkPending();
    // Forgets the pending field (Abbrechen).
    void clearPending() { m_pending = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool run(QWidget* field);
    bool skipped(QWidget* next) const;

    std::map<QObject*, std::function<bool()>> m_checks;
    std::vector<QPointer<QWidget>> m_skip;
    QPointer<QWidget> m_pending;
    bool m_active = true;
    bool m_busy = false;
};

}  // namespace lumo::frame::ui
