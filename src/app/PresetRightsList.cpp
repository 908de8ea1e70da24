/*
 * Shows permission bits as padlock icons and writes each change straight into the caller's words.
 * Clicks come in through mousePressEvent or the header's signal, pass the rules in OnCellClick or
 * OnColumnClick, and end in SetCell, which keeps a cell's stored image, its icon and its bit in
 * step. The words stay the caller's and must outlive any use of the rows that point at them.
 */
#include "app/PresetRightsList.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>

#include "controls/ControlFaces.h"
#include "platform/qt/CompactItemStyle.h"

namespace {
constexpr int WORD_ROLE = Qt::UserRole;       // the row's permission word, on column 0
constexpr int IMAGE_ROLE = Qt::UserRole + 1;  // a cell's image

// Icon of each image: 306 open padlock, 305 closed.
QIcon ImageIcon(int image) {
    return QIcon(
        QPixmap::fromImage(IconFace(image == CPresetRightsList::IMAGE_DENIED ? 305 : 306)));
}
}  // namespace

CPresetRightsList::CPresetRightsList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QString::number(ID));
    setRootIsDecorated(false);
    UseCompactItemMargins(*this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(7);
    setHeaderLabels({"Preset", "Name", "Recall", "Store", "Clear", "Save", "Load"});
    const int widths[] = {45, 125, 45, 40, 40, 40, 40};
    for (int column = 0; column < 7; ++column) {
        setColumnWidth(column, widths[column]);
        if (column >= COLUMN_RECALL)
            headerItem()->setTextAlignment(column, Qt::AlignHCenter | Qt::AlignVCenter);
    }
    // QHeaderView emits sectionClicked only for clickable sections, so the connection below
    // depends on this.
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int column) { OnColumnClick(column); });
}

// The word is read here, so it must not be null. A word of 0x0011 closes Recall (bit 4) and Load
// (bit 0) and leaves the other three open.
void CPresetRightsList::AddPreset(int row, const QString& text, const QString& name,
                                  std::uint16_t* word) {
    auto* item = new QTreeWidgetItem;
    item->setText(COLUMN_PRESET, text);
    item->setData(COLUMN_PRESET, WORD_ROLE, QVariant::fromValue(static_cast<void*>(word)));
    item->setText(COLUMN_NAME, name);
    // The row must be in the tree before the loop, because SetCell finds it by its index.
    insertTopLevelItem(row, item);
    for (int column = COLUMN_RECALL; column <= COLUMN_LOAD; ++column)
        SetCell(row, column, (*word & ColumnBit(column)) != 0);
}

// Gives -1 for a row that does not exist and 0 for a cell that was never given an image.
int CPresetRightsList::CellImage(int row, int column) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(column, IMAGE_ROLE).toInt() : -1;
}

// Bits outside the column's own are kept: denying Store (bit 3) turns 0x10 into 0x18, allowing it
// again gives 0x10.
void CPresetRightsList::SetCell(int row, int column, bool denied) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr) return;
    auto* word = static_cast<std::uint16_t*>(item->data(COLUMN_PRESET, WORD_ROLE).value<void*>());
    const int image = denied ? IMAGE_DENIED : IMAGE_ALLOWED;
    item->setData(column, IMAGE_ROLE, image);
    item->setIcon(column, ImageIcon(image));
    if (word == nullptr) return;
    if (denied) {
        *word = static_cast<std::uint16_t>(*word | ColumnBit(column));
    } else {
        *word = static_cast<std::uint16_t>(*word & ~ColumnBit(column));
    }
}

void CPresetRightsList::OnCellClick(int row, int column) {
    if (row < 0 || row >= topLevelItemCount()) return;
    const bool toggles = (row > 0 && column >= COLUMN_RECALL && column <= COLUMN_LOAD) ||
                         (row == 0 && column == COLUMN_RECALL);
    if (!toggles) return;
    SetCell(row, column, CellImage(row, column) == IMAGE_ALLOWED);
}

void CPresetRightsList::OnColumnClick(int column) {
    if (column < COLUMN_RECALL || column > COLUMN_LOAD || topLevelItemCount() < 2) return;
    // The second row decides because the first is exempt. A mixed column becomes uniform: with row
    // 1 open and row 2 closed, one click closes both and the next opens both.
    const bool denied = CellImage(1, column) != IMAGE_DENIED;
    for (int row = 1; row < topLevelItemCount(); ++row) SetCell(row, column, denied);
}

void CPresetRightsList::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) OnCellClick(index.row(), index.column());
    }
    // The base class still gets the press, so selection works as usual.
    QTreeWidget::mousePressEvent(event);
}
