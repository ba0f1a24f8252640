/*
 * Selects a line edit's whole text each time it gets the focus, through an event filter that the
 * edit owns. searchField() builds a named line edit with this behaviour.
 */
#include "frame/ui/search_field.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace lumo::frame::ui {

namespace {
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (!edit || event->type() != QEvent::FocusIn) return false;
        // Selecting at once covers Tab, Alt keys and focus set by the program.
        edit->selectAll();
        // A click places the cursor after the focus has arrived: select again once it has.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, edit, [e = QPointer<QLineEdit>(edit)] {
                if (e && e->hasFocus()) e->selectAll();
            });
        // Returning false lets the edit handle the FocusIn as usual.
        return false;
    }
};
}  // namespace

void selectAllOnFocus(QLineEdit* edit)
{
    edit->installEventFilter(new SelectAllOnFocus(edit));
}

QLineEdit* searchField(QWidget* parent, const char* objectName)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    selectAllOnFocus(e);
    return e;
}

}  // namespace lumo::frame::ui
