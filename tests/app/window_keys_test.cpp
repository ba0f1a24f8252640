// Every window of the main menu, opened as the program opens it (menu registry, main window,
// real message boxes) on a demo club that the program lays out itself: one Alt letter per
// control among the controls a user sees at once.
#include "app/print_modules.h"
#include "app/windows.h"
#include "fixture.h"
#include "frame/ui/menu_registry.h"
#include "frame/ui/tf_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace fs = std::filesystem;
using namespace lumo;
using namespace lumo::frame::ui;

namespace {

// The controls that own each Alt letter in `window` as it is shown now.
using Letters = std::map<QString, std::set<QString>>;

// QKeySequence::mnemonic gives the Alt key of the letter after a single '&', so texts without one
// are skipped. The entry keeps the text with every '&' removed, plus the control's name in
// brackets, so a clash report reads like "Speichern (ButtonSave)".
void addLetter(Letters& letters, const QString& text, const QString& control)
{
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (key.isEmpty()) return;
    QString shown = text;
    shown.remove(QLatin1Char('&'));
    letters[key.toString()].insert(shown + QStringLiteral(" (") + control + QLatin1Char(')'));
}

// Only widgets that are visible now and whose top-level window is `window` count, so controls of a
// child dialog or of a hidden tab page stay out. A label counts only with a buddy, because its Alt
// letter has no target otherwise. Two equal texts on the same control kind collapse into one set
// entry.
Letters lettersOf(QWidget* window)
{
    Letters letters;
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // isVisible is true only when the widget and all its ancestors are shown, which is why
        // Walker::check switches through the pages instead of reading them all at once.
        if (!w->isVisible() || w->window() != window) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->buddy()) addLetter(letters, label->text(), label->objectName());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            addLetter(letters, button->text(), button->objectName());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            addLetter(letters, group->title(), group->objectName());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i)) addLetter(letters, tabs->tabText(i), QStringLiteral("Karteireiter"));
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                if (a->isVisible()) addLetter(letters, a->text(), QStringLiteral("Menü"));
        }
    }
    return letters;
}

// Walks the modal windows while a menu entry runs: each window is checked once on every page
// of its page controls, then closed; message boxes take their default answer.
class Walker : public QObject {
public:
    // Questions whose OK leads on to the window of the entry.
    std::set<QString> answerOk{QStringLiteral("TFBuchBuchVorlaufJahr")};
    // One line per distinct clash, as "where: key – control, control".
    std::vector<std::string> clashes;
    // The order of menu entries, checked windows and message texts; it is printed at the end and
    // searched for the windows the test must reach.
    std::vector<std::string> visited;

    // The menu entries open modal windows whose exec() blocks the test; the timer still fires
    // inside their nested event loop every 20 ms and drives tick().
    Walker()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start(20);
    }

    // Named by object name, or by window title when the object name is empty. Each visible tab
    // widget of this window is switched through its other enabled pages and then set back to the
    // page it showed, so the window is left as it was opened.
    void check(QWidget* window)
    {
        const QString name = window->objectName().isEmpty() ? window->windowTitle() : window->objectName();
        visited.push_back(name.toStdString());
        checkPage(window, name);
        for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible() || tabs->window() != window) continue;
            const int shown = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == shown || !tabs->isTabEnabled(i)) continue;
                tabs->setCurrentIndex(i);
                // A page is checked under its tab's name only when the switch took effect.
                if (tabs->currentIndex() == i) checkPage(window, name + QStringLiteral(" › ") + tabs->tabText(i).remove(QLatin1Char('&')));
            }
            tabs->setCurrentIndex(shown);
        }
    }

