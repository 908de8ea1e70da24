#pragma once

#include <QLineEdit>

// An edit field of the block-diagram pages. A plain edit: the type names the fields the
// pages set up (font, length) themselves.
class CSynopticEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
};
