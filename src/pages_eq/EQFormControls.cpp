/*
 * Creates the pages' widgets at dialog-unit positions and changes their values without signals.
 * The parent passed to a maker owns the new widget, so callers keep plain pointers and delete
 * nothing.
 */
#include "pages_eq/EQFormControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include "platform/qt/DialogUnits.h"

QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int w, int h,
                  Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(DialogRect(x, y, w, h));
    label->setAlignment(align);
    return label;
}

QGroupBox* MakeGroup(QWidget* parent, const QString& title, int x, int y, int w, int h) {
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(DialogRect(x, y, w, h));
    // Behind the controls placed over it.
    group->lower();
    return group;
}

QCheckBox* MakeCheck(QWidget* parent, const QString& text, int x, int y, int w, int h) {
    auto* check = new QCheckBox(text, parent);
    check->setGeometry(DialogRect(x, y, w, h));
    return check;
}

QRadioButton* MakeRadio(QWidget* parent, const QString& text, int x, int y, int w, int h) {
    auto* radio = new QRadioButton(text, parent);
    radio->setGeometry(DialogRect(x, y, w, h));
    return radio;
}

QSlider* MakeSlider(QWidget* parent, Qt::Orientation orientation, int minimum, int maximum, int x,
                    int y, int w, int h) {
    auto* slider = new QSlider(orientation, parent);
    slider->setRange(minimum, maximum);
    if (orientation == Qt::Vertical) {
        // Qt puts a vertical slider's minimum at the bottom; this turns it round. The controls are
        // inverted as well, or the Up key would move the handle down.
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
    }
    slider->setGeometry(DialogRect(x, y, w, h));
    return slider;
}

void SetSliderQuietly(QSlider& slider, int position) {
    // The blocker restores the former signal state on return. It stops signals only: the slider
    // still repaints, and setValue still clamps the position to the range.
    const QSignalBlocker quiet(slider);
    slider.setValue(position);
}

void SetCheckedQuietly(QCheckBox& check, bool checked) {
    // Without this, setChecked would emit toggled whenever the state changes.
    const QSignalBlocker quiet(check);
    check.setChecked(checked);
}
