#pragma once
// TFStammMitgliedPflegen ("Stammdaten Mitglieder"): the person list with its filter, count and
// search, the buttons, and the six pages of the current person.
//
// The window follows the window pattern (docs/ARCHITECTURE.md): it lays out the widgets the
// form binder builds from the logic's field table, forwards every user action to one command
// of StammMitgliedPflegenLogic or of the logic of the part it belongs to (list(),
// statusPage(), ...), and then draws the logic's state(). Rules, texts and checks are the
// logic's.
//
// Keyboard: Enter is "OK" while editing, Esc "Abbrechen" (and closes the window otherwise);
// after "Anlegen" the focus is in "Name" before the next key is read. Closing while editing
// asks Ja / Nein / Abbrechen. The list keeps its width per user (QSettings).
//
// The sub-windows run through a dialog runner (default: QDialog::exec), so that tests can
// drive them.

#include "masterdata/stamm_mitglied_pflegen_logic.h"

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QTabWidget;
class QWidget;

namespace lumo::ds {
class Database;
}
namespace lumo::frame {
class UserDialogs;
}
namespace lumo::frame::ui {
class CursorGrid;
class FormBinder;
}  // namespace lumo::frame::ui

namespace lumo::masterdata::ui {

class TFStammMitgliedPflegen : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Stammdaten Mitglieder";

    TFStammMitgliedPflegen(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TFStammMitgliedPflegen() override;

    // Runs the opening of the logic (print marks, tenancy flags, first person, display mode)
    // and shows its result. False: the data could not be read; the message has been shown.
    bool prepare();

    // The member sheet preview of the list print module. Without it "Stammblatt" stays
    // disabled.
    void setMemberSheetPreview(std::function<void()> preview);
    // Runs a sub-window and returns its exec() result.
    using DialogRunner = std::function<int(QDialog&)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    StammMitgliedPflegenLogic& logic() { return m_logic; }

    // --- controls, for tests and screenshots ---
    frame::ui::CursorGrid* grid() const { return m_grid; }
    QComboBox* filterBox() const { return m_filter; }
    QLabel* countLabel() const { return m_count; }
    QLineEdit* searchField() const { return m_search; }
    QTabWidget* pages() const { return m_pages; }
    QSplitter* splitter() const { return m_splitter; }
    QPushButton* createButton() const { return button("ButtonAnlegen"); }
    QPushButton* deleteButton() const { return button("ButtonLoeschen"); }
    QPushButton* sheetButton() const { return button("ButtonStammblatt"); }
    QPushButton* okButton() const { return button("ButtonOK"); }
    QPushButton* cancelButton() const { return button("ButtonAbbrechen"); }
    QPushButton* closeButton() const { return button("ButtonSchliessen"); }
    // The edit of a field ("Name", "PLZ", "Eintrittsdatum", the partner relation's "Datum").
    QLineEdit* edit(const std::string& field) const;
    QPushButton* pageButton(const std::string& objectName) const { return button(objectName.c_str()); }
    QComboBox* combo(const std::string& objectName) const;
    QTableView* childrenTable() const;
    QTableView* functionList() const;
    QLineEdit* gardenField() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The layout, in tf_stamm_mitglied_pflegen_layout.cpp.
    QWidget* buildList();
    QWidget* buildAddressPage();
    QWidget* buildPaymentPage();
    QWidget* buildPartnerPage();
    QWidget* buildChildrenPage();
    QWidget* buildStatusPage();
    QWidget* buildGardenPage();
    QLineEdit* field(const char* name, QWidget* parent, MemberRecord record = MemberRecord::Person);
    QWidget* labelled(const char* name, QWidget* parent, MemberRecord record = MemberRecord::Person);
    QPushButton* button(const char* objectName) const;
    QPushButton* addButton(const QString& text, const char* objectName, QWidget* parent,
                           void (TFStammMitgliedPflegen::*handler)(), const char* tip = nullptr);

    // Draws the logic's state; listChanged: the grid and the count are read again too.
    void redraw(bool listChanged = false);
    void showCount();
    // Runs a command of the logic, then draws what it left.
    template <class F>
    void act(F&& command, bool listChanged = false)
    {
        command();
        redraw(listChanged);
    }

    // --- handlers ---
    void personMoved();
    void searchEdited(const QString& text);
    void pageChanged(int index);
    void createClicked();
    void deleteClicked();
    void sheetClicked();
    void okClicked();
    void cancelClicked();
    void joinClicked();
    void leaveClicked();
    void assignPartnerClicked();
    void removePartnerClicked();
    void gotoPartnerClicked();
    void assignChildClicked();
    void newChild();
    void editChildClicked();
    void removeChildClicked();
    void assignFunctionClicked();
    void removeFunctionClicked();
    void removeAwardClicked();
    void freeGardensClicked();
    void removeGardenClicked();

    int runDialog(QDialog& dialog) { return m_runDialog(dialog); }

    frame::UserDialogs& m_dialogs;
    StammMitgliedPflegenLogic m_logic;
    std::function<void()> m_sheetPreview;
    DialogRunner m_runDialog;
    frame::ui::FormBinder* m_binder;
    bool m_pageGuard = false;
    int m_page = 0;

    frame::ui::CursorGrid* m_grid = nullptr;
    QComboBox* m_filter = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    QTabWidget* m_pages = nullptr;
    QSplitter* m_splitter = nullptr;
};

}  // namespace lumo::masterdata::ui
