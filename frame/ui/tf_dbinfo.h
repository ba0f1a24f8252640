#pragma once
// TFDBInfo ("Verzeichnisse"): where this installation keeps its data.

#include <QDialog>

#include <filesystem>

class QLabel;

namespace lumo::frame::ui {

struct FolderInfo {
    std::filesystem::path dataFolder;     // holds the database file
    std::filesystem::path installation;
    std::filesystem::path protocolFolder;
};

class TFDBInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFDBInfo(const FolderInfo& folders, QWidget* parent = nullptr);
    // The value shown beside a label text (for tests); empty when there is no such row.
    QString valueOf(const QString& label) const;
};

}  // namespace lumo::frame::ui
