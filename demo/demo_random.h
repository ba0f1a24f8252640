#pragma once
// DemoRandom: the random source of the demo club. The same seed gives the same numbers on
// every platform (a fixed engine and our own range mapping; the standard distributions may
// differ between libraries), so the same seed gives the same club.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace lumo::demo {

class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : m_engine(seed) {}

    // A number from low to high, both included.
    std::int64_t range(std::int64_t low, std::int64_t high);
    // True with the given chance in percent.
    bool percent(int chance) { return range(1, 100) <= chance; }
    template <class T>
    const T& pick(const std::vector<T>& from) { return from[static_cast<size_t>(range(0, static_cast<std::int64_t>(from.size()) - 1))]; }
    // A string of `count` random digits.
    std::string digits(int count);

private:
    std::mt19937_64 m_engine;
};

// Invented names and places, built from syllables: no real person is meant.
struct InventedNames {
    explicit InventedNames(DemoRandom& random) : m_random(random) {}
    std::string surname();
    std::string firstName(bool female);
    std::string street();
    std::string town();
    std::string colony();  // e.g. "Am Lindengrund"

private:
    std::string word(int syllables);
    DemoRandom& m_random;
};

}  // namespace lumo::demo
