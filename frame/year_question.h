#pragma once
// The logic of the two year questions; the windows TFAbfrageJahr and TFAbfrageJahrListe
// (frame/ui) bind their controls to these objects.

#include <string>
#include <vector>

namespace lumo::frame {

class UserDialogs;

inline constexpr const char* kJahrFehlerText = "Bitte geben Sie eine vierstellige Jahreszahl grösser 1900 ein.";
inline constexpr int kMinYear = 1900;
inline constexpr int kMaxYear = 2200;

// The year of an entry text with all blanks removed; 0 when it is no number in 1900..2200.
int yearOfEntry(const std::string& text);

// TFAbfrageJahr (caption "Jahr"): question text, a four-digit field preset with the current
// calendar year, OK and Abbrechen. The caller reads chosenYear() after OK.
class YearQuestion {
public:
    YearQuestion(UserDialogs& dialogs, int currentYear, std::string question = {});

    const std::string& question() const { return m_question; }
    void setQuestion(const std::string& q) { m_question = q; }
    std::string presetText() const;  // the current calendar year

    // The field is left (not towards Abbrechen): blanks removed, the number becomes the
    // chosen year. Outside 1900..2200 (or no number): error kJahrFehlerText, chosen year 0,
    // false (the window puts the focus back into the field).
    bool leaveField(const std::string& text);
    int chosenYear() const { return m_year; }

private:
    UserDialogs& m_dialogs;
    std::string m_question;
    int m_current;  // preset of the field
    int m_year;     // chosen year; 0 after a refused entry
};

// TFAbfrageJahrListe (caption "Jahr"): a drop-down list of years filled by the caller; the
// first entry is preselected. Without years from the caller the current calendar year is the
// only entry.
class YearListQuestion {
public:
    YearListQuestion(std::vector<int> years, int currentYear);

    const std::vector<int>& years() const { return m_years; }
    std::vector<std::string> entries() const;  // the years as list texts
    // Selects an entry; an index outside the list is ignored.
    void select(int index);
    int selectedIndex() const { return m_index; }
    int chosenYear() const { return m_years[static_cast<size_t>(m_index)]; }
    bool firstChosen() const { return m_index == 0; }

private:
    std::vector<int> m_years;
    int m_index = 0;
};

}  // namespace lumo::frame
