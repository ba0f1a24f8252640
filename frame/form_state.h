#pragma once
// FormState: one snapshot of what a window shows, made by its logic (QtCore only).
//
// Widgets are named by their Qt object names. The logic fills the snapshot from its data
// and its rules; the window draws it with the form binder (frame/ui/form_binder.h) and
// never reads a rule back from a widget. Tests check the rules on the snapshot, without
// widgets:
//     auto s = logic.state();
//     EXPECT_FALSE(s.enabled("ButtonLoeschen"));
//
//   texts     what an edit, label or text box shows; for a list widget or drop-down the key
//             of its current row
//   lists     the rows of a list, grid or drop-down (a row without key is a note such as
//             "Keine": shown, never chosen)
//   disabled, hidden, readOnly   names of widgets in that state (all others are enabled,
//             visible and writable)

#include <map>
#include <set>
#include <string>
#include <vector>

namespace lumo::frame {

struct ListRow {
    std::string key;                 // the stored value; empty: a note, not a choice
    std::vector<std::string> cells;  // the shown columns
    bool operator==(const ListRow&) const = default;
};

struct FormState {
    std::map<std::string, std::string> texts;
    std::map<std::string, std::vector<ListRow>> lists;
    std::set<std::string> disabled;
    std::set<std::string> hidden;
    std::set<std::string> readOnly;

    void setText(const std::string& widget, std::string text) { texts[widget] = std::move(text); }
    void setEnabled(const std::string& widget, bool on) { on ? (void)disabled.erase(widget) : (void)disabled.insert(widget); }
    void setVisible(const std::string& widget, bool on) { on ? (void)hidden.erase(widget) : (void)hidden.insert(widget); }
    void setReadOnly(const std::string& widget, bool on) { on ? (void)readOnly.insert(widget) : (void)readOnly.erase(widget); }

    std::string text(const std::string& widget) const
    {
        auto it = texts.find(widget);
        return it == texts.end() ? std::string() : it->second;
    }
    bool enabled(const std::string& widget) const { return !disabled.count(widget); }
    bool visible(const std::string& widget) const { return !hidden.count(widget); }
    bool isReadOnly(const std::string& widget) const { return readOnly.count(widget) > 0; }
};

}  // namespace lumo::frame
