#pragma once
// ListModel: a small list of rows (frame::ListRow) for list views, grids and drop-downs
// that are not bound to a cursor: children of a person, special functions, the keys of a
// drop-down. The logic makes the rows; the model only shows them.
//
// A row without key is a note ("Keine"): shown, but it cannot be selected. Role Qt::UserRole
// gives a row's key. setRows() replaces everything (one model reset).

#include "frame/form_state.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace lumo::frame::ui {

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(QStringList headers = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces the rows; nothing happens when they are the same.
    void setRows(std::vector<ListRow> rows);
    const std::vector<ListRow>& rows() const { return m_rows; }
    std::string keyAt(int row) const;
    int rowOfKey(const std::string& key) const;  // -1 when none

private:
    QStringList m_headers;
    std::vector<ListRow> m_rows;
};

}  // namespace lumo::frame::ui
