#pragma once

#include <QTreeWidget>
#include <cstdint>

// The list of the device-owner dialog: one row per preset with its name and five rights
// (Recall, Store, Clear, Save, Load), each an open (allowed) or closed (denied) padlock. Each
// row keeps a pointer to its permission word in the dialog, whose bits it sets (denied) and
// clears (allowed) as the cells are clicked. The first preset can only lose or regain its
// recall right. GUI thread only.
class CPresetRightsList : public QTreeWidget {
  public:
    static constexpr int ID = 1120;
    static constexpr int COLUMN_PRESET = 0;
    static constexpr int COLUMN_NAME = 1;
    static constexpr int COLUMN_RECALL = 2;
    static constexpr int COLUMN_LOAD = 6;
    // Images of the permission cells.
    static constexpr int IMAGE_ALLOWED = 2;
    static constexpr int IMAGE_DENIED = 3;

    explicit CPresetRightsList(QWidget* parent = nullptr);

    void AddPreset(int row, const QString& text, const QString& name, std::uint16_t* word);
    // The bit of a rights column (2 to 6): Recall bit 4 down to Load bit 0.
    static std::uint16_t ColumnBit(int column) {
        return static_cast<std::uint16_t>(1u << (6 - column));
    }
    // A click on a cell: toggles it where a toggle is allowed.
    void OnCellClick(int row, int column);
    // A click on a column header: every row from the second on takes the opposite of the
    // second row's state.
    void OnColumnClick(int column);
    int CellImage(int row, int column) const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void SetCell(int row, int column, bool denied);
};
