#pragma once
// TFInfo ("Info zu LUMO"): program version and build label.

#include <QDialog>

namespace lumo::frame::ui {

class TFInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFInfo(QWidget* parent = nullptr);
};

}  // namespace lumo::frame::ui
