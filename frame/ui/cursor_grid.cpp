/*
 * Shows a ds::Table cursor in a read-only, single-row QTableView through TableModel and keeps
 * cursor and selection in step both ways. showCursor pushes the model's current row into the
 * selection; user moves arrive through currentRowChanged in selectionMoved, which moves the cursor
 * through the model. m_syncing is set around every selection change the grid makes itself, so
 * those changes are not taken as user moves.
 */
#include "frame/ui/cursor_grid.h"

#include "datastore/table.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace lumo::frame::ui {

CursorGrid::CursorGrid(ds::Table& table, std::vector<TableModel::Column> columns, QWidget* parent)
    : QTableView(parent), m_table(table), m_model(new TableModel(table, std::move(columns), this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Rows are the font's height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { selectionMoved(current); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit rowActivated(); });
    // The model counted the rows when it was made.
    showCursor();
}

void setColumnChars(QTableView* view, const std::vector<int>& chars)
{
    // Each width is chars times the average character width plus 12 pixels, but never narrower
    // than the heading plus 16; e.g. 10 characters at 7 pixels give 82 unless the heading needs
    // more. Only as many columns as there are entries are set.
    const int w = view->fontMetrics().averageCharWidth();
    const QFontMetrics header = view->horizontalHeader()->fontMetrics();
    for (size_t i = 0; i < chars.size(); ++i) {
        const int c = static_cast<int>(i);
        const int title = header.horizontalAdvance(view->model()->headerData(c, Qt::Horizontal).toString()) + 16;
        view->setColumnWidth(c, std::max(chars[i] * w + 12, title));
    }
}

void CursorGrid::setColumnChars(const std::vector<int>& chars) { ui::setColumnChars(this, chars); }

void CursorGrid::reload()
{
    // Resetting the model can move the current index; guarded, that is not taken as a user move.
    m_syncing = true;
    m_model->reload();
    m_syncing = false;
    showCursor();
}

void CursorGrid::showCursor()
{
    const int row = m_model->currentRow();
    m_syncing = true;
    // A negative row means the cursor stands on no record, and the grid then shows no selection.
    if (row >= 0) {
        const QModelIndex idx = m_model->index(row, 0);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx, QAbstractItemView::PositionAtCenter);
    } else {
        selectionModel()->clearSelection();
        // NoUpdate drops the current index without selecting anything.
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
}

void CursorGrid::selectionMoved(const QModelIndex& current)
{
    if (m_syncing || !current.isValid()) return;
    // When the model cannot move the cursor to that row, reload reads the rows again and reselects
    // the cursor's record; cursorMoved is emitted either way.
    if (!m_model->setCurrentRow(current.row())) {
        // The record left the view since it was read.
        reload();
    }
    emit cursorMoved();
}

void CursorGrid::keyPressEvent(QKeyEvent* event)
{
    // Enter activates only when a row is current; otherwise the view handles the key itself.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit rowActivated();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace lumo::frame::ui