private:
    // A key with two or more controls is a clash.
    void checkPage(QWidget* window, const QString& where)
    {
        for (const auto& [key, controls] : lettersOf(window)) {
            if (controls.size() < 2) continue;
            QStringList list(controls.begin(), controls.end());
            const std::string clash = (where + QStringLiteral(": ") + key + QStringLiteral(" – ") +
                                       list.join(QStringLiteral(", ")))
                                          .toStdString();
            // Controls outside a tab widget are seen again on every page, so an identical clash is
            // kept only once.
            if (std::find(clashes.begin(), clashes.end(), clash) == clashes.end()) clashes.push_back(clash);
        }
    }

    // m_busy keeps a second answer from being queued while one is pending. A message box is logged
    // each time it is active and gets its default button, or a reject when it has none; any other
    // modal window is checked once per lifetime and then left on the next event-loop round.
    void tick()
    {
        QWidget* top = QApplication::activeModalWidget();
        if (!top || m_busy) return;
        QPointer<QWidget> window = top;
        if (auto* box = qobject_cast<QMessageBox*>(top)) {
            visited.push_back("Meldung: " + box->text().toStdString());
            m_busy = true;
            // The box may be gone before the queued call runs; the QPointer turns null and the
            // call does nothing.
            QTimer::singleShot(0, this, [this, box = QPointer<QMessageBox>(box)] {
                m_busy = false;
                if (!box) return;
                if (QAbstractButton* b = box->defaultButton()) b->click();
                else box->reject();
            });
            return;
        }
        if (!m_checked.count(top)) {
            // Windows live on the stack of their opener: the next one may get the same address.
            m_checked.insert(top);
            // The raw pointer is captured only to be erased, never dereferenced.
            connect(top, &QObject::destroyed, this, [this, top] { m_checked.erase(top); });
            check(top);
        }
        m_busy = true;
        QTimer::singleShot(0, this, [this, window] {
            m_busy = false;
            if (!window) return;
            auto* ok = window->findChild<QPushButton*>(QStringLiteral("ButtonOK"));
            // A name is erased after its OK is clicked, so a second appearance of the same
            // question is rejected and cannot lead on again and again.
            if (answerOk.count(window->objectName()) && ok && ok->isVisible()) {
                answerOk.erase(window->objectName());
                ok->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
                dialog->reject();
            } else {
                window->close();
            }
        });
    }

    QTimer m_timer;
    std::set<QWidget*> m_checked;
    bool m_busy = false;
};

// Flattens a menu depth-first: separators are skipped and each submenu is replaced by its own
// entries, in menu order.
std::vector<QAction*> entries(QMenu* menu)
{
    std::vector<QAction*> out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu()) {
            const auto sub = entries(a->menu());
            out.insert(out.end(), sub.begin(), sub.end());
        } else {
            out.push_back(a);
        }
    }
    return out;
}

// The program itself lays out a demo club of 12 members in a temporary folder (up to 300 000 ms),
// then every enabled menu entry is triggered on the main window while the Walker checks and closes
// whatever opens.
TEST(EveryWindow, HasOneAltLetterPerControl)
{
    test::TempDir dir;
    const fs::path inst = dir.path() / "LUMO50";
    QProcess make;
    make.start(QStringLiteral(LUMO_PROGRAM), {QStringLiteral("--demo-club"), QString::fromStdString(inst.string()),
                                              QStringLiteral("--members"), QStringLiteral("12")});
    ASSERT_TRUE(make.waitForFinished(300000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    const QString workingFolder = QDir::currentPath();
    // The current folder is the installation while the windows run and is set back to the test's
    // folder afterwards.
    QDir::setCurrent(QString::fromStdString(inst.string()));

    app::PrintModules printModules(QString::fromStdString(inst.string()));
    MenuRegistry registry;
    app::registerAllWindows(registry, printModules);
    MainOptions options;
    options.installation = inst;
    // Nothing runs on showing; runStart does the start steps once the window is shown.
    options.startOnShow = false;
    Walker walker;
    {
        TFMain main(std::move(options), std::move(registry));
        main.show();
        main.runStart();
        // The main window is not modal, so tick never reaches it; it is checked here directly.
        walker.check(&main);
        // The program's end and the restore (which ends the program) are left out.
        const std::set<QString> ending{QStringLiteral("Programmbeenden1"), QStringLiteral("Datenordnereinspielen1")};
        int opened = 0;
        for (QAction* top : main.menuBar()->actions()) {
            std::vector<QAction*> items = top->menu() ? entries(top->menu()) : std::vector<QAction*>{};
            for (QAction* a : items) {
                if (!a->isEnabled() || ending.count(a->objectName())) continue;
                SCOPED_TRACE(a->objectName().toStdString());
                ++opened;
                walker.visited.push_back("Menü " + a->objectName().toStdString());
                // Blocks while the entry's modal windows are open; the Walker's timer closes them.
                // processEvents then handles what their closing queued before the next entry.
                main.trigger(a->objectName());
                QApplication::processEvents();
            }
        }
        // Fails when the menus opened too few entries to make the walk meaningful.
        EXPECT_GT(opened, 20);
        main.hide();
    }
    QDir::setCurrent(workingFolder);

    std::string seen;
    for (const auto& v : walker.visited) seen += v + "\n";
    // TFBuchBuchVorlauf is reached only through the OK that answerOk clicks on
    // TFBuchBuchVorlaufJahr.
    for (const char* window : {"FStammMitgliedPflegen", "TFBuchBuchVorlauf", "TFStammGartenPflegen"})
        EXPECT_NE(std::find(walker.visited.begin(), walker.visited.end(), window), walker.visited.end())
            << window << " not reached; opened:\n" << seen;
    std::string clashes;
    for (const auto& c : walker.clashes) clashes += c + "\n";
    EXPECT_TRUE(walker.clashes.empty()) << "the same Alt letter twice:\n" << clashes;
    // The visit log is printed even when every expectation holds.
    std::printf("%s", seen.c_str());
}

}  // namespace
