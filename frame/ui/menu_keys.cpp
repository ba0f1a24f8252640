/*
 * Gives menu entries Alt keys and disables submenus that lead nowhere. addAccelerators() first
 * collects the letters already taken by an "&" in any caption of the menu. It then gives each
 * entry still without one the first letter or digit of its caption that is not yet used. Each
 * submenu is handled by recursion with its own set of letters.
 */
#include "frame/ui/menu_keys.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace lumo::frame::ui {

namespace {
// The letter after a single "&", lower case; null when the caption has none.
QChar acceleratorOf(const QString& text)
{
    // "&&" is an escaped ampersand and is skipped: "Soll && Haben" has no Alt key, while "&Datei"
    // gives 'd'.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}
}  // namespace

void addAccelerators(QMenu* menu)
{
    QSet<QChar> used;
    const auto actions = menu->actions();
    for (QAction* a : actions)
        if (const QChar c = acceleratorOf(a->text()); !c.isNull()) used.insert(c);
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        if (a->menu()) addAccelerators(a->menu());
        QString text = a->text();
        // A caption that already has an Alt key keeps it; its letter is already in used.
        if (!acceleratorOf(text).isNull()) continue;
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i].toLower();
            // When every letter and digit of the caption is taken, the entry stays without an Alt
            // key.
            if (!c.isLetterOrNumber() || used.contains(c)) continue;
            used.insert(c);
            text.insert(i, u'&');
            a->setText(text);
            break;
        }
    }
}

void disableEmptySubmenus(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        QMenu* sub = a->menu();
        if (!sub) continue;
        // The recursion runs first, so this menu sees whether its inner submenus are enabled.
        disableEmptySubmenus(sub);
        bool any = false;
        // Separators do not count. A submenu with only separators or disabled entries is disabled,
        // and a submenu that does have an enabled entry is enabled again.
        for (QAction* entry : sub->actions()) any = any || (!entry->isSeparator() && entry->isEnabled());
        a->setEnabled(any);
    }
}

}  // namespace lumo::frame::ui
