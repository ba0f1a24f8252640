/*
 * The member maintenance window: a person list on the left, six tab pages on the right, a button
 * row and a status line. m_logic holds all state. Each handler calls into m_logic and then redraws
 * the form from m_logic.state() through the binder, which also routes edits, field leaves and
 * combo choices back to the logic. The sub-dialogs from tf_stamm_mitglied_dialogs are run through
 * runDialog, and their results are applied through act. prepare() must follow construction,
 * because it opens the logic and creates the person grid. Tab switches are first put to the logic
 * and are undone if the logic refuses, with m_pageGuard muting the signal this produces.
 */
#include "masterdata/ui/tf_stamm_mitglied_pflegen.h"

#include "frame/ui/cursor_grid.h"
#include "frame/ui/form_binder.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/leave_check.h"
#include "frame/ui/window_settings.h"
#include "masterdata/ui/tf_stamm_mitglied_dialogs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace lumo::masterdata::ui {

using frame::ui::button;
using frame::ui::CursorGrid;
using frame::ui::qs;
using frame::ui::ss;

namespace {
// The entries are index-aligned with kMemberPageNames and with the build order at 517. The loop at
// 519 reads six entries from each.
const char* const kPageTitles[] = {"Adresse", "Zahlungsverkehr", "Partner", "Kinder", "Status", "Garten"};
}  // namespace

