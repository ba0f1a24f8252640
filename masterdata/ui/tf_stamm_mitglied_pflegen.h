#pragma once
// TFStammMitgliedPflegen ("Stammdaten Mitglieder"): the person list with its filter, count and
// search, the buttons, and the six pages of the current person. Every handler forwards to
// MemberMaintenance (masterdata/member_maintenance.h), which decides and reports; the window
// shows what the logic holds afterwards.
//
// Edit mode: the first change of a field (or joining, a child, a garden, ...) starts it in
// the logic; the window then shows "OK" (Enter) and "Abbrechen" (Escape) instead of
// "Anlegen", "Löschen", "Stammblatt", and disables the list, the filter and the search.
// A field is checked when it is left (not towards "Abbrechen"); a refused field gets the focus
// back. Closing the window while editing asks whether to save.
//
// The sub-windows run through a dialog runner (default: QDialog::exec), so that tests can
// drive them.

#include "masterdata/member_maintenance.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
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
class LeaveCheck;
}  // namespace lumo::frame::ui

namespace lumo::masterdata::ui {

using frame::ui::CursorGrid;
using frame::ui::LeaveCheck;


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

    MemberMaintenance& logic() { return m_logic; }

    // --- controls, for tests and screenshots ---
    CursorGrid* grid() const { return m_grid; }
    QComboBox* filterBox() const { return m_filter; }
    QLabel* countLabel() const { return m_count; }
    QLineEdit* searchField() const { return m_search; }
    QTabWidget* pages() const { return m_pages; }
    QPushButton* createButton() const { return m_create; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* sheetButton() const { return m_sheet; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }
    // The edit of a person field ("Name", "PLZ", ...), of "Eintrittsdatum" or of the partner
    // relation's "Datum".
    QLineEdit* edit(const std::string& field) const;
    QPushButton* pageButton(const std::string& objectName) const;
    QComboBox* combo(const std::string& objectName) const;
    QTableWidget* childrenTable() const { return m_children; }
    QListWidget* functionList() const { return m_functions; }
    QLineEdit* gardenField() const { return m_gardenNumber; }
    QLabel* gardenLockedLabel() const { return m_gardenLocked; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct Binding {
        QWidget* widget;
        MemberRecord record;
        std::string field;
    };

    QWidget* buildList();
    QWidget* buildAddressPage();
    QWidget* buildPaymentPage();
    QWidget* buildPartnerPage();
    QWidget* buildChildrenPage();
    QWidget* buildStatusPage();
    QWidget* buildGardenPage();
    QLineEdit* bindEdit(MemberRecord record, const std::string& field, const char* objectName);
    void fillCombo(QComboBox* box, const std::vector<ChoiceEntry>& entries, const std::string& current);

    // --- showing what the logic holds ---
    void showAll();         // fields, pages, buttons
    void showFields();
    void showPartner();
    void showChildren();
    void showStatus();
    void showGarden();
    void updateControls();
    void afterListChange(); // grid, count and person after the list's view changed

    // --- handlers ---
    void fieldEdited(const Binding& b, const QString& text);
    void personMoved();
    void filterChosen(int index);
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
    void awardChosen(int index);
    void removeAwardClicked();
    bool gardenLeft();
    void freeGardensClicked();
    void removeGardenClicked();
    // After an action of a page: the list shows the person again, and the window its state.
    void afterAction();

    std::int64_t selectedChildRelation() const;
    int runDialog(QDialog& dialog) { return m_runDialog(dialog); }

    frame::UserDialogs& m_dialogs;
    MemberMaintenance m_logic;
    std::function<void()> m_sheetPreview;
    DialogRunner m_runDialog;
    LeaveCheck* m_leave;
    std::vector<Binding> m_bindings;
    bool m_loading = false;
    bool m_pageGuard = false;
    int m_page = 0;

    CursorGrid* m_grid = nullptr;
    QComboBox* m_filter = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_search = nullptr;
    QTabWidget* m_pages = nullptr;
    QPushButton* m_create = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_sheet = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;

    // Adresse
    QRadioButton* m_herr = nullptr;
    QRadioButton* m_frau = nullptr;
    // Zahlungsverkehr
    QComboBox* m_payment = nullptr;
    // Partner
    QStackedWidget* m_partnerStack = nullptr;
    QLineEdit* m_partnerName = nullptr;
    QLineEdit* m_partnerVorname = nullptr;
    QLineEdit* m_partnerGebDat = nullptr;
    QCheckBox* m_married = nullptr;
    QPushButton* m_assignPartner = nullptr;
    QPushButton* m_removePartner = nullptr;
    QPushButton* m_gotoPartner = nullptr;
    // Kinder
    QTableWidget* m_children = nullptr;
    QPushButton* m_assignChild = nullptr;
    QPushButton* m_editChild = nullptr;
    QPushButton* m_removeChild = nullptr;
    // Status
    QLabel* m_memberState = nullptr;
    QPushButton* m_join = nullptr;
    QPushButton* m_leaveClub = nullptr;
    QComboBox* m_key = nullptr;
    QWidget* m_application = nullptr;
    QListWidget* m_functions = nullptr;
    QPushButton* m_assignFunction = nullptr;
    QPushButton* m_removeFunction = nullptr;
    QComboBox* m_award = nullptr;
    QPushButton* m_removeAward = nullptr;
    QPlainTextEdit* m_remarks = nullptr;
    // Garten
    QStackedWidget* m_gardenStack = nullptr;
    QLineEdit* m_gardenNumber = nullptr;
    QLabel* m_gardenColony = nullptr;
    QLabel* m_gardenLeader = nullptr;
    QLabel* m_gardenText = nullptr;
    QPushButton* m_freeGardens = nullptr;
    QPushButton* m_removeGarden = nullptr;
    QLabel* m_gardenLocked = nullptr;
};

}  // namespace lumo::masterdata::ui
