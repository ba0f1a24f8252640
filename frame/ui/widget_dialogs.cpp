/*
 * Implements UserDialogs with QMessageBox and QFileDialog. Every message goes through ask. It
 * hides progress windows, swaps a busy cursor for an arrow, and picks the owner window and its
 * title. It then runs a modal box and afterwards restores the cursor and the keyboard focus. The
 * file choosers also hide progress windows, and they turn a cancelled dialog, which returns an
 * empty name, into nullopt.
 */
#include "frame/ui/widget_dialogs.h"

#include "frame/ui/tf_meldung.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

namespace lumo::frame::ui {

namespace {
// "\n\r" and "\r\n" both mean one line break on screen.
QString screenText(const std::string& text)
{
    QString s = QString::fromStdString(text);
    // The order matters: "a\r\nb\n\rc\rd" becomes "a\nb\nc\nd". If lone \r were replaced first,
    // each "\r\n" would turn into two line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

}  // namespace

QWidget* messageOwner(QWidget* fallback)
{
    // Owner priority: an open modal dialog, then the active window, then the fallback's top-level
    // window. Null when none of these exists.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return fallback ? fallback->window() : nullptr;
}

QString messageTitle(QWidget* owner)
{
    const QString caption = owner ? owner->window()->windowTitle() : QString();
    // A missing owner or an empty caption falls back to the application name.
    return caption.isEmpty() ? QApplication::applicationName() : caption;
}

namespace {

void returnFocus(QWidget* typingIn, QWidget* window)
{
    // Goes back to the widget that had the keys if it is still shown, else to the owner window.
    // Both arrive from QPointers, so a widget deleted while the box was open arrives as null.
    QWidget* target = typingIn && typingIn->isVisible() ? typingIn : window;
    if (!target || !target->isVisible()) return;
    target->window()->activateWindow();
    if (typingIn && target == typingIn) typingIn->setFocus(Qt::OtherFocusReason);
}

int ask(QWidget* parent, QMessageBox::Icon icon, const std::string& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton, QMessageBox::StandardButton escapeButton = QMessageBox::NoButton)
{
    // A message during a long run must not sit behind the hourglass or the progress window.
    TFMeldung::hideForMessage();
    // Only a busy cursor set earlier is covered. An arrow is pushed on top and popped after the
    // box, so the caller's cursor stack ends as it was.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    if (busy) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    QWidget* owner = messageOwner(parent);
    // Where the keys went before the box; they go there again after it, whatever the window
    // manager activates meanwhile.
    const QPointer<QWidget> typingIn = QApplication::focusWidget();
    const QPointer<QWidget> window = owner;
    int answer = QMessageBox::NoButton;
    {
        QMessageBox box(icon, messageTitle(owner), screenText(text), buttons, owner);
        box.setObjectName(QStringLiteral("LumoMessage"));
        box.setDefaultButton(defaultButton);
        // NoButton leaves the Escape key to QMessageBox's own choice.
        if (escapeButton != QMessageBox::NoButton) box.setEscapeButton(escapeButton);
        answer = box.exec();
    }
    if (busy) QGuiApplication::restoreOverrideCursor();
    returnFocus(typingIn, window);
    return answer;
}
}  // namespace

void WidgetDialogs::information(const std::string& text)
{
    ask(m_parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetDialogs::warning(const std::string& text)
{
    ask(m_parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetDialogs::error(const std::string& text)
{
    ask(m_parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool WidgetDialogs::confirmOkCancel(const std::string& text)
{
    return ask(m_parent, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
           QMessageBox::Ok;
}

bool WidgetDialogs::confirmYesNo(const std::string& text, bool warningIcon)
{
    return ask(m_parent, warningIcon ? QMessageBox::Warning : QMessageBox::Question, text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool WidgetDialogs::confirmDestructive(const std::string& text, Buttons buttons)
{
    // Destructive questions make the harmless answer both the default and the Escape button, so
    // Enter or Escape alone never confirms.
    if (buttons == Buttons::YesNo)
        return ask(m_parent, QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                   QMessageBox::No) == QMessageBox::Yes;
    return ask(m_parent, QMessageBox::Warning, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
               QMessageBox::Cancel) == QMessageBox::Ok;
}

UserDialogs::Answer WidgetDialogs::askYesNoCancel(const std::string& text)
{
    const int a = ask(m_parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                      QMessageBox::Yes, QMessageBox::Cancel);
    // Any result other than Yes or No, including an Escape press, counts as Cancel.
    return a == QMessageBox::Yes ? Answer::Yes : a == QMessageBox::No ? Answer::No : Answer::Cancel;
}

std::optional<std::string> WidgetDialogs::chooseOpenFile(const std::string& caption, const std::string& folder,
                                                         const std::string& filter)
{
    TFMeldung::hideForMessage();
    QString f = QFileDialog::getOpenFileName(m_parent, QString::fromStdString(caption), QString::fromStdString(folder),
                                             QString::fromStdString(filter));
    // An empty name means the dialog was cancelled.
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

std::optional<std::string> WidgetDialogs::chooseSaveFile(const std::string& caption, const std::string& folder,
                                                         const std::string& filter)
{
    TFMeldung::hideForMessage();
    QString f = QFileDialog::getSaveFileName(m_parent, QString::fromStdString(caption), QString::fromStdString(folder),
                                             QString::fromStdString(filter));
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

std::optional<std::string> WidgetDialogs::chooseFolder(const std::string& caption, const std::string& folder)
{
    TFMeldung::hideForMessage();
    QString f = QFileDialog::getExistingDirectory(m_parent, QString::fromStdString(caption), QString::fromStdString(folder));
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

}  // namespace lumo::frame::ui