TFStammMitgliedPflegen::TFStammMitgliedPflegen(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      m_dialogs(dialogs),
      m_logic(db, dialogs),
      m_runDialog([](QDialog& d) { return d.exec(); }),
      m_binder(new frame::ui::FormBinder(this))
{
    setObjectName(QStringLiteral("FStammMitgliedPflegen"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // A full redraw happens only when the edit switched the logic into or out of edit mode, or
    // when the logic refused it. Ordinary keystrokes in edit mode do not redraw the whole form.
    m_binder->onEdited = [this](const frame::FieldSpec& f, const std::string& t) {
        const bool was = m_logic.editing();
        const bool ok = m_logic.setField(f, t);
        if (m_logic.editing() != was || !ok) redraw();
        return ok;
    };
    m_binder->onLeft = [this](const frame::FieldSpec& f) {
        const bool ok = m_logic.leaveField(f);
        redraw();  // a normalised date, a bank code without blanks, the garden's colony
        return ok;
    };
    // The second argument to act is true only for ComboBoxFilter. Every other combo passes false.
    m_binder->onChosen = [this](const std::string& widget, const std::string& key) {
        act([&] { m_logic.choose(widget, key); }, widget == "ComboBoxFilter");
    };

    // Created in the order of the tab chain: list, pages, buttons.
    QWidget* list = buildList();
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    QWidget* const pages[] = {buildAddressPage(), buildPaymentPage(),  buildPartnerPage(),
                              buildChildrenPage(), buildStatusPage(), buildGardenPage()};
    // The tab index is later cast to MemberPage in pageChanged, so the build order here must
    // follow the order of the MemberPage values.
    for (int i = 0; i < 6; ++i) {
        pages[i]->setObjectName(QString::fromLatin1(kMemberPageNames[i]));
        m_pages->addTab(pages[i], QString::fromUtf8(kPageTitles[i]));
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton(QStringLiteral("&Anlegen"), "ButtonAnlegen", this, &TFStammMitgliedPflegen::createClicked,
                                 "Eine neue Person anlegen"));
    buttons->addWidget(addButton(QStringLiteral("&Löschen"), "ButtonLoeschen", this, &TFStammMitgliedPflegen::deleteClicked,
                                 "Die Person als gelöscht kennzeichnen"));
    buttons->addWidget(addButton(QStringLiteral("Stamm&blatt"), "ButtonStammblatt", this,
                                 &TFStammMitgliedPflegen::sheetClicked, "Das Stammblatt der Person in der Vorschau zeigen"));
    QPushButton* ok = addButton(QStringLiteral("&OK"), "ButtonOK", this, &TFStammMitgliedPflegen::okClicked,
                                "Eingaben speichern (Alt+O)");
    QPushButton* cancel = addButton(QStringLiteral("Abbre&chen"), "ButtonAbbrechen", this,
                                    &TFStammMitgliedPflegen::cancelClicked, "Eingaben verwerfen (Esc)");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    // Schließen goes through QWidget::close so that closeEvent runs, together with the logic's
    // close check.
    QPushButton* close = frame::ui::button(QStringLiteral("Schl&ießen"), "ButtonSchliessen", this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(close);
    ok->setAutoDefault(true);
    m_binder->leaveCheck().skipTowards(cancel);
    m_binder->leaveCheck().skipTowards(ok);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("SplitterListe"));
    m_splitter->addWidget(list);
    m_splitter->addWidget(m_pages);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setChildrenCollapsible(false);
    // 350 + 660 adds up to the width of 1010 set at 564. restoreWindowLayout may then replace both
    // the window size and the splitter sizes.
    m_splitter->setSizes({350, 660});
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    auto* mode = new QLabel(status);
    mode->setObjectName(QStringLiteral("LabelStatus"));
    status->addWidget(mode, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_splitter, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);

    connect(m_pages, &QTabWidget::currentChanged, this, &TFStammMitgliedPflegen::pageChanged);
    resize(1010, 600);
    frame::ui::restoreWindowLayout(this, m_splitter);
    // At this point m_grid is still null, so redraw only draws the form. The list appears in
    // prepare.
    redraw();
}

TFStammMitgliedPflegen::~TFStammMitgliedPflegen()
{
    // Widgets that lose the focus while the window goes must not run their checks.
    m_binder->leaveCheck().setActive(false);
}

// ------------------------------------------------------------------ building

QLineEdit* TFStammMitgliedPflegen::field(const char* name, QWidget* parent, MemberRecord record)
{
    // memberField is dereferenced without a check, so name must be a field of the given record.
    return m_binder->edit(*memberField(record, name), parent);
}

// A row of a form: the label (with its Alt key) and the edit.
QWidget* TFStammMitgliedPflegen::labelled(const char* name, QWidget* parent, MemberRecord record)
{
    QLineEdit* e = field(name, parent, record);
    return m_binder->label(*memberField(record, name), e, parent);
}

QPushButton* TFStammMitgliedPflegen::addButton(const QString& text, const char* objectName, QWidget* parent,
                                               void (TFStammMitgliedPflegen::*handler)(), const char* tip)
{
    QPushButton* b = frame::ui::button(text, objectName, parent);
    // A null tip leaves the button without a tooltip.
    if (tip) b->setToolTip(QString::fromUtf8(tip));
    connect(b, &QPushButton::clicked, this, handler);
    return b;
}

// ------------------------------------------------------------------ opening and drawing

bool TFStammMitgliedPflegen::prepare()
{
    // If open fails, the method returns false and builds nothing. The grid is created only on the
    // first successful call, in row 2 of the list panel, spanning two columns; the cast relies on
    // that panel's layout being a QGridLayout. Later calls reuse the grid.
    if (!m_logic.open()) return false;
    if (!m_grid) {
        QWidget* list = findChild<QWidget*>(QStringLiteral("PanelListe"));
        m_grid = new CursorGrid(m_logic.list().persons(),
                                {{"Name", QStringLiteral("Name")},
                                 {"Vorname", QStringLiteral("Vorname")},
                                 {"Ort", QStringLiteral("Ort")}},
                                list);
        m_grid->setObjectName(QStringLiteral("DBGridPerson"));
        m_grid->setColumnChars({15, 12, 10});
        static_cast<QGridLayout*>(list->layout())->addWidget(m_grid, 2, 0, 1, 2);
        connect(m_grid, &CursorGrid::cursorMoved, this, &TFStammMitgliedPflegen::personMoved);
        setTabOrder(m_search, m_grid);
        setTabOrder(m_grid, m_pages);
    }
    // The guard makes pageChanged ignore this switch, so the logic is not asked. m_page is then
    // set by hand to match.
    m_pageGuard = true;
    m_pages->setCurrentIndex(0);
    m_pageGuard = false;
    m_page = 0;
    showCount();  // the new grid has just counted its rows
    redraw();
    m_grid->setFocus();
    return true;
}

void TFStammMitgliedPflegen::setMemberSheetPreview(std::function<void()> preview)
{
    m_sheetPreview = std::move(preview);
    // The sheet function is reported as available only when a non-empty preview is set. Passing an
    // empty function disables it again.
    m_logic.list().setSheetAvailable(static_cast<bool>(m_sheetPreview));
    redraw();
}

// Counting reads the whole view: only when the view changed, and once (the grid's count).
void TFStammMitgliedPflegen::showCount()
{
    m_count->setText(qs(MemberListLogic::countText(m_grid->tableModel().rowCount())));
}

void TFStammMitgliedPflegen::redraw(bool listChanged)
{
    // The grid is reloaded and recounted only for list changes and only once prepare has created
    // it. Without the true argument, the row count is left unchanged.
    if (listChanged && m_grid) {
        m_grid->reload();
        showCount();
    }
    frame::FormState s = m_logic.state();
    // Display mode takes precedence over editing. When neither applies, the status line is empty.
    s.setText("LabelStatus", m_logic.displayMode() ? "Anzeigemodus: keine Änderungen möglich"
                             : m_logic.editing()   ? "Bearbeiten: OK speichert die Eingaben, Esc verwirft sie"
                                                   : "");
    m_binder->draw(s);
}

QLineEdit* TFStammMitgliedPflegen::edit(const std::string& name) const
{
    // Only "Datum" is translated, to the partner page's date edit. Every other name is looked up
    // unchanged, and the result is null if no such line edit exists.
    if (name == "Datum") return qobject_cast<QLineEdit*>(m_binder->widgetFor("EditPartnerDatum"));
    return qobject_cast<QLineEdit*>(m_binder->widgetFor(name));
}

QPushButton* TFStammMitgliedPflegen::button(const char* objectName) const
{
    return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

QComboBox* TFStammMitgliedPflegen::combo(const std::string& objectName) const
{
    return findChild<QComboBox*>(qs(objectName));
}

QTableView* TFStammMitgliedPflegen::childrenTable() const { return findChild<QTableView*>(QStringLiteral("GridKinder")); }

QTableView* TFStammMitgliedPflegen::functionList() const
{
    return findChild<QTableView*>(QStringLiteral("ListSonderfunktionen"));
}

QLineEdit* TFStammMitgliedPflegen::gardenField() const { return edit(kGardenNumberField.widget); }

// ------------------------------------------------------------------ list handlers

void TFStammMitgliedPflegen::personMoved() { redraw(); }

void TFStammMitgliedPflegen::searchEdited(const QString& text)
{
    // Searching before prepare does nothing. After a search, the grid is told to show its cursor.
    if (!m_grid) return;
    m_logic.list().search(ss(text));
    m_grid->showCursor();
    redraw();
}

void TFStammMitgliedPflegen::pageChanged(int index)
{
    if (m_pageGuard) return;
    // Example: on Adresse (0) the user clicks Kinder (3). If changePage(0, 3) refuses, the tab
    // goes back to 0 under the guard, so no second request follows, and m_page stays 0.
    if (!m_logic.changePage(static_cast<MemberPage>(m_page), static_cast<MemberPage>(index))) {
        m_pageGuard = true;
        m_pages->setCurrentIndex(m_page);
        m_pageGuard = false;
        return;
    }
    m_page = index;
}

// ------------------------------------------------------------------ buttons

void TFStammMitgliedPflegen::createClicked()
{
    // If newPerson refuses, nothing changes. Otherwise the window jumps to Adresse without asking
    // changePage, under the guard.
    if (!m_logic.list().newPerson()) return;
    m_pageGuard = true;
    m_pages->setCurrentIndex(0);
    m_pageGuard = false;
    m_page = 0;
    redraw();
    // The focus is in the first field before the next key is read: nothing typed lands in
    // the list, which is locked now.
    edit("Name")->setFocus(Qt::OtherFocusReason);
}

void TFStammMitgliedPflegen::deleteClicked() { act([&] { m_logic.list().deletePerson(); }, true); }

void TFStammMitgliedPflegen::sheetClicked()
{
    // Without a preview set by setMemberSheetPreview, the button does nothing.
    if (m_sheetPreview) act([&] { m_logic.list().memberSheet(m_sheetPreview); });
}

void TFStammMitgliedPflegen::okClicked()
{
    // Enter in a field posts too: the field is checked as if it had been left.
    if (!m_binder->leaveCheck().checkPending()) return;
    // On refusal, the pending leave state is kept and only the form is redrawn. On success, it is
    // cleared, the list is reloaded and recounted, and the focus returns to the grid.
    if (!m_logic.ok()) {
        redraw();
        return;
    }
    m_binder->leaveCheck().clearPending();
    redraw(true);
    if (m_grid) m_grid->setFocus();
}

void TFStammMitgliedPflegen::cancelClicked()
{
    // The leave check stays off while the input is discarded and the form is redrawn, so the focus
    // moving to the grid validates nothing. It is switched on again at the end.
    m_binder->leaveCheck().setActive(false);
    m_logic.cancel();
    m_binder->leaveCheck().clearPending();
    redraw(true);
    if (m_grid) m_grid->setFocus();
    m_binder->leaveCheck().setActive(true);
}

void TFStammMitgliedPflegen::reject()
{
    // Escape: in edit mode it is "Abbrechen"; otherwise it closes the window.
    if (m_logic.editing()) {
        cancelClicked();
        return;
    }
    QDialog::reject();
}

void TFStammMitgliedPflegen::closeEvent(QCloseEvent* event)
{
    m_binder->leaveCheck().setActive(false);
    // The logic's close check runs with the leave check off, and the check is re-enabled before
    // the result is used. The window layout is saved only when the window actually closes.
    const bool closes = m_logic.close();
    m_binder->leaveCheck().setActive(true);
    if (!closes) {
        // Abbrechen, or "Ja" and OK refused: the window stays with the input.
        redraw();
        event->ignore();
        return;
    }
    frame::ui::saveWindowLayout(this, m_splitter);
    QDialog::closeEvent(event);
}

// ------------------------------------------------------------------ page "Status"

void TFStammMitgliedPflegen::joinClicked()
{
    if (!m_logic.statusPage().join()) return;
    redraw();
    // Only after a successful join does the focus move to Eintrittsdatum.
    edit("Eintrittsdatum")->setFocus();
}

void TFStammMitgliedPflegen::leaveClicked() { act([&] { m_logic.statusPage().leave(); }); }

void TFStammMitgliedPflegen::assignFunctionClicked()
{
    // The choice object lives in this frame and the dialog refers to it, so chosenNr is read after
    // the dialog returns. An empty result assigns nothing.
    FunctionChoice choice = m_logic.statusPage().functionChoice();
    auto dlg = functionDialog(choice, this);
    if (runDialog(*dlg) != QDialog::Accepted) return;
    if (auto nr = choice.chosenNr()) act([&] { m_logic.statusPage().assignFunction(*nr); });
}

void TFStammMitgliedPflegen::removeFunctionClicked()
{
    // The key of the selected function row is converted with atoll. An empty key becomes 0 and is
    // passed on unchanged.
    act([&] { m_logic.statusPage().removeFunction(std::atoll(m_binder->currentKey("ListSonderfunktionen").c_str())); });
}

void TFStammMitgliedPflegen::removeAwardClicked() { act([&] { m_logic.statusPage().removeAward(); }); }

// ------------------------------------------------------------------ page "Partner"

void TFStammMitgliedPflegen::assignPartnerClicked()
{
    if (!m_logic.partnerPage().canAssignPartner()) return;
    PartnerChoice choice = m_logic.partnerPage().partnerChoice();
    TFStammMitgliedPartner dlg(choice, this);
    const int result = runDialog(dlg);
    if (result == QDialog::Accepted) {
        // act receives true only when the logic is not in edit mode.
        if (auto pnr = choice.chosenPnr()) act([&] { m_logic.partnerPage().assignPartner(*pnr); }, !m_logic.editing());
    } else if (result == frame::ui::ChoiceDialog::kNew) {
        createClicked();
    }
}

void TFStammMitgliedPflegen::removePartnerClicked() { act([&] { m_logic.partnerPage().removePartner(); }, true); }

void TFStammMitgliedPflegen::gotoPartnerClicked()
{
    // The filter index is remembered because gotoPartner may change it. If it did, the list is
    // reloaded and recounted; otherwise the grid only moves its cursor into view.
    const int filter = m_logic.list().filterIndex();
    if (!m_logic.partnerPage().gotoPartner()) return;
    // The partner did not pass the filter: the list shows everybody now.
    if (m_logic.list().filterIndex() != filter) return redraw(true);
    m_grid->showCursor();
    redraw();
}

// ------------------------------------------------------------------ page "Kinder"

void TFStammMitgliedPflegen::assignChildClicked()
{
    ChildChoice choice = m_logic.childrenPage().childChoice();
    std::optional<std::int64_t> kindNr;
    {
        // The child picker lives in an inner scope, so it is destroyed before the relation dialog
        // opens. The child is assigned only when both dialogs are accepted, using the chosen
        // number and the text from the relation dialog.
        TFStammMitgliedKind dlg(choice, this);
        const int result = runDialog(dlg);
        if (result == frame::ui::ChoiceDialog::kNew) return newChild();
        if (result != QDialog::Accepted) return;
        kindNr = choice.chosenKindNr();
    }
    if (!kindNr) return;
    ChildRelationText relation = m_logic.childrenPage().childRelationText();
    TFStammMitgliedKindBez bez(relation, m_dialogs, this);
    if (runDialog(bez) != QDialog::Accepted) return;
    act([&] { m_logic.childrenPage().assignChild(*kindNr, relation.text()); });
}

void TFStammMitgliedPflegen::newChild()
{
    NewChild form = m_logic.childrenPage().newChildForm();
    // If start refuses, no dialog opens. The new child is added only when the form dialog is
    // accepted.
    if (!form.start()) return;
    TFStammMitgliedKindNeu dlg(form, this);
    if (runDialog(dlg) != QDialog::Accepted) return;
    act([&] { m_logic.childrenPage().addNewChild(form); });
}

void TFStammMitgliedPflegen::editChildClicked()
{
    const std::int64_t enr = m_logic.childrenPage().selectedChild();
    // A value of 0 means no child is selected. A form that failed to load opens no dialog either.
    if (enr == 0) return;
    ChildEdit form = m_logic.childrenPage().childEditForm(enr);
    if (!form.loaded()) return;
    TFStammMitgliedKindPflegen dlg(form, this);
    if (runDialog(dlg) != QDialog::Accepted) return;
    act([&] { m_logic.childrenPage().saveChild(form); });
}

void TFStammMitgliedPflegen::removeChildClicked()
{
    MemberChildrenLogic& children = m_logic.childrenPage();
    // removeChild runs only for a non-zero selected child.
    if (const std::int64_t enr = children.selectedChild()) act([&] { children.removeChild(enr); });
}

// ------------------------------------------------------------------ page "Garten"

void TFStammMitgliedPflegen::freeGardensClicked()
{
    auto gardens = m_logic.gardenPage().freeGardens();
    // With no free gardens object, nothing opens. A garden is assigned only when one was accepted
    // and its key is set.
    if (!gardens) return;
    auto dlg = freeGardensDialog(*gardens, this);
    if (runDialog(*dlg) != QDialog::Accepted) return;
    if (auto key = gardens->chosenKey()) act([&] { m_logic.gardenPage().assignGarden(*key); });
}

// Removal goes straight through act without asking the user first.
void TFStammMitgliedPflegen::removeGardenClicked() { act([&] { m_logic.gardenPage().removeGarden(); }); }

}  // namespace lumo::masterdata::ui
