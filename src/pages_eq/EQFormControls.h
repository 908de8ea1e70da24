#pragma once

#include <QString>
#include <Qt>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSlider;
class QWidget;

// Building blocks of the equaliser pages' forms, placed by dialog-unit rectangles (left, top,
// width, height) like the controls of a dialog template.
QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int w, int h,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
QGroupBox* MakeGroup(QWidget* parent, const QString& title, int x, int y, int w, int h);
QCheckBox* MakeCheck(QWidget* parent, const QString& text, int x, int y, int w, int h);
QRadioButton* MakeRadio(QWidget* parent, const QString& text, int x, int y, int w, int h);
// A trackbar; a vertical one has its minimum at the top.
QSlider* MakeSlider(QWidget* parent, Qt::Orientation orientation, int minimum, int maximum, int x,
                    int y, int w, int h);

// Program-side changes that report nothing to the page's handlers.
void SetSliderQuietly(QSlider& slider, int position);
void SetCheckedQuietly(QCheckBox& check, bool checked);
