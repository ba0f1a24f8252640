#include "frame/ui/keyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcutEvent>

namespace lumo::frame::ui {

namespace {

constexpr const char* kKeepEnter = "lumoKeepEnter";

bool isEnter(const QKeyEvent* k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The control Enter was typed into, when Enter should move on from it; nullptr otherwise.
QWidget* enterMovesFrom(QWidget* w)
{
    if (!w || w->property(kKeepEnter).toBool()) return nullptr;
    // Qt's own file and input dialogs take Enter as their OK.
    if (qobject_cast<QFileDialog*>(w->window()) || qobject_cast<QInputDialog*>(w->window())) return nullptr;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The edit inside an editable drop-down or a spin box stands for its owner.
        QWidget* owner = e->parentWidget();
        if (qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner)) return enterMovesFrom(owner);
        return w;
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->view() && c->view()->isVisible() ? nullptr : w;
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QAbstractSpinBox*>(w)) return w;
    return nullptr;
}

class KeyboardRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) return enter(watched, static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::Shortcut) return mnemonic(watched, static_cast<QShortcutEvent*>(event));
        return false;
    }

private:
    static bool enter(QObject* watched, QKeyEvent* k)
    {
        // Only the first delivery, to the focus widget; not again while the key travels to
        // the parents.
        if (!isEnter(k) || watched != QApplication::focusWidget()) return false;
        QWidget* from = enterMovesFrom(static_cast<QWidget*>(watched));
        if (!from) return false;
        // A Tab of our own: the window's focus chain and its leave checks apply as usual. A spin
        // or date box takes Tab for its own sections, so its parent moves on for it.
        QWidget* mover = qobject_cast<QAbstractSpinBox*>(from) && from->parentWidget() ? from->parentWidget() : from;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(mover, &tab);
        return true;
    }

    static bool mnemonic(QObject* watched, QShortcutEvent* s)
    {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // An ambiguous letter only moves the focus (Qt's own rule); the clicks stay with it.
        if (!button || s->isAmbiguous() || !button->isEnabled()) return false;
        if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus)) button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return true;
    }
};

}  // namespace

void installKeyboardRules(QApplication& app)
{
    static constexpr const char* kInstalled = "lumoKeyboardRules";
    if (app.property(kInstalled).toBool()) return;
    app.setProperty(kInstalled, true);
    app.installEventFilter(new KeyboardRules(&app));
}

void keepEnter(QWidget* field) { field->setProperty(kKeepEnter, true); }

}  // namespace lumo::frame::ui
