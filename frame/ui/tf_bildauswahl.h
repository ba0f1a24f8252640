#pragma once
// TFBildauswahl ("Hintergrundbild"): the choice between the default picture and the crest.

#include "frame/ui/edit_window.h"

#include <string>

class QListWidget;

namespace lumo::frame::ui {

class TFBildauswahl : public EditWindow {
    Q_OBJECT
public:
    explicit TFBildauswahl(QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    // The picture name of the selected entry.
    std::string pictureName() const;

    // Runs the choice modally: the chosen picture name after OK, the default one after Abbrechen.
    static std::string choose(QWidget* parent = nullptr);

private:
    QListWidget* m_list;
};

}  // namespace lumo::frame::ui
