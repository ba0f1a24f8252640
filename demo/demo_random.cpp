/*
 * Provides a seeded random source and syllable-built names. DemoRandom maps draws of a fixed
 * mt19937_64 onto ranges by modulo. InventedNames draws every piece through one shared DemoRandom,
 * so the club depends on both the seed and the exact order of calls; adding or reordering a draw
 * anywhere changes everything after it.
 */
#include "demo/demo_random.h"

#include <QString>

namespace lumo::demo {

namespace {

const std::vector<std::string> kStarts = {"ber", "dal", "fen", "gor", "hal", "ker", "lin", "mor", "nel", "ost",
                                          "pel", "ram", "sol", "tan", "wel", "zor", "bra", "dre", "fri", "gla",
                                          "kna", "lor", "mat", "ren", "sta", "tro", "vil", "wan", "eck", "ilm"};
const std::vector<std::string> kMiddles = {"a", "e", "i", "o", "u", "en", "er", "el", "in", "an", "ul", "ar"};
const std::vector<std::string> kSurnameEnds = {"mann", "er", "ke", "sen", "berg", "hoff", "ling", "ner", "rich",
                                               "wald", "stein", "bach", "ecker", "horst", "ow", "itz"};
const std::vector<std::string> kFemaleEnds = {"a", "ine", "ette", "ia", "ka", "ene", "ina", "ilde"};
const std::vector<std::string> kMaleEnds = {"o", "ert", "hard", "ian", "ulf", "mar", "in", "as"};
const std::vector<std::string> kStreetEnds = {"weg", "straße", "allee", "ring", "pfad", "gasse", "damm"};
const std::vector<std::string> kTownEnds = {"hausen", "dorf", "feld", "heim", "stedt", "burg", "au"};
const std::vector<std::string> kColonyStarts = {"Am ", "Im ", "Zum ", "Unterm ", "Hinterm "};
const std::vector<std::string> kColonyEnds = {"grund", "hain", "winkel", "anger", "bruch", "born", "garten"};

// Goes through QString so the first character is upper-cased as Unicode, not as a UTF-8 byte. An
// empty string is returned as it is.
std::string capitalised(const std::string& s)
{
    QString q = QString::fromStdString(s);
    if (!q.isEmpty()) q[0] = q[0].toUpper();
    return q.toStdString();
}

}  // namespace

std::int64_t DemoRandom::range(std::int64_t low, std::int64_t high)
{
    // When high <= low, low is returned and the engine is not advanced, so no draw is consumed.
    if (high <= low) return low;
    const std::uint64_t span = static_cast<std::uint64_t>(high - low) + 1;
    // For example, range(1, 3) gives a span of 3 and returns 1 + engine % 3, which is 1, 2 or 3.
    return low + static_cast<std::int64_t>(m_engine() % span);
}

std::string DemoRandom::digits(int count)
{
    std::string s;
    // The first digit is drawn from 1 to 9 so the result never starts with 0, while the others are
    // drawn from 0 to 9. digits(0) gives an empty string.
    for (int i = 0; i < count; ++i) s += static_cast<char>('0' + range(i == 0 ? 1 : 0, 9));
    return s;
}

std::string InventedNames::word(int syllables)
{
    std::string w = m_random.pick(kStarts);
    // One syllable is a single start, for example "ber". Each further syllable adds a middle and a
    // start, so word(2) could be "ber"+"en"+"dal" = "berendal".
    for (int i = 1; i < syllables; ++i) w += m_random.pick(kMiddles) + m_random.pick(kStarts);
    return w;
}

// The ending is appended before capitalising, so only the first letter of the whole name is upper
// case.
std::string InventedNames::surname() { return capitalised(word(static_cast<int>(m_random.range(1, 2))) + m_random.pick(kSurnameEnds)); }

std::string InventedNames::firstName(bool female)
{
    return capitalised(word(1) + (female ? m_random.pick(kFemaleEnds) : m_random.pick(kMaleEnds)));
}

std::string InventedNames::street() { return capitalised(word(static_cast<int>(m_random.range(1, 2))) + m_random.pick(kStreetEnds)); }

std::string InventedNames::town() { return capitalised(word(static_cast<int>(m_random.range(1, 2))) + m_random.pick(kTownEnds)); }

std::string InventedNames::colony()
{
    // The prefix keeps its trailing space and is not capitalised again; only the word after it is.
    return m_random.pick(kColonyStarts) + capitalised(word(1) + m_random.pick(kColonyEnds));
}

}  // namespace lumo::demo
