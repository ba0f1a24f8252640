#include "datastore/sort_key.h"

#include <algorithm>
#include <utility>

namespace lumo::ds {

namespace {
// Letters folded onto their base letters; plain ASCII is left to lower(). SQLite's parser
// allows about 26 nested calls in a column definition, so the list holds the German letters
// and the accents most frequent in names here, with room to spare; other letters keep their
// place after "z".
constexpr std::pair<const char*, const char*> kFold[] = {
    {"Ä", "a"}, {"ä", "a"}, {"Ö", "o"}, {"ö", "o"}, {"Ü", "u"}, {"ü", "u"}, {"ß", "ss"},
    {"É", "e"}, {"é", "e"}, {"è", "e"}, {"ê", "e"}, {"ë", "e"}, {"á", "a"}, {"à", "a"},
    {"â", "a"}, {"ç", "c"}, {"ñ", "n"}, {"ó", "o"}, {"ô", "o"}, {"ú", "u"},
};
}  // namespace

std::string sortKeyExpression(const std::string& operand)
{
    std::string folded = operand;
    for (const auto& [from, to] : kFold) folded = "replace(" + folded + ",'" + from + "','" + to + "')";
    // Most names are plain ASCII: they skip the replacements.
    return "(CASE WHEN " + operand + " GLOB '*[^ -~]*' THEN lower(" + folded + ") ELSE lower(" + operand + ") END)";
}

std::string sortKeyColumn(const std::string& field) { return field + "_sortkey"; }

bool sortsByKey(const FieldDef& f) { return f.type == FieldType::String || f.type == FieldType::Memo; }

bool hasSortKeyColumn(const TableDef& t, const FieldDef& f)
{
    if (!sortsByKey(f)) return false;
    auto named = [&](const std::vector<std::string>& fields) {
        return std::any_of(fields.begin(), fields.end(), [&](const std::string& n) { return t.field(n) == &f; });
    };
    if (named(t.primaryKey)) return true;
    return std::any_of(t.indexes.begin(), t.indexes.end(), [&](const IndexDef& ix) { return named(ix.fields); });
}

}  // namespace lumo::ds
