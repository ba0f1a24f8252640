/*
 * Sets an input mask that uses blanks as placeholders and installs a filter. After the focus
 * arrives or a click ends, the filter puts the cursor at position 0 when the field holds nothing
 * but blanks.
 */
#include "frame/ui/masked_edit.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace lumo::frame::ui {

namespace {
class StartAtBeginning : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        if (edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)) {
            // After Qt has placed the cursor for the click.
            QTimer::singleShot(0, edit, [edit] {
                if (edit->text().trimmed().isEmpty()) edit->setCursorPosition(0);
            });
        }
        return false;
    }
};
}  // namespace

void setDigitMask(QLineEdit* edit, const char* mask)
{
    // The "; " suffix makes a blank the mask's placeholder, so the text of an empty masked field
    // trims to empty.
    edit->setInputMask(QString::fromLatin1(mask) + QStringLiteral("; "));
    // The filter is parented to the edit and is deleted with it.
    edit->installEventFilter(new StartAtBeginning(edit));
}

}  // namespace lumo::frame::ui
