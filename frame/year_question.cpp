/*
 * Checks year entries and holds the state behind the two year windows: YearQuestion keeps the
 * chosen year that leaveField sets, YearListQuestion keeps a non-empty year list and the selected
 * index.
 */
#include "frame/year_question.h"

#include "frame/user_dialogs.h"

#include <cctype>

namespace lumo::frame {

int yearOfEntry(const std::string& text)
{
    std::string digits;
    for (char c : text) {
        if (c == ' ') continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        digits += c;
    }
    // Blanks are dropped and any other character rejects the entry; more than four digits are
    // rejected before stoi, e.g. " 2 024" gives 2024, while "12345" and "1899" give 0.
    if (digits.empty() || digits.size() > 4) return 0;
    const int year = std::stoi(digits);
    return year < kMinYear || year > kMaxYear ? 0 : year;
}

YearQuestion::YearQuestion(UserDialogs& dialogs, int currentYear, std::string question)
    : m_dialogs(dialogs), m_question(std::move(question)), m_current(currentYear), m_year(currentYear)
{
}

std::string YearQuestion::presetText() const
{
    return std::to_string(m_current);
}

bool YearQuestion::leaveField(const std::string& text)
{
    m_year = yearOfEntry(text);
    if (m_year != 0) return true;
    m_dialogs.error(kJahrFehlerText);
    return false;
}

YearListQuestion::YearListQuestion(std::vector<int> years, int currentYear) : m_years(std::move(years))
{
    // An empty list gets the current year, so index 0 names an entry and chosenYear reads inside
    // the list.
    if (m_years.empty()) m_years.push_back(currentYear);
}

std::vector<std::string> YearListQuestion::entries() const
{
    std::vector<std::string> out;
    for (int y : m_years) out.push_back(std::to_string(y));
    return out;
}

void YearListQuestion::select(int index)
{
    // Negative or too-large indexes leave the previous selection in place.
    if (index >= 0 && static_cast<size_t>(index) < m_years.size()) m_index = index;
}

}  // namespace lumo::frame
